// A card's bills against a real book: the periods for the closing days a
// household meets, the amounts against plain SQL, paid or not read from the
// book (a payment written, typed by hand, edited, undone, deleted), a cycle
// set on years of history and changed after payments, the due list's rows,
// the asset deletion's step and a kill during a payment's write.
#include "book/card_bills.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "book/asset_ops.h"
#include "book/entry_write.h"
#include "book/import/import_session.h"
#include "book/undo_history.h"
#include "himoku_book.h"
#include "kill_now.h"
#include "text/entry_date.h"

namespace {

using ::testing::IsEmpty;

// Checks how a card's entries are gathered into bills, when each bill falls due and whether the
// book shows it as paid. Fixed rows go into a book, a cycle and a paying account are set on the
// card, and the bills are then read back, newest first, and compared with separately written SQL.
// Later tests write payments, change the cycle, delete assets, import a bank statement and kill a
// process during a write. Dates are integers such as 20261215, so days are stepped with add_days
// and not with + 1.
struct PeriodCase {
    const char* name;
    CardCycleRule rule;
    BookMonth closing;
    int64_t first, last, payment_day;
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.name;
}

class BillPeriods : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(BillPeriods, CloseAndFallDueOnTheirDays) {
    const PeriodCase& c = GetParam();
    const BillPeriod p = bill_period(c.rule, c.closing);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.payment_day, c.payment_day);
    // Every day of the period, and none beside it, belongs to it.
    for (int64_t d = p.first; d <= p.last; d = add_days(d, 1)) {
        EXPECT_EQ(closing_month_of(c.rule, d), c.closing) << d;
    }
    // The loop visits only the days bill_period returned, so by itself it would also pass for a
    // period cut too short. These two lines pin the edges: in the first case Nov 15 and Dec 16
    // must belong to other closing months.
    EXPECT_NE(closing_month_of(c.rule, add_days(p.first, -1)), c.closing);
    EXPECT_NE(closing_month_of(c.rule, add_days(p.last, 1)), c.closing);
}

CardCycleRule cycle(int64_t closing, int64_t payment, int64_t months,
                    HolidayShift shift = HolidayShift::after) {
    return {closing, payment, months, shift};
}

// A day past the month's end is drawn back to its last day, for closing and payment alike, before
// the holiday shift is applied. The bill for January 2027 paid on the 31st of next month would
// fall on Feb 31; that becomes Feb 28, a Sunday, and so Mar 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillPeriods,
    ::testing::Values(
        // 2027-01-10 is a Sunday and the 11th 成人の日.
        PeriodCase{"the 15th, paid the 10th of next month, over the year's end",
                   cycle(15, 10, 1),
                   {2026, 12},
                   20261116,
                   20261215,
                   20270112},
        PeriodCase{"the 5th, paid the 27th of the month after",
                   cycle(5, 27, 2),
                   {2027, 1},
                   20261206,
                   20270105,
                   20270329},
        PeriodCase{"the 20th, paid the 10th, moved back before a weekend",
                   cycle(20, 10, 1, HolidayShift::before),
                   {2026, 12},
                   20261121,
                   20261220,
                   20270108},
        PeriodCase{"the 30th in February closes at its end",
                   cycle(30, 27, 1),
                   {2027, 2},
                   20270131,
                   20270228,
                   20270329},
        PeriodCase{
            "the 30th after February", cycle(30, 27, 1), {2027, 3}, 20270301, 20270330, 20270427},
        PeriodCase{"month-end in a leap year",
                   cycle(31, 10, 1, HolidayShift::none),
                   {2028, 2},
                   20280201,
                   20280229,
                   20280310},
        PeriodCase{"month-end, paid the 31st of next month",
                   cycle(31, 31, 1),
                   {2027, 1},
                   20270101,
                   20270131,
                   20270301}));

