// The asset settings window: the assets with their opening amounts, and the
// creation, change and deletion of an asset.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "book/asset_balances.h"
#include "forms/TallendoFormWithWXFB.h"
#include "windows/secondary_window.h"

class TallendofrmSetSisan : public SecondaryWindow<frmSetSisan> {
  public:
    TallendofrmSetSisan(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmSetSisan() override = default;

    void draw_ltbl_sisan();
    // The amount field's number; otherwise the user is told why and none.
    std::optional<int64_t> check_kingaku();

  protected:
    void ltbl_sisanOnListItemSelected(wxListEvent& event) override;
    void rbb_setsisanOnRadioBox(wxCommandEvent& event) override;
    void btn_setsisan_okOnButtonClick(wxCommandEvent& event) override;
    void btn_setsisan_cancelOnButtonClick(wxCommandEvent& event) override;

    TallendoSQL& sisan_tallendosql;
    int selected_sisan_row_no = -1;
    std::optional<rcdSisan> selected_sisan;

  private:
    std::vector<rcdSisan> listed_assets_;  // as the list was last drawn

    enum Mode { mode_new = 0, mode_edit = 1, mode_delete = 2 };

    // The OK button's steps: what the form holds, checked, then written as
    // one action. None when the press is refused or declined.
    struct SisanWrite {
        int mode;
        int64_t sisan_id;
        std::string namae;
        int64_t kingaku;
    };
    std::optional<SisanWrite> read_and_check_form();
    void write_sisan(const SisanWrite& w);
    void forget_selected_sisan();
};
