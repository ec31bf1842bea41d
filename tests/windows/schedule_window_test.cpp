// The schedules' windows: "定期的な記帳" and its editor, opened from the
// menu, listing monthly, weekly, yearly and transfer schedules, and making,
// changing, deleting, pausing and resuming them, a refusal naming its
// field; "記帳の予定" with its rows and ticks, the write as typed with the
// main window redrawn and one undo step, the skip, the days ahead, a list
// that the book left behind, and the due list opening by itself at start;
// a card's bill among the due rows, paid in an undo step of its own, never
// skipped, read again once paid elsewhere, and alone enough to open the list.
#include <gmock/gmock.h>

#include <functional>

#include "book/card_bills.h"
#include "book/schedule_due.h"
#include "book/schedule_ops.h"
#include "main_window_fixture.h"
#include "store_test_book.h"
#include "windows/schedule_editor.h"
#include "windows/tallendo_frm_due.h"
#include "windows/tallendo_frm_schedules.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The using-declarations make these inherited widgets public, so that tests can press and read
// them while the window's own handlers run unchanged.
class SchedulesProbe : public TallendofrmSchedules {
  public:
    explicit SchedulesProbe(TallendoForm* parent) : TallendofrmSchedules(parent, *parent) {}
    using TallendofrmSchedules::btn_change;
    using TallendofrmSchedules::btn_delete;
    using TallendofrmSchedules::btn_new;
    using TallendofrmSchedules::btn_pause;
    using TallendofrmSchedules::ltbl_schedules;
};

class DueProbe : public TallendofrmDue {
  public:
    explicit DueProbe(TallendoForm* parent) : TallendofrmDue(parent, *parent) {}
    using TallendofrmDue::btn_close;
    using TallendofrmDue::btn_skip;
    using TallendofrmDue::btn_write;
    using TallendofrmDue::dvl_due;
    using TallendofrmDue::spn_days_ahead;
};

// The editor's widgets, reached through pointers to its layout's members:
// the editor the list window opens is a ScheduleEditor, not a probe.
class EditorProbe : public ScheduleEditor {
  public:
    using dlgScheduleEditor::btn_save;
    using dlgScheduleEditor::cho_end;
    using dlgScheduleEditor::cho_kind;
    using dlgScheduleEditor::cho_month;
    using dlgScheduleEditor::cho_repeat;
    using dlgScheduleEditor::cho_shift;
    using dlgScheduleEditor::cho_sisan;
    using dlgScheduleEditor::cho_target;
    using dlgScheduleEditor::cho_weekday;
    using dlgScheduleEditor::dp_end;
    using dlgScheduleEditor::dp_start;
    using dlgScheduleEditor::rbt_estimate;
    using dlgScheduleEditor::rbt_fixed;
    using dlgScheduleEditor::spn_count;
    using dlgScheduleEditor::spn_day;
    using dlgScheduleEditor::spn_every;
    using dlgScheduleEditor::txt_bikou;
    using dlgScheduleEditor::txt_kingaku;
};

// A using-declaration adds a name and no new member, so `&EditorProbe::btn_save` is still a
// pointer to a member of dlgScheduleEditor. It can be applied to a plain ScheduleEditor without a
// cast, and no EditorProbe object has to exist.
template <class Widget>
Widget* part(ScheduleEditor& editor, Widget* dlgScheduleEditor::*member) {
    return editor.*member;
}

// SetSelection sends no event, so fields that depend on the choice would keep their old contents.
// The event is therefore sent by hand, and HandleWindowEvent runs the handlers before it returns,
// so the next line of a test can already read a refilled list.
void choose_item(wxChoice* choice, int item) {
    choice->SetSelection(item);
    wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
    ev.SetInt(item);
    ev.SetEventObject(choice);
    choice->HandleWindowEvent(ev);
}

// As in choose_item, setting the value alone sends nothing. The event is what makes the window
// react to the new number, as when the due list is narrowed.
void spin_to(wxSpinCtrl* spin, int value) {
    spin->SetValue(value);
    wxSpinEvent ev(wxEVT_SPINCTRL, spin->GetId());
    ev.SetPosition(value);
    ev.SetEventObject(spin);
    spin->HandleWindowEvent(ev);
}

std::vector<std::string> choice_texts(wxChoice* choice) {
    std::vector<std::string> texts;
    for (unsigned i = 0; i < choice->GetCount(); ++i) texts.push_back(u8s(choice->GetString(i)));
    return texts;
}

// Answers the editor: `fill` sets its fields as the user would, then 保存 is
// pressed unless `cancel`; the dialog ends as its button ends it.
class EditorAnswer : public wxExpectModalBase<ScheduleEditor, EditorAnswer> {
  public:
    explicit EditorAnswer(std::function<void(ScheduleEditor&)> fill, bool cancel = false)
        : fill_(std::move(fill)), cancel_(cancel) {}

  protected:
    // This runs in place of the dialog's modal loop, and the value it returns is what ShowModal
    // gives to the code that opened the editor.
    int OnInvoked(ScheduleEditor* editor) const override {
        fill_(*editor);
        // With cancel_ set, 保存 is not pressed here, though `fill` may press it itself, as the
        // refusal test does.
        if (cancel_) return wxID_CANCEL;
        click(part(*editor, &EditorProbe::btn_save));
        // A refused save leaves saved_id() empty and is answered with wxID_CANCEL, so the list
        // window cannot take a refusal for a save.
        return editor->saved_id() ? wxID_OK : wxID_CANCEL;
    }

  private:
    std::function<void(ScheduleEditor&)> fill_;
    bool cancel_;
};

