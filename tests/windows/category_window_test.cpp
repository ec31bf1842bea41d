// The category settings window: both pages as they open and as the user
// selects and chooses, the five category operations reached from the page,
// and the page and the main window read again after a write.
#include <gmock/gmock.h>

#include "category_window_fixture.h"

using ::testing::ElementsAre;

namespace {

// ---------------------------------------------------------------- the window as it opens

TEST_F(CategoryWindowTest, OpensOnTheCategoryPageWithEveryCategoryAndTheFirstOneCurrentBeside) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    EXPECT_EQ(u8s(h.GetTitle()), "費目項目設定");
    EXPECT_EQ(h.GetSize(), wxSize(917, 542));
    EXPECT_EQ(h.ntbSetHimoku->GetSelection(), 0);
    EXPECT_EQ(u8s(h.ntbSetHimoku->GetPageText(0)), "費目の設定");
    EXPECT_EQ(u8s(h.ntbSetHimoku->GetPageText(1)), "項目の設定");

    EXPECT_THAT(column_texts(h.ltbl_himoku, 3),
                ElementsAre("雑支出", "雑収入", "食費", "住居", "給与"));
    // Column 2 holds the kind, 1 for expense and 2 for income; column 0 below holds the display
    // order.
    EXPECT_THAT(column_texts(h.ltbl_himoku, 2), ElementsAre("1", "2", "1", "1", "2"));
    EXPECT_THAT(column_texts(h.ltbl_himoku, 0), ElementsAre("1", "2", "3", "4", "5"));
    // The background follows the kind: income rows are wheat and expense rows white, which matches
    // the 1 2 1 1 2 above.
    const char* colours[] = {"white", "wheat", "white", "white", "wheat"};
    for (long r = 0; r < 5; ++r) {
        EXPECT_EQ(h.ltbl_himoku->GetItemBackgroundColour(r), wxColour(colours[r])) << r;
    }
    // Columns 0 and 4 have no width, so the user does not see them, yet their texts can still be
    // read, as the check of column 0 above does.
    EXPECT_EQ(h.ltbl_himoku->GetColumnWidth(0), 0);
    EXPECT_EQ(h.ltbl_himoku->GetColumnWidth(4), 0);
    // Operation 0 is New: kind, name and place can be filled in at once, and the target of a merge
    // stays hidden.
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
    // Merge targets are listed across all categories, in display order and with the category's
    // name in front: 1 + 1 + 2 + 1 + 2 = 7 items. The list stays disabled until the merge,
    // operation 4, is chosen.
    EXPECT_EQ(combo_texts(h.cmb_koumoku_tougou),
              (std::vector<std::string>{"雑支出/その他", "雑収入/その他", "食費/外食", "食費/自炊",
                                        "住居/家賃", "給与/給料", "給与/賞与"}));
    EXPECT_FALSE(h.cmb_koumoku_tougou->IsEnabled());
}

TEST_F(CategoryWindowTest, SelectingACategoryWaitsForAnOperationAndEachChoiceEnablesItsFields) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    // Delete needs a category. With none selected the page shows the notice and puts the choice
    // back to 0, New.
    wxTEST_DIALOG(choose(h.rbb_set_himoku, 1), expect_notice(kNoCategory));
    EXPECT_EQ(h.rbb_set_himoku->GetSelection(), 0);

    select_category(4);  // 給与, income
    EXPECT_EQ(u8s(h.txt_himoku_namae->GetValue()), "給与");
    EXPECT_EQ(h.rbb_set_syubetu->GetSelection(), 1);
    // Selecting a category moves the choice to 5, no operation, so the button stays disabled and
    // its label blank until the user says what to do with the category.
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
    // New comes last because it drops the selected category; Delete, for one, would then meet the
    // notice about the missing selection instead of its own fields.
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
    HimokuProbe& h = open_secondary_window();
    select_row(h.ltbl_himoku_of_koumoku, 2);  // 食費
    EXPECT_THAT(column_texts(h.ltbl_koumoku, 2), ElementsAre("外食", "自炊"));
    EXPECT_EQ(combo_texts(h.cmb_kvorder), (std::vector<std::string>{"外食", "自炊"}));
    select_row(h.ltbl_koumoku, 1);
    EXPECT_EQ(u8s(h.txt_koumoku_namae->GetValue()), "自炊");
    // As on the category page, a selection sets the choice to 5 and disables the button until an
    // operation is named.
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 5);
    EXPECT_EQ(u8s(h.lbl_set_koumoku_status->GetLabel()),
              "\u3000\u3000\u3000項目の処理を指定してください。");
    EXPECT_FALSE(h.btn_set_koumoku_ok->IsEnabled());
    // A merge takes a target and no name, so the target list is enabled and the name field locked.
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
    // Shows from the user's side that the selection is gone: Delete is refused, and the choice
    // falls back to New again.
    wxTEST_DIALOG(choose(h.rbb_set_koumoku, 1), expect_notice(kNoSubcategoryChosen));
    EXPECT_EQ(h.rbb_set_koumoku->GetSelection(), 0);
}

