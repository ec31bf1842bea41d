// The book never disagrees with itself: one action is one transaction, other
// programs' locks and rows are lived with, and books that cannot work are
// refused when they are opened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "book_invariants.h"
#include "kill_now.h"
#include "store/book_guard.h"
#include "store/store_caches.h"
#include "store_test_book.h"
#include "test_files.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
namespace fs = std::filesystem;

// A new expense on 財布 as the entry form writes it: the entry, its
// last-used values and the balance of the asset, in one action.
void record_expense(TallendoSQL& store, int64_t kingaku) {
    // The action covers the three writes below as one transaction. If an exception leaves this
    // function before commit(), the destructor of action undoes what was already written.
    TallendoSQL::Action action(store);
    const rcdItems item = entry_edit(1, kind_sisyutu, 12, kingaku, "昼");
    // record_max holds the highest Id in use, so on the standard book, whose last entry is 100,
    // the new entry gets 101.
    const NextIds next{store.record_max[items_tbl_idx] + 1};
    // insert_item returns the assets whose balance the entry affects. Each balance is computed
    // from the rows of Items, so this must follow the insert: 財布 goes from 10000 to 9500 for an
    // expense of 500.
    for (int64_t sisan : store.insert_item(kind_sisyutu, item, next)) {
        store.update_sisan_zankin_from_items(sisan);
    }
    store.insert_lastItem(rcdLastItems{12, 20210709, kingaku, "昼"});
    action.commit();
}

// Uses a connection of its own, so it judges what is committed in the file and not what the store
// holds in memory or in an open transaction.
std::vector<std::string> book_violations(const TempBook& book) {
    SQLite::Database db = book.open();
    return book_invariants::balance_violations(db);
}

// ---------------------------------------------------------------- one action

struct FailurePoint {
    const char* name;
    const char* trap;  // a trigger that fails one step of the action
};

// GoogleTest finds this by argument lookup and prints the name in failure messages; without it the
// parameter would appear as raw bytes.
void PrintTo(const FailurePoint& p, std::ostream* os) {
    *os << p.name;
}

class ActionFailure : public testing::TestWithParam<FailurePoint> {};

// RAISE(ABORT) takes back only the statement that failed and leaves the transaction open. The
// entry written before it would therefore stay if the action did not roll back as a whole.
TEST_P(ActionFailure, AFailedStepLeavesTheWholeActionUnwritten) {
    StoreOnBook s;
    s.book.exec(GetParam().trap);
    // Taken after the trigger is in place, so a difference found later can only come from the
    // action.
    const std::string before = dump_rows(s.book);

    EXPECT_THROW(record_expense(*s.store, 500), StoreFailure);

    EXPECT_EQ(dump_rows(s.book), before);
    // The Id counter lives in memory, outside the transaction. If it stayed at 101 after the
    // failure, the retry below would write Id 102 and leave a gap.
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 100);
    // The store goes on: the same action succeeds once the trap is gone.
    s.book.exec("DROP TRIGGER trap");
    record_expense(*s.store, 500);
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));
    EXPECT_THAT(book_violations(s.book), testing::IsEmpty());
}

// The two traps fail at different depths: the first when only the entry is written, the second
// when the entry and the new balance are both written.
INSTANTIATE_TEST_SUITE_P(
    Steps, ActionFailure,
    testing::Values(FailurePoint{"Balance",
                                 "CREATE TRIGGER trap BEFORE UPDATE ON Sisan"
                                 " BEGIN SELECT RAISE(ABORT, 'injected'); END;"},
                    FailurePoint{"LastUsedValues",
                                 "CREATE TRIGGER trap BEFORE INSERT ON LastItems"
                                 " BEGIN SELECT RAISE(ABORT, 'injected'); END;"}),
    [](const testing::TestParamInfo<FailurePoint>& p) { return std::string(p.param.name); });