// The book's rows: 財布 (1) and 銀行 (2); 住居/家賃 (11), 光熱費/電気 (21),
// 保険/生命保険 (41) and 給与/給料 (31). Today is Monday 2021-07-19.
class ScheduleWindowTest : public MainWindowTest {
  protected:
    void arrange_book() {
        // A new book has categories of its own, such as 雑支出. They are removed so that the editor's
        // target list holds just the rows added here, which for income means 給与/給料 alone.
        rows.book().exec("DELETE FROM Himoku");
        rows.asset(1, "財布", 0, 0);
        rows.asset(2, "銀行", 0, 0);
        rows.category(10, kind_sisyutu, "住居", 1, {"家賃"});
        rows.category(20, kind_sisyutu, "光熱費", 2, {"電気"});
        rows.category(40, kind_sisyutu, "保険", 3, {"生命保険"});
        rows.category(30, kind_syuunyuu, "給与", 4, {"給料"});
    }

    // Fields not set here keep their defaults, among them a monthly rule without a shift and an
    // amount that is fixed rather than estimated, so the callers set what differs from that.
    static ScheduleInput input(const char* bikou, int64_t kind, int64_t sisan, int64_t target,
                               const char* kingaku) {
        ScheduleInput in;
        in.bikou = bikou;
        in.kind = kind;
        in.sisan_id = sisan;
        // The target is a subcategory for income and expenses but the other asset for a transfer:
        // 貯金 passes 2, which is 銀行.
        in.target_id = target;
        in.kingaku_text = kingaku;
        return in;
    }

    // 家賃 on the 25th from April, missed for three months (Apr 25 a Sunday:
    // the 23rd); 電気, an estimate on the 10th from June; 貯金 from 財布 to
    // 銀行 every second Wednesday from July 7; 保険 every March 1st, paused.
    void arrange_schedules() {
        ScheduleInput rent = input("家賃", kind_sisyutu, 1, 11, "80000");
        rent.rule.day = 25;
        // A date on a closed day moves back to the business day before it. July 25 is a Sunday,
        // the 24th a Saturday, and the 23rd and 22nd are holidays, so July's rent lands on
        // Wednesday the 21st.
        rent.rule.shift = HolidayShift::before;
        // Dates are whole numbers made of year, month and day: 20210401 is April 1, 2021.
        rent.rule.start = 20210401;
        create_schedule(form().book(), rent, 20210401);
        ScheduleInput power = input("電気", kind_sisyutu, 2, 21, "6000");
        power.estimate = true;
        power.rule.day = 10;
        power.rule.start = 20210601;
        create_schedule(form().book(), power, 20210601);
        ScheduleInput savings = input("貯金", kind_idou_sisyutu, 1, 2, "10000");
        savings.rule.repeat = Repeat::weekly;
        savings.rule.every = 2;
        // Weekdays count from 0 for Sunday, so 3 is Wednesday. Two weeks on from July 7 is July
        // 21, the second date the due list shows for 貯金.
        savings.rule.weekday = 3;
        savings.rule.start = 20210707;
        create_schedule(form().book(), savings, 20210707);
        ScheduleInput insurance = input("保険", kind_sisyutu, 2, 41, "30000");
        insurance.rule.repeat = Repeat::yearly;
        insurance.rule.month = 3;
        insurance.rule.day = 1;
        insurance.rule.start = 20210301;
        const int64_t id = create_schedule(form().book(), insurance, 20210301);
        // The first March 1 has already passed, so it is the pause that keeps 保険 out of the due
        // rows.
        set_schedule_paused(form().book(), id, true);
    }

    void open_book() {
        arrange_book();
        // The order matters. Assets and categories go in first so that the window finds them when
        // it opens, while the schedules are made through form().book(), which needs the open
        // window.
        open_window();
        arrange_schedules();
    }

    template <class Probe>
    Probe& open_probe() {
        // The main window is disabled by hand, as it is when the menu opens one of these windows;
        // closing the probe is expected to enable it again.
        form().Disable();
        // wxWidgets deletes the window after it is closed, so nothing here frees it, and the
        // reference returned must not be used after close_probe().
        auto* probe = new Probe(&form());
        probe->Show();
        window_ = probe;
        return *probe;
    }

    SchedulesProbe& schedules() {
        open_book();
        return open_probe<SchedulesProbe>();
    }

    DueProbe& due_list() {
        open_book();
        return open_probe<DueProbe>();
    }

    // カード (3) paid from 銀行 (2), closing the 15th and paid the 10th of
    // next month on the next bank day: its May 16 to June 15 bill of 12,000
    // falls due on Monday July 12 (the 10th a Saturday).
    void arrange_card() {
        // These rows go straight into the book and nothing works out the balance from them, so
        // -12,000 is given here to agree with the 12,000 purchase on the next line.
        rows.asset(3, "カード", 0, -12000);
        rows.entry(1, "2021/6/1", 2021, 6, 1, 3, kind_sisyutu, 11, std::nullopt, -1, 12000, "");
    }

    void set_cycle() {
        // 15, 10 and 1 are the closing day, the payment day and the months between them, and the
        // last 2 is the paying asset, 銀行. This goes through form().book(), so it cannot be part of
        // arrange_card, which runs before the window opens.
        set_card_cycle(form().book(), 3, {{15, 10, 1, HolidayShift::after}, 2}, 20210501);
    }

    DueProbe& due_list_with_card() {
        arrange_book();
        arrange_card();
        open_window();
        arrange_schedules();
        set_cycle();
        return open_probe<DueProbe>();
    }

    void close_probe() {
        window_->Close();
        // Close leaves the deletion for idle time. Without this call the window could still be
        // among the main window's children when the test goes on.
        wxTheApp->ProcessIdle();
        window_ = nullptr;
    }

    void TearDown() override {
        // A probe that is still open has to go before the base class takes down the main window,
        // which is its parent.
        if (window_ != nullptr) close_probe();
        MainWindowTest::TearDown();
    }

    template <class Window>
    Window* opened_window() {
        Window* found = nullptr;
        int count = 0;
        for (wxWindow* child : form().GetChildren()) {
            // A closed window can stay among the children until idle time, so one that is being
            // deleted does not count. The cast also finds probes, since they derive from the
            // window types asked for.
            if (auto* w = dynamic_cast<Window*>(child); w != nullptr && !w->IsBeingDeleted()) {
                found = w;
                ++count;
            }
        }
        // This is EXPECT because ASSERT returns without a value and cannot be used in a function
        // that has a result.
        EXPECT_LE(count, 1) << "more than one copy open";
        return found;
    }

