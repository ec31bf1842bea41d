// Scheduled entries against a real book: the due list after a long absence,
// the write with its balances and last-used values, each occurrence kept
// once under a second write, a changed rule and a kill, undo and redo of
// each action, the refusals, and the asset and category operations that
// pause or move the schedules that book to what they change.
#include "book/schedule_ops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "book/asset_ops.h"
#include "book/last_used.h"
#include "book/schedule_due.h"
#include "book/undo_history.h"
#include "himoku_book.h"
#include "kill_now.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// 家賃 (21) from 財布 (1) on the 27th, moved to the bank day before.
ScheduleInput rent() {
    ScheduleInput in;
    in.bikou = "家賃";
    in.kind = 1;
    in.sisan_id = 1;
    in.target_id = 21;
    in.kingaku_text = "80000";
    in.rule.repeat = Repeat::monthly;
    in.rule.day = 27;
    in.rule.shift = HolidayShift::before;
    in.rule.start = 20260101;
    return in;
}

// 貯金: 10,000 from 財布 to 銀行 (2) every Friday.
ScheduleInput savings() {
    ScheduleInput in;
    in.bikou = "貯金";
    in.kind = 3;
    in.sisan_id = 1;
    in.target_id = 2;
    in.kingaku_text = "10000";
    in.rule.repeat = Repeat::weekly;
    in.rule.weekday = 5;
    in.rule.start = 20261201;
    return in;
}

std::vector<DueWrite> as_written(const std::vector<DueOccurrence>& due) {
    std::vector<DueWrite> rows;
    for (const DueOccurrence& d : due) {
        rows.push_back({d.schedule.Id, d.occurrence.period, d.occurrence.anchor, d.occurrence.due,
                        std::to_string(d.schedule.Kingaku), d.schedule.Bikou});
    }
    return rows;
}

std::vector<int64_t> due_dates(TallendoSQL& store, int64_t today) {
    std::vector<int64_t> out;
    for (const DueOccurrence& d : read_due_list(store, today)) out.push_back(d.occurrence.due);
    return out;
}

class ScheduleOps : public HimokuBookTest {
  protected:
    void SetUp() override { open(kCategoryRows); }

    int64_t items() const { return book().count("SELECT count(*) FROM Items"); }
    std::vector<std::string> schedule_rows() const { return table_rows("Schedule"); }
};

TEST_F(ScheduleOps, DueListOffersEveryMissedOccurrenceTickedAsItShould) {
    // Made on 2026-12-18 with a start in January: the months before are
    // offered unticked, as the user may have typed them already.
    const int64_t id = create_schedule(store(), rent(), 20261218);
    ScheduleInput estimate = rent();
    estimate.bikou = "電気";
    estimate.estimate = true;
    estimate.rule.start = 20261201;
    create_schedule(store(), estimate, 20261101);
    const std::vector<DueOccurrence> due = read_due_list(store(), 20261218);
    // Twelve months of rent, from Jan 27 (Tue) to Nov 27 (Fri); Dec 27 is a
    // Sunday, due on Friday the 25th, beyond the three days ahead.
    ASSERT_EQ(due.size(), 11u);
    EXPECT_EQ(due.front().occurrence.due, 20260127);
    EXPECT_EQ(due[1].occurrence.due, 20260227);
    EXPECT_EQ(due[5].occurrence.due, 20260626);  // the 27th a Saturday
    for (const DueOccurrence& d : due) EXPECT_FALSE(d.ticked) << d.occurrence.due;
    EXPECT_EQ(due.back().schedule.Id, id);
    // Four days ahead reaches Dec 25, the estimate's too; neither is due yet.
    set_due_days_ahead(store(), 7);
    const std::vector<DueOccurrence> ahead = read_due_list(store(), 20261218);
    ASSERT_EQ(ahead.size(), 13u);
    EXPECT_EQ(ahead[11].occurrence.due, 20261225);
    EXPECT_FALSE(ahead[11].ticked);
    // Once due, the fixed amount is ticked and the estimate is not.
    const std::vector<DueOccurrence> later = read_due_list(store(), 20261225);
    ASSERT_EQ(later.size(), 13u);
    for (size_t i = 11; i < 13; ++i) {
        EXPECT_EQ(later[i].ticked, !later[i].schedule.Estimate);
    }
}

