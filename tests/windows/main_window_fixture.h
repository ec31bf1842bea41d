// The main window over a real book in a temporary folder, driven the way a
// user drives it, with a second connection to arrange and check the rows.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "book_rows.h"
#include "expect_box.h"
#include "handler_exceptions.h"
#include "temp_book.h"
#include "ui_support/today.h"
#include "windows/tallendo_main_form.h"

// The main window with its widgets and fields opened up to the tests.
class MainFormProbe : public TallendoForm {
  public:
    MainFormProbe() : TallendoForm(nullptr) {}

    using TallendoForm::btnDataCancel;
    using TallendoForm::btnDataOk;
    using TallendoForm::cldData;
    using TallendoForm::cmbHimoku;
    using TallendoForm::cmbHimokuItems;
    using TallendoForm::daily_backup_;
    using TallendoForm::lblSisanGoukei;
    using TallendoForm::lblSisanmei;
    using TallendoForm::lblToday;
    using TallendoForm::m_menubar1;
    using TallendoForm::m_staticText3;
    using TallendoForm::m_staticText4;
    using TallendoForm::m_staticText5;
    using TallendoForm::mnu_about;
    using TallendoForm::mnuCardBills;
    using TallendoForm::mnuDueList;
    using TallendoForm::mnuEdit;
    using TallendoForm::mnuHimokuSet;
    using TallendoForm::mnuImport;
    using TallendoForm::mnuRedo;
    using TallendoForm::mnuReportBalance;
    using TallendoForm::mnuReportBudget;
    using TallendoForm::mnuReportChart;
    using TallendoForm::mnuReportSisan;
    using TallendoForm::mnuSchedules;
    using TallendoForm::mnuSearch;
    using TallendoForm::mnuSisanSet;
    using TallendoForm::mnuUndo;
    using TallendoForm::png_file;
    using TallendoForm::rbtnBtype;
    using TallendoForm::rbtnDtype;
    using TallendoForm::selectedItemRowNoInTbl;
    using TallendoForm::selectedSisan;
    using TallendoForm::selectedSisanRowNoInTbl;
    using TallendoForm::tblItems;
    using TallendoForm::tblSisan;
    using TallendoForm::txtBikou;
    using TallendoForm::txtKingaku;
};

inline std::string u8s(const wxString& s) {
    return s.utf8_string();
}

// ---------------------------------------------------------------- driving the widgets

// Each sends the event through the widget's real binding, as a user's action would.
// A menu command as the menu bar sends it.
inline void send_menu(wxFrame& frame, wxMenuItem* item) {
    wxCommandEvent ev(wxEVT_MENU, item->GetId());
    ev.SetEventObject(&frame);
    frame.ProcessWindowEvent(ev);
}

inline void click(wxButton* button) {
    wxCommandEvent ev(wxEVT_BUTTON, button->GetId());
    ev.SetEventObject(button);
    button->HandleWindowEvent(ev);
}

inline void choose(wxRadioBox* box, int choice) {
    box->SetSelection(choice);
    wxCommandEvent ev(wxEVT_RADIOBOX, box->GetId());
    ev.SetInt(choice);
    ev.SetString(box->GetString(choice));
    ev.SetEventObject(box);
    box->HandleWindowEvent(ev);
}

inline void pick(wxComboBox* combo, int choice) {
    combo->SetSelection(choice);
    wxCommandEvent ev(wxEVT_COMBOBOX, combo->GetId());
    ev.SetInt(choice);
    ev.SetString(combo->GetString(choice));
    ev.SetEventObject(combo);
    combo->HandleWindowEvent(ev);
}

// Selecting a row from code raises wxEVT_LIST_ITEM_SELECTED on GTK; a row that
// is already selected would raise nothing, so the selection is cleared first.
inline void select_row(wxListCtrl* list, long row) {
    long r = -1;
    while ((r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1) {
        list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
    }
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// For the few tests where the real input path matters: the toolkit's events
// are let through until `done` holds, for some seconds at most.
template <typename Done>
bool pump_until(Done done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        wxYield();
        wxMilliSleep(10);
    }
    return done();
}

// A real click with the mouse at a point of the window.
inline void real_click(wxWindow* window, const wxPoint& inside) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(inside));
    wxYield();
    sim.MouseClick();
}

inline std::string cell(wxListCtrl* list, long row, int column) {
    return u8s(list->GetItemText(row, column));
}

inline std::vector<std::string> column_texts(wxListCtrl* list, int column) {
    std::vector<std::string> texts;
    for (long r = 0; r < list->GetItemCount(); ++r) texts.push_back(cell(list, r, column));
    return texts;
}

inline std::vector<std::string> combo_texts(wxComboBox* combo) {
    std::vector<std::string> texts;
    for (unsigned i = 0; i < combo->GetCount(); ++i) texts.push_back(u8s(combo->GetString(i)));
    return texts;
}

inline wxDateTime day(int year, int month, int d) {
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d),
                      static_cast<wxDateTime::Month>(month - 1), year);
}