    std::vector<std::string> schedule_column(SchedulesProbe& w, int column) {
        return column_texts(w.ltbl_schedules, column);
    }

    static std::vector<std::string> due_column(DueProbe& w, unsigned column) {
        std::vector<std::string> texts;
        for (int r = 0; r < w.dvl_due->GetItemCount(); ++r)
            texts.push_back(u8s(w.dvl_due->GetTextValue(static_cast<unsigned>(r), column)));
        return texts;
    }

    // The tick column holds booleans, so it is read with GetToggleValue instead of the text call
    // that due_column uses.
    static std::vector<bool> ticks(DueProbe& w) {
        std::vector<bool> out;
        for (int r = 0; r < w.dvl_due->GetItemCount(); ++r)
            out.push_back(w.dvl_due->GetToggleValue(static_cast<unsigned>(r), frmDue::col_tick));
        return out;
    }

    int64_t count(const char* sql) { return rows.book().count(sql); }

    // The window does not belong to the fixture. Null means that no probe is open, and TearDown
    // goes by that, so a test that closes the probe itself must clear the pointer.
    wxWindow* window_ = nullptr;
};

std::vector<std::string> headings(wxListCtrl* list) {
    std::vector<std::string> out;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, item);
        out.push_back(u8s(item.GetText()));
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- opening

TEST_F(ScheduleWindowTest, BothWindowsOpenFromTheSettingsMenu) {
    open_book();
    struct Case {
        wxMenuItem* item;
        const char* title;
        bool schedules;
    };
    const Case cases[] = {{form().mnuSchedules, "定期的な記帳", true},
                          {form().mnuDueList, "記帳の予定", false}};
    for (const Case& c : cases) {
        send_menu(form(), c.item);
        // The two branches give different pointer types, so both are cast to wxFrame; a null
        // result stays null for the check below.
        wxFrame* opened = c.schedules ? static_cast<wxFrame*>(opened_window<TallendofrmSchedules>())
                                      : static_cast<wxFrame*>(opened_window<TallendofrmDue>());
        ASSERT_NE(opened, nullptr) << c.title;
        EXPECT_EQ(u8s(opened->GetTitle()), c.title);
        EXPECT_FALSE(form().IsEnabled());
        opened->Close();
        // The window must be gone and the main window enabled again before the next pass sends its
        // menu command.
        wxTheApp->ProcessIdle();
        EXPECT_TRUE(form().IsEnabled());
    }
}

// ---------------------------------------------------------------- the schedules' list

TEST_F(ScheduleWindowTest, ListShowsEachScheduleWithItsRepeatNextDateAndState) {
    SchedulesProbe& w = schedules();
    EXPECT_THAT(headings(w.ltbl_schedules),
                ElementsAre("内容", "種別", "資産", "計上先", "金額", "くり返し", "次回", "状態"));
    EXPECT_THAT(schedule_column(w, 0), ElementsAre("家賃", "電気", "貯金", "保険"));
    EXPECT_THAT(schedule_column(w, 1), ElementsAre("支出", "支出", "振替", "支出"));
    EXPECT_THAT(schedule_column(w, 2), ElementsAre("財布", "銀行", "財布", "銀行"));
    EXPECT_THAT(schedule_column(w, 3),
                ElementsAre("住居/家賃", "光熱費/電気", "銀行", "保険/生命保険"));
    // An estimate is marked by 目安 after its amount. Amounts are grouped here, while the due list
    // shows plain digits such as 80000 in cells that can be edited.
    EXPECT_THAT(schedule_column(w, 4), ElementsAre("80,000", "6,000 目安", "10,000", "30,000"));
    EXPECT_THAT(schedule_column(w, 5), ElementsAre("毎月 25日（休業日は前の営業日）", "毎月 10日",
                                                   "2週間ごと 水曜日", "毎年 3月1日"));
    // The oldest occurrence still open; none for a paused schedule.
    EXPECT_THAT(schedule_column(w, 6),
                ElementsAre("2021年4月23日", "2021年6月10日", "2021年7月7日", ""));
    EXPECT_THAT(schedule_column(w, 7), ElementsAre("", "", "", "停止中"));
    // Nothing chosen yet: nothing to change, delete or pause.
    EXPECT_FALSE(w.btn_change->IsEnabled());
    EXPECT_FALSE(w.btn_delete->IsEnabled());
    EXPECT_FALSE(w.btn_pause->IsEnabled());
}

TEST_F(ScheduleWindowTest, NewScheduleIsMadeInTheEditorAndListed) {
    SchedulesProbe& w = schedules();
    // wxTEST_DIALOG runs the click and answers the editor it opens, so the lambda runs inside that
    // click, and the new row is in the list by the time the checks below read it.
    wxTEST_DIALOG(click(w.btn_new), EditorAnswer([](ScheduleEditor& e) {
                      // A new schedule starts today, on today's day.
                      EXPECT_EQ(part(e, &EditorProbe::dp_start)->GetDay(), day(2021, 7, 19));
                      EXPECT_EQ(part(e, &EditorProbe::spn_day)->GetValue(), 19);
                      part(e, &EditorProbe::txt_bikou)->ChangeValue(wxString::FromUTF8("給料"));
                      // Kind 1 is income. Choosing it has to refill the targets, so it comes
                      // before the check of cho_target, and it needs choose_item because
                      // SetSelection alone would send no event.
                      choose_item(part(e, &EditorProbe::cho_kind), 1);
                      EXPECT_THAT(choice_texts(part(e, &EditorProbe::cho_target)),
                                  ElementsAre("給与/給料"));
                      choose_item(part(e, &EditorProbe::cho_sisan), 1);
                      part(e, &EditorProbe::txt_kingaku)->ChangeValue("250000");
                      part(e, &EditorProbe::spn_day)->SetValue(25);
                      part(e, &EditorProbe::cho_shift)->SetSelection(1);
                      // Ending 2 goes by a number of times, so a count of 12 appears in the list
                      // as 全12回.
                      choose_item(part(e, &EditorProbe::cho_end), 2);
                      part(e, &EditorProbe::spn_count)->SetValue(12);
                  }));
    const long last = w.ltbl_schedules->GetItemCount() - 1;
    // Four schedules were there before, so the new one has index 4. A refused save would leave 3
    // and stop the test here, before it reads another schedule's cells.
    ASSERT_EQ(last, 4);
    EXPECT_EQ(cell(w.ltbl_schedules, last, 0), "給料");
    EXPECT_EQ(cell(w.ltbl_schedules, last, 1), "収入");
    EXPECT_EQ(cell(w.ltbl_schedules, last, 2), "銀行");
    EXPECT_EQ(cell(w.ltbl_schedules, last, 5), "毎月 25日（休業日は前の営業日）\u3000全12回");
    // Sunday the 25th moves back past the two holidays of the Games.
    EXPECT_EQ(cell(w.ltbl_schedules, last, 6), "2021年7月21日");
    // The new row is the one chosen, ready to be changed.
    EXPECT_EQ(w.ltbl_schedules->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), last);
    close_probe();
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：定期的な記帳の設定");
}

