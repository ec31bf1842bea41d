// The window "CSVの取り込み", one path through it at a time: opened from the
// menu, a usual statement imported with no choice, a duplicate ticked, a
// guess corrected, a note's booking for all its rows, another program's
// lock, bad files, and the choices remembered for the next statement.
#include <gmock/gmock.h>

#include <fstream>

#include "book_invariants.h"
#include "main_window_fixture.h"
#include "secondary_window_fixture.h"
#include "store/TallendoSQL.h"
#include "test_files.h"
#include "windows/tallendo_frm_import.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;

namespace {

// Drives the CSV import window through its real controls and checks both the preview list and the
// book after the import. The probe opens up the window's protected controls and replaces the file
// dialog with a path set beforehand; the fixture fills the book, opens the probe over the main
// window and wraps the usual steps. A typical test picks a file, then an asset, reads or corrects
// the preview rows, presses import and counts entries through a separate connection. The path has
// to be set before the file button is pressed, and the import window closed before the main window
// is used again.
class ImportProbe : public TallendofrmImport {
  public:
    // The main form is passed twice, as a pointer and as a reference, so parent must not be null.
    explicit ImportProbe(TallendoForm* parent) : TallendofrmImport(parent, *parent) {}

    using TallendofrmImport::btn_book_note;
    using TallendofrmImport::btn_book_row;
    using TallendofrmImport::btn_import;
    using TallendofrmImport::btn_import_file;
    using TallendofrmImport::cmb_amount_column;
    using TallendofrmImport::cmb_century;
    using TallendofrmImport::cmb_counted_column;
    using TallendofrmImport::cmb_date_column;
    using TallendofrmImport::cmb_default_sisyutu;
    using TallendofrmImport::cmb_encoding;
    using TallendofrmImport::cmb_header;
    using TallendofrmImport::cmb_import_sisan;
    using TallendofrmImport::cmb_layout;
    using TallendofrmImport::cmb_note_column;
    using TallendofrmImport::cmb_note_fallback_column;
    using TallendofrmImport::cmb_row_booking;
    using TallendofrmImport::cmb_separator;
    using TallendofrmImport::cmb_sign;
    using TallendofrmImport::lbl_import_count;
    using TallendofrmImport::lbl_import_state;
    using TallendofrmImport::tbl_import_rows;
    using TallendofrmImport::txt_import_file;

    // The path the next press of the file button picks, as the user would
    // in the file dialog.
    std::optional<wxString> next_path;

  protected:
    // Called by the window when its file button is pressed. The path is handed out once and then
    // cleared, so a press the test did not prepare gets no path instead of the previous file.
    std::optional<wxString> choose_file() override {
        std::optional<wxString> path = next_path;
        next_path.reset();
        return path;
    }
};

// Positions of the preview list's columns from the left. The order must match the list, since the
// values are used directly as column indexes.
enum Column {
    col_tick,
    col_line,
    col_date,
    col_kind,
    col_amount,
    col_note,
    col_booking,
    col_state
};

// Asset Ids, in the order the assets are created. In the main window's list they sit at rows 0, 1
// and 2, so the bank, Id 2, is selected there with select_asset(1).
constexpr int64_t kSaifu = 1, kGinkou = 2, kCard = 3;
constexpr int64_t kLunch = 12, kSalary = 22;
const char kCaption[] = "CSVの取り込み";
const Notice kBusyWrite{"Tallendo.db は使用中です",
                        "ほかのプログラムが Tallendo.db を使っているため、書き込めませんでした。"
                        "この操作は取り消しました。しばらくしてから、もう一度お試しください。"};

std::string fixture(const std::string& name) {
    return std::string(TALLENDO_IMPORT_FIXTURES) + "/" + name;
}

// Fixture for the import window. It starts with no entries and balances of 10000, 0 and 0, so the
// balances expected in the tests can be worked out from the imported rows alone.
class ImportWindowTest : public SecondaryWindowFixture<ImportProbe> {
  protected:
    void SetUp() override {
        // The base fixture is set up before the first rows are written to the book.
        MainWindowTest::SetUp();
        rows.asset(kSaifu, "財布", 10000, 10000);
        rows.asset(kGinkou, "銀行", 0, 0);
        rows.asset(kCard, "カード", 0, 0);
        // The category has number 11 and its subcategories take the numbers after it: 昼食 is stored
        // as 12, which the tests count by HimokuNo. In the same way 給料 under 21 is 22.
        rows.category(11, kind_sisyutu, "食費", 3, {"昼食", "夕食"});
        rows.category(21, kind_syuunyuu, "給与", 4, {"給料"});
    }

