// The budget window "予算": opened from the menu, the month with its list,
// bars and pace line, the look of single cells (a grey derived budget, a red
// remainder, the bold totals), a row chosen by a real click, the way between
// months and years, each change the user makes (set, this month only,
// remove, copy the month before, carry, the two settings, the export), a
// refused amount that leaves the list as it was, and undo of a change from
// the main window once the window is closed.
#include <gmock/gmock.h>

#include "secondary_window_fixture.h"
#include "test_files.h"
#include "windows/tallendo_frm_budget.h"
#include "workbook_check.h"

using ::testing::ElementsAre;

namespace {

// Runs the budget window against a small fixed book whose today is 19 July 2021 and checks what
// its lists show after each change. A change goes one way throughout: a row is selected, an amount
// and its reach (from this month on, or this month only) are set, a button is clicked, and the
// list is read back through its data model. The helpers set a control and then send the event a
// user's action would raise. Row positions come from the Row enum, which holds only for the
// arranged categories. The main window must be open first and is the window's parent.
class BudgetProbe : public TallendofrmBudget {
  public:
    explicit BudgetProbe(TallendoForm* parent) : TallendofrmBudget(parent, *parent) {}
    using TallendofrmBudget::btn_copy_previous;
    using TallendofrmBudget::btn_export;
    using TallendofrmBudget::btn_next;
    using TallendofrmBudget::btn_previous;
    using TallendofrmBudget::btn_remove;
    using TallendofrmBudget::btn_set;
    using TallendofrmBudget::btn_this_month;
    using TallendofrmBudget::chk_carry;
    using TallendofrmBudget::cho_year_start;
    using TallendofrmBudget::lbl_dates;
    using TallendofrmBudget::lbl_pace;
    using TallendofrmBudget::lbl_period;
    using TallendofrmBudget::ltbl_expense;
    using TallendofrmBudget::ltbl_income;
    using TallendofrmBudget::nb_pages;
    using TallendofrmBudget::rbt_from_this_month;
    using TallendofrmBudget::rbt_month;
    using TallendofrmBudget::rbt_this_month_only;
    using TallendofrmBudget::rbt_year;
    using TallendofrmBudget::spn_start_day;
    using TallendofrmBudget::txt_amount;
    using TallendofrmBudget::txt_sheet_name;
};

// The expense list's rows, in order.
enum Row : long { kShokuhi, kGaisyoku, kSyokuzai, kJuukyo, kYachin, kTotal };

// The lists are wxDataViewCtrls over a virtual list model: a cell is what the
// model gives the control when it draws, a row is the model's item.
wxDataViewVirtualListModel& model_of(wxDataViewCtrl* list) {
    // The cast is unchecked: it may be used just for lists whose model is a
    // wxDataViewVirtualListModel.
    return *static_cast<wxDataViewVirtualListModel*>(list->GetModel());
}

// MakeString turns whatever the cell holds into text, so the share column, which holds a
// ShareBarData and not a string, still reads as "109%".
std::string cell(wxDataViewCtrl* list, long row, unsigned column) {
    wxVariant value;
    list->GetModel()->GetValue(value, model_of(list).GetItem(static_cast<unsigned>(row)), column);
    return u8s(value.MakeString());
}

std::vector<std::string> column_texts(wxDataViewCtrl* list, unsigned column) {
    std::vector<std::string> texts;
    // Asks the model for its size on each call, so rows that were added since are included.
    for (unsigned r = 0; r < model_of(list).GetCount(); ++r) texts.push_back(cell(list, r, column));
    return texts;
}

// Selecting a row from code raises nothing on GTK; the event a click raises
// is sent through the list's binding.
void select_row(wxDataViewCtrl* list, long row) {
    const wxDataViewItem item = model_of(list).GetItem(static_cast<unsigned>(row));
    // Select alone might leave an earlier row selected in a list that allows several.
    list->UnselectAll();
    list->Select(item);
    wxDataViewEvent ev(wxEVT_DATAVIEW_SELECTION_CHANGED, list, item);
    // Handlers run before this returns, so a caller can check the window at once.
    list->HandleWindowEvent(ev);
}

// A cell's look apart from its text, as the model gives it to the control:
// "grey", "red", "bold" or nothing.
std::string look(wxDataViewCtrl* list, long row, unsigned column) {
    wxDataViewItemAttr attr;
    list->GetModel()->GetAttr(model_of(list).GetItem(static_cast<unsigned>(row)), column, attr);
    std::vector<std::string> words;
    if (attr.HasColour()) {
        const wxColour c = attr.GetColour();
        // The lower bound keeps black from counting as grey: 128, 128, 128 is grey, while 0, 0, 0
        // falls through to "another colour". Testing proportions and not exact values lets a shade
        // be adjusted without breaking the tests.
        const bool grey = c.Red() == c.Green() && c.Green() == c.Blue() && c.Red() > 64;
        const bool red = c.Red() > 2 * c.Green() && c.Red() > 2 * c.Blue();
        words.push_back(grey ? "grey" : red ? "red" : "another colour");
    }
    if (attr.GetBold()) words.push_back("bold");
    // Italics or a background are not expected in these lists; the extra word makes a comparison
    // fail if one turns up.
    if (attr.GetItalic() || attr.HasBackgroundColour()) words.push_back("more");
    std::string text;
    // Colour comes before weight, so an overspent total reads "red bold" and never "bold red".
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

std::vector<std::string> row_looks(wxDataViewCtrl* list, long row) {
    std::vector<std::string> looks;
    for (unsigned c = 0; c < list->GetColumnCount(); ++c) looks.push_back(look(list, row, c));
    return looks;
}

long selected_row(wxDataViewCtrl* list) {
    const wxDataViewItem item = list->GetSelection();
    // -1 means that no row is selected.
    return item.IsOk() ? static_cast<long>(model_of(list).GetRow(item)) : -1;
}

void choose_radio(wxRadioButton* button) {
    // SetValue changes the button but raises no event, so the window would not notice without the
    // one sent below.
    button->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, button->GetId());
    ev.SetInt(1);
    ev.SetEventObject(button);
    button->HandleWindowEvent(ev);
}

void tick(wxCheckBox* box, bool value) {
    box->SetValue(value);
    wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
    // The event carries the same state as the box, so a handler may read either of them.
    ev.SetInt(value ? 1 : 0);
    ev.SetEventObject(box);
    box->HandleWindowEvent(ev);
}

void spin_to(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent ev(wxEVT_SPINCTRL, spin->GetId());
    // The position has to match the control's value for the same reason as in tick.
    ev.SetPosition(value);
    ev.SetEventObject(spin);
    spin->HandleWindowEvent(ev);
}

void choose_item(wxChoice* choice, int item) {
    choice->SetSelection(item);
    wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
    ev.SetInt(item);
    ev.SetEventObject(choice);
    choice->HandleWindowEvent(ev);
}

class BudgetWindowTest : public SecondaryWindowFixture<BudgetProbe> {
  protected:
    // Expense 食費 (10: 外食, 食材) and 住居 (20: 家賃), income 給与 (30:
    // 給料). July 2021, the month of today: 外食 3,000, 食材 9,000, 家賃
    // 70,000 and 給料 200,000; June: 外食 4,000; a transfer that counts nowhere.
    void arrange_book() {
        // Clears the categories the book starts with, so that the lists hold the ones below and
        // nothing else and the Row enum fits.
        rows.book().exec("DELETE FROM Himoku");
        rows.asset(1, "財布", 0, 0);
        rows.asset(2, "銀行", 0, 0);
        // 外食 gets Id 11 and 食材 Id 12, as the expenses below expect.
        rows.category(10, kind_sisyutu, "食費", 1, {"外食", "食材"});
        rows.category(20, kind_sisyutu, "住居", 2, {"家賃"});
        rows.category(30, kind_syuunyuu, "給与", 3, {"給料"});
        rows.expense(1, 2021, 7, 3, 1, 11, 3000);
        rows.expense(2, 2021, 7, 10, 1, 12, 9000);
        rows.expense(3, 2021, 7, 1, 2, 21, 70000);
        rows.income(4, 2021, 7, 16, 2, 31, 200000);
        // Lies outside July, so July's actuals must not include it. It is also the June spending
        // that the carry test starts from.
        rows.expense(5, 2021, 6, 20, 1, 11, 4000);
        rows.transfer(6, 2021, 7, 5, 2, 1, 20000);
    }

