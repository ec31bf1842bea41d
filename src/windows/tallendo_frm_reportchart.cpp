/*
 * Draws one of three charts from the book's figures and writes the same figures out as a sheet. A
 * changed choice is read from the controls, read_figures loads what it needs, and show_chart
 * adjusts the controls and asks for a repaint. Painting builds picture_ from the loaded figures at
 * the panel's current size, and the mouse handlers test the pointer against that stored picture.
 * Opening a category or going back only changes opened_category_, without reading the book again.
 */
#include "windows/tallendo_frm_reportchart.h"

#include <wx/dcclient.h>

#include <memory>

#include "book/asset_balances.h"
#include "ui_support/boxes.h"
#include "ui_support/today.h"
#include "ui_support/wx_text.h"
#include "windows/chart_painter.h"
#include "windows/report_export_ui.h"

TallendofrmReportChart::TallendofrmReportChart(wxWindow* parent, BookWindowHost& host)
    : SecondaryWindow(parent, host, Closing::reads_only), chart_tallendosql(host.book()) {
    // The choices come first: read_chart_choice takes the year and the asset from the lists filled
    // here.
    fill_choices();
    read_figures(read_chart_choice());
    show_chart();
}

// The years with entries (this year chosen when it has any, else the
// latest), the months, and the assets as the main window lists them.
void TallendofrmReportChart::fill_choices() {
    const std::vector<int64_t> years = entry_years(chart_tallendosql);
    // With no years this is -1, and nothing is selected below. With 2021, 2022 and 2023 listed it
    // starts at 2, and becomes 1 if this year is 2022.
    int chosen = static_cast<int>(years.size()) - 1;
    for (size_t i = 0; i < years.size(); ++i) {
        cmb_nendo->Append(wxString::Format("%lld", static_cast<long long>(years[i])));
        if (years[i] == today_date().GetYear()) chosen = static_cast<int>(i);
    }
    if (chosen >= 0) cmb_nendo->SetSelection(chosen);
    // The whole year takes index 0, so the index of each later item is its month number.
    cmb_tuki->Append(u8("年間"));
    for (int m = 1; m <= 12; ++m) cmb_tuki->Append(wxString::Format(u8("%d月"), m));
    cmb_tuki->SetSelection(0);
    cmb_sisan->Append(u8("全資産"));
    for (const rcdSisan& s : asset_balances(chart_tallendosql).assets) {
        cmb_sisan->Append(to_wx(s.Namae));
        // Kept in step with the list, one place behind it because 全資産 comes first: list index 3 is
        // listed_sisan_ids_[2].
        listed_sisan_ids_.push_back(s.Id);
    }
    cmb_sisan->SetSelection(0);
}

// Turns the controls into plain values. The year stays empty when none is selected, which
// read_figures takes as nothing to read for the two yearly charts.
TallendofrmReportChart::ChartChoice TallendofrmReportChart::read_chart_choice() const {
    ChartChoice choice;
    choice.kind = rbb_chart_kind->GetSelection();
    long year = 0;
    if (cmb_nendo->GetSelection() != wxNOT_FOUND && cmb_nendo->GetValue().ToLong(&year)) {
        choice.year = year;
    }
    // A list without a selection gives -1, which is raised to 0, the whole year.
    choice.month = std::max(0, cmb_tuki->GetSelection());
    const int asset = cmb_sisan->GetSelection();
    if (asset > 0) choice.sisan_id = listed_sisan_ids_[static_cast<size_t>(asset - 1)];
    return choice;
}

// Clears the figures of all three charts before reading, so at most one of them is set afterwards;
// has_figures, make_picture and the export tell the chart by which one it is. A newly read choice
// also starts again from the categories, not from an opened one.
void TallendofrmReportChart::read_figures(const ChartChoice& choice) {
    kind_ = choice.kind;
    monthly_.reset();
    expenses_.reset();
    history_.reset();
    opened_category_.reset();
    if (choice.kind == history) {
        const wxDateTime d = today_date();
        // The day as one number, year, month, day; wxDateTime counts months from 0, hence the + 1.
        // 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
        const int64_t today = d.GetYear() * 10000 + (d.GetMonth() + 1) * 100 + d.GetDay();
        history_ = read_asset_history(chart_tallendosql, choice.sisan_id, today);
    } else if (choice.year) {
        // Both yearly charts are derived from the same grid that the yearly balance report shows.
        const YearlyGrid grid = read_yearly_grid(chart_tallendosql, *choice.year);
        if (choice.kind == monthly) monthly_ = monthly_balance(grid, *choice.year);
        if (choice.kind == spending)
            expenses_ = category_expenses(grid, *choice.year, choice.month);
    }
}

void TallendofrmReportChart::chart_choice_changed() {
    const ChartChoice choice = read_chart_choice();
    // A read changes nothing: no busy cursor, as in the yearly report.
    if (check_passes([&] { read_figures(choice); })) show_chart();
}

// Each chart's own choices, the way back from the subcategories, and the
// export only while there is a chart to write.
void TallendofrmReportChart::show_chart() {
    // Laid out again only when a control comes or goes.
    bool changed = pnl_period->Show(kind_ != history);
    // Show comes before || so that it is called even when changed is already true; the other way
    // round, the control would keep its old visibility.
    changed = cmb_tuki->Show(kind_ == spending) || changed;
    changed = pnl_sisan->Show(kind_ == history) || changed;
    changed = btn_back->Show(kind_ == spending && opened_category_.has_value()) || changed;
    if (changed) {
        pnl_period->Layout();
        Layout();
    }
    btn_export->Enable(has_figures());
    // The hovered index belongs to the picture drawn before and could point at another spot in the
    // next one.
    hover(-1);
    pnl_chart->Refresh();
}