namespace {

struct EditorCase {
    const char* what;
    // A fill sets the fields its case is about. What it leaves alone comes from the editor's
    // opening state, such as the expense kind, the asset 財布, the target 住居/家賃 and day 19, and
    // shows up in the expected cells.
    std::function<void(ScheduleEditor&)> fill;
    const char* kind;
    const char* target;
    const char* repeat;
};

// Schedules made in the editor, and what the list then says of each.
std::vector<EditorCase> editor_cases() {
    return {
        {"weekly",
         [](ScheduleEditor& e) {
             choose_item(part(e, &EditorProbe::cho_repeat), 1);
             part(e, &EditorProbe::spn_every)->SetValue(3);
             // Selection 5 is Friday, counted from Sunday as 0.
             part(e, &EditorProbe::cho_weekday)->SetSelection(5);
             part(e, &EditorProbe::txt_kingaku)->ChangeValue("1500");
         },
         "支出", "住居/家賃", "3週間ごと 金曜日"},
        {"yearly until a day",
         [](ScheduleEditor& e) {
             choose_item(part(e, &EditorProbe::cho_repeat), 2);
             // The list of months counts from 0, so selection 11 is December, whereas rule.month
             // holds the month's own number, 3 for March.
             part(e, &EditorProbe::cho_month)->SetSelection(11);
             part(e, &EditorProbe::spn_day)->SetValue(31);
             choose_item(part(e, &EditorProbe::cho_end), 1);
             part(e, &EditorProbe::dp_end)->SetDay(day(2030, 12, 31));
             part(e, &EditorProbe::rbt_estimate)->SetValue(true);
         },
         "支出", "住居/家賃", "毎年 12月31日\u30002030年12月31日まで"},
        {"transfer",
         [](ScheduleEditor& e) {
             // Kind 2 is a transfer, and its targets leave out the asset the money comes from.
             // While 財布 is chosen just 銀行 remains; once the asset is 銀行 the list turns to 財布,
             // which is then saved as the target without being picked.
             choose_item(part(e, &EditorProbe::cho_kind), 2);
             // The other assets only.
             EXPECT_THAT(choice_texts(part(e, &EditorProbe::cho_target)), ElementsAre("銀行"));
             choose_item(part(e, &EditorProbe::cho_sisan), 1);
             EXPECT_THAT(choice_texts(part(e, &EditorProbe::cho_target)), ElementsAre("財布"));
         },
         "振替", "財布", "毎月 19日"},
    };
}

}  // namespace

TEST_F(ScheduleWindowTest, EditorMakesWeeklyYearlyAndTransferSchedules) {
    SchedulesProbe& w = schedules();
    for (const EditorCase& c : editor_cases()) {
        wxTEST_DIALOG(click(w.btn_new), EditorAnswer(c.fill));
        // Each save adds one row at the end, so this index goes 4, 5, 6 over the three cases.
        const long last = w.ltbl_schedules->GetItemCount() - 1;
        EXPECT_EQ(cell(w.ltbl_schedules, last, 1), c.kind) << c.what;
        EXPECT_EQ(cell(w.ltbl_schedules, last, 3), c.target) << c.what;
        EXPECT_EQ(cell(w.ltbl_schedules, last, 5), c.repeat) << c.what;
    }
    const std::vector<ScheduleRow> stored = read_schedule_rows(form().book());
    // Four arranged schedules and three made here give 7, in the order they were made: index 5 is
    // the yearly estimate, and 6 is the transfer from 銀行 (2) to 財布 (1).
    ASSERT_EQ(stored.size(), 7u);
    EXPECT_TRUE(stored[5].schedule.Estimate);
    EXPECT_EQ(stored[6].schedule.SisanId, 2);
    EXPECT_EQ(stored[6].schedule.IdouSisanId, 1);
}

