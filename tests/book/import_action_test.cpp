// The import against real books: what one action writes (entries, transfer
// pairs, last-used values, balances), a kill between its steps, another
// program's lock, targets removed meanwhile, and the remembered choices
// beside the book, read back on the next import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "book/import/import_session.h"
#include "book_invariants.h"
#include "book_rows.h"
#include "import_support.h"
#include "kill_now.h"
#include "store/store_caches.h"
#include "store_test_book.h"
#include "test_files.h"

namespace {

using namespace csv_import;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The book's own folder is passed as the place for the remembered choices, so a second session on
// the same `s` reads what the first one saved, while each new StoreOnBook starts without them.
ImportSession session_on(StoreOnBook& s, const std::string& fixture, int64_t sisan) {
    return ImportSession(*s.store, read_statement_file(import_fixture(fixture)), sisan,
                         s.book.dir());
}

// Reads through a connection of its own, so it sees what was committed to the file and not what
// the store merely holds in memory. An empty result means that all three rules hold.
std::vector<std::string> violations(const TempBook& book) {
    SQLite::Database db = book.open();
    std::vector<std::string> out = book_invariants::balance_violations(db);
    for (const auto& v : book_invariants::transfer_pair_violations(db)) out.push_back(v);
    for (const auto& v : book_invariants::entry_subcategory_violations(db)) out.push_back(v);
    return out;
}

// Finds the first row whose note is exactly `note`, so a test names a row by its text and does not
// depend on its position in the statement.
size_t row_with_note(const ImportSession& session, const std::string& note) {
    for (size_t i = 0; i < session.rows().size(); ++i) {
        if (session.rows()[i].bikou == note) return i;
    }
    // A function that returns a value cannot use a fatal assertion. The failure is recorded and
    // the caller goes on with row 0, so the messages after this one may be mere consequences.
    ADD_FAILURE() << "no row " << note;
    return 0;
}

// The bank statement into 銀行 (6): the cash withdrawal as a transfer to
// 財布 (1), the card payment as a transfer to カード (7), the salary to 給料
// (21), the supermarket to 昼食 (12); the rest on the defaults.
ImportResult import_bank_statement(StoreOnBook& s) {
    // The session lives only inside this function. A later session on the same book can therefore
    // know these bookings only from what was stored, not from memory.
    ImportSession session = session_on(s, "bank_statement_sjis.csv", 6);
    EXPECT_EQ(session.problem(), std::nullopt);
    EXPECT_EQ(session.ticked_count(), 6u);
    const size_t atm = row_with_note(session, "ＡＴＭ　引出し");
    const size_t card = row_with_note(session, "カード代金");
    const size_t salary = row_with_note(session, "給与　タレンド商事");
    const size_t shop = row_with_note(session, "ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ");
    // The return value is the number of rows that took the booking: 1 here, because no other row
    // carries the same note.
    EXPECT_EQ(session.set_booking_for_note(atm, Booking::transfer(1)), 1u);
    EXPECT_EQ(session.set_booking_for_note(card, Booking::transfer(7)), 1u);
    EXPECT_TRUE(session.set_booking(salary, Booking::subcategory(21)));
    // An income subcategory for an expense, a transfer to the asset itself.
    EXPECT_FALSE(session.set_booking(shop, Booking::subcategory(21)));
    EXPECT_FALSE(session.set_booking(shop, Booking::transfer(6)));
    EXPECT_FALSE(session.set_booking(shop, Booking::subcategory(11)));  // a category
    // The one fitting choice comes after the three refused ones, so the entry written for this
    // row, 101 on subcategory 12, also shows that a refusal does not block the row.
    EXPECT_TRUE(session.set_booking(shop, Booking::subcategory(12)));
    return session.import_ticked();
}

TEST(ImportAction, WritesEveryTickedRowWithPairsLastUsedValuesAndBalances) {
    StoreOnBook s;
    const ImportResult result = import_bank_statement(s);
    // Counts statement rows, not entries: the six rows become eight entries, 101 to 108, because
    // each of the two transfers is written as a pair.
    EXPECT_EQ(result.written, 6u);
    EXPECT_EQ(result.summary(), "6 件を取り込みました。");
    const BookRows rows(s.book);
    // In a pair each side names the other: 102 lies on asset 6 with 1 as its counterpart and 103
    // as its partner, 103 lies on asset 1 with 6 and 102. Both sides carry the same amount and
    // note, and neither has a subcategory.
    EXPECT_THAT(rows.rows("Items"),
                ElementsAre("100 '2021/7/1' 2021 7 1 6 2 21 NULL -1 200000 ''",
                            "101 '2024/1/5' 2024 1 5 6 1 12 NULL -1 3200 'ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ'",
                            "102 '2024/1/10' 2024 1 10 6 3 NULL 1 103 20000 'ＡＴＭ　引出し'",
                            "103 '2024/1/10' 2024 1 10 1 4 NULL 6 102 20000 'ＡＴＭ　引出し'",
                            "104 '2024/1/25' 2024 1 25 6 2 21 NULL -1 250000 '給与　タレンド商事'",
                            "105 '2024/1/27' 2024 1 27 6 3 NULL 7 106 45210 'カード代金'",
                            "106 '2024/1/27' 2024 1 27 7 4 NULL 6 105 45210 'カード代金'",
                            "107 '2024/1/28' 2024 1 28 6 1 2 NULL -1 5500 '髙橋電気①'",
                            "108 '2024/1/31' 2024 1 31 6 2 4 NULL -1 3 '利息'"));
    // One row for each subcategory used, with the date packed into a number: 2024/1/28 becomes
    // 20240128. The transfers have no subcategory and so leave nothing here.
    EXPECT_THAT(
        rows.rows("LastItems"),
        ElementsAre("2 20240128 5500 '髙橋電気①'", "4 20240131 3 '利息'",
                    "12 20240105 3200 'ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ'", "21 20240125 250000 '給与　タレンド商事'"));
    // The 200000 is entry 100, which was in the book before the import. The total comes to 426093,
    // so a balance built from the imported rows alone would fail here.
    EXPECT_EQ(rows.zankin(6), 50000 + 200000 + 250000 + 3 - 3200 - 20000 - 45210 - 5500);
    EXPECT_EQ(rows.zankin(1), 10000 + 20000);
    EXPECT_EQ(rows.zankin(7), 45210);
    EXPECT_THAT(violations(s.book), IsEmpty());
    // The store's highest entry Id has to count both halves of a pair. Six rows after entry 100
    // end at 108, not at 106.
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 108);
    // The listed entries are read again, with the new rows.
    s.store->read_from_items(6, "銀行");
    // Entry 100 and the six new ones on asset 6. The other halves of the transfers, 103 and 106,
    // belong to assets 1 and 7 and must not be listed.
    EXPECT_EQ(StoreCaches(*s.store).ItemsTblValues.size(), 7u);
}