struct KillPoint {
    const char* name;
    const char* trigger;
    bool written;  // whether the book must hold the entry afterwards
};

void PrintTo(const KillPoint& p, std::ostream* os) {
    *os << p.name;
}

class ActionKilled : public testing::TestWithParam<KillPoint> {};

// Runs the action in a child process that dies at a chosen step, then opens the book again here.
// No destructor runs in the child, so only what SQLite left on disk can bring the book back to a
// consistent state.
TEST_P(ActionKilled, AKillLeavesTheBookAsBeforeOrAsAfter) {
    StoreOnBook s;
    const std::string book_path = s.book.db_path();
    s.store.reset();  // the child opens the book
    s.book.exec(GetParam().trigger);
    const std::string before = dump_rows(s.book);

    // The child makes its own store because an SQLite connection must not be carried across a
    // fork. The assertion stops the test if the child did not end as planned, since the checks
    // below would then prove nothing.
    ASSERT_TRUE(run_in_killed_child([&] {
        FakeStoreUi ui;
        TallendoSQL store(ui, book_path);
        record_expense(store, 500);
    }));

    // Opening the book again finishes or undoes what the killed one began.
    FakeStoreUi ui;
    TallendoSQL reopened(ui, book_path);
    // The trigger is still in the book, so the code from here on may only read: a write to the
    // table it watches would call kill_now() again.
    EXPECT_THAT(book_violations(s.book), testing::IsEmpty());
    // A kill inside the transaction must leave exactly the old rows, and a kill after the commit
    // must leave the entry and its last-used values. A mixture of the two fails either branch.
    if (GetParam().written) {
        EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));
        EXPECT_THAT(int_column(s.book, "SELECT Kingaku FROM LastItems"), ElementsAre(500));
    } else {
        EXPECT_EQ(dump_rows(s.book), before);
    }
}