// 銀行 (1) pays カード (2) with closing day 15 and payment the 10th of next
// month; 財布 (3). 外食 (11) and 給料 (31) as in the category rows.
const char* const kCardRows =
    "INSERT INTO Himoku VALUES (10, 1, '食費', 10, 1, 3, 0), (11, 1, '外食', 10, 0, 3, 1),"
    " (30, 2, '給与', 30, 1, 5, 0), (31, 2, '給料', 30, 0, 5, 1);"
    "INSERT INTO Sisan VALUES (1, '銀行', 500000, 0), (2, 'Aカード', 0, 0), (3, '財布', 0, 0);"
    "INSERT INTO Items VALUES"
    " (1, '2026/10/20', 2026, 10, 20, 2, 1, 11, NULL, -1, 3000, ''),"
    " (2, '2026/11/15', 2026, 11, 15, 2, 1, 11, NULL, -1, 2000, ''),"
    " (3, '2026/11/16', 2026, 11, 16, 2, 1, 11, NULL, -1, 5000, ''),"
    " (4, '2026/12/1', 2026, 12, 1, 2, 2, 31, NULL, -1, 1000, '返品'),"
    " (5, '2026/12/10', 2026, 12, 10, 2, 3, NULL, 3, 6, 500, ''),"
    " (6, '2026/12/10', 2026, 12, 10, 3, 4, NULL, 2, 5, 500, ''),"
    " (7, '2026/12/16', 2026, 12, 16, 2, 1, 11, NULL, -1, 700, ''),"
    " (8, '2026/12/10', 2026, 12, 10, 1, 3, NULL, 2, 9, 5000, ''),"
    " (9, '2026/12/10', 2026, 12, 10, 2, 4, NULL, 1, 8, 5000, '');";

// Three days after the Dec 15 closing and before the Jan 12 payment day, so the fixed rows give
// one paid bill, one closed but unpaid, and one still open.
constexpr int64_t kToday = 20261218;

// Each asset's balance from its opening amount and its entries.
std::string balances_sql() {
    // Kinds 2 and 4 add to an asset, the others take from it. The statement has to come after the
    // rows it counts. For kCardRows it leaves 銀行 at 500,000 - 5,000 = 495,000, the card at -5,200
    // and 財布 at 500.
    return "UPDATE Sisan SET Zankin = SyokiKingaku + coalesce((SELECT sum(CASE WHEN SyubetuNo"
           " IN (2, 4) THEN Kingaku ELSE -Kingaku END) FROM Items WHERE SisanNo = Sisan.Id), 0);";
}

class CardBillsTest : public HimokuBookTest {
  protected:
    // The cycle is dated Nov 1, 2026, ahead of the payment on Dec 10; a date after that payment
    // would turn its bill into one listed for information only. The 1 after the rule is 銀行, the
    // account that pays.
    void SetUp() override {
        open(std::string(kCardRows) + balances_sql());
        set_card_cycle(store(), 2, {cycle(15, 10, 1), 1}, 20261101);
    }

    std::vector<CardBill> bills() { return read_card_bills(store(), 2, kToday).bills; }

    // The bill's amount by plain SQL over its dates.
    int64_t sql_amount(const CardBill& b) const {
        // A refund (kind 2) is taken off, a transfer into the card (kind 4) counts as nothing
        // because it pays a bill, and the rest is added. Nen, Tuki and Hi are joined into the same
        // yyyymmdd number as the bill's dates, and BETWEEN takes in both end days.
        return book().count(
            "SELECT coalesce(sum(CASE SyubetuNo WHEN 2 THEN -Kingaku WHEN 4 THEN 0 ELSE Kingaku"
            " END), 0) FROM Items WHERE SisanNo = 2 AND Nen * 10000 + Tuki * 100 + Hi BETWEEN " +
            std::to_string(b.first) + " AND " + std::to_string(b.last));
    }
};

TEST_F(CardBillsTest, AmountsAgreeWithPlainSqlAndPaymentsAreReadFromTheBook) {
    const std::vector<CardBill> b = bills();
    ASSERT_EQ(b.size(), 3u);
    // Newest first: the open period, the closed one unpaid, the one paid.
    EXPECT_EQ(b[0].state, BillState::planned);
    EXPECT_EQ(b[0].amount, 700);
    EXPECT_EQ(b[1].state, BillState::unpaid);
    EXPECT_EQ(b[1].amount, 5000 - 1000 + 500);  // the refund taken off, the transfer out counted
    EXPECT_EQ(b[1].entries, 3);
    EXPECT_EQ(b[1].payment_day, 20270112);
    // This bill covers Oct 16 to Nov 15 and adds up 3,000 + 2,000. The transfer that pays it is
    // dated Dec 10, inside the next bill's period, yet it is set against the bill due that day and
    // not against the one whose dates hold it.
    EXPECT_EQ(b[2].state, BillState::paid);
    EXPECT_EQ(b[2].paid, 5000);
    for (const CardBill& bill : b) EXPECT_EQ(bill.amount, sql_amount(bill)) << bill.last;
    EXPECT_EQ(bill_period_text(b[1], kToday), "11月16日〜12月15日");
    EXPECT_EQ(bill_period_text(b[0], kToday), "12月16日〜2027年1月15日");
}