TEST(ImportAction, TheSameStatementAgainIsAllDuplicatesBookedAsRemembered) {
    StoreOnBook s;
    import_bank_statement(s);
    ImportSession again = session_on(s, "bank_statement_sjis.csv", 6);
    EXPECT_TRUE(again.format_remembered());
    // Duplicates start unticked, so importing the same file twice by mistake adds nothing unless
    // the user ticks a row.
    EXPECT_EQ(again.ticked_count(), 0u);
    for (const PreviewRow& row : again.rows()) {
        EXPECT_EQ(row.state, RowState::duplicate) << describe(row);
        EXPECT_EQ(row.reason, "同じ日付・金額・摘要の記録が家計簿にあります。");
    }
    const PreviewRow& atm = again.rows()[row_with_note(again, "ＡＴＭ　引出し")];
    EXPECT_EQ(atm.booking, Booking::transfer(1));
    EXPECT_EQ(atm.source, BookingSource::remembered);
    EXPECT_EQ(again.rows()[row_with_note(again, "ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ")].booking, Booking::subcategory(12));
    // This row was left on the default in the first import. It must not come back as a remembered
    // choice, so its source is still the default of its kind, although the booking itself is the
    // same.
    const PreviewRow& other = again.rows()[row_with_note(again, "髙橋電気①")];
    EXPECT_EQ(other.booking, Booking::subcategory(sonota_sisyutu_koumoku));
    EXPECT_EQ(other.source, BookingSource::default_of_kind);

    // The dump is taken before an import with nothing ticked, which must leave the entries,
    // balances and last-used values exactly as they are.
    const std::string before = dump_rows(s.book);
    ImportResult none = again.import_ticked();
    EXPECT_EQ(none.summary(),
              "0 件を取り込みました。\n6 行は取り込みませんでした（重複と思われる行 6）。");
    EXPECT_EQ(dump_rows(s.book), before);
    // The user may tick a duplicate; it is written once, not twice.
    EXPECT_TRUE(again.set_ticked(row_with_note(again, "利息"), true));
    EXPECT_EQ(again.import_ticked().written, 1u);
    // Once written, a row no longer counts as ticked, so a second call on the same session finds
    // nothing to write. Together with the entry from the first import that makes two, as counted
    // below.
    EXPECT_EQ(again.import_ticked().written, 0u);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items WHERE Bikou = '利息'"), 2);
    EXPECT_THAT(violations(s.book), IsEmpty());
}