TEST_F(ScheduleWindowTest, ChangeLoadsTheScheduleIntoTheEditorAndSavesIt) {
    SchedulesProbe& w = schedules();
    // Row 2 is 貯金. The button acts on the selected row, so the selection has to come first.
    select_row(w.ltbl_schedules, 2);
    wxTEST_DIALOG(click(w.btn_change), EditorAnswer([](ScheduleEditor& e) {
                      EXPECT_EQ(u8s(part(e, &EditorProbe::txt_bikou)->GetValue()), "貯金");
                      EXPECT_EQ(part(e, &EditorProbe::cho_kind)->GetSelection(), 2);
                      EXPECT_EQ(u8s(part(e, &EditorProbe::cho_target)->GetStringSelection()),
                                "銀行");
                      EXPECT_EQ(part(e, &EditorProbe::cho_repeat)->GetSelection(), 1);
                      EXPECT_EQ(part(e, &EditorProbe::spn_every)->GetValue(), 2);
                      EXPECT_EQ(part(e, &EditorProbe::cho_weekday)->GetSelection(), 3);
                      EXPECT_EQ(part(e, &EditorProbe::dp_start)->GetDay(), day(2021, 7, 7));
                      EXPECT_TRUE(part(e, &EditorProbe::rbt_fixed)->GetValue());
                      part(e, &EditorProbe::txt_kingaku)->ChangeValue("12000");
                      // An interval of 1 is listed as 毎週 without a number, where 2 gave 2週間ごと.
                      part(e, &EditorProbe::spn_every)->SetValue(1);
                  }));
    ASSERT_EQ(w.ltbl_schedules->GetItemCount(), 4);
    EXPECT_EQ(cell(w.ltbl_schedules, 2, 4), "12,000");
    EXPECT_EQ(cell(w.ltbl_schedules, 2, 5), "毎週 水曜日");
    // The saved row must still be selected after the list is filled again; the second click on
    // btn_change below relies on it.
    EXPECT_EQ(w.ltbl_schedules->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);

    // Cancelled: nothing changes.
    const std::string before = dump_rows(rows.book());
    // The final true makes EditorAnswer leave without saving. Comparing the dumped rows then shows
    // that typing in the editor writes nothing by itself.
    wxTEST_DIALOG(
        click(w.btn_change),
        EditorAnswer(
            [](ScheduleEditor& e) { part(e, &EditorProbe::txt_kingaku)->ChangeValue("1"); }, true));
    EXPECT_EQ(dump_rows(rows.book()), before);
}

TEST_F(ScheduleWindowTest, ARefusalNamesItsFieldAndTheEditorStaysOpen) {
    SchedulesProbe& w = schedules();
    const std::string before = dump_rows(rows.book());
    struct Case {
        std::function<void(ScheduleEditor&)> fill;
        const char* message;
        const char* caption;
    };
    const Case cases[] = {
        {[](ScheduleEditor& e) { part(e, &EditorProbe::txt_kingaku)->ChangeValue("-5"); },
         "マイナスの金額は設定できません。0以上の金額を入力してください。", "金額"},
        {[](ScheduleEditor& e) {
             // The start date is left at today, July 19, so an end on January 1 of the same year
             // comes before it.
             choose_item(part(e, &EditorProbe::cho_end), 1);
             part(e, &EditorProbe::dp_end)->SetDay(day(2021, 1, 1));
         },
         "終了日は、開始日以降の正しい日付にしてください。", "終了日"},
    };
    for (const Case& c : cases) {
        bool refused = false;
        // The save is pressed inside the fill, so its notice is answered while the editor is still
        // open. The closing true keeps EditorAnswer from pressing it a second time.
        wxTEST_DIALOG(click(w.btn_new), EditorAnswer(
                                            [&](ScheduleEditor& e) {
                                                c.fill(e);
                                                wxTEST_DIALOG(
                                                    click(part(e, &EditorProbe::btn_save)),
                                                    ExpectBox::notice(c.message, c.caption));
                                                // The result is read while the editor exists and
                                                // kept in a variable outside it. As that starts out
                                                // false, the test also fails if the fill was not
                                                // run.
                                                refused = !e.saved_id().has_value();
                                            },
                                            true));
        EXPECT_TRUE(refused) << c.caption;
    }
    EXPECT_EQ(w.ltbl_schedules->GetItemCount(), 4);
    EXPECT_EQ(dump_rows(rows.book()), before);
}

TEST_F(ScheduleWindowTest, DeleteAsksFirstAndKeepsTheEntriesWritten) {
    SchedulesProbe& w = schedules();
    const int64_t entries = count("SELECT count(*) FROM Items");
    const char* const question =
        "この定期的な記帳を削除しますか？\n記帳済みの明細はそのまま残ります。";
    struct Case {
        int answer;
        std::vector<std::string> left;
    };
    // Both answers are given for row 1, 電気: No has to leave it there so that Yes then meets the
    // same schedule.
    const Case cases[] = {{wxID_NO, {"家賃", "電気", "貯金", "保険"}},
                          {wxID_YES, {"家賃", "貯金", "保険"}}};
    for (const Case& c : cases) {
        select_row(w.ltbl_schedules, 1);
        wxTEST_DIALOG(click(w.btn_delete),
                      ExpectBox::question(question, "定期的な記帳の削除", c.answer));
        EXPECT_EQ(schedule_column(w, 0), c.left);
    }
    EXPECT_EQ(count("SELECT count(*) FROM Items"), entries);
    // Three rows in the table show that the schedule was removed from the book and not just left
    // out of the list.
    EXPECT_EQ(count("SELECT count(*) FROM Schedule"), 3);
}

TEST_F(ScheduleWindowTest, PauseAndResumeFollowTheSelectedSchedule) {
    SchedulesProbe& w = schedules();
    // The label names what a press will do, so a paused schedule offers 再開 and a running one 停止.
    select_row(w.ltbl_schedules, 3);
    EXPECT_EQ(u8s(w.btn_pause->GetLabel()), "再開");
    select_row(w.ltbl_schedules, 0);
    EXPECT_EQ(u8s(w.btn_pause->GetLabel()), "停止");
    click(w.btn_pause);
    EXPECT_EQ(cell(w.ltbl_schedules, 0, 7), "停止中");
    EXPECT_EQ(cell(w.ltbl_schedules, 0, 6), "");
    EXPECT_EQ(u8s(w.btn_pause->GetLabel()), "再開");
    // Without 家賃, four of the eight rows are left: 電気 on June 10 and July 10, and 貯金 on July 7 and
    // 21.
    EXPECT_EQ(read_due_list(form().book(), 20210719).size(), 4u);  // 電気 and 貯金 only
    click(w.btn_pause);
    EXPECT_EQ(cell(w.ltbl_schedules, 0, 7), "");
    // Resuming brings back the dates missed earlier, so the next date is April 23 again and not
    // the first one after today.
    EXPECT_EQ(cell(w.ltbl_schedules, 0, 6), "2021年4月23日");
    EXPECT_EQ(u8s(w.btn_pause->GetLabel()), "停止");
}