// ---------------------------------------------------------------- the five operations
//
// Each through the window once: the widgets reach the operation, the question
// is asked with its exact texts, and the page is drawn again from the book.
// What each operation makes of the book is tested in the book tests.

// After an operation nothing is selected and the lists are read again; the
// operation chosen and the status line stay those of the operation just run.
void expect_page_after(HimokuProbe& h, int operation, const std::string& status,
                       const std::vector<std::string>& names) {
    // One list of names serves both checks, because the table and the order list hold the
    // categories in the same display order.
    EXPECT_EQ(column_texts(h.ltbl_himoku, 3), names);
    EXPECT_EQ(combo_texts(h.cmb_hvorder), names);
    EXPECT_FALSE(h.selected_himoku.has_value());
    EXPECT_EQ(h.rbb_set_himoku->GetSelection(), operation);
    // The caller passes the text from before the write, so the line may name a category that has
    // since been deleted, renamed or merged away.
    EXPECT_EQ(u8s(h.lbl_status->GetLabel()), status);
    // The fields are back as they are for New, although the choice still shows the operation just
    // run. Delete, for one, had disabled the kind panel.
    EXPECT_TRUE(h.plt_syubetu->IsEnabled());
    EXPECT_FALSE(h.plt_to->IsShown());
}

TEST_F(CategoryWindowTest, NewPlacesTheCategoryOfTheChosenKindWhereTheOrderControlsSay) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    h.rbb_set_syubetu->SetSelection(1);  // income, after 給与
    // The name holds both kinds of quote to show that it reaches the database unchanged; an
    // apostrophe would end the literal in an SQL text joined from strings.
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("新\"費'目"));
    // Two controls give the place: item 4 is 給与, and position 1 means after it, so the new
    // category gets order 6. 給与 is income as well; a neighbour of the other kind would be refused.
    // The new category starts with one subcategory, その他.
    h.cmb_hvorder->SetSelection(4);
    h.rbb_hvorder->SetSelection(1);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"));
    EXPECT_EQ(categories(),
              (std::vector<std::string>{"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                        "食費:3 [外食1 自炊2]", "住居:4 [家賃1]",
                                        "給与:5 [給料1 賞与2]", "新\"費'目:6 [その他1]"}));
    expect_page_after(h, 0, "\u3000\u3000\u3000\u3000費目の処理の状態",
                      {"雑支出", "雑収入", "食費", "住居", "給与", "新\"費'目"});
    EXPECT_THAT(column_texts(h.ltbl_himoku, 2), ElementsAre("1", "2", "1", "1", "2", "2"));
}