TEST(ImportAction, TheRememberedFormatFindsItsColumnsUnderOtherTitleLines) {
    StoreOnBook s;
    const auto first = s.book.dir() / "2024-01.csv";
    const auto second = s.book.dir() / "2024-02.csv";
    std::ofstream(first) << "日付,内容,金額\n2024/1/5,本,500\n2024/1/6,返金,-200\n";
    // The second file has a title line above the header and a number column in front, so the date
    // moves from column 0 to column 1. Remembered column positions alone would read the wrong
    // cells.
    std::ofstream(second) << "2024年2月分\n番号,日付,内容,金額\n1,2024/2/5,本,800\n";
    {
        ImportSession session(*s.store, read_statement_file(first), 1, s.book.dir());
        EXPECT_FALSE(session.format_remembered());
        // The -200 is what makes the guess a signed amount. The second file has no minus, and
        // there the bare guess is a card layout, as the end of this test shows.
        EXPECT_EQ(session.format().layout, AmountLayout::signed_amount);
        // This app writes spending as a positive amount: the user says so.
        ImportFormat f = session.format();
        // With the rule turned round, 500 becomes an expense and -200 an income of 200.
        f.sign_rule = SignRule::plus_is_expense;
        session.set_format(f);
        EXPECT_THAT(describe(session.rows()),
                    ElementsAre("L2 2024/1/5 支出 500 「本」", "L3 2024/1/6 収入 200 「返金」"));
        EXPECT_TRUE(session.set_booking_for_note(0, Booking::subcategory(13)));
        // The import comes last in the block, after the format and the booking are set, and the
        // session ends with the block. The next one starts from what is stored beside the book.
        session.import_ticked();
    }
    ImportSession next(*s.store, read_statement_file(second), 1, s.book.dir());
    EXPECT_TRUE(next.format_remembered());
    // Records and columns are counted from 0: the title line is record 0 and the header record 1.
    // The L3 in the description below is a line of the file, counted from 1.
    EXPECT_EQ(next.format().header_record, 1);
    EXPECT_EQ(next.format().columns.date, 1);
    EXPECT_EQ(next.format().sign_rule, SignRule::plus_is_expense);
    EXPECT_THAT(describe(next.rows()), ElementsAre("L3 2024/2/5 支出 800 「本」"));
    EXPECT_EQ(next.rows()[0].booking, Booking::subcategory(13));
    // Another asset has no remembered choices: the guess again (a column
    // without a minus holds expenses), the default booking.
    next.set_asset(6);
    EXPECT_FALSE(next.format_remembered());
    EXPECT_EQ(next.format().layout, AmountLayout::card);
    // The note 「本」 was booked on 13 for asset 1 only. Remembered bookings belong to one asset, so
    // asset 6 gets the default for the same note.
    EXPECT_EQ(next.rows()[0].booking, Booking::subcategory(sonota_sisyutu_koumoku));
}