TEST_F(CardBillsTest, ABillsEntriesAreThoseItAddsUpWithTheirLabels) {
    const std::vector<CardBill> b = bills();
    std::vector<std::string> listed;
    int64_t sum = 0;
    for (const BillEntry& e : read_bill_entries(store(), 2, b[1])) {
        listed.push_back(e.entry.Hizuke + " " + e.label);
        // Kingaku is stored without a sign and SyubetuNo gives the direction, so the refund has to
        // be turned negative here: 5,000 - 1,000 + 500 = 4,500.
        sum += e.entry.SyubetuNo == kind_syuunyuu ? -e.entry.Kingaku : e.entry.Kingaku;
    }
    // The payment from 銀行 on Dec 10 is not part of the bill.
    EXPECT_THAT(listed, ::testing::ElementsAre("2026/11/16 食費/外食", "2026/12/1 給与/給料",
                                               "2026/12/10 財布 への出金"));
    EXPECT_EQ(static_cast<int64_t>(listed.size()), b[1].entries);
    EXPECT_EQ(sum, b[1].amount);
}

// The bills are filled by hand, without a book. The difference is the paid sum less the amount, so
// 4,000 against 4,500 reads -500, and info_only adds its suffix after whatever text the state
// gave.
TEST(CardBillTexts, StateAndPaymentDay) {
    struct Case {
        BillState state;
        int64_t amount, paid;
        bool info_only;
        const char* text;
    };
    const Case cases[] = {
        {BillState::paid, 4500, 4500, false, "支払済み"},
        {BillState::unpaid, 4500, 0, false, "未払い"},
        {BillState::planned, 700, 0, false, "予定"},
        {BillState::differs, 4500, 4000, false, "差額あり（-500）"},
        {BillState::differs, 4500, 6000, false, "差額あり（+1,500）"},
        {BillState::unpaid, 3000, 0, true, "未払い（参考）"},
        {BillState::differs, 3000, 2000, true, "差額あり（-1,000）（参考）"},
    };
    for (const Case& c : cases) {
        CardBill b;
        b.state = c.state;
        b.amount = c.amount;
        b.paid = c.paid;
        b.info_only = c.info_only;
        EXPECT_EQ(bill_state_text(b), c.text);
    }
    CardBill b;
    b.payment_day = 20270112;
    EXPECT_EQ(bill_payment_day_text(b, 20270105), "1月12日");
    EXPECT_EQ(bill_payment_day_text(b, kToday), "2027年1月12日");
}

TEST_F(CardBillsTest, APaymentWrittenEditedUndoneAndDeleted) {
    UndoHistory history(store());
    const std::vector<DueCardBill> due = read_due_card_bills(store(), kToday, 20270115);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].note, "Aカード 1月12日支払い（11月16日〜12月15日分）");
    // The last argument is the day the list reaches to: with Jan 11 the bill due on Jan 12 is not
    // in it yet, with Jan 15 it is.
    EXPECT_THAT(read_due_card_bills(store(), kToday, 20270111), IsEmpty());
    write_card_payment(store(), {2, due[0].bill.last, 20270112, "4500", due[0].note}, kToday);
    EXPECT_THAT(violations(), IsEmpty());
    EXPECT_EQ(bills()[1].state, BillState::paid);
    EXPECT_THAT(read_due_card_bills(store(), kToday, 20270115), IsEmpty());
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kCardPaymentLabel);
    // Edited to another amount, the bill differs by it.
    const int64_t id = book().count("SELECT max(Id) FROM Items WHERE SisanNo = 1");
    book().exec("UPDATE Items SET Kingaku = 4000 WHERE Id IN (" + std::to_string(id) + ", " +
                std::to_string(id + 1) + ")");
    EXPECT_EQ(bills()[1].state, BillState::differs);
    EXPECT_EQ(bills()[1].difference(), -500);
    book().exec("UPDATE Items SET Kingaku = 4500 WHERE Id IN (" + std::to_string(id) + ", " +
                std::to_string(id + 1) + ")");
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(bills()[1].state, BillState::unpaid);
    // The redo has to bring both rows back under their old Ids, since the deletion below names the
    // same id and id + 1.
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(bills()[1].state, BillState::paid);
    // Deleted, the bill is unpaid again.
    book().exec("DELETE FROM Items WHERE Id IN (" + std::to_string(id) + ", " +
                std::to_string(id + 1) + ")");
    EXPECT_EQ(bills()[1].state, BillState::unpaid);
}