    // The book is filled before either window opens, so both start out with the arranged entries.
    BudgetProbe& open_budgets() {
        arrange_book();
        open_window();
        return open_secondary_window();
    }

    void set_row(long row, const char* amount, bool this_month_only = false) {
        // The row comes first, since the set button is disabled until one is chosen. The radio
        // button is set on every call so that no call inherits the reach used by the one before.
        select_row(w().ltbl_expense, row);
        w().txt_amount->ChangeValue(wxString::FromUTF8(amount));
        choose_radio(this_month_only ? w().rbt_this_month_only : w().rbt_from_this_month);
        click(w().btn_set);
    }

    // 外食 5,000 and 食材 6,000 from July, 住居 80,000 on the category itself.
    void set_july_budgets() {
        set_row(kGaisyoku, "5000");
        // Full-width digits on purpose: they must be read as 6000.
        set_row(kSyokuzai, "６０００");
        set_row(kJuukyo, "80000");
    }

    std::vector<std::string> column(long c) { return column_texts(w().ltbl_expense, c); }
    std::string period() { return u8s(w().lbl_period->GetLabel()); }
};

TEST_F(BudgetWindowTest, OpensFromTheMenuOnTheMonthOfToday) {
    arrange_book();
    MainFormProbe& f = open_window();
    send_menu(f, f.mnuReportBudget);
    // Looks for the window class itself, as the menu command does not create the probe.
    TallendofrmBudget* opened = nullptr;
    for (wxWindow* child : f.GetChildren()) {
        if (auto* b = dynamic_cast<TallendofrmBudget*>(child)) opened = b;
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(u8s(opened->GetTitle()), "予算");
    EXPECT_FALSE(f.IsEnabled());
    opened->Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(f.IsEnabled());
}

TEST_F(BudgetWindowTest, ListsEachCategoryWithItsSubcategoriesAndTheirActuals) {
    BudgetProbe& b = open_budgets();
    EXPECT_EQ(period(), "2021年7月");
    // The dates stay blank while the month starts on the 1st; a later start day fills them in.
    EXPECT_EQ(u8s(b.lbl_dates->GetLabel()), "");
    EXPECT_FALSE(b.btn_this_month->IsEnabled());
    std::vector<std::string> headers;
    for (unsigned c = 0; c < b.ltbl_expense->GetColumnCount(); ++c) {
        headers.push_back(u8s(b.ltbl_expense->GetColumn(c)->GetTitle()));
    }
    EXPECT_THAT(headers, ElementsAre("費目/項目", "予算", "実績", "残り", "使った割合"));
    EXPECT_THAT(column(0), ElementsAre("食費", "\u3000\u3000外食", "\u3000\u3000食材", "住居",
                                       "\u3000\u3000家賃", "合計"));
    // 食費 is 3,000 + 9,000. The total adds the categories, 12,000 + 70,000 = 82,000, and does not
    // count their subcategories a second time; the transfer and the June expense are left out.
    EXPECT_THAT(column(2), ElementsAre("12,000", "3,000", "9,000", "70,000", "70,000", "82,000"));
    // A missing budget is shown as blank and not as 0.
    EXPECT_THAT(column(1), ElementsAre("", "", "", "", "", ""));
    EXPECT_THAT(column_texts(b.ltbl_income, 0), ElementsAre("給与", "\u3000\u3000給料", "合計"));
    EXPECT_THAT(column_texts(b.ltbl_income, 2), ElementsAre("200,000", "200,000", "200,000"));
    EXPECT_EQ(u8s(b.lbl_pace->GetLabel()), "");
    // Nothing to set until a row is chosen.
    EXPECT_FALSE(b.btn_set->IsEnabled());
    EXPECT_FALSE(b.chk_carry->IsEnabled());
}

TEST_F(BudgetWindowTest, SetBudgetsShowTheRemainderTheShareOverspendingAndThePace) {
    open_budgets();
    set_july_budgets();
    // 食費 has no budget of its own and shows the sum 5,000 + 6,000. 住居 has one of its own, so 家賃
    // below it stays blank. The total is 11,000 + 80,000.
    EXPECT_THAT(column(1), ElementsAre("11,000", "5,000", "6,000", "80,000", "", "91,000"));
    // Budget less actual: 11,000 - 12,000 gives the overspent 1,000, and 91,000 - 82,000 leaves
    // 9,000. The minus is U+2212 and not the ASCII hyphen.
    EXPECT_THAT(column(3), ElementsAre("\u22121,000 超過", "2,000", "\u22123,000 超過", "10,000",
                                       "", "9,000"));
    // Shares are cut, not rounded: 70,000 of 80,000 is 87.5 and shows 87%, and 12,000 of 11,000 is
    // 109.09 and shows 109%.
    EXPECT_THAT(column(4), ElementsAre("109%", "60%", "150%", "87%", "", "90%"));
    // 19 to 31 July, today counted: 9,000 / 13.
    EXPECT_EQ(u8s(w().lbl_pace->GetLabel()), "残り 13 日\u30001日あたり 692 円まで使えます");
    // The selection stays on the row for the next change.
    EXPECT_EQ(selected_row(w().ltbl_expense), kJuukyo);

    // From this month on: August has them too, June not.
    click(w().btn_next);
    EXPECT_EQ(period(), "2021年8月");
    EXPECT_THAT(column(1), ElementsAre("11,000", "5,000", "6,000", "80,000", "", "91,000"));
    // The pace line needs today to lie in the month shown, so August has none.
    EXPECT_EQ(u8s(w().lbl_pace->GetLabel()), "");
    // Two steps back, from August over July to June.
    click(w().btn_previous);
    click(w().btn_previous);
    EXPECT_EQ(period(), "2021年6月");
    EXPECT_THAT(column(1), ElementsAre("", "", "", "", "", ""));
    click(w().btn_this_month);
    EXPECT_EQ(period(), "2021年7月");
}

TEST_F(BudgetWindowTest, TheShareCellCarriesItsBarRedOverTheBudgetAndNoneWithoutOne) {
    open_budgets();
    set_july_budgets();
    std::vector<std::string> bars;
    for (long r = kShokuhi; r <= kTotal; ++r) {
        wxVariant value;
        // Reads the raw value and not its text, because the bar's length and its over flag are not
        // part of the text.
        w().ltbl_expense->GetModel()->GetValue(value, model_of(w().ltbl_expense).GetItem(r), 4);
        const auto* data = dynamic_cast<const ShareBarData*>(value.GetData());
        ASSERT_NE(data, nullptr);
        const ShareBar& bar = data->bar();
        // A negative percent stands for a row without a budget, which draws no bar.
        bars.push_back(bar.percent < 0 ? "none"
                                       : std::to_string(bar.percent) + (bar.over ? " over" : ""));
    }
    EXPECT_THAT(bars, ElementsAre("109 over", "60", "150 over", "87", "none", "90"));
}

struct LookCase {
    const char* gaisyoku;
    const char* syokuzai;
    const char* juukyo;
    // The expense list's rows in order, each cell's look.
    std::vector<std::vector<std::string>> looks;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.gaisyoku << " / " << c.syokuzai << " / " << c.juukyo;
}

// Adds the parameter to the budget fixture, so the cases share its book and helpers.
class BudgetCellLooks : public BudgetWindowTest, public ::testing::WithParamInterface<LookCase> {};

// Per cell, not per row: a category's budget that is its subcategories' sum
// is grey alone, an overspent row's 残り is red alone, the totals row is bold.
TEST_P(BudgetCellLooks, ColourSingleCellsNotWholeRows) {
    open_budgets();
    set_row(kGaisyoku, GetParam().gaisyoku);
    set_row(kSyokuzai, GetParam().syokuzai);
    set_row(kJuukyo, GetParam().juukyo);
    for (long r = kShokuhi; r <= kTotal; ++r) {
        // looks is indexed by row, so a case must list all six rows, totals included. The row's
        // name is added to a failure message.
        EXPECT_EQ(row_looks(w().ltbl_expense, r), GetParam().looks[static_cast<size_t>(r)])
            << cell(w().ltbl_expense, r, 0);
    }
    // The income side has actuals but no budgets, so nothing is coloured there and its totals row
    // is just bold.
    EXPECT_THAT(row_looks(w().ltbl_income, 0), ElementsAre("", "", "", "", ""));
    EXPECT_THAT(row_looks(w().ltbl_income, 2), ElementsAre("bold", "bold", "bold", "bold", "bold"));
}

const std::vector<std::string> kPlain = {"", "", "", "", ""};

// The second case tips the total over: 15,000 + 60,000 = 75,000 budgeted against 82,000 spent. 食費
// stays within its 15,000 and keeps its grey, since the grey marks a derived budget and not an
// overspent one.
INSTANTIATE_TEST_SUITE_P(
    Budgets, BudgetCellLooks,
    ::testing::Values(
        // 食費 11,000 of its subcategories, 12,000 spent; 食材 over; the total not.
        LookCase{"5000",
                 "6000",
                 "80000",
                 {{"", "grey", "", "red", ""},
                  kPlain,
                  {"", "", "", "red", ""},
                  kPlain,
                  kPlain,
                  {"bold", "bold", "bold", "bold", "bold"}}},
        // 食費 15,000 of its subcategories and within it; 住居 and the total over.
        LookCase{"5000",
                 "10000",
                 "60000",
                 {{"", "grey", "", "", ""},
                  kPlain,
                  kPlain,
                  {"", "", "", "red", ""},
                  kPlain,
                  {"bold", "bold", "bold", "red bold", "bold"}}}));

TEST_F(BudgetWindowTest, ARealClickOnARowChoosesItForTheNextChange) {
    open_budgets();
    wxDataViewCtrl* list = w().ltbl_expense;
    // Before the list is on screen, the item's rectangle is not usable and a click would have
    // nothing to land on.
    ASSERT_TRUE(pump_until([&] { return list->IsShownOnScreen(); }));
    const wxRect rect = list->GetItemRect(model_of(list).GetItem(kSyokuzai), list->GetColumn(0));
    ASSERT_FALSE(rect.IsEmpty());
    // Unlike select_row, this leaves it to the control itself to raise the selection event, so it
    // also covers the window's binding to real input.
    real_click(list, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    // The click is handled by the event loop some time later; the enabled button is the sign that
    // the window took the choice.
    ASSERT_TRUE(pump_until([&] { return w().btn_set->IsEnabled(); }));
    EXPECT_EQ(selected_row(list), kSyokuzai);
    w().txt_amount->ChangeValue("7000");
    click(w().btn_set);
    EXPECT_EQ(cell(list, kSyokuzai, 1), "7,000");
}

TEST_F(BudgetWindowTest, ACategoryAnotherProgramAddsJoinsTheListAndTheChosenRowStays) {
    open_budgets();
    set_row(kJuukyo, "80000");
    // Written straight to the book while the window is open. The window picks it up with the
    // reload that changing the month brings.
    rows.category(40, kind_sisyutu, "交際費", 3, {"贈答"});
    click(w().btn_next);
    EXPECT_THAT(column(0), ElementsAre("食費", "\u3000\u3000外食", "\u3000\u3000食材", "住居",
                                       "\u3000\u3000家賃", "交際費", "\u3000\u3000贈答", "合計"));
    // The two new rows push the totals from row 5 to row 7, so kTotal no longer fits here. Bold
    // has to follow the totals row and not a fixed position.
    EXPECT_THAT(row_looks(w().ltbl_expense, 7),
                ElementsAre("bold", "bold", "bold", "bold", "bold"));
    EXPECT_EQ(selected_row(w().ltbl_expense), kJuukyo);
    EXPECT_TRUE(w().btn_set->IsEnabled());
}

TEST_F(BudgetWindowTest, ThisMonthOnlyLeavesTheOtherMonthsAlone) {
    open_budgets();
    set_row(kGaisyoku, "5000");
    // Overrides July alone; the 5,000 set just before still runs from July on and shows again in
    // August.
    set_row(kGaisyoku, "2500", true);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "2,500");
    click(w().btn_next);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "5,000");
}

TEST_F(BudgetWindowTest, RemoveTakesTheBudgetOffThisMonthOrFromItOn) {
    open_budgets();
    set_row(kGaisyoku, "5000");
    select_row(w().ltbl_expense, kGaisyoku);
    choose_radio(w().rbt_this_month_only);
    // Takes the budget off July alone, which is why August still shows 5,000.
    click(w().btn_remove);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "");
    click(w().btn_next);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "5,000");
    // The second removal is made in August with the wider reach, so September has to be blank too.
    select_row(w().ltbl_expense, kGaisyoku);
    choose_radio(w().rbt_from_this_month);
    click(w().btn_remove);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "");
    click(w().btn_next);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "");
}