// The first three points follow the order of the writes in record_expense: entry, balance,
// last-used values. All three come before the commit, so none of them may leave a trace.
INSTANTIATE_TEST_SUITE_P(
    Steps, ActionKilled,
    testing::Values(
        KillPoint{"AfterTheEntry",
                  "CREATE TRIGGER k AFTER INSERT ON Items BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheBalance",
                  "CREATE TRIGGER k AFTER UPDATE ON Sisan BEGIN SELECT kill_now(); END;", false},
        KillPoint{"AfterTheLastUsedValues",
                  "CREATE TRIGGER k AFTER INSERT ON LastItems BEGIN SELECT kill_now(); END;",
                  false},
        KillPoint{"AfterTheCommit", "", true}),
    [](const testing::TestParamInfo<KillPoint>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------- amounts

TEST(BalanceOverflow, IsRefusedAndTheActionRolledBack) {
    StoreOnBook s;
    // The largest 64-bit amount is 9223372036854775807, so this opening amount leaves room for
    // only 807, less than the income of 1000 entered below.
    s.book.exec(
        "UPDATE Sisan SET SyokiKingaku = 9223372036854775000, Zankin = 9223372036854775000"
        " WHERE Id = 6");
    const std::string before = dump_rows(s.book);

    try {
        // Declared inside the try block, so the action is already rolled back when the handler
        // runs and the book can be compared afterwards.
        TallendoSQL::Action action(*s.store);
        rcdItems income = entry_edit(6, kind_syuunyuu, 21, 1000);
        for (int64_t sisan : s.store->insert_item(kind_syuunyuu, income, NextIds{101})) {
            s.store->update_sisan_zankin_from_items(sisan);
        }
        action.commit();
        FAIL() << "the overflow went unreported";
    } catch (const ActionRefused& e) {
        EXPECT_EQ(e.message, "残金の計算エラー");
        EXPECT_THAT(e.caption, HasSubstr("残金を計算できません"));
    }
    // The income row was inserted before its balance failed, so equal rows show that the insert
    // was undone along with it.
    EXPECT_EQ(dump_rows(s.book), before);
    // The program goes on: a write elsewhere succeeds.
    record_expense(*s.store, 500);
    // The refused action must not leave a transaction open in the store. The new expense is
    // committed and gives 10000 - 500 = 9500.
    EXPECT_THAT(int_column(s.book, "SELECT Zankin FROM Sisan WHERE Id = 1"), ElementsAre(9500));
}

TEST(BalanceOverflow, SumsBeyondTheRangeAreRefusedToo) {
    // Two entries of the largest 64-bit amount, written by another program.
    StoreOnBook s;
    // Each amount fits in 64 bits, but their sum, 18446744073709551614, does not. Wrapped around
    // it would be -2, a balance that looks plausible, so the calculation has to notice the
    // overflow itself.
    s.book.exec(
        "INSERT INTO Items VALUES"
        " (101, '2021/7/1', 2021, 7, 1, 1, 2, 21, NULL, -1, 9223372036854775807, ''),"
        " (102, '2021/7/2', 2021, 7, 2, 1, 2, 21, NULL, -1, 9223372036854775807, '')");
    EXPECT_THROW(s.store->update_sisan_zankin_from_items(1), ActionRefused);
    // The update ran without an Action around it, and the stored balance must still be the old
    // one.
    EXPECT_THAT(int_column(s.book, "SELECT Zankin FROM Sisan WHERE Id = 1"), ElementsAre(10000));
}

// ---------------------------------------------------------------- other connections

TEST(OtherConnections, AReadLockHeldBrieflyIsWaitedFor) {
    StoreOnBook s;
    SQLite::Database reader = s.book.open();
    // A plain BEGIN takes no lock yet. The SELECT that follows takes the read lock, and the open
    // transaction keeps it after the statement is gone. With a rollback journal, such a reader
    // stops a writer from committing.
    reader.exec("BEGIN");
    SQLite::Statement(reader, "SELECT count(*) FROM Items").executeStep();
    // The main thread leaves the reader alone until the join, so the connection is used by one
    // thread at a time.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.exec("COMMIT");
    });
    // The store's own waiting time must be longer than the 300 ms for which the lock is held. The
    // macro also catches an exception, so the join below is reached; destroying a thread that is
    // still joinable would end the program.
    EXPECT_NO_THROW(record_expense(*s.store, 500));
    release.join();
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));
}

struct LockCase {
    const char* name;
    const char* begin;  // how the other program holds the book
};

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class LockHeldTooLong : public testing::TestWithParam<LockCase> {};

TEST_P(LockHeldTooLong, RefusesTheActionKeepsTheBookAndWritesOnceReleased) {
    StoreOnBook s;
    // Shortens the wait to 100 ms so that the refusal comes quickly; the other connection does not
    // let go by itself.
    s.store->set_busy_timeout(100);
    const std::string before = dump_rows(s.book);
    SQLite::Database other = s.book.open();
    other.exec(GetParam().begin);
    // For a plain BEGIN this read is what takes the lock. BEGIN IMMEDIATE already holds the write
    // lock, and the read changes nothing there.
    SQLite::Statement(other, "SELECT count(*) FROM Items").executeStep();

    try {
        record_expense(*s.store, 500);
        FAIL() << "the lock went unnoticed";
    } catch (const ActionRefused& e) {
        EXPECT_EQ(e.message, "Tallendo.db は使用中です");
    }
    // The lock is released only after the refusal. The same store must then be able to write, with
    // Id 101 and not a higher one used up by the refused attempt.
    other.exec("ROLLBACK");
    EXPECT_EQ(dump_rows(s.book), before);
    record_expense(*s.store, 500);
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 101));
}

