// The category settings window: both pages as they open and as the user
// selects and chooses, and the five category operations, each one action
// that leaves the table's hierarchy whole.
#include <gmock/gmock.h>

#include "category_window_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// ---------------------------------------------------------------- the window as it opens

TEST_F(CategoryWindowTest, OpensOnTheCategoryPageWithEveryCategoryAndTheFirstOneCurrentBeside) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    EXPECT_EQ(u8s(h.GetTitle()), "費目項目設定");
    EXPECT_EQ(h.GetSize(), wxSize(917, 542));
    EXPECT_EQ(h.ntbSetHimoku->GetSelection(), 0);
    EXPECT_EQ(u8s(h.ntbSetHimoku->GetPageText(0)), "費目の設定");
    EXPECT_EQ(u8s(h.ntbSetHimoku->GetPageText(1)), "項目の設定");

    EXPECT_THAT(column_texts(h.ltbl_himoku, 3),
                ElementsAre("雑支出", "雑収入", "食費", "住居", "給与"));
    EXPECT_THAT(column_texts(h.ltbl_himoku, 2), ElementsAre("1", "2", "1", "1", "2"));
    EXPECT_THAT(column_texts(h.ltbl_himoku, 0), ElementsAre("1", "2", "3", "4", "5"));
    const char* colours[] = {"white", "wheat", "white", "white", "wheat"};
    for (long r = 0; r < 5; ++r) {
        EXPECT_EQ(h.ltbl_himoku->GetItemBackgroundColour(r), wxColour(colours[r])) << r;
    }
    EXPECT_EQ(h.ltbl_himoku->GetColumnWidth(0), 0);
    EXPECT_EQ(h.ltbl_himoku->GetColumnWidth(4), 0);
    EXPECT_EQ(h.rbb_set_himoku->GetSelection(), 0);
    EXPECT_TRUE(h.plt_syubetu->IsEnabled());
    EXPECT_TRUE(h.plt_namae->IsEnabled());
    EXPECT_TRUE(h.plt_hvorder->IsEnabled());
    EXPECT_FALSE(h.plt_to->IsShown());
    EXPECT_EQ(u8s(h.lbl_status->GetLabel()), "\u3000\u3000\u3000\u3000費目の処理の状態");
    EXPECT_EQ(h.cmb_hvorder->GetCount(), 5u);
    EXPECT_EQ(h.cmb_hvorder->GetSelection(), 0);

    EXPECT_THAT(column_texts(h.ltbl_himoku_of_koumoku, 0),
                ElementsAre("雑支出", "雑収入", "食費", "住居", "給与"));
    EXPECT_THAT(column_texts(h.ltbl_koumoku, 2), ElementsAre("その他"));
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000雑支出のなかの項目の新規作成");
    EXPECT_EQ(combo_texts(h.cmb_koumoku_tougou),
              (std::vector<std::string>{"雑支出/その他", "雑収入/その他", "食費/外食", "食費/自炊",
                                        "住居/家賃", "給与/給料", "給与/賞与"}));
    EXPECT_FALSE(h.cmb_koumoku_tougou->IsEnabled());
}

TEST_F(CategoryWindowTest, SelectingACategoryWaitsForAnOperationAndEachChoiceEnablesItsFields) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    wxTEST_DIALOG(choose(h.rbb_set_himoku, 1), expect_notice(kNoCategory));
    EXPECT_EQ(h.rbb_set_himoku->GetSelection(), 0);

    select_category(4);  // 給与, income
    EXPECT_EQ(u8s(h.txt_himoku_namae->GetValue()), "給与");
    EXPECT_EQ(h.rbb_set_syubetu->GetSelection(), 1);
    EXPECT_EQ(h.rbb_set_himoku->GetSelection(), 5);
    EXPECT_EQ(u8s(h.lbl_status->GetLabel()),
              "\u3000\u3000\u3000\u3000費目の処理が指定されていません。");
    EXPECT_FALSE(h.btn_set_himoku_ok->IsEnabled());
    EXPECT_EQ(u8s(h.btn_set_himoku_ok->GetLabel()), "  ");

    struct Choice {
        int n;
        bool syubetu, namae, hvorder, to;
        const char* label;
        const char* status;
    };
    const Choice choices[] = {
        {1, false, false, false, false, "「削除」を実行", "給与 \u3000の削除処理"},
        {2, false, true, false, false, "「名称変更」を実行", "給与 \u3000の名称変更処理"},
        {3, false, false, true, false, "「表示順序変更」を実行", "給与 \u3000の表示順変更処理"},
        {4, false, false, false, true, "「別費目への統合」を実行",
         "給与 \u3000の別費目への変更処理"},
        {5, false, false, false, false, "  ", "処理が未指定の状態です。"},
        {0, true, true, true, false, "「新規」を実行", "新設処理"},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.n);
        choose(h.rbb_set_himoku, c.n);
        EXPECT_EQ(h.plt_syubetu->IsEnabled(), c.syubetu);
        EXPECT_EQ(h.plt_namae->IsEnabled(), c.namae);
        EXPECT_EQ(h.plt_hvorder->IsEnabled(), c.hvorder);
        EXPECT_EQ(h.plt_to->IsShown(), c.to);
        EXPECT_EQ(h.btn_set_himoku_ok->IsEnabled(), c.n != 5);
        EXPECT_EQ(u8s(h.btn_set_himoku_ok->GetLabel()), c.label);
        EXPECT_EQ(u8s(h.lbl_status->GetLabel()),
                  std::string("\u3000\u3000\u3000\u3000") + c.status);
    }
    // New lets the category go and empties the name.
    EXPECT_FALSE(h.selected_himoku.has_value());
    EXPECT_EQ(u8s(h.txt_himoku_namae->GetValue()), "");
}