// A household service's export: a row it leaves out of its sums starts
// unticked and is told apart in the summary; the columns of the note's
// fallback and of the mark, chosen by the user, are remembered with the others.
TEST(ImportAction, RowsTheFileLeavesOutAndTheirColumnAreRemembered) {
    StoreOnBook s;
    const auto first = s.book.dir() / "2024-01.csv";
    const auto second = s.book.dir() / "2024-02.csv";
    std::ofstream(first) << "集計,日付,種類,摘要内容,金額\n1,2024/1/5,カード,本屋,-500\n"
                            "0,2024/1/6,振込,,-200\n";
    // The same titles in another order, below a title line: 種類 moves from column 2 to 1 and 集計
    // from 0 to 4. Only a search by title finds both again.
    std::ofstream(second) << "2024年2月分\n摘要内容,種類,金額,日付,集計\n"
                             ",利息,3,2024/2/5,0\n本屋,カード,-800,2024/2/6,1\n";
    {
        ImportSession session(*s.store, read_statement_file(first), 1, s.book.dir());
        // Names the guess does not know: the user chooses their roles.
        EXPECT_EQ(session.format().columns.note_fallback, kNoColumn);
        EXPECT_EQ(session.format().columns.counted, kNoColumn);
        ImportFormat f = session.format();
        f.columns.note_fallback = 2;
        f.columns.counted = 0;
        session.set_format(f);
        // The second row has an empty note, so its text 「振込」 comes from the fallback column. The
        // first row has a note of its own and keeps it, ignoring 「カード」.
        EXPECT_THAT(describe(session.rows()),
                    ElementsAre("L2 2024/1/5 支出 500 「本屋」",
                                "L3 2024/1/6 支出 200 「振込」 集計しない: 「集計」が「0」"
                                "です。"));
        EXPECT_EQ(session.ticked_count(), 1u);
        const ImportResult r = session.import_ticked();
        EXPECT_EQ(r.summary(),
                  "1 件を取り込みました。\n1 行は取り込みませんでした（集計しない行 1）。");
        // A row left out of the sums is reported with its reason and is not dropped silently.
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_EQ(r.skipped[0].reason, "集計しない行です。「集計」が「0」です。");
    }
    ImportSession next(*s.store, read_statement_file(second), 1, s.book.dir());
    EXPECT_TRUE(next.format_remembered());
    EXPECT_EQ(next.format().columns.note_fallback, 1);
    EXPECT_EQ(next.format().columns.counted, 4);
    EXPECT_THAT(describe(next.rows()),
                ElementsAre("L3 2024/2/5 収入 3 「利息」 集計しない: 「集計」が「0」です。",
                            "L4 2024/2/6 支出 800 「本屋」"));
    // The user may count it all the same.
    EXPECT_TRUE(next.set_ticked(0, true));
    // Row 0 starts unticked because its 集計 is 0. Ticked by hand, it is written together with the
    // 800, which makes two.
    EXPECT_EQ(next.import_ticked().written, 2u);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items WHERE Bikou = '利息' AND Kingaku = 3"), 1);
    EXPECT_THAT(violations(s.book), IsEmpty());
}

TEST(ImportAction, DefaultsTicksAndNotesAreChangedThroughTheSession) {
    StoreOnBook s;
    const auto path = s.book.dir() / "wallet.csv";
    // Two rows share the note 「昼」, one differs, and the last has an amount that cannot be read.
    // Each of them takes its own way through the ticks and bookings below.
    std::ofstream(path) << "日付,内容,金額\n2024/1/5,昼,-500\n2024/1/6,昼,-600\n"
                           "2024/1/7,夜,-700\n2024/1/8,x,y\n";
    ImportSession session(*s.store, read_statement_file(path), 1, s.book.dir());
    ASSERT_EQ(session.rows().size(), 4u);
    EXPECT_FALSE(session.set_ticked(3, true));  // cannot be read
    EXPECT_TRUE(session.set_ticked(2, false));
    // Four rows less the unreadable one and the one just unticked.
    EXPECT_EQ(session.ticked_count(), 2u);
    // Both 「昼」 rows take the booking, rows 0 and 1, though only row 0 is named.
    EXPECT_EQ(session.set_booking_for_note(0, Booking::subcategory(12)), 2u);
    // A new default reaches only the rows without a booking of their own: row 2 moves to 13, even
    // though it is unticked, while rows 0 and 1 stay on 12.
    EXPECT_TRUE(session.set_default(kind_sisyutu, 13));
    EXPECT_FALSE(session.set_default(kind_sisyutu, 21));  // an income subcategory
    EXPECT_EQ(session.rows()[1].booking, Booking::subcategory(12));
    EXPECT_EQ(session.rows()[2].booking, Booking::subcategory(13));
    // The file is gone before the import: what was previewed is written.
    std::filesystem::remove(path);
    const ImportResult r = session.import_ticked();
    EXPECT_EQ(r.summary(),
              "2 件を取り込みました。\n2 行は取り込みませんでした（読めない行 "
              "1、チェックを外した行 1）。");
    ASSERT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.skipped[0].line, 4u);
    EXPECT_EQ(r.skipped[1].line, 5u);
    EXPECT_EQ(r.skipped[1].reason, "「金額」の「y」は金額として読めません。");
    EXPECT_THAT(int_column(s.book, "SELECT HimokuNo FROM Items WHERE SisanNo = 1 ORDER BY Id"),
                ElementsAre(12, 12));
}