TEST_F(BudgetWindowTest, CopyingTheMonthBeforeKeepsWhatThisMonthHas) {
    open_budgets();
    click(w().btn_previous);
    // Set for June alone, so the amounts cannot reach July by themselves and what appears there
    // comes from the copy.
    set_row(kGaisyoku, "4000", true);
    set_row(kSyokuzai, "7000", true);
    click(w().btn_next);
    set_row(kSyokuzai, "6000", true);
    click(w().btn_copy_previous);
    // 外食 was blank and takes June's 4,000, while 食材 keeps July's own 6,000 over June's 7,000. The
    // sum follows: 10,000.
    EXPECT_THAT(column(1), ElementsAre("10,000", "4,000", "6,000", "", "", "10,000"));
}

TEST_F(BudgetWindowTest, CarryingBringsLastMonthsRemainderIntoThisMonth) {
    open_budgets();
    click(w().btn_previous);
    // Set from June on, so July has the same 5,000 to which the remainder is added.
    set_row(kGaisyoku, "5000");
    tick(w().chk_carry, true);
    EXPECT_TRUE(w().chk_carry->GetValue());
    click(w().btn_next);
    // June left 1,000 of 5,000; July spends 3,000 of 5,000 + 1,000.
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "5,000\u3000繰越 +1,000");
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 3), "3,000");
    // The box shows the setting of the chosen row, so the row is selected again before it is read.
    select_row(w().ltbl_expense, kGaisyoku);
    EXPECT_TRUE(w().chk_carry->GetValue());
}

