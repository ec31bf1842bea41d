// One page of the budget window as its list asks for it while drawing: the
// texts of a row's cells, the share's bar, and the look of single cells (a
// grey budget that is its subcategories' sum, a red remainder, the bold
// totals row). It reads the window's table where it stands, so a paint
// copies nothing and asks the book nothing.
#pragma once

#include <wx/dataview.h>

#include "book/budget_table.h"

class BudgetPageModel : public wxDataViewVirtualListModel {
  public:
    static constexpr unsigned kNameColumn = 0;
    static constexpr unsigned kBudgetColumn = 1;
    static constexpr unsigned kActualColumn = 2;
    static constexpr unsigned kRemainingColumn = 3;
    static constexpr unsigned kShareColumn = 4;

    // `page` outlives the model: it is a member of the window's table.
    explicit BudgetPageModel(const BudgetPage& page);

    // The page's lines, then its totals row.
    unsigned row_count() const;

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override;
    bool SetValueByRow(const wxVariant& value, unsigned row, unsigned column) override;
    bool GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const override;

  private:
    wxString cell_text(unsigned row, unsigned column) const;
    bool is_total(unsigned row) const;
    const BudgetFigures& figures(unsigned row) const;

    const BudgetPage& page_;
};
