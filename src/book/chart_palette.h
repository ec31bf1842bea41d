// The charts' colours, on screen and in the workbook alike: Okabe and Ito's
// palette for colour-blind readers (Color Universal Design, 2008), whose
// colours stay apart for every common kind of colour blindness.
#pragma once

#include <cstdio>
#include <string>

struct ChartColour {
    unsigned char r = 0, g = 0, b = 0;
    // "RRGGBB", as DrawingML writes a colour.
    std::string hex() const {
        char text[8];
        std::snprintf(text, sizeof text, "%02X%02X%02X", r, g, b);
        return text;
    }
};

namespace chart_palette {
inline constexpr ChartColour income{0x00, 0x72, 0xB2};       // blue
inline constexpr ChartColour expense{0xD5, 0x5E, 0x00};      // vermillion
inline constexpr ChartColour net{0x00, 0x00, 0x00};          // black
inline constexpr ChartColour category{0xD5, 0x5E, 0x00};     // vermillion, as expense
inline constexpr ChartColour subcategory{0xE6, 0x9F, 0x00};  // orange
inline constexpr ChartColour balance{0x00, 0x9E, 0x73};      // bluish green
}  // namespace chart_palette