TEST_F(BudgetWindowTest, TheSettingsMoveTheMonthsDatesAndNameTheYear) {
    open_budgets();
    // For this month alone, so that the year views further down count it exactly once.
    set_row(kGaisyoku, "5000", true);
    spin_to(w().spn_start_day, 25);
    // Today, 19 July, is in the month named 7月, 25 June to 24 July; its
    // budget stays with it.
    EXPECT_EQ(period(), "2021年7月");
    EXPECT_EQ(u8s(w().lbl_dates->GetLabel()), "6月25日\u301c7月24日");
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "5,000");
    // 25 June to 24 July takes in the 3,000 of 3 July but not the 4,000 of 20 June.
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 2), "3,000");

    choose_radio(w().rbt_year);
    EXPECT_EQ(period(), "2021年");
    // A year is for looking only: amounts are set per month.
    EXPECT_FALSE(w().txt_amount->IsEnabled());
    // With the second choice the year is named 年度. July 2021 lies in 2021年度, so its budget shows
    // there and not in the year before.
    choose_item(w().cho_year_start, 1);
    EXPECT_EQ(period(), "2021年度");
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "5,000");
    click(w().btn_previous);
    EXPECT_EQ(period(), "2020年度");
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "");
    click(w().btn_this_month);
    EXPECT_EQ(period(), "2021年7月");
    // The button leads back to the month of today and leaves the year view as well.
    EXPECT_TRUE(w().rbt_month->GetValue());
}