    // As the menu command opens it; the main window is shown the first time.
    ImportProbe& open_import_window() {
        // A test may open the import window several times, but the main window only once; the
        // later import windows belong to the same main form.
        if (!has_form_) {
            open_window();
            has_form_ = true;
        }
        return open_secondary_window();
    }

    void close_import_window() { close_secondary_window(); }

    // The path is stored first because the click reaches the probe's choose_file, which takes it
    // from there.
    void choose_file(const std::string& path) {
        w().next_path = wxString::FromUTF8(path);
        click(w().btn_import_file);
    }

    void choose_asset(const char* name) {
        pick(w().cmb_import_sisan, w().cmb_import_sisan->FindString(wxString::FromUTF8(name)));
    }

    // Picks the file first and the asset second. The rows are checked after both, because the
    // asset decides which entries count as duplicates and which remembered choices apply.
    void preview(const std::string& path, const char* asset) {
        choose_file(path);
        choose_asset(asset);
    }

    std::vector<std::string> column(int c) { return column_texts(w().tbl_import_rows, c); }

    // Space on a row of the list, as the keyboard sends it.
    void press_space(long row) {
        // The row is selected first, as it would be when a user presses the key on it.
        select_row(w().tbl_import_rows, row);
        // The event is built by hand and given straight to the list, so the test needs neither
        // keyboard focus nor a window on screen. The index tells the handler which row is meant.
        wxListEvent ev(wxEVT_LIST_KEY_DOWN, w().tbl_import_rows->GetId());
        ev.SetKeyCode(WXK_SPACE);
        ev.SetIndex(row);
        ev.SetEventObject(w().tbl_import_rows);
        w().tbl_import_rows->HandleWindowEvent(ev);
    }

    // Chooses by the visible text, so a test does not depend on the order of the choices. The
    // assertion leaves only this helper when the text is missing; the test itself goes on with the
    // choice unchanged.
    void choose_in(wxComboBox* combo, const char* text) {
        const int i = combo->FindString(wxString::FromUTF8(text));
        ASSERT_NE(i, wxNOT_FOUND) << text;
        pick(combo, i);
    }

    // The summary has to match in full, line breaks included, and the box must have a single OK
    // button.
    void import_expecting(const std::string& summary) {
        wxTEST_DIALOG(click(w().btn_import), ExpectBox::notice(summary, kCaption));
    }

    std::filesystem::path write_file(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = book.dir() / name;
        // Binary mode keeps line ends and control bytes as given. The stream is a temporary, so
        // the file is complete and closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Returns the first column of the first row as an integer, so it serves for balances as well
    // as counts. It opens its own connection and thus sees only what the window has committed.
    int64_t count(const std::string& sql) {
        SQLite::Database db = book.open();
        return db.execAndGet(sql).getInt64();
    }

  private:
    bool has_form_ = false;
};

// A box whose message begins as given (the rest names a file by the time).
class ExpectBoxStarting : public wxExpectModalBase<wxMessageDialog, ExpectBoxStarting> {
  public:
    ExpectBoxStarting(std::string start, std::string caption)
        : start_(std::move(start)), caption_(std::move(caption)) {}

  protected:
    // Only the start of the message is compared; caption and buttons are checked as strictly as in
    // ExpectBox.
    int OnInvoked(wxMessageDialog* dlg) const override {
        EXPECT_THAT(u8s(dlg->GetMessage()), StartsWith(start_));
        EXPECT_EQ(u8s(dlg->GetCaption()), caption_);
        EXPECT_EQ(box_buttons(dlg->GetMessageDialogStyle()), wxOK);
        return wxID_OK;
    }

