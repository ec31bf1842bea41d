// The main window as it opens: asset list and total, today's date, the
// combo's choices per kind, menus and labels, the about box, and the stop
// when there is no book.
#include <gmock/gmock.h>
#include <libintl.h>
#include <wx/filename.h>
#include <wx/stockitem.h>
#include <wx/version.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "fake_store_ui.h"
#include "main_window_fixture.h"
#include "store/TallendoSQL.h"
#include "test_files.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// GetColumn fills just the fields named in the item's mask, so the mask must ask for the text
// before the call.
std::string column_heading(wxListCtrl* list, int column) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, item);
    return u8s(item.GetText());
}

// Width and height from the PNG header itself, so the check does not lean on
// the toolkit's image handlers that loaded the icon.
wxSize png_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A PNG opens with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // so the width stands at byte 16 and the height at byte 20, and 24 bytes reach the end of
    // both.
    unsigned char header[24] = {};
    // A missing or shorter file gives 0 by 0, which the caller has to rule out before comparing
    // sizes.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return wxSize(0, 0);
    // The numbers are big-endian: the bytes 00 00 01 00 give 1 << 8 = 256. The buffer is unsigned
    // so that a byte of 0x80 or more is not sign-extended into the higher bits.
    auto be32 = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) |
                                (header[at + 2] << 8) | header[at + 3]);
    };
    return wxSize(be32(16), be32(20));
}

// The background of a list row, whichever way the list keeps it.
wxColour row_background(wxListCtrl* list, long row) {
    return list->GetItemBackgroundColour(row);
}

}  // namespace

TEST_F(MainWindowTest, AssetListShowsNumbersNamesAndGroupedBalances) {
    // The ids 1, 2, 4 and 9 have gaps, while the first column is expected to read 1 to 4: it holds
    // row numbers and not ids. 銀行 passes 500 as its third argument and shows 0, so the amounts
    // come from the fourth. The total is 1,234,567 - 1,234 + 0 + 999 = 1,234,332.
    rows.asset(1, "財布", 0, 1234567);
    rows.asset(2, "カード", 0, -1234);
    rows.asset(4, "銀行", 500, 0);
    rows.asset(9, "", 0, 999);  // a name may be empty
    MainFormProbe& f = open_window();

    wxListCtrl* list = f.tblSisan;
    EXPECT_THAT(column_texts(list, 0), ElementsAre("1", "2", "3", "4"));
    EXPECT_THAT(column_texts(list, 1), ElementsAre("財布", "カード", "銀行", ""));
    EXPECT_THAT(column_texts(list, 2), ElementsAre("1,234,567", "-1,234", "0", "999"));
    EXPECT_EQ(u8s(f.lblSisanGoukei->GetLabel()), "合計  : 1,234,332 円");

    for (long r = 0; r < list->GetItemCount(); ++r) {
        EXPECT_EQ(row_background(list, r), wxColour(r % 2 == 0 ? "LIGHT BLUE" : "white"))
            << "row " << r;
    }
}

TEST_F(MainWindowTest, ListColumnsHaveTheirHeadingsAndTheRowNumberColumnIsHidden) {
    MainFormProbe& f = open_window();

    ASSERT_EQ(f.tblSisan->GetColumnCount(), 3);
    EXPECT_EQ(column_heading(f.tblSisan, 0), "no");
    EXPECT_EQ(column_heading(f.tblSisan, 1), "    資産名");
    EXPECT_EQ(column_heading(f.tblSisan, 2), "金額   ");
    // A width of zero hides the column but leaves it in place, so the name and the amount keep the
    // indexes 1 and 2.
    EXPECT_EQ(f.tblSisan->GetColumnWidth(0), 0);
    EXPECT_EQ(f.tblSisan->GetColumnWidth(1), 220);
    EXPECT_EQ(f.tblSisan->GetColumnWidth(2), 100);

    ASSERT_EQ(f.tblItems->GetColumnCount(), 6);
    const char* const headings[] = {"no", " 日付", "   費目", "収入  ", "支出  ", "残金  "};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(column_heading(f.tblItems, c), headings[c]);
    EXPECT_EQ(f.tblItems->GetColumnWidth(0), 0);
    EXPECT_EQ(f.tblItems->GetColumnWidth(1), 100);
    EXPECT_EQ(f.tblItems->GetColumnWidth(2), 220);
    EXPECT_EQ(f.tblItems->GetItemCount(), 0);
}