// ---------------------------------------------------------------- the due list

TEST_F(ScheduleWindowTest, DueListHasARowPerOccurrenceOldestFirstTickedAsDue) {
    DueProbe& w = due_list();
    std::vector<std::string> titles;
    for (unsigned c = 0; c < w.dvl_due->GetColumnCount(); ++c)
        titles.push_back(u8s(w.dvl_due->GetColumn(c)->GetTitle()));
    EXPECT_THAT(titles, ElementsAre("記帳", "日付", "内容", "資産", "計上先", "金額"));
    // 家賃 missed three times, and up to three days ahead July's, moved from
    // Sunday the 25th back past the two holidays of the Games.
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/04/23", "2021/05/25", "2021/06/10", "2021/06/25", "2021/07/07",
                            "2021/07/10", "2021/07/21", "2021/07/21"));
    EXPECT_THAT(due_column(w, frmDue::col_bikou),
                ElementsAre("家賃", "家賃", "電気", "家賃", "貯金", "電気", "家賃", "貯金"));
    EXPECT_THAT(due_column(w, frmDue::col_sisan),
                ElementsAre("財布", "財布", "銀行", "財布", "財布", "銀行", "財布", "財布"));
    EXPECT_THAT(due_column(w, frmDue::col_target),
                ElementsAre("住居/家賃", "住居/家賃", "光熱費/電気", "住居/家賃", "銀行",
                            "光熱費/電気", "住居/家賃", "銀行"));
    EXPECT_THAT(due_column(w, frmDue::col_kingaku),
                ElementsAre("80000", "80000", "6000", "80000", "10000", "6000", "80000", "10000"));
    // Estimates and the ones not yet due start unticked.
    EXPECT_THAT(ticks(w), ElementsAre(true, true, false, true, true, false, false, false));
    // Counted from July 19, three days ahead reach July 22, which is why both rows of July 21 are
    // listed.
    EXPECT_EQ(w.spn_days_ahead->GetValue(), 3);
}

TEST_F(ScheduleWindowTest, WriteBooksTheTickedRowsAsTypedInOneUndoStep) {
    DueProbe& w = due_list();
    // June's rent confirmed as paid a day late with another amount; July's
    // power bill confirmed too.
    w.dvl_due->SetTextValue(wxString::FromUTF8("2021年6月26日"), 3, frmDue::col_date);
    w.dvl_due->SetTextValue("81000", 3, frmDue::col_kingaku);
    w.dvl_due->SetTextValue(wxString::FromUTF8("家賃と更新料"), 3, frmDue::col_bikou);
    w.dvl_due->SetTextValue("6400", 5, frmDue::col_kingaku);
    // Row 5 is an estimate and started unticked, so it has to be ticked here to be written along
    // with rows 0, 1, 3 and 4.
    w.dvl_due->SetToggleValue(true, 5, frmDue::col_tick);
    click(w.btn_write);

    // The power bill is on asset 2, so this counts the rents alone. Rents of 80,000 + 80,000 +
    // 81,000 and a transfer of 10,000 bring 財布 to -251,000; 銀行 receives 10,000 and pays 6,400,
    // which leaves 3,600.
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SyubetuNo = 1 AND SisanNo = 1"), 3);
    EXPECT_EQ(count("SELECT Kingaku FROM Items WHERE Hizuke = '2021/6/26'"), 81000);
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE Bikou = '家賃と更新料'"), 1);
    EXPECT_EQ(count("SELECT Kingaku FROM Items WHERE Hizuke = '2021/7/10'"), 6400);
    // The transfer as a pair.
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SyubetuNo IN (3, 4)"), 2);
    // What is left: the first power bill and the two not yet due.
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/06/10", "2021/07/21", "2021/07/21"));
    // The main window behind shows the new balances at once.
    EXPECT_THAT(column_texts(form().tblSisan, 2), ElementsAre("-251,000", "3,600"));
    close_probe();
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：定期的な記帳");
    // One undo must take back the whole write: three rents, one power bill and the two sides of
    // the transfer, six entries together, with the balances. The five occurrences written are then
    // due again, which makes 8 rows.
    send_menu(form(), form().mnuUndo);
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
    EXPECT_THAT(column_texts(form().tblSisan, 2), ElementsAre("0", "0"));
    EXPECT_EQ(read_due_list(form().book(), 20210719).size(), 8u);
}

TEST_F(ScheduleWindowTest, ARefusedValueKeepsTheRowsAsTyped) {
    DueProbe& w = due_list();
    struct Case {
        unsigned column;
        const char* typed;
        const char* message;
        const char* caption;
    };
    // Row 0 is ticked from the start, so a bad value in it has to stop the write for the other
    // ticked rows as well. June has 30 days, so 6月31日 is rightly formed but not a date.
    const Case cases[] = {
        {frmDue::col_kingaku, "八万", "数字以外の文字が入っています。", "金額"},
        {frmDue::col_date, "6月31日",
         "日付が正しくありません。2026/1/25 のように入力してください。", "日付"},
    };
    for (const Case& c : cases) {
        const wxString before = w.dvl_due->GetTextValue(0, c.column);
        w.dvl_due->SetTextValue(wxString::FromUTF8(c.typed), 0, c.column);
        wxTEST_DIALOG(click(w.btn_write), ExpectBox::notice(c.message, c.caption));
        EXPECT_EQ(u8s(w.dvl_due->GetTextValue(0, c.column)), c.typed);
        // The old text is put back so that the next case meets nothing but its own wrong value.
        w.dvl_due->SetTextValue(before, 0, c.column);
    }
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
    EXPECT_EQ(w.dvl_due->GetItemCount(), 8);
}

