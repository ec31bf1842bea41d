// The category window's two pages work alike: a list drawn from the category
// tree, the row the user selected in it, an operation chosen on the page's
// radio box, and a run button that needs a selected row for every operation
// but 新規. Each page keeps its rows and selection in the window's own fields.
#pragma once

#include <wx/listctrl.h>
#include <wx/radiobox.h>

#include <optional>
#include <vector>

#include "book/category_tree.h"

// The operations of either page's radio box, in its order.
enum CategoryChoice {
    choice_new = 0,
    choice_delete,
    choice_rename,
    choice_reorder,
    choice_merge,
    choice_none
};

class CategoryPage {
  public:
    // The window's fields that hold the page's rows and selection.
    struct Fields {
        std::vector<rcdHimoku>& drawn;  // the list's rows as last drawn
        int& selected_row_no;
        std::optional<rcdHimoku>& selected;
    };
    // What the page tells when an operation other than 新規 has no row.
    struct NoSelection {
        const char* message;
        const char* caption;
    };

    CategoryPage(wxListCtrl* list, wxRadioBox* choice, Fields fields, NoSelection no_selection)
        : list_(list), choice_(choice), fields_(fields), no_selection_(no_selection) {}

    // Takes the selected row's record by its hidden number; false, with
    // nothing selected, when no drawn row is selected.
    bool take_selection();
    // Deselects the selected row and forgets it.
    void forget_selection();
    // The chosen operation when it may run; otherwise the user is told, 新規
    // is chosen again, and none.
    std::optional<int> runnable_choice();

  private:
    wxListCtrl* list_;
    wxRadioBox* choice_;
    Fields fields_;
    NoSelection no_selection_;
};