TEST_F(BudgetWindowTest, ExportsTheMonthAsASheetAndAsksBeforeANameInUse) {
    // The export adds a sheet to a workbook that is already there, so one is made first.
    python(book.dir(),
           "import openpyxl\nwb = openpyxl.Workbook()\nwb.active.title = 'X'\n"
           "wb.save('Tallendo.xlsx')\n");
    open_budgets();
    set_july_budgets();
    // No name is typed: the field already offers one made from the month shown.
    click(w().btn_export);
    EXPECT_THAT(sheet_titles(book.dir()), ElementsAre("X", "2021年7月の予算"));
    const std::string before = file_bytes(book.dir() / "Tallendo.xlsx");
    wxTEST_DIALOG(click(w().btn_export),
                  ExpectBox("2021年7月の予算 は、既にあります。よろしいですか？", "シート名の確認",
                            wxYES_NO, wxID_NO, __FILE__, __LINE__));
    EXPECT_EQ(file_bytes(book.dir() / "Tallendo.xlsx"), before);
    // Row 1 of the sheet holds the headings, so 住居, fourth in the list, is in row 5. The chart is
    // read as well, through openpyxl's internal chart list: one bar chart with two series.
    const std::string out = python(book.dir(), R"(
import openpyxl
ws = openpyxl.load_workbook('Tallendo.xlsx')['2021年7月の予算']
print(ws['A5'].value, ws['B5'].value, ws['C5'].value, ws['D5'].value)
print(ws._charts[0].tagname, len(ws._charts[0].series))
)");
    EXPECT_EQ(out, "住居 80000 70000 10000\nbarChart 2\n");
}