TEST_F(ScheduleWindowTest, AListTheBookLeftBehindIsReadAgain) {
    DueProbe& w = due_list();
    // Another window skipped April's rent meanwhile.
    const DueOccurrence april = read_due_list(form().book(), 20210719).front();
    // The skip goes to the book and past the window, which still shows April's row ticked when the
    // button is pressed. An occurrence is named by its schedule, period and anchor, not by its
    // place in the list.
    skip_due(form().book(),
             {{april.schedule.Id, april.occurrence.period, april.occurrence.anchor}});
    wxTEST_DIALOG(click(w.btn_write),
                  ExpectBox::notice("記帳の予定が、ほかのウィンドウかプログラムで記帳または見送り"
                                    "されていました。一覧を読み直しましたので、もう一度確かめて"
                                    "ください。何も書き込んでいません。",
                                    "記帳の予定"));
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
    // The other ticked rows were still open, yet they are not written either. The list is read
    // again and has 8 - 1 = 7 rows, beginning with May.
    EXPECT_EQ(w.dvl_due->GetItemCount(), 7);
    EXPECT_EQ(u8s(w.dvl_due->GetTextValue(0, frmDue::col_date)), "2021/05/25");
}

TEST_F(ScheduleWindowTest, SkippedRowsAreNotOfferedAgain) {
    DueProbe& w = due_list();
    // Skipping goes by the selected rows and writing by the ticks: four rows are ticked at this
    // point and still none counts as chosen.
    wxTEST_DIALOG(click(w.btn_skip),
                  ExpectBox::notice("今回は記帳しない行を選んでください。", "記帳の予定"));
    // The second SelectRow adds to the first, so rows 2 and 5, both 電気, are skipped together and
    // six of the eight remain.
    w.dvl_due->SelectRow(2);
    w.dvl_due->SelectRow(5);
    click(w.btn_skip);
    EXPECT_THAT(due_column(w, frmDue::col_bikou),
                ElementsAre("家賃", "家賃", "家賃", "貯金", "家賃", "貯金"));
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 0);
    close_probe();
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：記帳の見送り");
    // A new window takes its rows from the book, so the same six rows show that the skip was
    // stored there.
    DueProbe& again = open_probe<DueProbe>();
    EXPECT_THAT(due_column(again, frmDue::col_bikou),
                ElementsAre("家賃", "家賃", "家賃", "貯金", "家賃", "貯金"));
}

TEST_F(ScheduleWindowTest, DaysAheadAreKeptInTheBookAndNarrowTheList) {
    DueProbe& w = due_list();
    // With 0 the list ends today, July 19. The two rows of July 21 drop out, while overdue ones
    // stay however old they are.
    spin_to(w.spn_days_ahead, 0);
    EXPECT_EQ(due_days_ahead(form().book()), 0);
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/04/23", "2021/05/25", "2021/06/10", "2021/06/25", "2021/07/07",
                            "2021/07/10"));
    // 19 + 2 = 21, and the last day counts, so both rows of July 21 come back.
    spin_to(w.spn_days_ahead, 2);
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/04/23", "2021/05/25", "2021/06/10", "2021/06/25", "2021/07/07",
                            "2021/07/10", "2021/07/21", "2021/07/21"));
    close_probe();
    EXPECT_EQ(open_probe<DueProbe>().spn_days_ahead->GetValue(), 2);
}

TEST_F(ScheduleWindowTest, CloseLeavesTheRowsForNextTime) {
    DueProbe& w = due_list();
    click(w.btn_close);
    wxTheApp->ProcessIdle();
    // The button has closed the window and idle time has deleted it. Were the pointer kept,
    // TearDown would close a window that no longer exists.
    window_ = nullptr;
    EXPECT_TRUE(form().IsEnabled());
    EXPECT_EQ(read_due_list(form().book(), 20210719).size(), 8u);
}

// ---------------------------------------------------------------- at start

TEST_F(ScheduleWindowTest, DueListOpensByItselfOnceWhenSomethingIsDue) {
    open_book();
    form().offer_due_occurrences();
    // Not before the main window is up.
    EXPECT_EQ(opened_window<TallendofrmDue>(), nullptr);
    form().Show();
    form().offer_due_occurrences();
    TallendofrmDue* opened = opened_window<TallendofrmDue>();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(form().IsEnabled());
    // A second call while it is open makes no second copy.
    form().offer_due_occurrences();
    EXPECT_EQ(opened_window<TallendofrmDue>(), opened);
    // The main window opened this one itself, so window_ does not know it, TearDown would not
    // close it, and the test has to.
    opened->Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(form().IsEnabled());
}

TEST_F(ScheduleWindowTest, NothingOpensWhenNothingIsDue) {
    struct Case {
        const char* what;
        bool schedules;
    };
    // In the first case no schedule was made and the table does not exist, so the offer must
    // manage without it. In the second there are schedules with dates in the past, and the pause
    // alone keeps them quiet.
    for (const Case& c : {Case{"no schedule table", false}, Case{"all paused", true}}) {
        arrange_book();
        open_window();
        if (c.schedules) {
            arrange_schedules();
            for (const ScheduleRow& r : read_schedule_rows(form().book()))
                set_schedule_paused(form().book(), r.schedule.Id, true);
        }
        form().Show();
        form().offer_due_occurrences();
        EXPECT_EQ(opened_window<TallendofrmDue>(), nullptr) << c.what;
        EXPECT_TRUE(form().IsEnabled()) << c.what;
        // The next pass arranges the book and opens a window again, so this one is closed first.
        close_window();
        if (!c.schedules) {
            // The book without schedules stays as it was: no table was made.
            EXPECT_EQ(
                rows.book().count("SELECT count(*) FROM sqlite_master WHERE name = 'Schedule'"), 0);
        }
        // arrange_book clears the categories itself but not the assets; left in place, assets 1
        // and 2 would be added a second time on the next pass.
        rows.book().exec("DELETE FROM Sisan");
    }
}

// ---------------------------------------------------------------- card bills

const char* const kBillNote = "カード 7月12日支払い（5月16日〜6月15日分）";