TEST(ImportAction, AHeaderWithoutRowsIsToldAndWritesNothing) {
    StoreOnBook s;
    const auto path = s.book.dir() / "empty.csv";
    std::ofstream(path) << "明細\n日付,摘要,お引出し,お預入れ,残高\n\n";
    ImportSession session(*s.store, read_statement_file(path), 6, s.book.dir());
    // The header is found below the title line, so the problem told is the lack of rows and not an
    // unknown format.
    EXPECT_EQ(session.problem(), "見出しの行のあとにデータの行がありません。");
    EXPECT_THAT(session.rows(), IsEmpty());
    const std::string before = dump_rows(s.book);
    // The import may still be called on a session with a problem. It writes nothing and does not
    // throw.
    EXPECT_EQ(session.import_ticked().written, 0u);
    EXPECT_EQ(dump_rows(s.book), before);
}

// ---------------------------------------------------------------- refusals

TEST(ImportAction, AnotherProgramsLockIsRefusedAndThePreviewKept) {
    StoreOnBook s;
    // Keeps the wait for the lock short, so that the refusal comes soon and the test does not sit
    // out a longer timeout.
    s.store->set_busy_timeout(100);
    ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
    const std::string before = dump_rows(s.book);
    SQLite::Database other = s.book.open();
    // Takes the write lock at once, without writing anything, so any difference in the book
    // afterwards would come from the import.
    other.exec("BEGIN IMMEDIATE");
    try {
        session.import_ticked();
        FAIL() << "the lock went unnoticed";
    } catch (const ActionRefused& e) {
        EXPECT_EQ(e.message, "Tallendo.db は使用中です");
    }
    other.exec("ROLLBACK");
    EXPECT_EQ(dump_rows(s.book), before);
    // The ticks survive the refusal, so the same session can try again without the file being read
    // or the bookings chosen anew.
    EXPECT_EQ(session.ticked_count(), 5u);
    EXPECT_EQ(session.import_ticked().written, 5u);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items WHERE SisanNo = 7"), 5);
    // The 2000 is a refund in the statement and is taken off the spending: 24250 less 2000 leaves
    // 22250 owed.
    EXPECT_EQ(BookRows(s.book).zankin(7), -(4800 + 1650 + 12800 - 2000 + 5000));
    EXPECT_THAT(violations(s.book), IsEmpty());
}