// The two locks stop the action at different points. A writer keeps it from starting, because an
// Action takes the write lock at once, while a reader lets it run and blocks the commit.
INSTANTIATE_TEST_SUITE_P(Locks, LockHeldTooLong,
                         testing::Values(LockCase{"Reading", "BEGIN"},
                                         LockCase{"Writing", "BEGIN IMMEDIATE"}),
                         [](const testing::TestParamInfo<LockCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(OtherConnections, AnEntryChangedSinceItWasListedIsNotTouched) {
    StoreOnBook s;
    s.store->read_from_items(6, "銀行");
    // A copy, so it keeps the values as they were listed whatever happens to the cache later.
    const rcdItems listed = StoreCaches(*s.store).ItemsTblValues.at(0);
    const std::vector<const char*> changes = {
        "UPDATE Items SET Kingaku = 1 WHERE Id = 100",
        // Deleted, and its Id given to another entry.
        "DELETE FROM Items WHERE Id = 100; INSERT INTO Items VALUES"
        " (100, '2022/1/1', 2022, 1, 1, 1, 1, 12, NULL, -1, 200000, '')",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        // Puts entry 100 back as it was listed before each change, so the changes do not build on
        // one another. The check that follows confirms that an untouched entry passes.
        s.book.exec(
            "DELETE FROM Items; INSERT INTO Items VALUES"
            " (100, '2021/7/1', 2021, 7, 1, 6, 2, 21, NULL, -1, 200000, '')");
        EXPECT_NO_THROW(s.store->ensure_entry_unchanged(listed));
        s.book.exec(change);
        // In the second case a row with Id 100 still exists but is a different entry, so looking
        // for the Id alone is not enough; the contents have to be compared.
        EXPECT_THROW(s.store->ensure_entry_unchanged(listed), EntryChanged);
    }
}

TEST(OtherConnections, ATransferHalfsReusedPartnerIdIsNeitherCheckedAsPartnerNorDeleted) {
    StoreOnBook s;
    // Entries 101 and 102 are the two halves of one transfer of 3000 from asset 1 to asset 6, each
    // naming the other's asset and Id.
    s.book.exec(
        "INSERT INTO Items VALUES"
        " (101, '2021/7/9', 2021, 7, 9, 1, 3, NULL, 6, 102, 3000, ''),"
        " (102, '2021/7/9', 2021, 7, 9, 6, 4, NULL, 1, 101, 3000, '')");
    s.store->read_from_items(1, "財布");
    const rcdItems listed = StoreCaches(*s.store).ItemsTblValues.at(0);
    // Another program removes the partner and gives its Id to an unrelated expense.
    s.book.exec(
        "DELETE FROM Items WHERE Id = 102; INSERT INTO Items VALUES"
        " (102, '2021/8/1', 2021, 8, 1, 7, 1, 12, NULL, -1, 80, 'other')");
    // Entry 101 itself has not changed. The refusal comes from its partner: 102 is now an expense
    // on asset 7 that does not point back to 101.
    EXPECT_THROW(s.store->ensure_entry_unchanged(listed), EntryChanged);

    rcdItems item = transfer_edit(1, kind_idou_sisyutu, 6, 3000);
    // The edit still carries the old partner Id, as a window that has not read the book again
    // would send it.
    item.Id = 101, item.IdouId = 102;
    // The answer is given in advance, because delete_item is called without forced_delete and asks
    // for confirmation.
    s.ui.answer(true);
    // Only asset 1 needs a new balance. Asset 6 is not returned and entry 102 stays, since it no
    // longer belongs to the transfer.
    EXPECT_THAT(s.store->delete_item(kind_idou_sisyutu, item), ElementsAre(1));
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items ORDER BY Id"), ElementsAre(100, 102));
}

TEST(OtherConnections, AListThatDiffersFromTheBookIsReadAgainAfterTheRefusal) {
    StoreOnBook s;
    // Changes every new note behind the list's back, as another program's trigger might.
    s.book.exec(
        "CREATE TRIGGER note AFTER INSERT ON Items"
        " BEGIN UPDATE Items SET Bikou = 'changed' WHERE Id = NEW.Id; END;");
    // This first read matters: it gives the store a list, which the store then keeps current
    // through its own writes instead of reading it again.
    s.store->read_from_items(1, "財布");
    record_expense(*s.store, 500);
    // The list still shows the note 昼 as the store wrote it, while the trigger has put 'changed'
    // in the book.
    s.store->read_from_items(1, "財布");
    const rcdItems listed = StoreCaches(*s.store).ItemsTblValues.at(0);
    // Besides refusing, the check has to make the store give up its list. Otherwise the next read
    // would return the same outdated note and the user could never get past the refusal.
    EXPECT_THROW(s.store->ensure_entry_unchanged(listed), EntryChanged);
    s.store->read_from_items(1, "財布");
    EXPECT_EQ(StoreCaches(*s.store).ItemsTblValues.at(0).Bikou, "changed");
    EXPECT_NO_THROW(s.store->ensure_entry_unchanged(StoreCaches(*s.store).ItemsTblValues.at(0)));
}

TEST(ActionReads, AListReadInsideAnActionFollowsItsCommitOrRollback) {
    StoreOnBook s;
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        {
            // The inner block ends the action before the list is read again: by commit in the
            // first round, by the destructor in the second.
            TallendoSQL::Action action(*s.store);
            const int64_t id = s.store->record_max[items_tbl_idx] + 1;
            s.store->insert_item(kind_sisyutu, entry_edit(1, kind_sisyutu, 12, 500), NextIds{id});
            // Reads the list while the entry is uncommitted. In the second round it holds 101 and
            // 102, and 102 must disappear with the rollback.
            s.store->read_from_items(1, "財布");
            if (commit) action.commit();
        }
        s.store->read_from_items(1, "財布");
        std::vector<int64_t> listed;
        for (const rcdItems& r : StoreCaches(*s.store).ItemsTblValues) listed.push_back(r.Id);
        // The expected Ids come from a separate connection. Ordering by Id matches the order of
        // the list here because the entries share one date.
        EXPECT_EQ(listed, int_column(s.book, "SELECT Id FROM Items WHERE SisanNo = 1 ORDER BY Id"));
    }
}

// ---------------------------------------------------------------- a book it cannot open

// Why the book cannot be opened is told in Japanese, whatever messages the
// system has installed.
TEST(UnopenableBook, IsRefusedWithTheReasonInJapanese) {
    TempBook folder;
    // Lets an ordinary user enter the folder, so that the refusal comes from the mode of the file
    // and not from that of the folder.
    chmod(folder.dir().c_str(), 0755);
    const fs::path theirs = folder.db_path();
    chmod(theirs.c_str(), 0600);  // another account's book
    // A plain file used as a folder in the path below. The system reports this differently from a
    // missing folder, but the user is told the same thing.
    const fs::path memo = folder.dir() / "memo.txt";
    std::ofstream(memo) << "memo\n";
    const fs::path loop = folder.dir() / "loop.db";
    // A link that points to itself makes the open fail with ELOOP, an error without a text of its
    // own, so the message falls back to the error number.
    fs::create_symlink(loop, loop);
    const struct {
        fs::path book;
        // Permission bits do not stop an administrator, so this case has to run under an ordinary
        // account to be refused at all.
        bool as_ordinary_user;
        std::string reason;
    } cases[] = {
        {theirs, true, "アクセスする権限がありません"},
        {memo / "Tallendo.db", false, "フォルダが見つかりません"},
        {loop, false, "システムのエラーです（エラー番号 " + std::to_string(ELOOP) + "）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book.string());
        // The outcome is returned as text so that it can be handed back by run_as_ordinary_user.
        // An unexpected success returns "opened" and shows up as a mismatch.
        const auto refusal = [&]() -> std::string {
            try {
                BookLock lock(c.book.string());
                return "opened";
            } catch (const StoreFailure& e) {
                return e.message;
            }
        };
        // The message says Tallendo.db whatever the file is called, even for loop.db.
        EXPECT_EQ(c.as_ordinary_user ? run_as_ordinary_user(refusal) : refusal(),
                  "Tallendo.db を開けません（" + c.reason + "）。処理を中止します。");
    }
}

// ---------------------------------------------------------------- a second Tallendo

TEST(SecondInstance, IsRefusedWithoutTouchingTheBook) {
    StoreOnBook s;
    // Whole file contents are compared, not rows, so even a change in the database header would be
    // noticed.
    const std::string bytes = file_bytes(s.book.db_path());
    FakeStoreUi ui;
    try {
        TallendoSQL second(ui, s.book.db_path());
        FAIL() << "a second store opened the book";
    } catch (const StoreFailure& e) {
        EXPECT_THAT(e.message, HasSubstr("ほかの Tallendo ですでに開かれています"));
        EXPECT_EQ(e.caption, "from Tallendo");
    }
    EXPECT_EQ(file_bytes(s.book.db_path()), bytes);
    // Once the first store is closed the same path opens, so the refusal lasts only as long as the
    // other store does.
    s.store.reset();
    EXPECT_NO_THROW(TallendoSQL(ui, s.book.db_path()));
}

// Both stores live in one process, where closing any descriptor of a file gives up the process's
// POSIX record locks on it. A refused opening must therefore not cost the first store its write
// lock.
TEST(SecondInstance, ARefusalKeepsTheFirstStoresLocks) {
    StoreOnBook s;
    TallendoSQL::Action action(*s.store);  // holds the book's write lock
    FakeStoreUi ui;
    EXPECT_THROW(TallendoSQL(ui, s.book.db_path()), StoreFailure);
    SQLite::Database other = s.book.open();
    // With no waiting time the attempt below fails at once if the lock is still held.
    other.setBusyTimeout(0);
    EXPECT_THROW(other.exec("BEGIN IMMEDIATE"), SQLite::Exception);
}

// The lock must be one that the system drops when its holder dies. A marker file would outlive the
// killed process and keep the book closed.
TEST(SecondInstance, AKilledTallendoBlocksNothing) {
    TempBook book;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child ends inside this block by killing itself, so no destructor closes the store and
    // the child never reaches the parent's checks.
    if (child == 0) {
        FakeStoreUi ui;
        TallendoSQL store(ui, book.db_path());
        raise(SIGKILL);
    }
    int status = 0;
    // Waiting makes sure that the child is dead before the book is opened again, and the next
    // check confirms that a signal ended it and not a normal exit.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    FakeStoreUi ui;
    EXPECT_NO_THROW(TallendoSQL(ui, book.db_path()));
}

// ---------------------------------------------------------------- books that cannot work

struct MissingColumn {
    const char* table;
    const char* column;
};

void PrintTo(const MissingColumn& c, std::ostream* os) {
    *os << c.table << "." << c.column;
}

class BadBookColumns : public testing::TestWithParam<MissingColumn> {};

TEST_P(BadBookColumns, ABookWithoutAColumnIsRefusedNamingIt) {
    TempBook book;
    const auto [table, column] = GetParam();
    // Without the indexes, which would hold on to the column.
    book.exec(
        "DROP INDEX Items_Sisan_Date; DROP INDEX Items_Sisan_Kind; DROP INDEX Items_Himoku;"
        "DROP INDEX Items_Year_Kind; DROP INDEX Himoku_Order;");
    book.exec(std::string("ALTER TABLE ") + table + " DROP COLUMN " + column);
    FakeStoreUi ui;
    try {
        TallendoSQL store(ui, book.db_path());
        FAIL() << "opened a book without " << table << "." << column;
    } catch (const StoreFailure& e) {
        EXPECT_EQ(e.message,
                  std::string("Tallendo.db の ") + table + " テーブルに " + column +
                      " 列がありません。この家計簿には記録できないため、処理を中止します。");
        EXPECT_EQ(e.caption, "from Tallendo");
    }
}

// One column from each of the four tables, so a check that skips a table is noticed.
INSTANTIATE_TEST_SUITE_P(Tables, BadBookColumns,
                         testing::Values(MissingColumn{"Items", "Bikou"},
                                         MissingColumn{"Sisan", "Zankin"},
                                         MissingColumn{"LastItems", "Kingaku"},
                                         MissingColumn{"Himoku", "KVorder"}),
                         [](const testing::TestParamInfo<MissingColumn>& p) {
                             // Leaves out the dot that PrintTo writes, because GoogleTest allows
                             // only letters, digits and underscores in test names.
                             return std::string(p.param.table) + p.param.column;
                         });

// A column another program added. One that needs a value and has no default
// makes every insert into its table fail, so the book is refused at once.
struct AddedColumn {
    const char* name;
    const char* table;
    // The part of the column definition after the name Extra; it decides whether an insert that
    // does not mention the column can succeed.
    const char* definition;
    bool refused;
};

void PrintTo(const AddedColumn& c, std::ostream* os) {
    *os << c.name;
}

class AddedColumns : public testing::TestWithParam<AddedColumn> {};

TEST_P(AddedColumns, OneThatNeedsAValueWithoutADefaultIsRefusedNamingIt) {
    const AddedColumn& c = GetParam();
    TempBook book;
    // SQLite adds such a column only to an empty table.
    book.exec(std::string("DELETE FROM ") + c.table + "; ALTER TABLE " + c.table +
              " ADD COLUMN Extra " + c.definition);
    FakeStoreUi ui;
    try {
        TallendoSQL store(ui, book.db_path());
        // Reached only when the book opened, which is right only for columns that do not get in
        // the way of an insert.
        EXPECT_FALSE(c.refused) << "opened the book";
    } catch (const StoreFailure& e) {
        EXPECT_TRUE(c.refused) << e.message;
        EXPECT_EQ(e.message, std::string("Tallendo.db の ") + c.table +
                                 " テーブルに、値が必須で既定値のない Extra 列があります。"
                                 "この家計簿には記録できないため、処理を中止します。");
        EXPECT_EQ(e.caption, "from Tallendo");
    }
}

// DEFAULT NULL counts as no default, because NULL cannot satisfy NOT NULL. A real default such as
// 0 is enough, and a nullable column needs none.
INSTANTIATE_TEST_SUITE_P(
    Columns, AddedColumns,
    testing::Values(AddedColumn{"ItemsNotNull", "Items", "TEXT NOT NULL", true},
                    AddedColumn{"SisanNotNull", "Sisan", "INTEGER NOT NULL", true},
                    AddedColumn{"LastItemsNotNull", "LastItems", "NOT NULL", true},
                    AddedColumn{"HimokuNotNull", "Himoku", "TEXT NOT NULL", true},
                    AddedColumn{"NotNullDefaultNull", "Items", "TEXT NOT NULL DEFAULT NULL", true},
                    AddedColumn{"NotNullWithDefault", "Items", "TEXT NOT NULL DEFAULT ''", false},
                    AddedColumn{"NotNullWithDefaultZero", "Himoku", "INTEGER NOT NULL DEFAULT 0",
                                false},
                    AddedColumn{"Nullable", "Sisan", "TEXT", false}),
    [](const testing::TestParamInfo<AddedColumn>& p) { return std::string(p.param.name); });

TEST(BadBook, ExtraColumnsOfAnotherProgramAreKeptAndStopNoWrite) {
    StoreOnBook s;
    // The store is closed while the tables change and opened again below, so the check at opening
    // sees the extra columns.
    s.store.reset();
    s.book.exec(
        "ALTER TABLE Items ADD COLUMN Memo TEXT DEFAULT 'kept';"
        "ALTER TABLE Sisan ADD COLUMN Colour TEXT DEFAULT 'red';"
        "ALTER TABLE LastItems ADD COLUMN Seen INTEGER DEFAULT 7;"
        "ALTER TABLE Himoku ADD COLUMN Icon TEXT;");
    s.store = std::make_unique<TallendoSQL>(s.ui, s.book.db_path());

    // SQLite refuses an INSERT without a column list when the number of values does not match the
    // table, so the store's inserts must name their columns. The extra ones then take their
    // defaults.
    record_expense(*s.store, 500);
    rcdItems edited = entry_edit(6, kind_syuunyuu, 21, 7);
    edited.Id = 100, edited.IdouId = -1;
    s.store->update_item(kind_syuunyuu, edited);
    s.store->read_from_items(1, "財布");

    ASSERT_EQ(StoreCaches(*s.store).ItemsTblValues.size(), 1u);
    EXPECT_EQ(StoreCaches(*s.store).ItemsTblValues[0].Bikou, "昼");
    EXPECT_THAT(int_column(s.book, "SELECT Kingaku FROM Items ORDER BY Id"), ElementsAre(7, 500));
    // Entry 100 got the default when the column was added and kept it through the update; entry
    // 101 got it on insert.
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items WHERE Memo = 'kept'"), 2);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Sisan WHERE Colour = 'red'"), 3);
    EXPECT_EQ(s.book.count("SELECT Seen FROM LastItems"), 7);
}