TEST_F(ScheduleWindowTest, ABillIsARowOnItsPaymentDayFromTheBankToTheCard) {
    DueProbe& w = due_list_with_card();
    // The bill takes its place by date among the schedules' rows, so July 12 makes it row 6, and
    // the eight rows become nine.
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/04/23", "2021/05/25", "2021/06/10", "2021/06/25", "2021/07/07",
                            "2021/07/10", "2021/07/12", "2021/07/21", "2021/07/21"));
    EXPECT_EQ(u8s(w.dvl_due->GetTextValue(6, frmDue::col_bikou)), kBillNote);
    EXPECT_EQ(u8s(w.dvl_due->GetTextValue(6, frmDue::col_sisan)), "銀行");
    EXPECT_EQ(u8s(w.dvl_due->GetTextValue(6, frmDue::col_target)), "カード");
    EXPECT_EQ(u8s(w.dvl_due->GetTextValue(6, frmDue::col_kingaku)), "12000");
    // Due by today, it starts ticked.
    EXPECT_THAT(ticks(w), ElementsAre(true, true, false, true, true, false, true, false, false));
}

TEST_F(ScheduleWindowTest, AWrittenBillIsATransferPairInAnUndoStepOfItsOwn) {
    DueProbe& w = due_list_with_card();
    w.dvl_due->SetTextValue("11500", 6, frmDue::col_kingaku);
    // Both sides of the payment must carry the typed date and amount. The query below finds them
    // as two rows pointing at each other: kind 3 out of asset 2 and kind 4 into asset 3.
    w.dvl_due->SetTextValue(wxString::FromUTF8("2021/7/13"), 6, frmDue::col_date);
    click(w.btn_write);
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE Hizuke = '2021/7/13' AND Kingaku = 11500 AND"
                    " ((SisanNo = 2 AND SyubetuNo = 3 AND IdouSisanNo = 3) OR"
                    " (SisanNo = 3 AND SyubetuNo = 4 AND IdouSisanNo = 2))"),
              2);
    // The ticked occurrences are written too; the bill's row is gone.
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SyubetuNo = 1 AND SisanNo = 1"), 3);
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/06/10", "2021/07/10", "2021/07/21", "2021/07/21"));
    // 財布 pays three rents and the transfer: -240,000 - 10,000 = -250,000. 銀行 receives 10,000 and
    // pays 11,500, which gives -1,500. カード goes from -12,000 to -500, because the typed amount was
    // 500 short of the bill.
    EXPECT_THAT(column_texts(form().tblSisan, 2), ElementsAre("-250,000", "-1,500", "-500"));
    close_probe();
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：カードの支払い");
    // One click made two undo steps with the payment on top, so the first undo takes back the
    // payment alone and the label then names the scheduled entries.
    send_menu(form(), form().mnuUndo);
    EXPECT_EQ(count("SELECT count(*) FROM Items WHERE SyubetuNo IN (3, 4) AND Kingaku = 11500"), 0);
    EXPECT_EQ(u8s(form().mnuUndo->GetItemLabelText()), "元に戻す：定期的な記帳");
}

TEST_F(ScheduleWindowTest, ABillPaidMeanwhileIsReadAgainAndNothingWritten) {
    DueProbe& w = due_list_with_card();
    // The payment names card 3 and the closing day June 15, and is dated July 12. It goes straight
    // to the book, so the window still offers the bill when 記帳 is pressed.
    write_card_payment(form().book(), {3, 20210615, 20210712, "12000", ""}, 20210719);
    wxTEST_DIALOG(
        click(w.btn_write),
        ExpectBox::notice("カードの請求が、ほかのウィンドウかプログラムで支払われたか、"
                          "カードか引き落とし口座が変更されていました。一覧を読み直し"
                          "ましたので、もう一度確かめてください。何も書き込んでいません。",
                          "カードの支払い"));
    // Only the payment written meanwhile.
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 3);
    // The three entries counted above are the purchase and the two sides of the payment, so the
    // ticked rents and the transfer were held back too. Nine rows less the paid bill make eight.
    EXPECT_EQ(w.dvl_due->GetItemCount(), 8);
    EXPECT_THAT(due_column(w, frmDue::col_bikou), ::testing::Not(::testing::Contains(kBillNote)));
}

TEST_F(ScheduleWindowTest, ABillIsNeverSkippedAndStaysListed) {
    DueProbe& w = due_list_with_card();
    // The bill is the one row selected, so there is nothing that can be skipped and the notice
    // explains why.
    w.dvl_due->SelectRow(6);
    wxTEST_DIALOG(click(w.btn_skip),
                  ExpectBox::notice("カードの請求は見送れません。支払いを記帳するまで一覧に"
                                    "残ります。",
                                    "記帳の予定"));
    EXPECT_EQ(w.dvl_due->GetItemCount(), 9);
    // Chosen with an occurrence, the occurrence alone is skipped.
    w.dvl_due->SelectRow(0);
    // Row 6 is still selected beside row 0, and no box is expected this time: April's rent is
    // skipped and the bill passed over.
    click(w.btn_skip);
    EXPECT_THAT(due_column(w, frmDue::col_date),
                ElementsAre("2021/05/25", "2021/06/10", "2021/06/25", "2021/07/07", "2021/07/10",
                            "2021/07/12", "2021/07/21", "2021/07/21"));
    // The single entry is the card purchase from arrange_card; skipping has written nothing.
    EXPECT_EQ(count("SELECT count(*) FROM Items"), 1);
}

TEST_F(ScheduleWindowTest, ABillAloneOpensTheDueListAtStart) {
    arrange_book();
    arrange_card();
    open_window();
    // arrange_schedules is left out, so no scheduled occurrence can be what opens the list. The
    // cycle is set after open_window because it goes through form().book().
    set_cycle();
    // The window has to be shown first, as the offer does nothing while the main window is hidden.
    form().Show();
    form().offer_due_occurrences();
    TallendofrmDue* opened = opened_window<TallendofrmDue>();
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(form().IsEnabled());
    opened->Close();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(form().IsEnabled());
}