  private:
    std::string start_, caption_;
};

// The file dialog as the user sees it, cancelled.
class CancelFileDialog : public wxExpectModalBase<wxFileDialog, CancelFileDialog> {
  protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        // The wildcard pairs a description with its patterns. The CSV filter names both cases,
        // since file names can be case-sensitive.
        EXPECT_EQ(u8s(dlg->GetWildcard()),
                  "CSVファイル (*.csv)|*.csv;*.CSV|すべてのファイル (*)|*");
        EXPECT_TRUE(dlg->HasFdFlag(wxFD_OPEN));
        return wxID_CANCEL;
    }
};

// Searches depth first: each child is tested before its own children, and the first match wins.
// Returns nullptr when nothing matches. It is needed where the menu creates the real window, whose
// protected controls the probe cannot reach.
wxWindow* find_child(wxWindow* parent, const std::function<bool(wxWindow*)>& is_it) {
    for (wxWindow* child : parent->GetChildren()) {
        if (is_it(child)) return child;
        if (wxWindow* found = find_child(child, is_it)) return found;
    }
    return nullptr;
}

// ---------------------------------------------------------------- paths

TEST_F(ImportWindowTest, TheFileMenuOpensTheWindowAndItsCloseGivesTheMainWindowBack) {
    // Opens only the main window, because the menu command itself has to create the import window
    // here.
    MainFormProbe& f = open_window();
    send_menu(f, f.mnuImport);
    // The main window is disabled while the import window is open, so the book cannot be changed
    // from both.
    EXPECT_FALSE(f.IsEnabled());
    TallendofrmImport* window = nullptr;
    // The import window is a child of the main form, which is how the test gets hold of it.
    for (wxWindow* child : f.GetChildren()) {
        if (auto* i = dynamic_cast<TallendofrmImport*>(child)) window = i;
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(u8s(window->GetTitle()), "CSVの取り込み");

    // The file dialog offers CSV files first, then all files; cancelled,
    // it leaves the window as it was.
    auto* button = dynamic_cast<wxButton*>(find_child(window, [](wxWindow* c) {
        return dynamic_cast<wxButton*>(c) != nullptr && u8s(c->GetLabel()) == "ファイルを選ぶ...";
    }));
    ASSERT_NE(button, nullptr);
    wxTEST_DIALOG(click(button), CancelFileDialog());
    auto* shown = dynamic_cast<wxTextCtrl*>(
        find_child(window, [](wxWindow* c) { return dynamic_cast<wxTextCtrl*>(c) != nullptr; }));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(u8s(shown->GetValue()), "");

    // wxWidgets puts off destroying a closed top-level window until idle time, so idle processing
    // is run before the main window is checked.
    window->Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(f.IsEnabled());
}

TEST_F(ImportWindowTest, AUsualBankStatementIsImportedWithNoChoiceAndShowsInTheMainWindow) {
    ImportProbe& win = open_import_window();
    preview(fixture("bank_statement_sjis.csv"), "銀行");

    // From here on every value was guessed from the file; the test chose nothing but the file and
    // the asset.
    EXPECT_EQ(u8s(win.cmb_encoding->GetValue()), "Shift_JIS");
    EXPECT_EQ(u8s(win.cmb_separator->GetValue()), "カンマ");
    EXPECT_EQ(u8s(win.cmb_date_column->GetValue()), "日付");
    EXPECT_EQ(u8s(win.cmb_note_column->GetValue()), "摘要");
    EXPECT_EQ(u8s(win.cmb_layout->GetValue()), "出金の列と入金の列");
    // The century matters only for two-digit years, and this statement writes all four digits.
    EXPECT_FALSE(win.cmb_century->IsEnabled());
    EXPECT_THAT(column(col_tick), ElementsAre("☑", "☑", "☑", "☑", "☑", "☑"));
    EXPECT_THAT(column(col_line), ElementsAre("3", "4", "5", "6", "7", "8"));
    EXPECT_THAT(column(col_kind), ElementsAre("支出", "支出", "収入", "支出", "支出", "収入"));
    EXPECT_THAT(column(col_amount),
                ElementsAre("3,200", "20,000", "250,000", "45,210", "5,500", "3"));
    // Half-width and full-width characters must come through the Shift_JIS conversion as they are,
    // without being made uniform.
    EXPECT_THAT(column(col_note),
                ElementsAre("ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ", "ＡＴＭ　引出し", "給与　タレンド商事", "カード代金",
                            "髙橋電気①", "利息"));
    EXPECT_THAT(column(col_booking),
                ElementsAre("雑支出/その他", "雑支出/その他", "雑収入/その他", "雑支出/その他",
                            "雑支出/その他", "雑収入/その他"));
    EXPECT_THAT(column(col_state), ::testing::Each("新しい行"));
    EXPECT_EQ(u8s(win.lbl_import_count->GetLabel()), "6 行のうち 6 行を取り込みます");
    EXPECT_EQ(cell(win.tbl_import_rows, 0, col_date), "2024/1/5");

    import_expecting("6 件を取り込みました。");
    // The rows stay visible after the import but are marked as done, and the disabled button keeps
    // them from being booked twice.
    EXPECT_THAT(column(col_state), ::testing::Each("取り込み済み"));
    EXPECT_FALSE(win.btn_import->IsEnabled());
    close_import_window();

    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SisanNo = 2"), 6);
    EXPECT_TRUE(form().IsEnabled());
    // Incomes are 250,000 + 3 and expenses 3,200 + 20,000 + 45,210 + 5,500 = 73,910, so the
    // balance rises from 0 to 176,093.
    EXPECT_EQ(cell(form().tblSisan, 1, 2), "176,093");
    // One action, undone as one.
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：CSVの取り込み");
    select_asset(1);
    EXPECT_EQ(form().tblItems->GetItemCount(), 6);
}

TEST_F(ImportWindowTest, ADuplicateTickedByTheUserIsImportedAndUnreadableRowsNeverAre) {
    // Same asset, date, amount and note as the first row of the statement, which therefore starts
    // unticked as a suspected duplicate.
    rows.expense(1, 2024, 1, 5, kGinkou, kExpenseOther, 3200, "ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ");
    ImportProbe& win = open_import_window();
    preview(fixture("bank_statement_sjis.csv"), "銀行");
    EXPECT_EQ(cell(win.tbl_import_rows, 0, col_tick), "☐");
    EXPECT_THAT(cell(win.tbl_import_rows, 0, col_state), StartsWith("重複の疑い: "));
    EXPECT_EQ(u8s(win.lbl_import_count->GetLabel()), "6 行のうち 5 行を取り込みます");

    press_space(0);
    EXPECT_EQ(cell(win.tbl_import_rows, 0, col_tick), "☑");
    press_space(1);  // and the user takes a tick off
    EXPECT_EQ(cell(win.tbl_import_rows, 1, col_tick), "☐");
    // Row 0 was ticked and row 1 unticked, so five of the six are still imported. The summary
    // counts the row left out by its reason.
    import_expecting(
        "5 件を取り込みました。\n1 行は取り込みませんでした（チェックを外した行 1）。");
    // Two entries on that day: the one booked beforehand and the duplicate imported on purpose.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM Items WHERE SisanNo = 2 AND Nen = 2024 AND Tuki = 1 AND Hi = 5"),
        2);

    // The wallet export's last date cannot be read: no key ticks it.
    preview(fixture("wallet_export.csv"), "財布");
    const long last = win.tbl_import_rows->GetItemCount() - 1;
    EXPECT_THAT(cell(win.tbl_import_rows, last, col_state), StartsWith("読めない行: "));
    press_space(last);
    // An unreadable row shows an empty tick cell rather than an empty box, and Space leaves it
    // that way.
    EXPECT_EQ(cell(win.tbl_import_rows, last, col_tick), "");
}

// A city bank's statement reads its payee as the note and the kind of the
// transaction where no payee is named; a household service's export shows
// the row it leaves out unticked, with why, and the user may tick it.
TEST_F(ImportWindowTest, PublishedLayoutsReadThePayeeAndShowRowsTheFileLeavesOut) {
    ImportProbe& win = open_import_window();
    preview(fixture("city_bank_a.csv"), "銀行");
    EXPECT_EQ(u8s(win.cmb_note_column->GetValue()), "摘要内容");
    EXPECT_EQ(u8s(win.cmb_note_fallback_column->GetValue()), "摘要");
    EXPECT_EQ(u8s(win.cmb_counted_column->GetValue()), "（なし）");
    EXPECT_EQ(u8s(win.cmb_layout->GetValue()), "出金の列と入金の列");
    // The last two notes come from the fallback column, as the check without it shows: both turn
    // empty there.
    EXPECT_THAT(column(col_note),
                ElementsAre("ﾀﾚﾝﾄﾞｽﾄｱ", "ﾀﾚﾝﾄﾞﾃﾞﾝﾘﾖｸ", "ﾀﾚﾝﾄﾞｼﾖｳｼﾞ(ｶ", "利息", "カード"));
    EXPECT_THAT(column(col_kind), ElementsAre("支出", "支出", "収入", "収入", "支出"));

    // Without the fallback the rows that name no payee have no note.
    choose_in(win.cmb_note_fallback_column, "（なし）");
    EXPECT_THAT(column(col_note), ElementsAre("ﾀﾚﾝﾄﾞｽﾄｱ", "ﾀﾚﾝﾄﾞﾃﾞﾝﾘﾖｸ", "ﾀﾚﾝﾄﾞｼﾖｳｼﾞ(ｶ", "", ""));

    preview(fixture("household_a.csv"), "財布");
    EXPECT_EQ(u8s(win.cmb_counted_column->GetValue()), "計算対象");
    // The second row has 0 in the column 計算対象, so it starts unticked. Unlike an unreadable row it
    // can be booked, and Space ticks it.
    EXPECT_THAT(column(col_tick), ElementsAre("☑", "☐", "☑"));
    EXPECT_EQ(cell(win.tbl_import_rows, 1, col_state), "集計しない行: 「計算対象」が「0」です。");
    EXPECT_EQ(u8s(win.lbl_import_count->GetLabel()), "3 行のうち 2 行を取り込みます");
    press_space(1);
    EXPECT_EQ(cell(win.tbl_import_rows, 1, col_tick), "☑");
    import_expecting("3 件を取り込みました。");
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SisanNo = 1"), 3);
}

TEST_F(ImportWindowTest, ARealClickOnTheTickColumnTicksTheRow) {
    rows.expense(1, 2024, 1, 5, kGinkou, kExpenseOther, 3200, "ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ");
    ImportProbe& win = open_import_window();
    preview(fixture("bank_statement_sjis.csv"), "銀行");
    // A real click goes to whatever lies under the pointer, so the window is brought to the front.
    win.Raise();
    wxRect r;
    ASSERT_TRUE(win.tbl_import_rows->GetItemRect(0, r));
    // The rows are drawn in an inner window below the header. The row's position is relative to
    // the whole list, so the inner window's offset is taken off: a row at 24 with height 20, under
    // a header of 24, is clicked at 24 + 10 - 24 = 10. The x of 10 falls in the tick column.
    real_click(
        win.tbl_import_rows->GetTargetWindow(),
        wxPoint(10, r.y + r.height / 2 - win.tbl_import_rows->GetTargetWindow()->GetPosition().y));
    // The click travels through the event queue, so the tick appears only after events have been
    // processed.
    EXPECT_TRUE(pump_until([&] { return cell(win.tbl_import_rows, 0, col_tick) == "☑"; }));
}

// Each correction of a guess makes the rows again.
TEST_F(ImportWindowTest, ACorrectedGuessChangesThePreview) {
    // One correction: the file, the control to change, the column to watch and its texts before
    // and after. The file is a short key, turned into a path in the loop.
    struct Case {
        const char* what;
        const char* file;
        std::function<void(ImportProbe&)> correct;
        int column;
        std::vector<std::string> before, after;
    };
    const std::string card = fixture("card_statement_utf8_bom.csv");
    const std::string wallet = fixture("wallet_export.csv");
    // The years have two digits, so both dates stay empty until the user names the century.
    const std::string two_digit =
        write_file("two_digit.csv", "日付,摘要,金額\n24/1/5,パン,-300\n24/1/6,牛乳,-200\n")
            .string();
    // The separator case ends with no rows at all, as the file has no semicolons to split at. In
    // the sign case every kind is swapped except the last, which stays empty because that row
    // cannot be read. The century case goes the other way, from empty dates to 2024/1/5 and
    // 2024/1/6.
    const Case cases[] = {
        {"note column",
         "card",
         [&](ImportProbe& p) { choose_in(p.cmb_note_column, "備考"); },
         col_note,
         {"レストラン ひまわり, 本店", "書店 \"青空\"", "ネット通販", "返品 ネット通販",
          "ガソリンスタンド"},
         {"", "", "ポイント利用, 200円", "返品分\r\n翌月反映", ""}},
        {"separator",
         "card",
         [&](ImportProbe& p) { choose_in(p.cmb_separator, "セミコロン"); },
         col_amount,
         {"4,800", "1,650", "12,800", "-2,000", "5,000"},
         {}},
        {"sign rule",
         "wallet",
         [&](ImportProbe& p) { choose_in(p.cmb_sign, "プラスが支出"); },
         col_kind,
         {"支出", "収入", "支出", "支出", "支出", ""},
         {"収入", "支出", "収入", "収入", "収入", ""}},
        {"century",
         "two_digit",
         [&](ImportProbe& p) { choose_in(p.cmb_century, "2000年代"); },
         col_date,
         {"", ""},
         {"2024/1/5", "2024/1/6"}},
    };
    ImportProbe& win = open_import_window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys are compared as std::string, because comparing the pointers would not compare
        // the text.
        const std::string file = std::string(c.file) == "card"     ? card
                                 : std::string(c.file) == "wallet" ? wallet
                                                                   : two_digit;
        // Loading the file starts each case from fresh guesses. The semicolon of the separator
        // case, for instance, must not carry over to the wallet file, which is expected to show
        // its rows at once.
        preview(file, "カード");
        EXPECT_THAT(column(c.column), ElementsAreArray(c.before));
        c.correct(win);
        EXPECT_THAT(column(c.column), ElementsAreArray(c.after));
    }
    // The two-digit years waited for their century, and said so.
    EXPECT_TRUE(win.cmb_century->IsEnabled());
}