TEST_F(ScheduleOps, WriteBooksLikeTheEntryFormAsOneUndoStep) {
    UndoHistory history(store());
    create_schedule(store(), rent(), 20260101);
    create_schedule(store(), savings(), 20261201);
    const std::string before = dump_rows(book());
    std::vector<DueOccurrence> due = read_due_list(store(), 20260305);
    // Jan 27, Feb 27 (rent), none of savings before December.
    ASSERT_EQ(due.size(), 2u);
    std::vector<DueWrite> rows = as_written(due);
    rows[1].kingaku_text = "８１０００";  // the entry form's parser
    rows[1].bikou = "家賃 2月";
    write_due(store(), rows);
    EXPECT_EQ(items(), 7);
    EXPECT_THAT(violations(), IsEmpty());
    const std::optional<rcdLastItems> last = last_used_values(store(), 21);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Hizuke, 20260227);
    EXPECT_EQ(last->Kingaku, 81000);
    EXPECT_EQ(last->Bikou, "家賃 2月");
    EXPECT_THAT(due_dates(store(), 20260305), IsEmpty());
    // The transfers come as linked pairs, with both balances.
    write_due(store(), as_written(read_due_list(store(), 20261212)));
    EXPECT_EQ(book().count("SELECT count(*) FROM Items WHERE SyubetuNo IN (3, 4)"), 2 + 2 * 2);
    EXPECT_THAT(violations(), IsEmpty());
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kScheduleWriteLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    // Entries, balances, last-used values and kept occurrences as before.
    EXPECT_EQ(dump_rows(book()), before);
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_THAT(due_dates(store(), 20260305), IsEmpty());
    EXPECT_THAT(violations(), IsEmpty());
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(due_dates(store(), 20260305), (std::vector<int64_t>{20260127, 20260227}));
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_THAT(schedule_rows(), IsEmpty());
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(schedule_rows().size(), 1u);
}

TEST_F(ScheduleOps, AnOccurrenceIsNeverWrittenTwice) {
    create_schedule(store(), rent(), 20260101);
    const std::vector<DueWrite> rows = as_written(read_due_list(store(), 20260305));
    write_due(store(), rows);
    const std::string after = dump_rows(book());
    // The due window opened twice: the second write is refused whole.
    try {
        write_due(store(), rows);
        ADD_FAILURE() << "written twice";
    } catch (const ActionRefused& e) {
        EXPECT_EQ(e.caption, "記帳の予定");
    }
    EXPECT_EQ(dump_rows(book()), after);
    // The day changed after January and February were written: March on.
    ScheduleInput changed = rent();
    changed.rule.day = 10;
    change_schedule(store(), 1, changed);
    EXPECT_EQ(due_dates(store(), 20260420), (std::vector<int64_t>{20260310, 20260410}));
    // Weekly from now on: nothing on or before the last month kept.
    changed = rent();
    changed.rule.repeat = Repeat::weekly;
    changed.rule.weekday = 1;
    skip_due(store(), {{1, 202603, 20260310}});
    change_schedule(store(), 1, changed);
    const std::vector<int64_t> weekly = due_dates(store(), 20260323);
    EXPECT_EQ(weekly, (std::vector<int64_t>{20260316, 20260323}));
}

// The due window reads its list again after a refusal that says the book
// moved on, and keeps the rows as typed after one that names a value.
TEST_F(ScheduleOps, OnlyAStaleListIsRefusedAsChanged) {
    const int64_t id = create_schedule(store(), rent(), 20260101);
    const std::vector<DueWrite> rows = as_written(read_due_list(store(), 20260131));
    ASSERT_EQ(rows.size(), 1u);
    struct Case {
        const char* what;
        std::vector<DueWrite> rows;
        bool stale;
    };
    std::vector<DueWrite> bad_amount = rows;
    bad_amount[0].kingaku_text = "八万";
    std::vector<DueWrite> bad_date = rows;
    bad_date[0].date = 20260231;
    const Case cases[] = {{"an amount", bad_amount, false}, {"a date", bad_date, false}};
    for (const Case& c : cases) {
        try {
            write_due(store(), c.rows);
            ADD_FAILURE() << c.what << " not refused";
        } catch (const ActionRefused& e) {
            EXPECT_EQ(dynamic_cast<const DueListChanged*>(&e) != nullptr, c.stale) << c.what;
        }
    }
    write_due(store(), rows);
    EXPECT_THROW(write_due(store(), rows), DueListChanged);
    EXPECT_THROW(skip_due(store(), {{id, rows[0].period, rows[0].anchor}}), DueListChanged);
    const std::vector<DueWrite> february = as_written(read_due_list(store(), 20260228));
    ASSERT_EQ(february.size(), 1u);
    set_schedule_paused(store(), id, true);
    EXPECT_THROW(write_due(store(), february), DueListChanged);
    delete_schedule(store(), id);
    EXPECT_THROW(skip_due(store(), {{id, february[0].period, february[0].anchor}}), DueListChanged);
}

