// Draws a chart picture with wxGraphicsContext: antialiased shapes and the
// window's own font, so Japanese labels look as in the rest of the program.
#pragma once

#include <wx/font.h>
#include <wx/graphics.h>

#include "windows/chart_picture.h"

// The sizes of texts as `gc` draws them in `font`.
TextMetrics text_metrics(wxGraphicsContext& gc, const wxFont& font);

// Draws `picture`, laid out with `metrics`, over the whole of a canvas of
// `size`; the spot at `hovered` (or none, -1) is outlined.
void paint_chart(wxGraphicsContext& gc, const wxFont& font, const TextMetrics& metrics,
                 const ChartPicture& picture, CanvasSize size, int hovered);
