/*
 * Presents a budget page to a wxDataView list as one row per line plus a closing total row. The
 * control asks by row and column: GetValueByRow supplies the text or the share bar, and
 * GetAttrByRow the colours and bold type. Both test the row against row_count() first, then take
 * their numbers from figures(), which hides the difference between a line and the total.
 */
#include "windows/budget_page_model.h"

#include "book/budget_texts.h"
#include "forms/budget_form.h"
#include "ui_support/amount_text.h"
#include "ui_support/wx_text.h"

namespace {

// A subcategory's name stands under its category's.
const char kIndent[] = "\u3000\u3000";

wxString budget_text(const BudgetFigures& f) {
    // No budget gives an empty cell, which stays distinct from a budget of 0.
    if (!f.budget) return wxString();
    wxString text = format_amount(*f.budget);
    const std::string carried = carried_label(f.carried);
    if (!carried.empty()) text += u8("\u3000") + to_wx(carried);
    return text;
}

}  // namespace

BudgetPageModel::BudgetPageModel(const BudgetPage& page)
    : wxDataViewVirtualListModel(0), page_(page) {}

unsigned BudgetPageModel::row_count() const {
    return static_cast<unsigned>(page_.lines.size()) + 1;
}

// The total sits just past the last line: with three lines, rows 0 to 2 are lines and row 3 is the
// total. An empty page has the total alone, as row 0.
bool BudgetPageModel::is_total(unsigned row) const {
    return row == page_.lines.size();
}

// Needs row < row_count(), as a larger one would index past the lines. GetValueByRow and
// GetAttrByRow check this beforehand; cell_text leaves it to its caller.
const BudgetFigures& BudgetPageModel::figures(unsigned row) const {
    return is_total(row) ? page_.total : page_.lines[row].figures;
}

wxString BudgetPageModel::cell_text(unsigned row, unsigned column) const {
    const BudgetFigures& f = figures(row);
    switch (column) {
        case kNameColumn: {
            if (is_total(row)) return u8("合計");
            const BudgetLine& line = page_.lines[row];
            return to_wx(line.is_category ? line.namae : kIndent + line.namae);
        }
        case kBudgetColumn:
            return budget_text(f);
        case kActualColumn:
            return format_amount(f.actual);
        default:
            return f.remaining ? to_wx(remaining_label(f)) : wxString();
    }
}

void BudgetPageModel::GetValueByRow(wxVariant& value, unsigned row, unsigned column) const {
    // Between a new read of the table and the reset that follows it, the
    // control may still ask for a row it had.
    if (row >= row_count()) {
        // The share column gets a ShareBarData even for a stale row, so the type of its values
        // stays the same. The variant takes ownership of the new object.
        value = column == kShareColumn ? wxVariant(new ShareBarData(ShareBar()))
                                       : wxVariant(wxString());
        return;
    }
    if (column != kShareColumn) {
        value = cell_text(row, column);
        return;
    }
    const BudgetFigures& f = figures(row);
    ShareBar bar;
    // Without a used_percent the bar keeps ShareBar's own default.
    if (f.used_percent) bar.percent = static_cast<long>(*f.used_percent);
    bar.over = f.over;
    bar.label = to_wx(used_label(f));
    value = wxVariant(new ShareBarData(bar));
}

bool BudgetPageModel::SetValueByRow(const wxVariant& /*value*/, unsigned /*row*/,
                                    unsigned /*column*/) {
    return false;  // the lists are read only: a budget is set through the field under them
}

bool BudgetPageModel::GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const {
    if (row >= row_count()) return false;
    const BudgetFigures& f = figures(row);
    // The styles add up: on the total row an overspent remaining cell is both red and bold. The
    // result tells the control whether attr holds anything to apply.
    bool styled = false;
    if (column == kBudgetColumn && f.derived) {
        attr.SetColour(wxColour(128, 128, 128));
        styled = true;
    }
    if (column == kRemainingColumn && f.over) {
        attr.SetColour(wxColour(200, 30, 30));
        styled = true;
    }
    if (is_total(row)) {
        attr.SetBold(true);
        styled = true;
    }
    return styled;
}