TEST_F(CategoryWindowTest, TheSubcategoryPageFollowsTheCurrentCategoryAndItsSelection) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    select_row(h.ltbl_himoku_of_koumoku, 2);  // 食費
    EXPECT_THAT(column_texts(h.ltbl_koumoku, 2), ElementsAre("外食", "自炊"));
    EXPECT_EQ(combo_texts(h.cmb_kvorder), (std::vector<std::string>{"外食", "自炊"}));
    select_row(h.ltbl_koumoku, 1);
    EXPECT_EQ(u8s(h.txt_koumoku_namae->GetValue()), "自炊");
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 5);
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000項目の処理を指定してください。");
    EXPECT_FALSE(h.btn_set_koumoku_ok->IsEnabled());
    choose(h.rbb_set_koumoku, 4);
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000食費/自炊\u3000の他の項目への統合");
    EXPECT_TRUE(h.cmb_koumoku_tougou->IsEnabled());
    EXPECT_FALSE(h.txt_koumoku_namae->IsEnabled());

    // Another category: its subcategories, nothing selected, back to new.
    select_row(h.ltbl_himoku_of_koumoku, 3);  // 住居
    EXPECT_THAT(column_texts(h.ltbl_koumoku, 2), ElementsAre("家賃"));
    EXPECT_FALSE(h.selected_koumoku.has_value());
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 0);
    EXPECT_TRUE(h.txt_koumoku_namae->IsEnabled());
    EXPECT_TRUE(h.cmb_kvorder->IsEnabled());
    EXPECT_TRUE(h.btn_set_koumoku_ok->IsEnabled());
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000住居のなかの項目の新規作成");
    wxTEST_DIALOG(choose(h.rbb_set_koumoku, 1), expect_notice(kNoSubcategoryChosen));
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 0);
}

// ---------------------------------------------------------------- new

struct NewCase {
    const char* name;
    int kind_choice;
    int position;
    int after;
    std::vector<std::string> categories;
};

void PrintTo(const NewCase& c, std::ostream* os) {
    *os << c.name;
}

class CategoryNewTest : public CategoryWindowTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(CategoryNewTest, PlacesTheNewCategoryWithItsOnlySubcategory) {
    const NewCase& c = GetParam();
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    h.rbb_set_syubetu->SetSelection(c.kind_choice);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("新\"費'目"));
    h.cmb_hvorder->SetSelection(c.position);
    h.rbb_hvorder->SetSelection(c.after);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"));
    EXPECT_EQ(categories(), c.categories);
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 33 AND Hno = 33 AND Ucount = 1"),
              1);
    expect_book_whole();
    // The page is read again: the new category is listed, nothing is selected.
    EXPECT_EQ(h.ltbl_himoku->GetItemCount(), 6);
    EXPECT_FALSE(h.selected_himoku.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Places, CategoryNewTest,
    ::testing::Values(NewCase{"before_shokuhi",
                              0,
                              2,
                              0,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "新\"費'目:3 [その他1]",
                               "食費:4 [外食1 自炊2]", "住居:5 [家賃1]", "給与:6 [給料1 賞与2]"}},
                      NewCase{"after_jukyo",
                              0,
                              3,
                              1,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "住居:4 [家賃1]", "新\"費'目:5 [その他1]", "給与:6 [給料1 賞与2]"}},
                      NewCase{"after_the_last",
                              1,
                              4,
                              1,
                              {"雑支出:1 [その他1]", "雑収入:2 [その他1]", "食費:3 [外食1 自炊2]",
                               "住居:4 [家賃1]", "給与:5 [給料1 賞与2]", "新\"費'目:6 [その他1]"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CategoryWindowTest, NewIsRefusedBesideACategoryOfTheOtherKind) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    const std::vector<std::string> before = categories();
    h.rbb_set_syubetu->SetSelection(1);  // income beside 食費
    h.cmb_hvorder->SetSelection(2);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"),
                  expect_notice({"表示順序で指定された費目と処理する費目の支出か収入の種別が異なり"
                                 "ます。やり直してください。",
                                 "種別は同じもの同士でなければなりません"}));
    EXPECT_EQ(categories(), before);
}