TEST_F(ImportWindowTest, ABookingChosenForANoteGoesToEveryRowWithThatNote) {
    const std::filesystem::path file = write_file(
        "lunch.csv",
        "日付,摘要,金額\n2024/2/1,定食屋,-800\n2024/2/2,電車,-200\n2024/2/3,定食屋,-900\n");
    ImportProbe& win = open_import_window();
    preview(file.string(), "財布");
    // The rows on the default follow it.
    choose_in(win.cmb_default_sisyutu, "食費/夕食");
    EXPECT_THAT(column(col_booking), ElementsAre("食費/夕食", "食費/夕食", "食費/夕食"));
    // Back to the first default, so that a row booked by hand can be told from one that merely
    // follows the default.
    choose_in(win.cmb_default_sisyutu, "雑支出/その他");
    select_row(win.tbl_import_rows, 2);
    choose_in(win.cmb_row_booking, "食費/昼食");
    // Row 2 is selected, but row 0 has the same note and gets the booking too. Row 1 has another
    // note and keeps the default.
    click(win.btn_book_note);
    EXPECT_THAT(column(col_booking), ElementsAre("食費/昼食", "雑支出/その他", "食費/昼食"));

    // One row alone, as a transfer from the wallet to the card.
    select_row(win.tbl_import_rows, 1);
    choose_in(win.cmb_row_booking, "移動出金（カードへ）");
    click(win.btn_book_row);
    EXPECT_THAT(column(col_booking), ElementsAre("食費/昼食", "移動出金（カードへ）", "食費/昼食"));

    import_expecting("3 件を取り込みました。");
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE HimokuNo = 12"), 2);
    // The transfer of 200 reaches the card, while the wallet pays all three rows: 800 + 200 + 900
    // = 1900.
    EXPECT_EQ(count("SELECT Zankin FROM Sisan WHERE Id = 3"), 200);
    EXPECT_EQ(count("SELECT Zankin FROM Sisan WHERE Id = 1"), 10000 - 1900);
}