TEST(BadBook, AFileThatIsNotADatabaseIsRefused) {
    TempBook folder(/*create=*/false);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bytes are read.
    std::ofstream(folder.db_path())
        << "これは家計簿ではありません。 not a database, but long enough to have a header";
    const std::string bytes = file_bytes(folder.db_path());
    FakeStoreUi ui;
    try {
        TallendoSQL store(ui, folder.db_path());
        FAIL() << "opened a file that is not a database";
    } catch (const StoreFailure& e) {
        EXPECT_THAT(e.message, HasSubstr("家計簿のデータベースではありません"));
    }
    EXPECT_EQ(file_bytes(folder.db_path()), bytes);
}

// Opens the book in a child that cannot write there; an administrator
// writes anyway, so the child runs as an ordinary user.
std::string refusal_when_read_only(const TempBook& book, const char* what) {
    // The label becomes part of the result, so a mismatch shows whether the file or the folder
    // case failed.
    return std::string(what) + ": " + run_as_ordinary_user([&] {
               std::string result = "opened";
               try {
                   FakeStoreUi ui;
                   TallendoSQL store(ui, book.db_path());
               } catch (const StoreFailure& e) {
                   result = e.message;
               }
               return result;
           });
}

TEST(BadBook, ABookThatCannotBeWrittenIsRefused) {
    const std::string expected =
        "Tallendo.db に書き込めません（ファイルかフォルダが読み取り専用です）。"
        "記録できないため、処理を中止します。";
    {
        TempBook book;
        chmod(book.dir().c_str(), 0755);
        // The folder can be entered but the book is read-only for everyone, so the file alone is
        // the obstacle.
        chmod(book.db_path().c_str(), 0444);
        EXPECT_EQ(refusal_when_read_only(book, "file"), "file: " + expected);
    }
    {
        TempBook book;
        chmod(book.db_path().c_str(), 0666);
        // Here the book itself is writable, but SQLite has to create its journal beside it. A
        // folder that takes no new files therefore stops writes just as well.
        chmod(book.dir().c_str(), 0555);
        EXPECT_EQ(refusal_when_read_only(book, "folder"), "folder: " + expected);
        // Files can be removed from a folder only while it is writable, so its mode is put back
        // before the TempBook goes out of scope.
        chmod(book.dir().c_str(), 0755);
        EXPECT_FALSE(std::filesystem::exists(book.db_path() + "-journal"));
    }
}

}  // namespace