TEST_F(CategoryWindowTest, TheFirstCategoryOfAnEmptyTableGetsIdsOneAndTwo) {
    book.exec("DELETE FROM Himoku");
    open_window();
    HimokuProbe& h = open_category_window();
    EXPECT_EQ(h.ltbl_koumoku->GetItemCount(), 0);
    EXPECT_FALSE(h.btn_set_koumoku_ok->IsEnabled());  // no category to work in
    EXPECT_FALSE(h.rbb_set_koumoku->IsEnabled());
    h.rbb_set_syubetu->SetSelection(1);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("収入"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"));
    EXPECT_THAT(rows.rows("Himoku"), ElementsAre("1 2 '収入' 1 1 1 0", "2 2 'その他' 1 0 1 1"));
}

// ---------------------------------------------------------------- delete

TEST_F(CategoryWindowTest, DeleteTakesTheEntriesAndLastUsedValuesAndClosesTheGap) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    select_category(2);  // 食費
    choose(h.rbb_set_himoku, 1);
    wxTEST_DIALOG(
        click(h.btn_set_himoku_ok),
        confirm("この費目のレコードも全て削除されます。いいですか？", "レコード削除の確認"));
    EXPECT_EQ(categories(), (std::vector<std::string>{"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                                      "住居:3 [家賃1]", "給与:4 [給料1 賞与2]"}));
    EXPECT_EQ(book.count("SELECT count(*) FROM Items WHERE HimokuNo = 11"), 0);
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 4);  // the transfer stays
    EXPECT_EQ(rows.zankin(1), 200000);
    EXPECT_EQ(book.count("SELECT count(*) FROM LastItems WHERE Id = 11"), 0);
    expect_book_whole();
}

TEST_F(CategoryWindowTest, AFixedCategoryCannotBeDeletedButCanBeRenamed) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    select_category(1);  // 雑収入, Hno 3
    choose(h.rbb_set_himoku, 1);
    const std::vector<std::string> before = categories();
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  expect_notice({"この費目は固定されていて、削除できません。", "費目削除の注意"}));
    EXPECT_EQ(categories(), before);

    select_category(1);
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("その他の収入"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 3 AND Namae = 'その他の収入'"), 1);
}

TEST_F(CategoryWindowTest, AFailureInTheMiddleOfADeleteLeavesTheBookAsItWas) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    book.exec(
        "CREATE TRIGGER trap BEFORE DELETE ON Himoku BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const std::vector<std::string> items = rows.rows("Items");
    const std::vector<std::string> himoku = rows.rows("Himoku");
    select_category(2);
    choose(h.rbb_set_himoku, 1);
    wxTEST_DIALOG(
        click(h.btn_set_himoku_ok),
        confirm("この費目のレコードも全て削除されます。いいですか？", "レコード削除の確認"));
    EXPECT_THROW(rethrow_handler_exception(), StoreFailure);
    EXPECT_EQ(rows.rows("Items"), items);
    EXPECT_EQ(rows.rows("Himoku"), himoku);
}

// ---------------------------------------------------------------- reorder

struct ReorderCase {
    const char* name;
    long selected;
    int position;
    int after;
    std::optional<Notice> notice;
    std::vector<std::string> order;  // names in display order afterwards
};

void PrintTo(const ReorderCase& c, std::ostream* os) {
    *os << c.name;
}

class CategoryReorderTest : public CategoryWindowTest,
                            public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(CategoryReorderTest, MovesTheCategoryOrSaysWhyNot) {
    const ReorderCase& c = GetParam();
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    select_category(c.selected);
    choose(h.rbb_set_himoku, 3);
    h.cmb_hvorder->SetSelection(c.position);
    h.rbb_hvorder->SetSelection(c.after);
    if (c.notice) {
        // The tests come after the confirmation.
        wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                      confirm(kConfirmHimoku, "指定の表示順変更を実行しますか？"),
                      expect_notice(*c.notice));
    } else {
        wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                      confirm(kConfirmHimoku, "指定の表示順変更を実行しますか？"));
    }
    std::vector<std::string> names;
    for (const std::string& r : categories()) names.push_back(r.substr(0, r.find(':')));
    EXPECT_EQ(names, c.order);
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE HVorder = 99999"), 0);
    EXPECT_THAT(hvorder_values(), ElementsAre(1, 2, 3, 4, 5));  // the same set of values
    expect_book_whole();
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CategoryReorderTest,
    ::testing::Values(
        ReorderCase{"jukyo_before_zatsushishutsu",
                    3,
                    0,
                    0,
                    std::nullopt,
                    {"住居", "雑支出", "雑収入", "食費", "給与"}},
        ReorderCase{"zatsushishutsu_after_jukyo",
                    0,
                    3,
                    1,
                    std::nullopt,
                    {"雑収入", "食費", "住居", "雑支出", "給与"}},
        ReorderCase{
            "itself",
            2,
            2,
            0,
            Notice{"同じ費目の表示順序の変更を指定しました。。やり直してください。", "同じ費目"},
            {"雑支出", "雑収入", "食費", "住居", "給与"}},
        ReorderCase{"across_kinds",
                    2,
                    4,
                    0,
                    Notice{"表示順序で指定された費目と処理する費目の支出か収入の種別が異なります。"
                           "やり直してください。",
                           "種別は同じものでなければなりません"},
                    {"雑支出", "雑収入", "食費", "住居", "給与"}},
        ReorderCase{"no_change",
                    2,
                    3,
                    0,
                    Notice{"指定の変更では表示順に変更がありません。", "表示順に変更がありません"},
                    {"雑支出", "雑収入", "食費", "住居", "給与"}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- merge

TEST_F(CategoryWindowTest, AMergeMovesTheSubcategoriesBehindTheTargetsOwn) {
    arrange_book();
    rows.category(40, kind_sisyutu, "外出", 6, {"映画", "旅行"});
    open_window();
    HimokuProbe& h = open_category_window();
    select_category(5);  // 外出
    choose(h.rbb_set_himoku, 4);
    h.cmb_to_himoku_namae->SetSelection(2);  // 食費
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku,
                          "指定費目内の全ての項目が統合先の項目になります。これで実行しますか？"));
    EXPECT_EQ(categories(), (std::vector<std::string>{"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                                      "食費:3 [外食1 自炊2 映画3 旅行4]",
                                                      "住居:4 [家賃1]", "給与:5 [給料1 賞与2]"}));
    EXPECT_EQ(book.count("SELECT Ucount FROM Himoku WHERE Id = 10"), 4);
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 40"), 0);
    expect_book_whole();
}