// ---------------------------------------------------------------- the form's notices

struct Notice {
    const char* message;
    const char* caption;
};

// Edit or delete chosen while no entry is selected.
inline constexpr Notice kChooseEntryFirst{
    "対象データを選択指定（クリック）してから、編集または削除ボタンを押してください。",
    "データのボタン"};
// What the button refuses, in the order it looks.
inline constexpr Notice kNoEntry{"編集または削除処理",
                                 "対象のitemをクリックし選択（指定）してでなければなりません"};
inline constexpr Notice kNoAsset{"資産が指定されてない",
                                 "資産をクリックし選択（指定）してでなければなりません"};
inline constexpr Notice kNoSubcategory{"費目が指定されてない",
                                       "費目の項目を選択（指定）してでなければなりません"};
inline constexpr Notice kNoCounterpart{"移動先の資産が指定されてない",
                                       "移動先の資産を選択（指定）してでなければなりません"};
inline constexpr Notice kSameAsset{"資産移動の指定エラー", "移動元と移動先が同じです"};
inline constexpr Notice kNotANumber{"金額欄", "数字以外の文字が入っています。"};
inline constexpr Notice kTooLarge{
    "金額欄", "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。"};

// A new or changed asset, category or subcategory without a name.
inline constexpr Notice kNoName{"名前を入力してください。空白だけの名前は使えません。",
                                "名前がありません"};

inline ExpectBox expect_notice(const Notice& n, const char* file = __builtin_FILE(),
                               int line = __builtin_LINE()) {
    return ExpectBox::notice(n.message, n.caption, file, line);
}

// ---------------------------------------------------------------- the fixture

class MainWindowTest : public ::testing::Test {
  protected:
    static wxDateTime today() { return day(2021, 7, 19); }

    void SetUp() override { fix_today_for_testing(today()); }

    void TearDown() override {
        // An exception out of a handler that no test asked for is a fault.
        EXPECT_NO_THROW(rethrow_handler_exception());
        close_window();
        fix_today_for_testing(wxInvalidDateTime);
    }

    // Opens the window on the book as arranged so far, as the program does
    // from the book's folder.
    MainFormProbe& open_window() {
        here_ = std::make_unique<WorkingDir>(book.dir());
        form_ = new MainFormProbe();
        return *form_;
    }

    void close_window() {
        if (form_ != nullptr) {
            form_->Destroy();
            // Deletes the destroyed frame now, and with it the store, which
            // holds the book until it is gone.
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            form_ = nullptr;
        }
        here_.reset();
    }

    MainFormProbe& form() { return *form_; }

    // Clicks an asset row and checks it became the selected asset.
    void select_asset(long row) {
        select_row(form().tblSisan, row);
        ASSERT_EQ(form().selectedSisanRowNoInTbl, row);
    }

    void select_entry(long row) {
        select_row(form().tblItems, row);
        ASSERT_EQ(form().selectedItemRowNoInTbl, row);
    }

    // Presses the button expecting exactly that notice.
    void press_expecting(const Notice& notice, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE()) {
        wxTEST_DIALOG(click(form().btnDataOk), expect_notice(notice, file, line));
    }

    TempBook book;
    BookRows rows{book};

  private:
    MainFormProbe* form_ = nullptr;
    std::unique_ptr<WorkingDir> here_;
};

// In a threadsafe death test the child process runs the test body again from
// its start. The parent hands its folder down through the environment, so the
// child works on the very book the parent arranged and then checks, and leaves
// no folder of its own behind.
class SharedDeathFolder {
  public:
    explicit SharedDeathFolder(bool with_book) {
        if (const char* inherited = std::getenv(kVariable)) {
            dir_ = inherited;
            child_ = true;
        } else {
            book_ = std::make_unique<TempBook>(with_book);
            dir_ = book_->dir();
            setenv(kVariable, dir_.c_str(), 1);
        }
    }
    ~SharedDeathFolder() {
        if (!child_) unsetenv(kVariable);
    }

    bool in_child() const { return child_; }
    const std::filesystem::path& dir() const { return dir_; }
    const TempBook& book() const { return *book_; }  // parent only

  private:
    static constexpr const char* kVariable = "TALLENDO_WINDOW_DEATH_FOLDER";
    std::unique_ptr<TempBook> book_;
    std::filesystem::path dir_;
    bool child_ = false;
};

// For the box that comes just before the program ends: the child writes what
// it showed to stderr, where the parent's death test matches it.
class PrintBox : public wxExpectModalBase<wxMessageDialog, PrintBox> {
  protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        const long buttons = box_buttons(dlg->GetMessageDialogStyle());
        fprintf(stderr, "box message: %s\nbox caption: %s\nbox buttons: %s\n",
                u8s(dlg->GetMessage()).c_str(), u8s(dlg->GetCaption()).c_str(),
                buttons == wxOK ? "OK" : std::to_string(buttons).c_str());
        fflush(stderr);
        return wxID_OK;
    }
};