TEST_F(CardBillsTest, APaymentTypedByHandCounts) {
    // Typed in the entry form four days before the payment day.
    EntryWrite w;
    w.call = EntryWrite::Call::insert;
    w.kind = kind_idou_sisyutu;
    // Only the withdrawal side is given, with Id 0 and pair Id -1 because neither row exists yet.
    // The entry names no bill, so the bill can turn to paid only through the transfer's accounts,
    // date and amount: 4,500 on Jan 8 against a bill due on Jan 12.
    w.item = {0, "2027/1/8", 2027, 1, 8, 1, kind_idou_sisyutu, {}, 2, -1, 4500, ""};
    write_entry(store(), w);
    const std::vector<CardBill> b = bills();
    EXPECT_EQ(b[1].state, BillState::paid);
    EXPECT_EQ(b[1].paid, 4500);
}

TEST_F(CardBillsTest, ACycleSetOnHistoryListsOldBillsForInformationOnly) {
    set_card_cycle(store(), 2, {cycle(15, 10, 1), 1}, 20261101);  // unchanged: SetOn kept
    // Setting an equal cycle again keeps the date of the first, so the cycle has to be removed
    // before it can be given a new date.
    remove_card_cycle(store(), 2);
    set_card_cycle(store(), 2, {cycle(15, 10, 1), 1}, kToday);
    const std::vector<CardBill> b = bills();
    EXPECT_TRUE(b[2].info_only);   // paid Dec 10, before the cycle was set
    EXPECT_FALSE(b[1].info_only);  // due Jan 12
    remove_card_cycle(store(), 2);
    set_card_cycle(store(), 2, {cycle(15, 10, 1), 1}, 20270201);
    // December's bill was due before the cycle was set; January's is due after.
    const std::vector<DueCardBill> due = read_due_card_bills(store(), 20270201, 20270301);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].bill.last, 20270115);
}

TEST_F(CardBillsTest, AChangedCycleKeepsThePaidBillsAsTheyWerePaid) {
    UndoHistory history(store());
    // Moving the closing day from the 15th to the 25th leaves a short bill between the old cut and
    // the new, Nov 16 to Nov 25. Were the history cut anew, the bills closing on Oct 25 and Nov 25
    // would come to 3,000 and 7,000, and neither would match the 5,000 paid.
    set_card_cycle(store(), 2, {cycle(25, 27, 1), 1}, kToday);
    const std::vector<CardBill> b = bills();
    // The paid bill as it was; the next period starts the day after it and
    // closes on the new day.
    const auto paid = std::find_if(b.begin(), b.end(), [](const CardBill& x) { return x.kept; });
    ASSERT_NE(paid, b.end());
    EXPECT_EQ(paid->first, 20261016);
    EXPECT_EQ(paid->last, 20261115);
    EXPECT_EQ(paid->amount, 5000);
    EXPECT_EQ(paid->state, BillState::paid);
    // The list runs from newest to oldest, so the element before the paid bill is the period after
    // it. This needs a newer bill to exist.
    const CardBill& next = *(paid - 1);
    EXPECT_EQ(next.first, 20261116);
    EXPECT_EQ(next.last, 20261125);
    EXPECT_EQ(next.amount, 5000);
    EXPECT_EQ(next.amount, sql_amount(next));
    for (const CardBill& x : b) EXPECT_EQ(x.amount, sql_amount(x)) << x.last;
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + kCardCycleLabel);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(bills().size(), 3u);
    EXPECT_EQ(book().count("SELECT count(*) FROM CardBill"), 0);
}