TEST_F(ImportWindowTest, ALockHeldByAnotherProgramGivesTheBusyNoticeAndKeepsThePreview) {
    ImportProbe& win = open_import_window();
    preview(fixture("bank_statement_sjis.csv"), "銀行");
    // The window works through the main form's store, so the shorter wait is set there.
    form().tallendosql->set_busy_timeout(100);
    select_row(win.tbl_import_rows, 1);
    // A booking made by hand shows whether the preview survives the refused import; guessed values
    // alone would look the same if the rows were made again.
    choose_in(win.cmb_row_booking, "移動出金（財布へ）");
    click(win.btn_book_row);
    const std::vector<std::string> bookings = column(col_booking);
    {
        SQLite::Database other = book.open();
        // The lock is taken here, before the press, and given back before the book is read again.
        other.exec("BEGIN EXCLUSIVE");
        wxTEST_DIALOG(click(win.btn_import), expect_notice(kBusyWrite));
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
    EXPECT_THAT(column(col_tick), ::testing::Each("☑"));
    EXPECT_EQ(column(col_booking), bookings);
    // Pressed again with nothing chosen anew. The summary counts six statement rows, though Items
    // gains seven entries.
    import_expecting("6 件を取り込みました。");
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 7);  // the transfer is a pair
}

TEST_F(ImportWindowTest, ABadFileIsRefusedWithItsMessageAndThePreviewBeforeStays) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // The blank file holds only a space and line breaks and gets the same message as the empty
    // one. Strings with control bytes carry an explicit length, as the NUL in binary.csv would
    // otherwise cut the content short. PK with the bytes 3 and 4 is how a ZIP archive begins, and
    // an .xlsx file is one.
    const Case cases[] = {
        {"empty.csv", "", "ファイルが空です。"},
        {"blank.csv", " \r\n\n", "ファイルが空です。"},
        {"binary.csv", std::string("\x01\x02\x00\x03", 4),
         "このファイルは CSV ではありません（文字ではないデータが含まれています）。"},
        {"book.xlsx", std::string("PK\x03\x04", 4) + "rest",
         "このファイルは Excel などの表計算ファイルです。CSV 形式で保存したファイルを選んで"
         "ください。"},
    };
    ImportProbe& win = open_import_window();
    preview(fixture("bank_statement_sjis.csv"), "銀行");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = write_file(c.name, c.bytes);
        win.next_path = wxString::FromUTF8(path.string());
        wxTEST_DIALOG(click(win.btn_import_file), ExpectBox::notice(c.message, kCaption));
        // The six rows and the file name of the good statement must both stay, so that the name
        // shown still belongs to the rows listed.
        EXPECT_EQ(win.tbl_import_rows->GetItemCount(), 6);
        EXPECT_THAT(u8s(win.txt_import_file->GetValue()),
                    ::testing::EndsWith("bank_statement_sjis.csv"));
    }
    // This file is never written, so the press meets a path that no longer leads anywhere.
    win.next_path = wxString::FromUTF8((book.dir() / "gone.csv").string());
    wxTEST_DIALOG(click(win.btn_import_file),
                  ExpectBox::notice("ファイル gone.csv が見つかりません。", kCaption));
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
}