struct TotalCase {
    // The name becomes the end of the test's name, so it must be unique among the cases and keep
    // to letters, digits and underscores.
    const char* name;
    std::vector<int64_t> balances;
    const char* label;
};

// GoogleTest finds this function by the argument's type; without it a failure would show the
// struct as raw bytes.
void PrintTo(const TotalCase& c, std::ostream* os) {
    *os << c.name;
}

class MainWindowTotalTest : public MainWindowTest,
                            public ::testing::WithParamInterface<TotalCase> {};

TEST_P(MainWindowTotalTest, TotalLabelSumsEveryBalance) {
    int64_t id = 1;
    for (int64_t zankin : GetParam().balances) rows.asset(id++, "資産", 0, zankin);
    MainFormProbe& f = open_window();
    EXPECT_EQ(f.tblSisan->GetItemCount(), static_cast<int>(GetParam().balances.size()));
    EXPECT_EQ(u8s(f.lblSisanGoukei->GetLabel()), GetParam().label);
}

// -6000 + 1000 must keep its sign in front of the grouped digits, 999 + 1 is the first sum to need
// a comma, -1 + 1 must print 0 without a sign, and 1,000,000 + 234,567 + 0 needs two commas. With
// no assets the label still reads 0 円.
INSTANTIATE_TEST_SUITE_P(
    Totals, MainWindowTotalTest,
    ::testing::Values(TotalCase{"no_assets", {}, "合計  : 0 円"},
                      TotalCase{"negative", {-6000, 1000}, "合計  : -5,000 円"},
                      TotalCase{"carry_into_thousands", {999, 1}, "合計  : 1,000 円"},
                      TotalCase{"cancelling", {-1, 1}, "合計  : 0 円"},
                      TotalCase{"millions", {1000000, 234567, 0}, "合計  : 1,234,567 円"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowTest, DateBoxAndCalendarShowTodayAtStart) {
    for (const auto& [date, text] : {std::pair{day(2021, 7, 19), "2021年 07月 19日"},
                                     std::pair{day(2024, 1, 5), "2024年 01月 05日"}}) {
        // The date is fixed before the window opens, since the checks read what it shows at
        // opening. January 5 has a one-digit month and day, which must come out padded as 01月 05日.
        fix_today_for_testing(date);
        MainFormProbe& f = open_window();
        EXPECT_EQ(u8s(f.lblToday->GetValue()), text);
        EXPECT_TRUE(f.cldData->GetDate().IsSameDate(date));
        close_window();
    }
}

TEST_F(MainWindowTest, ComboOffersSubcategoriesOrAssetsForTheChosenKind) {
    // The subcategories are numbered on from the category's own id, so 10 brings 11 and 12, and 20
    // brings 21. The book already holds 雑支出 and 雑収入; the fourth argument places 食費 before the one
    // and 給与 after the other.
    rows.category(10, kind_sisyutu, "食費", 0, {"外食", "自炊"});  // before 雑支出 in order
    rows.category(20, kind_syuunyuu, "給与", 7, {"本給"});
    rows.asset(1, "財布", 0, 0);
    rows.asset(3, "銀行", 0, 0);
    MainFormProbe& f = open_window();

    struct KindCase {
        int choice;
        std::vector<std::string> texts;
        std::vector<int64_t> ids;
    };
    // Choice 0 comes last, so it is reached from 3 rather than from the 0 the box starts on, and
    // the expense list has to be built again.
    const KindCase cases[] = {
        {1, {"雑収入/その他", "給与/本給"}, {kIncomeOther, 21}},
        {2, {"財布", "銀行"}, {1, 3}},
        {3, {"財布", "銀行"}, {1, 3}},
        {0, {"食費/外食", "食費/自炊", "雑支出/その他"}, {11, 12, kExpenseOther}},
    };
    // At start the expense subcategories stand in the combo.
    EXPECT_EQ(combo_texts(f.cmbHimoku), cases[3].texts);
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.choice);
        choose(f.rbtnBtype, c.choice);
        EXPECT_EQ(combo_texts(f.cmbHimoku), c.texts);
        // cmbHimokuItems runs parallel to the combo's lines, with the id as the first of each
        // pair. If the two fell out of step, a chosen text would stand for the wrong id.
        std::vector<int64_t> ids;
        for (const auto& item : f.cmbHimokuItems) ids.push_back(item.first);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(f.cmbHimoku->GetSelection(), 0);
    }
}