// With no category the order controls offer nothing; the first category is
// made all the same, and the subcategory page has nothing to work in until then.
TEST_F(CategoryWindowTest, AnEmptyTableLeavesTheSubcategoryPageIdleAndNewMakesTheFirstCategory) {
    // Emptied before the main window opens, so the settings window finds no category at all, not
    // even 雑支出 and 雑収入, which arrange_book leaves in place.
    book.exec("DELETE FROM Himoku");
    open_window();
    HimokuProbe& h = open_secondary_window();
    EXPECT_EQ(h.ltbl_koumoku->GetItemCount(), 0);
    EXPECT_FALSE(h.btn_set_koumoku_ok->IsEnabled());  // no category to work in
    EXPECT_FALSE(h.rbb_set_koumoku->IsEnabled());
    // With no neighbour whose kind could differ, an income category is accepted as the first one
    // and takes order 1.
    h.rbb_set_syubetu->SetSelection(1);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("収入"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"));
    EXPECT_EQ(categories(), (std::vector<std::string>{"収入:1 [その他1]"}));
    EXPECT_THAT(column_texts(h.ltbl_himoku, 3), ElementsAre("収入"));
}

TEST_F(CategoryWindowTest, DeleteRemovesTheSelectedCategory) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(2);  // 食費
    choose(h.rbb_set_himoku, 1);
    // Delete asks a question of its own under its own caption, because the records of the category
    // go with it. 食費 is in use here: the book holds an expense of 外食.
    wxTEST_DIALOG(
        click(h.btn_set_himoku_ok),
        confirm("この費目のレコードも全て削除されます。いいですか？", "レコード削除の確認"));
    // The gap in the display order is closed: 住居 moves from 4 to 3 and 給与 from 5 to 4.
    EXPECT_EQ(categories(), (std::vector<std::string>{"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                                      "住居:3 [家賃1]", "給与:4 [給料1 賞与2]"}));
    expect_page_after(h, 1, "\u3000\u3000\u3000\u3000食費 \u3000の削除処理",
                      {"雑支出", "雑収入", "住居", "給与"});
}

// The fixed rows are refused before the question is asked.
TEST_F(CategoryWindowTest, AFixedCategoryIsRefusedBeforeTheQuestion) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(1);  // 雑収入, Hno 3
    choose(h.rbb_set_himoku, 1);
    const std::vector<std::string> before = categories();
    // The dialogs must come exactly as listed, and one that is not listed fails the test. The
    // single notice therefore also proves that no question was asked.
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  expect_notice({"この費目は固定されていて、削除できません。", "費目削除の注意"}));
    EXPECT_EQ(categories(), before);
}

TEST_F(CategoryWindowTest, RenameGivesTheSelectedCategoryTheTypedName) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(3);  // 住居
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("住まい"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    // The row is looked up by its Id as well as its new name: the category stays number 20, so
    // whatever refers to it by that number still finds it.
    EXPECT_EQ(book.count("SELECT count(*) FROM Himoku WHERE Id = 20 AND Namae = '住まい'"), 1);
    expect_page_after(h, 2, "\u3000\u3000\u3000\u3000住居 \u3000の名称変更処理",
                      {"雑支出", "雑収入", "食費", "住まい", "給与"});
}

TEST_F(CategoryWindowTest, ReorderMovesTheSelectedCategoryWhereTheOrderControlsSay) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(0);  // 雑支出 after 住居
    choose(h.rbb_set_himoku, 3);
    // Item 3 is 住居, counted in the list before the move, and position 1 means after it. Taking 雑支出
    // out moves 雑収入, 食費 and 住居 up by one, so it lands at 4 and 給与 keeps 5.
    h.cmb_hvorder->SetSelection(3);
    h.rbb_hvorder->SetSelection(1);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の表示順変更を実行しますか？"));
    EXPECT_EQ(categories(), (std::vector<std::string>{"雑収入:1 [その他1]", "食費:2 [外食1 自炊2]",
                                                      "住居:3 [家賃1]", "雑支出:4 [その他1]",
                                                      "給与:5 [給料1 賞与2]"}));
    expect_page_after(h, 3, "\u3000\u3000\u3000\u3000雑支出 \u3000の表示順変更処理",
                      {"雑収入", "食費", "住居", "雑支出", "給与"});
}