TEST_F(CardBillsTest, AnOlderUnpaidBillStaysListedAfterAChangedCycle) {
    // September's bill (Aug 16 - Sep 15), never paid, older than the paid one.
    book().exec(
        "INSERT INTO Items VALUES (30, '2026/9/1', 2026, 9, 1, 2, 1, 11, NULL, -1, 1200, '');" +
        balances_sql());
    ASSERT_EQ(bills().back().state, BillState::unpaid);
    set_card_cycle(store(), 2, {cycle(25, 27, 1), 1}, kToday);
    const CardBill oldest = bills().back();
    // Under the new closing day the entry of Sep 1 would fall into Aug 26 to Sep 25; the unpaid
    // bill keeps its old dates instead, as the paid one does.
    EXPECT_EQ(oldest.first, 20260816);
    EXPECT_EQ(oldest.last, 20260915);
    EXPECT_EQ(oldest.amount, 1200);
    EXPECT_EQ(oldest.state, BillState::unpaid);
}

TEST_F(CardBillsTest, RefusalsNameTheFieldAndTheAssetDeletionForgetsTheCard) {
    struct Case {
        CardCycleInput input;
        const char* caption;
    };
    const Case cases[] = {{{cycle(0, 10, 1), 1}, "締め日"},
                          {{cycle(15, 32, 1), 1}, "支払日"},
                          {{cycle(15, 10, 3), 1}, "支払日"},
                          {{cycle(15, 10, 1), 2}, "引き落とし口座"},
                          {{cycle(15, 10, 1), std::nullopt}, "引き落とし口座"}};
    const std::string before = dump_rows(book());
    for (const Case& c : cases) {
        try {
            set_card_cycle(store(), 2, c.input, kToday);
            // Reached only if nothing was thrown; without this line an accepted bad cycle would
            // pass here in silence.
            ADD_FAILURE() << "not refused: " << c.caption;
        } catch (const ActionRefused& e) {
            EXPECT_EQ(e.caption, c.caption) << e.message;
        }
    }
    EXPECT_EQ(dump_rows(book()), before);
    UndoHistory history(store());
    // Deleting the paying account keeps the card's cycle but empties its account, and the January
    // payment leaves the due list although Jan 31 is past its day. Deleting the card then removes
    // the cycle row itself.
    delete_asset(store(), 1);
    const CardBills after = read_card_bills(store(), 2, kToday);
    ASSERT_TRUE(after.cycle);
    EXPECT_EQ(after.cycle->State, rcdCardCycle::bank_gone);
    EXPECT_FALSE(after.cycle->BankSisanId);
    EXPECT_THAT(read_due_card_bills(store(), kToday, 20270131), IsEmpty());
    delete_asset(store(), 2);
    EXPECT_EQ(book().count("SELECT count(*) FROM CardCycle"), 0);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(book()), before);
}

// A bank statement's withdrawals against two cards paid from 銀行: Aカード's
// December bill of 4,500 due on Jan 12 (unpaid) and its November bill of
// 5,000 paid on Dec 10; Bカード (4), closing on the 20th and paid on the 15th,
// with a December bill of 4,500 due on Jan 15.
struct MatchCase {
    const char* name;
    const char* rows;                   // 日付,摘要,お引出し,お預入れ
    std::vector<std::string> expected;  // per row: "A", "B", "A paid" or "-"
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class ImportMatching : public ::testing::TestWithParam<MatchCase> {};

// Reduces a preview row to the short words of MatchCase. A payment already in the book comes as a
// duplicate left unticked. The word "unticked" is in no expected list, so a card payment that is
// left unticked without being a duplicate fails the case with its reason visible.
std::string match_of(const csv_import::PreviewRow& r) {
    if (r.source != csv_import::BookingSource::card_payment) return "-";
    const std::string card = r.booking.id == 2 ? "A" : "B";
    if (r.state == csv_import::RowState::duplicate && !r.ticked) return card + " paid";
    return r.ticked ? card : card + " unticked";
}

TEST_P(ImportMatching, BooksTheBillsPaymentsAsTransfersToTheCard) {
    StoreOnBook s{std::string(kCardRows) +
                  "INSERT INTO Sisan VALUES (4, 'Bカード', 0, -4500);"
                  "INSERT INTO Items VALUES (20, '2026/12/1', 2026, 12, 1, 4, 1, 11, NULL, -1,"
                  " 4500, '');" +
                  balances_sql()};
    set_card_cycle(*s.store, 2, {cycle(15, 10, 1), 1}, 20261101);
    set_card_cycle(*s.store, 4, {cycle(20, 15, 1), 1}, 20261101);
    const auto path = s.book.dir() / "bank.csv";
    // The stream is a temporary, closed at the end of this statement, so the whole file is written
    // before it is read below.
    std::ofstream(path) << "日付,摘要,お引出し,お預入れ\n" << GetParam().rows;
    csv_import::ImportSession session(*s.store, csv_import::read_statement_file(path), 1,
                                      s.book.dir());
    std::vector<std::string> got;
    for (const csv_import::PreviewRow& r : session.rows()) got.push_back(match_of(r));
    EXPECT_EQ(got, GetParam().expected);
    // Imported, a matched row is the transfer that pays the bill.
    session.import_ticked();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != "A" && got[i] != "B") continue;
        const std::vector<CardBill> bills =
            read_card_bills(*s.store, got[i] == "A" ? 2 : 4, 20270120).bills;
        EXPECT_EQ(bills.at(got[i] == "A" ? 1 : 0).state, BillState::paid) << got[i];
    }
    SQLite::Database db(s.book.db_path());
    EXPECT_THAT(book_invariants::transfer_pair_violations(db), IsEmpty());
}