TEST_F(MainWindowTest, MenusAndLabelsReadAsDesigned) {
    MainFormProbe& f = open_window();

    EXPECT_THAT(u8s(f.GetTitle()), ::testing::StartsWith("Tallendo from "));
    wxMenuBar* bar = f.m_menubar1;
    ASSERT_EQ(bar, f.GetMenuBar());
    std::vector<std::string> menus;
    // GetMenuLabelText leaves out mnemonic marks, so the names compare as plain text.
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) menus.push_back(u8s(bar->GetMenuLabelText(m)));
    EXPECT_THAT(menus, ::testing::ElementsAre("ファイル", "編集", "設定", "レポート", "Help"));
    EXPECT_EQ(u8s(f.mnuImport->GetItemLabelText()), "CSVの取り込み...");
    EXPECT_EQ(u8s(f.mnuSisanSet->GetItemLabelText()), "資産項目の設定");
    EXPECT_EQ(u8s(f.mnuHimokuSet->GetItemLabelText()), "費目項目の設定");
    EXPECT_EQ(u8s(f.mnuReportSisan->GetItemLabelText()), "資産のレポート");
    EXPECT_EQ(u8s(f.mnuReportBalance->GetItemLabelText()), "収支の年度レポート");
    EXPECT_EQ(u8s(f.mnuReportBudget->GetItemLabelText()), "予算...");
    EXPECT_EQ(u8s(f.mnuReportChart->GetItemLabelText()), "グラフ");
    EXPECT_EQ(u8s(f.mnu_about->GetItemLabelText()), "about");
    // A separator between each two items of 設定 and レポート; the schedules,
    // the due list and the card bills come after the two settings, the
    // budgets and then the chart after the two reports.
    struct MenuSize {
        const char* menu;
        size_t items;
    };
    // A menu of n entries with a separator between each two has 2n - 1 items: five entries make 9
    // and four make 7. Entries then have even indexes and separators odd ones.
    for (const MenuSize m : {MenuSize{"設定", 9u}, MenuSize{"レポート", 7u}}) {
        const wxMenuItemList& items =
            bar->GetMenu(bar->FindMenu(wxString::FromUTF8(m.menu)))->GetMenuItems();
        // A wrong size ends the test here, which keeps the fixed indexes further down, up to
        // settings[8], inside the lists.
        ASSERT_EQ(items.size(), m.items) << m.menu;
        for (size_t i = 1; i < items.size(); i += 2) EXPECT_TRUE(items[i]->IsSeparator());
    }
    const wxMenuItemList& reports =
        bar->GetMenu(bar->FindMenu(wxString::FromUTF8("レポート")))->GetMenuItems();
    EXPECT_EQ(reports[4], f.mnuReportBudget);
    EXPECT_EQ(reports.back(), f.mnuReportChart);
    const wxMenuItemList& settings =
        bar->GetMenu(bar->FindMenu(wxString::FromUTF8("設定")))->GetMenuItems();
    EXPECT_EQ(settings[0], f.mnuSisanSet);
    EXPECT_EQ(settings[2], f.mnuHimokuSet);
    EXPECT_EQ(settings[4], f.mnuSchedules);
    EXPECT_EQ(settings[6], f.mnuDueList);
    EXPECT_EQ(u8s(f.mnuSchedules->GetItemLabelText()), "定期的な記帳...");
    EXPECT_EQ(u8s(f.mnuDueList->GetItemLabelText()), "記帳の予定...");
    EXPECT_EQ(settings[8], f.mnuCardBills);
    EXPECT_EQ(u8s(f.mnuCardBills->GetItemLabelText()), "カードの請求...");

    EXPECT_EQ(u8s(f.rbtnDtype->GetLabel()), "データの");
    EXPECT_EQ(u8s(f.rbtnBtype->GetLabel()), "資産の処理");
    const char* const modes[] = {"新規作成", "編集", "削除"};
    ASSERT_EQ(f.rbtnDtype->GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(u8s(f.rbtnDtype->GetString(i)), modes[i]);
    const char* const kinds[] = {"支出", "収入", "移動出金", "移動入金"};
    ASSERT_EQ(f.rbtnBtype->GetCount(), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(u8s(f.rbtnBtype->GetString(i)), kinds[i]);
    EXPECT_EQ(f.rbtnDtype->GetSelection(), 0);
    EXPECT_EQ(f.rbtnBtype->GetSelection(), 0);

    EXPECT_EQ(u8s(f.m_staticText3->GetLabel()), "費目");
    EXPECT_EQ(u8s(f.m_staticText4->GetLabel()), "金額");
    EXPECT_EQ(u8s(f.m_staticText5->GetLabel()), "備考");
    EXPECT_EQ(u8s(f.btnDataOk->GetLabel()), "このデータを新規作成する");
    EXPECT_EQ(u8s(f.btnDataCancel->GetLabel()), "取り消し");
    EXPECT_EQ(u8s(f.lblSisanmei->GetLabelText()), "");
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "");
}