TEST_F(CategoryWindowTest, AMergeIntoItselfOrAcrossKindsIsRefused) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    const std::vector<std::string> before = rows.rows("Himoku");
    const std::pair<int, Notice> cases[] = {
        {2, {"統合先が異なる費目でなければなりません。", "統合先が同じ！"}},
        {4,
         {"統合先の費目と統合する費目の支出か収入の種別が異なります。やり直してください。",
          "種別は同じものでなければなりません"}},
    };
    for (const auto& [target, notice] : cases) {
        select_category(2);  // 食費
        choose(h.rbb_set_himoku, 4);
        h.cmb_to_himoku_namae->SetSelection(target);
        wxTEST_DIALOG(
            click(h.btn_set_himoku_ok),
            confirm(kConfirmHimoku,
                    "指定費目内の全ての項目が統合先の項目になります。これで実行しますか？"),
            expect_notice(notice));
        EXPECT_EQ(rows.rows("Himoku"), before);
    }
}

TEST_F(CategoryWindowTest, AFailureInTheMiddleOfAMergeLeavesTheBookAsItWas) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    book.exec(
        "CREATE TRIGGER trap BEFORE UPDATE OF Ucount ON Himoku"
        " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const std::vector<std::string> himoku = rows.rows("Himoku");
    select_category(3);  // 住居 into 食費
    choose(h.rbb_set_himoku, 4);
    h.cmb_to_himoku_namae->SetSelection(2);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku,
                          "指定費目内の全ての項目が統合先の項目になります。これで実行しますか？"));
    EXPECT_THROW(rethrow_handler_exception(), StoreFailure);
    EXPECT_EQ(rows.rows("Himoku"), himoku);
}

// ---------------------------------------------------------------- pages and the main window

TEST_F(CategoryWindowTest, TheOtherPageIsReadAgainWhenShownAfterAWrite) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_category_window();
    select_category(2);
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("食べ物"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    h.ntbSetHimoku->SetSelection(1);
    EXPECT_EQ(cell(h.ltbl_himoku_of_koumoku, 2, 0), "食べ物");
    EXPECT_EQ(combo_texts(h.cmb_koumoku_tougou)[2], "食べ物/外食");
}

TEST_F(CategoryWindowTest, ClosingOffersTheChangedNamesInTheMainWindow) {
    arrange_book();
    MainFormProbe& f = open_window();
    HimokuProbe& h = open_category_window();
    select_category(3);
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("住まい"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    close_category_window();
    EXPECT_TRUE(f.IsEnabled());
    EXPECT_EQ(combo_texts(f.cmbHimoku),
              (std::vector<std::string>{"雑支出/その他", "食費/外食", "食費/自炊", "住まい/家賃"}));
}

}  // namespace