// The first statement of a bank needs its roles and bookings chosen; the
// next one from the same bank opens read and booked as the first was.
TEST_F(ImportWindowTest, TheSecondStatementOfTheSameBankNeedsNoChoiceAndComesBooked) {
    // Both statements share this header, by which the second can be recognised as having the
    // layout of the first.
    const char header[] = "処理日;取引先;入出金額;残り\n";
    const std::filesystem::path january =
        write_file("january.csv", std::string(header) +
                                      "2024/1/10;定食屋;-800;9200\n2024/1/25;給料;250000;259200\n");
    const std::filesystem::path february = write_file(
        "february.csv",
        std::string(header) + "2024/2/9;定食屋;-850;258350\n2024/2/26;給料;250000;508350\n");

    ImportProbe& win = open_import_window();
    preview(january.string(), "銀行");
    // The column names are not recognised, so the window asks for the date column and lists no
    // rows until the roles are chosen.
    EXPECT_EQ(u8s(win.lbl_import_state->GetLabel()), "日付の列を選んでください。");
    EXPECT_EQ(win.tbl_import_rows->GetItemCount(), 0);
    pick(win.cmb_header, 1);  // the first line names the columns
    choose_in(win.cmb_date_column, "処理日");
    choose_in(win.cmb_note_column, "取引先");
    choose_in(win.cmb_amount_column, "入出金額");
    // An assertion, because the steps below select rows 0 and 1.
    ASSERT_EQ(win.tbl_import_rows->GetItemCount(), 2);
    select_row(win.tbl_import_rows, 0);
    choose_in(win.cmb_row_booking, "食費/昼食");
    // Booking by note gives the next statement something to go by: its dates and one amount
    // differ, but its notes are the same.
    click(win.btn_book_note);
    select_row(win.tbl_import_rows, 1);
    choose_in(win.cmb_row_booking, "給与/給料");
    click(win.btn_book_note);
    import_expecting("2 件を取り込みました。");
    close_import_window();

    // The first window is closed, so from here on only the new reference is used. Whatever the
    // second window knows must have been kept outside the first.
    ImportProbe& next = open_import_window();
    preview(february.string(), "銀行");
    EXPECT_EQ(u8s(next.lbl_import_state->GetLabel()), "この資産で前回使った読み方で読みました。");
    EXPECT_EQ(u8s(next.cmb_separator->GetValue()), "セミコロン");
    EXPECT_EQ(u8s(next.cmb_date_column->GetValue()), "処理日");
    // No booking was chosen in this window; each follows from the note of its row.
    EXPECT_THAT(column(col_booking), ElementsAre("食費/昼食", "給与/給料"));
    import_expecting("2 件を取り込みました。");
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE HimokuNo = 12"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE HimokuNo = 22"), 2);
    // Two salaries of 250000 less the meals, 800 + 850 = 1650.
    EXPECT_EQ(count("SELECT Zankin FROM Sisan WHERE Id = 2"), 500000 - 1650);
}