// A new asset or format reads the book again for the duplicates: refused,
// the preview stays as it was, its duplicates still marked and unticked.
TEST(ImportAction, AChangeRefusedByAnotherProgramsLockLeavesThePreviewAsItWas) {
    const struct {
        const char* name;
        std::function<void(ImportSession&)> change;
    } changes[] = {
        {"format",
         [](ImportSession& x) {
             ImportFormat f = x.format();
             f.columns.note = 4;
             x.set_format(f);
         }},
        {"asset", [](ImportSession& x) { x.set_asset(6); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        StoreOnBook s;
        s.store->set_busy_timeout(100);
        // An entry with the same date, amount and note as the second row of the statement, so that
        // the preview has a duplicate whose mark could get lost.
        BookRows(s.book).expense(900, 2024, 1, 7, 7, 2, 1650, "書店 \"青空\"");
        ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
        ASSERT_EQ(session.rows().at(1).state, RowState::duplicate);
        const std::vector<std::string> before = describe(session.rows());
        const ImportFormat format = session.format();
        const std::vector<std::string> names = session.column_names();
        SQLite::Database other = s.book.open();
        // A change of asset or format only reads the book. In rollback-journal mode a lock from
        // BEGIN IMMEDIATE would let that reading through, so the exclusive one is needed to get
        // the refusal.
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_THROW(c.change(session), ActionRefused);
        other.exec("ROLLBACK");
        // The asset, format, column names and rows are checked one by one, because a change that
        // stopped halfway could leave the new asset or format beside the old rows.
        EXPECT_EQ(session.sisan_id(), 7);
        EXPECT_TRUE(session.format() == format);
        EXPECT_EQ(session.column_names(), names);
        EXPECT_EQ(describe(session.rows()), before);
        EXPECT_FALSE(session.rows()[1].ticked);
        // Once the other program is done, the change is made.
        c.change(session);
        // Shows that the change does alter the preview when it goes through. Without this, a
        // change with no effect would pass the comparison above as well.
        EXPECT_NE(describe(session.rows()), before);
    }
}

TEST(ImportAction, TargetsRemovedByAnotherProgramRefuseTheWholeImport) {
    const struct {
        const char* name;
        Booking booking;
        const char* removal;
        const char* reason;
    } cases[] = {
        {"subcategory", Booking::subcategory(12), "DELETE FROM Himoku WHERE Id = 12", "費目"},
        {"transfer_asset", Booking::transfer(1), "DELETE FROM Sisan WHERE Id = 1", "移動先の資産"},
        {"the_asset", Booking::subcategory(12), "DELETE FROM Sisan WHERE Id = 7",
         "取り込み先の資産"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreOnBook s;
        ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
        // The target still exists at this point, so the booking is accepted. Only the removal
        // afterwards makes it invalid, which leaves the check to the import itself.
        ASSERT_TRUE(session.set_booking(0, c.booking));
        s.book.exec(c.removal);
        // Taken after the removal, so the comparison at the end shows the import's own writes and
        // not those of the other program.
        const std::string before = dump_rows(s.book);
        try {
            session.import_ticked();
            FAIL() << "imported onto a removed target";
        } catch (const ActionRefused& e) {
            // Only row 0 was booked on the removed subcategory or transfer asset. The other rows
            // could have been written, yet the whole import is refused and the message says which
            // kind of target is gone.
            EXPECT_THAT(e.message, HasSubstr(c.reason));
            EXPECT_EQ(e.caption, "CSVの取り込み");
        }
        EXPECT_EQ(dump_rows(s.book), before);
    }
}

// ---------------------------------------------------------------- a kill

struct KillPoint {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores. `trigger` is run on the book before the import, and `written` tells whether the
    // rows must be there afterwards.
    const char* name;
    const char* trigger;
    bool written;
};

void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

class ImportKilled : public testing::TestWithParam<KillPoint> {};

TEST_P(ImportKilled, LeavesTheBookAsBeforeOrWithAllTheRows) {
    StoreOnBook s;
    const std::string book_path = s.book.db_path();
    const std::filesystem::path folder = s.book.dir();
    // An SQLite connection must not be carried over a fork, so the parent closes its own before
    // the child is started.
    s.store.reset();  // the child opens the book
    s.book.exec(GetParam().trigger);
    // Taken after the trigger is made and before the child runs, as the state that a kill before
    // the commit has to lead back to.
    const std::string before = dump_rows(s.book);

    ASSERT_TRUE(run_in_killed_child([&] {
        FakeStoreUi ui;
        TallendoSQL store(ui, book_path);
        ImportSession session(
            store, read_statement_file(import_fixture("card_statement_utf8_bom.csv")), 7, folder);
        session.import_ticked();
    }));

    FakeStoreUi ui;
    TallendoSQL reopened(ui, book_path);  // finishes or undoes what the child began
    EXPECT_THAT(violations(s.book), IsEmpty());
    if (GetParam().written) {
        // Entry 100 was there before, and the five rows of the statement follow it without a gap.
        EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"),
                    ElementsAre(100, 101, 102, 103, 104, 105));
        // No row was given a booking, so all five fall on the same default subcategory and leave a
        // single last-used row, not five.
        EXPECT_THAT(int_column(s.book, "SELECT Kingaku FROM LastItems"), ElementsAre(5000));
    } else {
        EXPECT_EQ(dump_rows(s.book), before);
    }
}

// The triggers fire inside the import's own statements. The first kill comes at Id 103, with three
// of the five entries inserted, so a store that committed each entry by itself would leave 101 and
// 102 behind.
INSTANTIATE_TEST_SUITE_P(
    Steps, ImportKilled,
    testing::Values(
        KillPoint{"AfterSomeEntries",
                  "CREATE TRIGGER k AFTER INSERT ON Items WHEN NEW.Id = 103"
                  " BEGIN SELECT kill_now(); END;",
                  false},
        KillPoint{"AfterTheLastUsedValues",
                  "CREATE TRIGGER k AFTER INSERT ON LastItems BEGIN SELECT kill_now(); END;",
                  false},
        KillPoint{"AfterTheBalance",
                  "CREATE TRIGGER k AFTER UPDATE ON Sisan BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheCommit", "", true}),
    [](const testing::TestParamInfo<KillPoint>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- remembered choices

TEST(ImportMemoryFile, ADamagedFileIsSetAsideWithANoticeAndTheImportGoesOn) {
    // Text that is cut off, a value of the wrong type, a key that is not a number and a missing
    // version. The last three are valid JSON, so parsing alone would not catch them.
    const std::vector<std::pair<const char*, std::string>> contents = {
        {"not_json", "{\"version\": 1, \"assets\": {"},
        {"wrong_types", "{\"version\": 1, \"assets\": {\"7\": {\"format\": 3}}}"},
        {"not_an_asset_number", "{\"version\": 1, \"assets\": {\"x\": {}}}"},
        {"no_version", "{\"assets\": {}}"},
    };
    for (const auto& [name, text] : contents) {
        SCOPED_TRACE(name);
        StoreOnBook s;
        const auto file = s.book.dir() / "Tallendo-import.json";
        std::ofstream(file) << text;
        ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
        ASSERT_EQ(session.notices().size(), 1u);
        EXPECT_THAT(session.notices()[0], HasSubstr("Tallendo-import.json が壊れていました"));
        std::string aside;
        // The name continues after the prefix with a part the test does not know, so the file is
        // looked up in the folder listing.
        for (const std::string& n : folder_listing(s.book.dir())) {
            if (n.rfind("Tallendo-import.json.damaged-", 0) == 0) aside = n;
        }
        ASSERT_FALSE(aside.empty());
        EXPECT_THAT(session.notices()[0], HasSubstr(aside));
        // The damaged text is kept byte for byte under the new name, so nothing the user had is
        // lost.
        EXPECT_EQ(file_bytes(s.book.dir() / aside), text);
        EXPECT_EQ(session.import_ticked().written, 5u);
        // The import has written a new file under the usual name, so the choices made from now on
        // are remembered again.
        EXPECT_THAT(file_bytes(file), HasSubstr("\"version\": 1"));
    }
}

TEST(ImportMemoryFile, AnUnreadableFileIsSetAsideAndAFailedSaveIsToldNotFatal) {
    StoreOnBook s;
    // A folder under the file's name cannot be read as a file.
    std::filesystem::create_directory(s.book.dir() / "Tallendo-import.json");
    ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
    ASSERT_EQ(session.notices().size(), 1u);
    EXPECT_THAT(session.notices()[0], HasSubstr("Tallendo-import.json を読み込めませんでした"));
    // The temporary file cannot be made: the import stands, the notice says so.
    std::filesystem::create_directory(s.book.dir() / ".Tallendo-import.json.partial");
    const ImportResult r = session.import_ticked();
    // The entries do not depend on the settings being saved: all five count as written, and the
    // failure is told in a notice instead of an exception.
    EXPECT_EQ(r.written, 5u);
    ASSERT_TRUE(r.notice.has_value());
    EXPECT_EQ(*r.notice,
              "取り込みの設定を Tallendo-import.json に保存できませんでした。"
              "取り込んだ記録はそのまま家計簿にあります。");
    EXPECT_EQ(session.notices().back(), *r.notice);
}

TEST(ImportMemoryFile, ChoicesThatNoLongerFitTheBookAreNotApplied) {
    StoreOnBook s;
    // For asset 7 three of the four choices do not fit: 21 is an income subcategory for an
    // expense, 99 is not taken either, and a transfer to 7 would lead back to the asset itself. In
    // the raw string the \" stays as a JSON escape, so the note contains plain quotes.
    std::ofstream(s.book.dir() / "Tallendo-import.json")
        << R"({"version": 1, "assets": {"7": {"notes": {"expense": {)"
           R"("ネット通販": {"subcategory": 21}, "ガソリンスタンド": {"subcategory": 99},)"
           R"("書店 \"青空\"": {"transfer": 7}, "レストラン ひまわり, 本店": {"subcategory": 13}}}}}})";
    ImportSession session = session_on(s, "card_statement_utf8_bom.csv", 7);
    // A choice that no longer fits is not damage to the file: it is passed over without a notice.
    EXPECT_THAT(session.notices(), IsEmpty());
    std::vector<Booking> bookings;
    for (const PreviewRow& r : session.rows()) bookings.push_back(r.booking);
    const Booking other = Booking::subcategory(sonota_sisyutu_koumoku);
    // Only the choice of 13 is applied. Each misfit falls back to the default by itself and does
    // not spoil the valid one beside it.
    EXPECT_THAT(bookings, ElementsAre(Booking::subcategory(13), other, other, other, other));
}

}  // namespace