TEST_F(BudgetWindowTest, ABudgetWhoseRowAnotherProgramRenamedIsToldOnce) {
    open_budgets();
    set_row(kGaisyoku, "5000");
    // Another program gives Id 11 to another subcategory while the window is open.
    rows.book().exec("UPDATE Himoku SET Namae = '弁当' WHERE Id = 11");
    // The change is noticed when the next month is loaded, so the box appears on this click.
    wxTEST_DIALOG(click(w().btn_next),
                  ExpectBox::notice("次の予算は、費目か項目がほかのプログラムで削除または変更された"
                                    "ため、使われていません。\n外食",
                                    "使われていない予算", __FILE__, __LINE__));
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 1), "");
    // Told once while the window is open: no box comes again.
    click(w().btn_previous);
    EXPECT_EQ(cell(w().ltbl_expense, kGaisyoku, 0), "\u3000\u3000弁当");
}

struct RefusalCase {
    const char* amount;
    Notice notice;
};

// Runs the refusals on a book that already has one budget, so there is something that could be
// disturbed.
class BudgetRefusal : public BudgetWindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BudgetRefusal, NamesTheFieldAndLeavesTheListAsItWas) {
    open_budgets();
    set_row(kGaisyoku, "5000");
    const std::vector<std::string> before = column(1);
    // Another row than the one with the budget: a value stored by mistake would appear in a blank
    // cell and in the sum of 食費.
    select_row(w().ltbl_expense, kSyokuzai);
    w().txt_amount->ChangeValue(wxString::FromUTF8(GetParam().amount));
    wxTEST_DIALOG(click(w().btn_set), expect_notice(GetParam().notice));
    EXPECT_EQ(column(1), before);
    // The refused text stays in the field for the user to correct.
    EXPECT_EQ(u8s(w().txt_amount->GetValue()), GetParam().amount);
}

// -100 is a readable number refused for its sign, abc is not a number; the messages differ but the
// caption names the same field.
INSTANTIATE_TEST_SUITE_P(
    Amounts, BudgetRefusal,
    ::testing::Values(
        RefusalCase{"-100",
                    {"予算にマイナスの金額は設定できません。0以上の金額を入力してください。",
                     "予算の金額"}},
        RefusalCase{"abc", {"数字以外の文字が入っています。", "予算の金額"}}));

TEST_F(BudgetWindowTest, EachChangeIsUndoneFromTheMainWindowOnceClosed) {
    open_budgets();
    set_row(kGaisyoku, "5000");
    set_row(kSyokuzai, "6000");
    // The main window is disabled while this one is open, so its undo can be reached only after
    // closing.
    close_secondary_window();
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：予算の設定");
    send_menu(form(), form().mnuUndo);
    open_secondary_window();
    // One undo takes back the last change alone: the 6,000 of 食材 is gone, the 5,000 of 外食 stays,
    // and 食費 falls from 11,000 to 5,000. The reopened window reads this from the book.
    EXPECT_THAT(column(1), ElementsAre("5,000", "5,000", "", "", "", "5,000"));
}

}  // namespace