// The amount has to agree to the yen and the date has to lie near the payment day: Jan 6, six days
// before Jan 12, is too far. Where both cards fit, the smaller distance wins: Jan 14 is two days
// from Jan 12 but one from Jan 15, hence B.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportMatching,
    ::testing::Values(MatchCase{"NotYetWritten", "2027/1/12,ｶｰﾄﾞ A,4500,\n", {"A"}},
                      MatchCase{"AlreadyWritten", "2026/12/10,ｶｰﾄﾞ A,5000,\n", {"A paid"}},
                      MatchCase{"OffByOneYen", "2027/1/12,ｶｰﾄﾞ A,4501,\n", {"-"}},
                      MatchCase{"SixDaysAway", "2027/1/6,ｶｰﾄﾞ A,4500,\n", {"-"}},
                      MatchCase{"TwoBillsTheNearerWins", "2027/1/14,ｶｰﾄﾞ,4500,\n", {"B"}},
                      MatchCase{"TwoBillsEachTakesItsOwn",
                                "2027/1/12,ｶｰﾄﾞ,4500,\n2027/1/15,ｶｰﾄﾞ,4500,\n",
                                {"A", "B"}},
                      MatchCase{"ADepositIsNoPayment", "2027/1/12,ｶｰﾄﾞ A,,4500\n", {"-"}}),
    case_name);

class CardPaymentKilled : public ::testing::TestWithParam<bool> {};

TEST_P(CardPaymentKilled, LeavesTheBookAsBeforeOrAsAfter) {
    StoreOnBook s{std::string(kCardRows) + balances_sql()};
    set_card_cycle(*s.store, 2, {cycle(15, 10, 1), 1}, 20261101);
    // Dropped before the child runs, which opens a store of its own on the same file; an SQLite
    // connection must not be carried into a forked process.
    s.store.reset();
    const bool committed = GetParam();
    if (!committed) {
        // Cuts the write after its CardBill row goes in and before the commit. This depends on
        // write_card_payment inserting into that table; if it did not, the child would finish the
        // write and this case would find the bill paid.
        s.book.exec("CREATE TRIGGER k AFTER INSERT ON CardBill BEGIN SELECT kill_now(); END;");
    }
    const std::string before = dump_rows(s.book);
    const std::string path = s.book.db_path();
    ASSERT_TRUE(run_in_killed_child([&] {
        FakeStoreUi ui;
        TallendoSQL store(ui, path);
        write_card_payment(store, {2, 20261215, 20270112, "4500", "支払い"}, kToday);
    }));
    s.book.exec("DROP TRIGGER IF EXISTS k");
    FakeStoreUi ui;
    TallendoSQL reopened(ui, path);
    const std::vector<CardBill> b = read_card_bills(reopened, 2, kToday).bills;
    EXPECT_EQ(b[1].state, committed ? BillState::paid : BillState::unpaid);
    if (!committed) {
        EXPECT_EQ(dump_rows(s.book), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, CardPaymentKilled, ::testing::Values(false, true));

}  // namespace