TEST_F(MainWindowTest, CancelButtonChangesNothing) {
    rows.asset(1, "財布", 0, 0);
    MainFormProbe& f = open_window();
    select_asset(0);
    // ChangeValue sets the text without sending a text event, so what the checks see comes from
    // the button alone.
    f.txtKingaku->ChangeValue("300");
    click(f.btnDataCancel);
    EXPECT_TRUE(rows.rows("Items").empty());
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "300");
}

TEST_F(MainWindowTest, AboutBoxNamesTheProgramItsVersionContactAndPlatform) {
    MainFormProbe& f = open_window();
    const wxAboutDialogInfo info = f.about_info();

    EXPECT_EQ(u8s(info.GetName()), "Tallendo");
    EXPECT_EQ(u8s(info.GetVersion()), "(Ver 0.7)");
    EXPECT_FALSE(info.HasWebSite());
    EXPECT_FALSE(info.HasLicence());
    EXPECT_FALSE(info.HasDevelopers());

    // A line break, then four lines each followed by an empty line.
    const std::string description = u8s(info.GetDescription());
    // regex_match has to cover the whole text, so nothing may stand before the first break or
    // after the last. [^\n]+ asks for a line that is not empty without fixing its words, and the
    // platform line ends in a space before its breaks.
    const std::regex shape(
        "\n[^\n]+\n\n[^\n]+\n\n問合せ: [^\n]+\n\nPlatform Info: \\([^\n]+, [^\n]+, [^\n]+\\) \n\n");
    EXPECT_TRUE(std::regex_match(description, shape)) << description;
    EXPECT_THAT(description, HasSubstr(u8s(wxVERSION_STRING)));

    // The icon is our own picture from resources/, at its own size.
    EXPECT_EQ(u8s(wxFileName(f.png_file).GetFullName()), "Tallendo_about.png");
    ASSERT_TRUE(wxFileExists(f.png_file)) << u8s(f.png_file);
    ASSERT_TRUE(info.HasIcon());
    const wxSize picture = png_size(u8s(f.png_file));
    // png_size answers 0 by 0 when it cannot read the file, and this stops the test before such a
    // size is compared with the icon's.
    ASSERT_GT(picture.GetWidth(), 0);
    EXPECT_EQ(info.GetIcon().GetWidth(), picture.GetWidth());
    EXPECT_EQ(info.GetIcon().GetHeight(), picture.GetHeight());
}

// A book the program cannot work on is refused before any window is shown:
// one box, exit status 1, and nothing created or changed in the folder.
struct RefusedStart {
    // Besides naming the test, this string is compared in the test body to choose how the folder
    // is prepared, so a name changed in one place must be changed in the other.
    const char* name;
    const char* message;  // a pattern
};

void PrintTo(const RefusedStart& c, std::ostream* os) {
    *os << c.name;
}

