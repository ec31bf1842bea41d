// The category settings window: a category page and a subcategory page, each
// with its list, its operation choice and its run button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "book/category_ops.h"
#include "book/category_tree.h"
#include "forms/TallendoFormWithWXFB.h"
#include "windows/category_page.h"
#include "windows/secondary_window.h"

class TallendofrmHimoku : public SecondaryWindow<frmSetHimoku> {
  public:
    TallendofrmHimoku(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmHimoku() override = default;

    // Where a page's lists come from when it starts over.
    enum class Categories { read_afresh, as_last_read };
    // Back to a fresh read of the table (or, just after the other page read
    // it, to that read), nothing selected.
    void clear_set_himoku();
    void clear_set_koumoku(Categories from = Categories::read_afresh);

    void plt_set_enable(bool p_syubetu = true, bool p_namae = true, bool p_hvorder = true,
                        bool p_to = true, bool btn_ok = true);
    void set_koumoku_enable();
    void get_koumoku_in_himoku(int64_t hno);

    // The category operations of the run button.
    void set_himoku_sinki_sakusei();
    void set_himoku_sakujyo();
    void set_himoku_meisyou_henkou();
    void set_himoku_hvorder_henkou();
    void set_himoku_tougou();

    // The subcategory operations of the other page's run button, on the
    // subcategories of its current category.
    void set_koumoku_sinki();
    void set_koumoku_sakujyo();
    void set_koumoku_meisyouhenkou();
    void set_koumoku_hyoujijyunhenkou();
    void set_koumoku_tougou();

  protected:
    void ntbSetHimokuOnNotebookPageChanged(wxBookCtrlEvent& event) override;
    void rbb_set_himokuOnRadioBox(wxCommandEvent& event) override;
    void ltbl_himokuOnListItemSelected(wxListEvent& event) override;
    void btn_set_himoku_okOnButtonClick(wxCommandEvent& event) override;
    void btn_set_koumoku_okOnButtonClick(wxCommandEvent& event) override;
    void rbb_set_koumokuOnRadioBox(wxCommandEvent& event) override;
    void ltbl_himoku_of_koumokuOnListItemSelected(wxListEvent& event) override;
    void ltbl_koumokuOnListItemSelected(wxListEvent& event) override;

    TallendoSQL& himoku_tallendosql;

    std::vector<rcdHimoku> himoku_items;
    int selected_himoku_row_no = -1;
    std::optional<rcdHimoku> selected_himoku;

    std::vector<rcdHimoku> himoku_in_ltbl_himoku_of_koumoku;
    int selected_ltbl_himoku_of_koumoku = 0;
    std::vector<rcdHimoku> koumoku_in_himoku;
    int selected_koumoku_row_no = -1;
    std::optional<rcdHimoku> selected_koumoku;
    std::vector<rcdHimoku> koumoku_cmb_koumoku_tougou;

  private:
    void draw_ltbl_himoku();
    void set_2cmbs_in_sethimoku();
    void draw_ltbl_himoku_of_koumoku();
    void draw_ltbl_koumoku();
    void fill_cmb_koumoku_tougou();
    void set_himoku_operation_controls(int choice);
    void show_current_category_new_status();

    // What each page's form holds for its operations, read in one place.
    struct PageInput {
        int64_t kind = 0;                  // the category page's kind choice
        std::string namae;                 // the name field
        std::optional<RowPlace> place;     // the order combo's row, before or after it
        std::optional<int64_t> target_id;  // the merge combo's row
    };
    PageInput read_himoku_page() const;
    PageInput read_koumoku_page() const;
    const rcdHimoku& current_category() const;
    // Runs one operation; false when the book refused it (the user has been
    // told) and nothing was written. A row changed by another program has
    // both pages read again.
    bool run_action(const std::function<void()>& operation);
    // After an operation on one page: that page is read again at once, the
    // other when it is shown.
    void himoku_page_written();
    void koumoku_page_written();

    // The selection and run-button rules both pages share.
    CategoryPage himoku_page_;
    CategoryPage koumoku_page_;

    // A page whose lists were read before the other page wrote is read again
    // when it is shown, so its lists and the store's caches agree.
    bool himoku_page_stale_ = false;
    bool koumoku_page_stale_ = false;
    // While the subcategory page selects its first category itself, the
    // selection's handler leaves the page to the code drawing it.
    bool drawing_koumoku_page_ = false;
};