TEST_F(ScheduleOps, SkippedOccurrencesAreNotOfferedAndTheSkipUndoes) {
    create_schedule(store(), rent(), 20260101);
    ScheduleInput counted = rent();
    counted.bikou = "保険";
    counted.rule.day = 5;
    counted.rule.end = ScheduleEnd::after_count;
    counted.rule.count = 2;
    create_schedule(store(), counted, 20260101);
    UndoHistory history(store());
    const std::vector<DueOccurrence> due = read_due_list(store(), 20260131);
    ASSERT_EQ(due.size(), 2u);  // Jan 5 and Jan 27
    skip_due(store(), {{due[0].schedule.Id, due[0].occurrence.period, due[0].occurrence.anchor}});
    EXPECT_EQ(items(), 5);
    // The count takes the skipped one: one more, then the schedule has ended.
    EXPECT_EQ(due_dates(store(), 20260430),
              (std::vector<int64_t>{20260127, 20260205, 20260227, 20260327, 20260427}));
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kScheduleSkipLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(due_dates(store(), 20260131), (std::vector<int64_t>{20260105, 20260127}));
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(due_dates(store(), 20260131), (std::vector<int64_t>{20260127}));
}

TEST_F(ScheduleOps, PauseDeleteAndTheirUndo) {
    UndoHistory history(store());
    const int64_t id = create_schedule(store(), rent(), 20260101);
    const std::vector<std::string> made = schedule_rows();
    set_schedule_paused(store(), id, true);
    EXPECT_THAT(due_dates(store(), 20260305), IsEmpty());
    EXPECT_FALSE(read_schedule_rows(store()).at(0).next);
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kScheduleSetLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(schedule_rows(), made);
    EXPECT_EQ(read_schedule_rows(store()).at(0).next->due, 20260127);
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(read_schedule_rows(store()).at(0).schedule.State, rcdSchedule::paused);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    delete_schedule(store(), id);
    EXPECT_THROW(change_schedule(store(), id, rent()), ActionRefused);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(schedule_rows(), made);
}

TEST_F(ScheduleOps, RefusalsNameTheFieldAndWriteNothing) {
    const int64_t id = create_schedule(store(), rent(), 20260101);
    struct Case {
        void (*edit)(ScheduleInput&);
        const char* caption;
    };
    const Case cases[] = {
        {[](ScheduleInput& in) { in.sisan_id.reset(); }, "資産"},
        {[](ScheduleInput& in) { in.target_id = 10; }, "計上先"},  // a category
        {[](ScheduleInput& in) {
             in.kind = 3;
             in.target_id = 1;
         },
         "計上先"},
        {[](ScheduleInput& in) { in.kingaku_text = "-5"; }, "金額"},
        {[](ScheduleInput& in) { in.kingaku_text = "五千"; }, "金額"},
        {[](ScheduleInput& in) { in.rule.day = 32; }, "くり返し"},
        {[](ScheduleInput& in) { in.rule.start = 20260230; }, "開始日"},
        {[](ScheduleInput& in) {
             in.rule.end = ScheduleEnd::on_date;
             in.rule.end_date = 20251231;
         },
         "終了日"},
        {[](ScheduleInput& in) { in.rule.end = ScheduleEnd::after_count; }, "回数"},
    };
    const std::string before = dump_rows(book());
    for (const Case& c : cases) {
        ScheduleInput in = rent();
        c.edit(in);
        try {
            change_schedule(store(), id, in);
            ADD_FAILURE() << "not refused: " << c.caption;
        } catch (const ActionRefused& e) {
            EXPECT_EQ(e.caption, c.caption) << e.message;
            EXPECT_FALSE(e.message.empty());
        }
    }
    EXPECT_EQ(dump_rows(book()), before);
}