class MainWindowStartDeathTest : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(MainWindowStartDeathTest, ARefusedBookStopsWithOneBoxAndStatusOne) {
    // In the threadsafe style the child starts the test program anew and runs this test from its
    // first line up to EXPECT_EXIT, so the code in between runs in both processes and has to ask
    // folder.in_child().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const RefusedStart& c = GetParam();
    const std::string name = c.name;
    SharedDeathFolder folder(/*with_book=*/name != "missing");
    const std::filesystem::path db = folder.dir() / "Tallendo.db";
    std::unique_ptr<TallendoSQL> other;  // the Tallendo that has the book open
    FakeStoreUi ui;
    std::string before;
    // The parent alone prepares the folder. If the child did it again, ALTER TABLE would meet a
    // Memo column that is already there.
    if (!folder.in_child()) {
        // The stream is a temporary, so the text is written out and the file closed at the end of
        // this statement. Opening it also empties the book that was there.
        if (name == "not_a_database") std::ofstream(db) << "家計簿ではないファイルです。";
        // The parent holds this book open through `other` until the test ends, so it is still open
        // when the child tries the same file.
        if (name == "already_open") other = std::make_unique<TallendoSQL>(ui, db.string());
        if (name == "column_needing_a_value") {
            // SQLite takes a NOT NULL column without a default only while the table is empty, so
            // no entry may be put into Items before this.
            folder.book().exec("ALTER TABLE Items ADD COLUMN Memo TEXT NOT NULL");
        }
        if (name != "missing") before = file_bytes(db);
    }
    EXPECT_EXIT(
        {
            WorkingDir here(folder.dir());
            // As the application object starts the program.
            wxTEST_DIALOG(
                {
                    try {
                        // The pointer is not kept, as the start is expected to end the process. If
                        // the statement came to its end without an exit, EXPECT_EXIT would fail.
                        new MainFormProbe();
                    } catch (...) {
                        handle_current_exception();
                    }
                },
                PrintBox());
        },
        ::testing::ExitedWithCode(1),
        std::string("box message: ") + c.message +
            "\nbox caption: from Tallendo\nbox buttons: OK\n");
    // `before` is filled in the parent alone, so the comparisons below belong there.
    if (folder.in_child()) return;
    if (name == "missing") {
        // SQLite can create a missing file when it opens it, so neither the book nor another file
        // may have appeared.
        EXPECT_FALSE(std::filesystem::exists(db));
        EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
    } else {
        EXPECT_EQ(file_bytes(db), before);
    }
}

// The messages are regular expressions joined into the pattern for the child's output: the dot in
// Tallendo.db is escaped, and [^\n]* takes in the rest of a message up to the end of its line.
INSTANTIATE_TEST_SUITE_P(
    Books, MainWindowStartDeathTest,
    ::testing::Values(
        RefusedStart{"missing", "Tallendo\\.db がありません。処理を中止します。"},
        RefusedStart{"not_a_database", "Tallendo\\.db は家計簿のデータベースではありません[^\n]*"},
        RefusedStart{"already_open",
                     "Tallendo\\.db はほかの Tallendo ですでに開かれています。[^\n]*"},
        RefusedStart{"column_needing_a_value",
                     "Tallendo\\.db の Items テーブルに、値が必須で既定値のない Memo 列があります。"
                     "この家計簿には記録できないため、処理を中止します。"}),
    [](const ::testing::TestParamInfo<RefusedStart>& p) { return std::string(p.param.name); });

namespace {

// The toolkit's own words in Japanese like the rest, whatever language the
// desktop speaks: GTK's Yes/No buttons and the toolkit's stock labels.
TEST(ToolkitWords, TheBoxesButtonsAndStockLabelsAreJapanese) {
    // dgettext hands back the key itself when it has no translation, so an untranslated "_Yes"
    // would fail here. HasSubstr leaves room for a mnemonic mark beside the word.
    EXPECT_THAT(std::string(dgettext("gtk30", "_Yes")), HasSubstr("はい"));
    EXPECT_THAT(std::string(dgettext("gtk30", "_No")), HasSubstr("いいえ"));
    EXPECT_THAT(u8s(wxGetStockLabel(wxID_CLOSE)), HasSubstr("閉じる"));
    EXPECT_THAT(u8s(wxGetTranslation("About %s")), HasSubstr("について"));
}

}  // namespace