// A damaged file of remembered choices is set aside with one notice, and
// the import goes on without it.
TEST_F(ImportWindowTest, ADamagedFileOfRememberedChoicesIsToldOnceAndSetAside) {
    // Written next to the book before the window opens, so the damaged file is what the window
    // finds.
    write_file("Tallendo-import.json", "{ not json");
    ImportProbe& win = open_import_window();
    // Choosing the file must raise no box. The remembered choices belong to an asset, so the
    // damage shows only when one is chosen.
    choose_file(fixture("bank_statement_sjis.csv"));
    wxTEST_DIALOG(choose_asset("銀行"),
                  ExpectBoxStarting(
                      "取り込みの設定ファイル Tallendo-import.json が壊れていました。", kCaption));
    // The notice does not stop the preview: the rows are there as soon as it is answered.
    EXPECT_EQ(win.tbl_import_rows->GetItemCount(), 6);
    // Told once: another asset and another file raise no box.
    choose_asset("財布");
    preview(fixture("wallet_export.csv"), "財布");
    EXPECT_EQ(win.tbl_import_rows->GetItemCount(), 6);
    // The wallet file has six rows, the last with a date that cannot be read, which leaves five to
    // import.
    import_expecting("5 件を取り込みました。\n1 行は取り込みませんでした（読めない行 1）。");
    // After the import a file of the same name exists again and no longer holds the damaged text,
    // so new choices can be remembered.
    EXPECT_NE(file_bytes(book.dir() / "Tallendo-import.json").find("{"), std::string::npos);
    EXPECT_NE(file_bytes(book.dir() / "Tallendo-import.json"), "{ not json");
}

}  // namespace