TEST_F(CategoryWindowTest, AMergeMovesTheSubcategoriesIntoTheChosenTarget) {
    arrange_book();
    // 外出 is an expense category like its target 食費, and it has two subcategories, so the test also
    // shows in which order they arrive.
    rows.category(40, kind_sisyutu, "外出", 6, {"映画", "旅行"});
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(5);  // 外出
    choose(h.rbb_set_himoku, 4);
    EXPECT_TRUE(h.plt_to->IsShown());
    h.cmb_to_himoku_namae->SetSelection(2);  // 食費
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku,
                          "指定費目内の全ての項目が統合先の項目になります。これで実行しますか？"));
    // The moved subcategories are numbered on after those of the target: 映画 and 旅行 go from 1 and 2
    // to 3 and 4. The emptied 外出 disappears from the table.
    EXPECT_EQ(categories(), (std::vector<std::string>{"雑支出:1 [その他1]", "雑収入:2 [その他1]",
                                                      "食費:3 [外食1 自炊2 映画3 旅行4]",
                                                      "住居:4 [家賃1]", "給与:5 [給料1 賞与2]"}));
    expect_page_after(h, 4, "\u3000\u3000\u3000\u3000外出 \u3000の別費目への変更処理",
                      {"雑支出", "雑収入", "食費", "住居", "給与"});
    // The list of targets is read again too, so it no longer offers 外出.
    EXPECT_EQ(combo_texts(h.cmb_to_himoku_namae), combo_texts(h.cmb_hvorder));
}

// A refusal of the book is shown after the question, and nothing is written.
TEST_F(CategoryWindowTest, NewIsRefusedBesideACategoryOfTheOtherKind) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    const std::vector<std::string> before = categories();
    h.rbb_set_syubetu->SetSelection(1);  // income beside 食費
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("臨時収入"));
    // Item 2 is 食費, an expense category, so the income kind chosen above clashes with it. Filling
    // in the fields raises no objection; the refusal follows the Yes.
    h.cmb_hvorder->SetSelection(2);
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の費目の新設を実行しますか？"),
                  expect_notice({"表示順序で指定された費目と処理する費目の支出か収入の種別が異なり"
                                 "ます。やり直してください。",
                                 "種別は同じもの同士でなければなりません"}));
    EXPECT_EQ(categories(), before);
}

// Told before the question: a blank name never reaches the book.
TEST_F(CategoryWindowTest, ABlankNameIsRefusedBeforeTheQuestion) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    const std::vector<std::string> before = categories();
    // An ideographic space and an ordinary one: both have to count as blank. New is already chosen
    // when the window opens, so no category needs to be selected first.
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("\u3000 "));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok), expect_notice(kNoName));
    EXPECT_EQ(categories(), before);
}

// ---------------------------------------------------------------- pages and the main window

TEST_F(CategoryWindowTest, TheOtherPageIsReadAgainWhenShownAfterAWrite) {
    arrange_book();
    open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(2);
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("食べ物"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    // SetSelection on a notebook sends the page-change events, as a click on the tab does.
    // ChangeSelection would send none, and the page could not tell that it is being shown.
    h.ntbSetHimoku->SetSelection(1);
    EXPECT_EQ(cell(h.ltbl_himoku_of_koumoku, 2, 0), "食べ物");
    // Item 2 comes after 雑支出/その他 and 雑収入/その他, so it is the first subcategory of the renamed
    // category.
    EXPECT_EQ(combo_texts(h.cmb_koumoku_tougou)[2], "食べ物/外食");
}

TEST_F(CategoryWindowTest, ClosingOffersTheChangedNamesInTheMainWindow) {
    arrange_book();
    MainFormProbe& f = open_window();
    HimokuProbe& h = open_secondary_window();
    select_category(3);
    choose(h.rbb_set_himoku, 2);
    h.txt_himoku_namae->ChangeValue(wxString::FromUTF8("住まい"));
    wxTEST_DIALOG(click(h.btn_set_himoku_ok),
                  confirm(kConfirmHimoku, "指定の名称変更を実行しますか？"));
    close_secondary_window();
    EXPECT_TRUE(f.IsEnabled());
    // The list in the main window holds the four expense subcategories; those of 雑収入 and 給与 are
    // not in it. The new name 住まい shows that the list was read again after the rename.
    EXPECT_EQ(combo_texts(f.cmbHimoku),
              (std::vector<std::string>{"雑支出/その他", "食費/外食", "食費/自炊", "住まい/家賃"}));
}

}  // namespace