TEST_F(ScheduleOps, DeletedTargetsPauseTheirSchedulesAndUndoBringsThemBack) {
    UndoHistory history(store());
    create_schedule(store(), rent(), 20260101);
    create_schedule(store(), savings(), 20261201);
    ScheduleInput lunch = rent();
    lunch.target_id = 12;
    create_schedule(store(), lunch, 20260101);
    const std::vector<std::string> made = schedule_rows();
    delete_asset(store(), 2);
    merge_subcategory(store(), 12, 11);
    delete_category(store(), 20);
    const std::vector<ScheduleRow> rows = read_schedule_rows(store());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].schedule.State, rcdSchedule::target_gone);
    EXPECT_FALSE(rows[0].schedule.HimokuId);
    EXPECT_EQ(rows[1].schedule.State, rcdSchedule::target_gone);
    EXPECT_FALSE(rows[1].schedule.IdouSisanId);
    EXPECT_EQ(rows[2].schedule.State, rcdSchedule::running);
    EXPECT_EQ(rows[2].schedule.HimokuId, 11);
    // Only the moved one still falls due.
    for (const DueOccurrence& d : read_due_list(store(), 20260131)) EXPECT_EQ(d.schedule.Id, 3);
    // A change that names rows in the book lifts the pause.
    ScheduleInput moved = rent();
    moved.target_id = 11;
    change_schedule(store(), 1, moved);
    EXPECT_EQ(read_schedule_rows(store()).at(0).schedule.State, rcdSchedule::running);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(schedule_rows(), made);
}

TEST(ScheduleBook, WithoutSchedulesTheOperationsLeaveTheBookAsItWas) {
    StoreOnBook s{kCategoryRows};
    delete_asset(*s.store, 2);
    merge_subcategory(*s.store, 12, 11);
    delete_category(*s.store, 20);
    EXPECT_THAT(read_due_list(*s.store, 20261218), IsEmpty());
    EXPECT_EQ(s.book.count("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Schedule%'"), 0);
}

struct KillPoint {
    const char* name;
    const char* trigger;  // none: killed after the commit
    bool written;
};

void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

class ScheduleWriteKilled : public ::testing::TestWithParam<KillPoint> {};

TEST_P(ScheduleWriteKilled, LeavesTheBookAsBeforeOrAsAfterAndNeverTwice) {
    StoreOnBook s{kCategoryRows};
    create_schedule(*s.store, rent(), 20260101);
    const std::vector<DueWrite> rows = as_written(read_due_list(*s.store, 20260305));
    s.store.reset();  // the child opens the book
    if (*GetParam().trigger != '\0') s.book.exec(GetParam().trigger);
    const int64_t before = s.book.count("SELECT count(*) FROM Items");
    const std::string book_path = s.book.db_path();
    ASSERT_TRUE(run_in_killed_child([&] {
        FakeStoreUi ui;
        TallendoSQL store(ui, book_path);
        write_due(store, rows);
    }));
    s.book.exec("DROP TRIGGER IF EXISTS k");
    FakeStoreUi ui;
    TallendoSQL reopened(ui, book_path);
    const int64_t written = GetParam().written ? 2 : 0;
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), before + written);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM ScheduleDone"), written);
    EXPECT_EQ(due_dates(reopened, 20260305).size(), static_cast<size_t>(2 - written));
    if (GetParam().written) {
        EXPECT_THROW(write_due(reopened, rows), ActionRefused);
    }
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), before + written);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ScheduleWriteKilled,
    ::testing::Values(
        KillPoint{"AfterTheFirstEntry",
                  "CREATE TRIGGER k AFTER INSERT ON Items BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheOccurrenceWasKept",
                  "CREATE TRIGGER k AFTER INSERT ON ScheduleDone BEGIN SELECT kill_now(); END;",
                  false},
        KillPoint{"AfterTheCommit", "", true}),
    case_name);

}  // namespace