// Loaded figures can still be empty: a year without entries, a category level without bars, or a
// history without points.
bool TallendofrmReportChart::has_figures() const {
    if (monthly_) return monthly_->has_entries;
    if (expenses_) return !spending_bars(*expenses_, opened_category_).bars.empty();
    if (history_) return !history_->points.empty();
    return false;
}

// Chooses by the figures that are set, and runs at each paint because the layout depends on the
// size and the text metrics.
ChartPicture TallendofrmReportChart::make_picture(CanvasSize size, const TextMetrics& text) const {
    if (monthly_) return monthly_picture(*monthly_, size, text);
    if (expenses_) {
        return spending_picture(spending_bars(*expenses_, opened_category_),
                                !opened_category_.has_value(), size, text);
    }
    if (history_) {
        // Only the history of all assets together gets the message; a single asset without points
        // still goes to history_picture.
        if (!history_->sisan_id && history_->points.empty()) {
            return message_picture(asset_history_title(*history_), "まだ記録がありません。");
        }
        return history_picture(*history_, size, text);
    }
    // Reached when no figures are set, as when the book has no year to choose.
    const char* title = kind_ == monthly ? "月別の収支" : "費目別の支出";
    return message_picture(title, "まだ収入も支出も記録されていません。");
}

// Takes an index into picture_.spots, or -1 for none. An unchanged spot returns at once, so moving
// the pointer within one bar does not repaint the chart each time.
void TallendofrmReportChart::hover(int spot) {
    if (spot == hovered_) return;
    hovered_ = spot;
    if (spot >= 0) {
        pnl_chart->SetToolTip(to_wx(picture_.spots[static_cast<size_t>(spot)].tip));
    } else {
        pnl_chart->UnsetToolTip();
    }
    pnl_chart->Refresh();
}

// ---------------------------------------------------------------- handlers

void TallendofrmReportChart::rbb_chart_kindOnRadioBox(wxCommandEvent& /*event*/) {
    chart_choice_changed();
}

void TallendofrmReportChart::cmb_nendoOnCombobox(wxCommandEvent& /*event*/) {
    chart_choice_changed();
}

void TallendofrmReportChart::cmb_tukiOnCombobox(wxCommandEvent& /*event*/) {
    chart_choice_changed();
}

void TallendofrmReportChart::cmb_sisanOnCombobox(wxCommandEvent& /*event*/) {
    chart_choice_changed();
}

void TallendofrmReportChart::btn_backOnButtonClick(wxCommandEvent& /*event*/) {
    // expenses_ is still loaded, so the categories can be drawn again from it.
    opened_category_.reset();
    show_chart();
}

void TallendofrmReportChart::btn_exportOnButtonClick(wxCommandEvent& /*event*/) {
    // This also guarantees that history_ is set in the last branch below.
    if (!has_figures()) return;
    std::string title;
    ReportSheet sheet;
    if (monthly_) {
        title = monthly_balance_title(*monthly_);
        sheet = monthly_balance_sheet(*monthly_);
    } else if (expenses_) {
        // Built with the opened category, so the sheet holds the level now on screen, categories
        // or subcategories.
        const SpendingBars bars = spending_bars(*expenses_, opened_category_);
        title = bars.title;
        sheet = spending_sheet(bars);
    } else {
        title = asset_history_title(*history_);
        sheet = asset_history_sheet(*history_);
    }
    export_report_sheet(chart_sheet_name(txt_sheet_name->GetValue().utf8_string(), title),
                        BlankSheetName::refused, sheet);
}

void TallendofrmReportChart::pnl_chartOnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(pnl_chart);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc) return;
    const wxSize client = pnl_chart->GetClientSize();
    const CanvasSize size{static_cast<double>(client.x), static_cast<double>(client.y)};
    const wxFont font = pnl_chart->GetFont();
    const TextMetrics metrics = text_metrics(*gc, font);
    // Stored, not just drawn, so that the mouse handlers test against what is on screen.
    picture_ = make_picture(size, metrics);
    // A new picture may have fewer spots: index 5 is dropped when only 3 remain. It is set
    // directly because hover would ask for another repaint from within this one.
    if (hovered_ >= static_cast<int>(picture_.spots.size())) hovered_ = -1;
    paint_chart(*gc, font, metrics, picture_, size, hovered_);
}

void TallendofrmReportChart::pnl_chartOnSize(wxSizeEvent& event) {
    // The spots move with the size: the pointer's is found again on its next move.
    hover(-1);
    // Needed besides hover, which returns without a repaint when no spot was hovered.
    pnl_chart->Refresh();
    // Lets the default size handling go on.
    event.Skip();
}

void TallendofrmReportChart::pnl_chartOnMotion(wxMouseEvent& event) {
    hover(spot_at(picture_, event.GetX(), event.GetY()));
}

void TallendofrmReportChart::pnl_chartOnLeaveWindow(wxMouseEvent& /*event*/) {
    hover(-1);
}

// A click on a category's bar opens its subcategories.
void TallendofrmReportChart::pnl_chartOnLeftUp(wxMouseEvent& event) {
    const int spot = spot_at(picture_, event.GetX(), event.GetY());
    // Only the spots numbered below clickable_bars open, and only from the category level, since
    // subcategories have no level beneath them.
    if (!expenses_ || opened_category_ || spot < 0 || spot >= picture_.clickable_bars) return;
    // The spot's item, not its position in the picture, is what spending_bars receives as the
    // opened category.
    opened_category_ = static_cast<size_t>(picture_.spots[static_cast<size_t>(spot)].item);
    show_chart();
}
