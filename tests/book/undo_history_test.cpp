// Undo and redo of every kind of action against a real book: an undo gives
// back the book as it was before, row by row, and a redo the book as it was
// after; another program's change, the history's limits and a kill during an
// undo never leave half a change.
#include "book/undo_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "book/asset_ops.h"
#include "book/entry_write.h"
#include "book/import/import_session.h"
#include "himoku_book.h"
#include "import_support.h"
#include "kill_now.h"

namespace {

using ::testing::IsEmpty;

// The label is compared with the history's menu texts, after "元に戻す：" and "やり直す：", so it has to
// match the action's recorded name character for character.
struct ActionCase {
    const char* label;
    // The store, and the book's folder (where the importer keeps its choices).
    std::function<void(TallendoSQL&, const std::filesystem::path&)> act;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it the listing would show the struct's raw bytes, as std::function has no printed form.
void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.label;
}

EntryWrite new_expense() {
    EntryWrite w;
    w.call = EntryWrite::Call::insert;
    w.kind = kind_sisyutu;
    w.item = entry_edit(1, kind_sisyutu, 12, 700, "昼");
    w.remember_last_used = true;
    return w;
}

// The entry form's deletion of the transfer 4/5 as listed on 財布.
EntryWrite transfer_deletion(TallendoSQL& store) {
    // The stored record is read from the book here, so this has to be called while entry 4 still
    // exists, before the deletion it describes.
    EntryWrite w;
    w.call = EntryWrite::Call::remove;
    w.kind = kind_idou_sisyutu;
    w.stored = store.read_from_items_1record(4);
    w.item = transfer_edit(1, kind_idou_sisyutu, 2, 1000);
    // Both halves are named: 4 is the one on 財布 being deleted, 5 its counterpart on the other
    // asset, which has to go with it.
    w.item.Id = 4, w.item.IdouId = 5;
    return w;
}

// The history is built on the store before a test runs its first action, and the tests never hand
// it an action: it learns of them through the store. The member order matters, since history
// refers to the store in s and so has to be built after it and destroyed before it.
class UndoTest : public ::testing::Test {
  protected:
    StoreOnBook s{kCategoryRows};
    UndoHistory history{*s.store};

    // Reads through a connection of its own, so it judges what was committed to the book and not
    // what the store holds in memory.
    std::vector<std::string> violations() {
        SQLite::Database db = s.book.open();
        return book_invariants::balance_violations(db);
    }
};

// Adds the parameter to the shared fixture through WithParamInterface, because UndoTest itself
// also serves the plain TEST_F tests below.
class UndoEveryAction : public UndoTest, public ::testing::WithParamInterface<ActionCase> {};

// Takes three dumps' worth of evidence from one action: the book before it, after it, and again
// after the undo and the redo. The dumps are compared whole, so a row left behind, lost or changed
// in a table the action was not expected to touch also fails the test.
TEST_P(UndoEveryAction, UndoGivesBackTheBookBeforeAndRedoTheBookAfter) {
    const ActionCase& c = GetParam();
    const std::string before = dump_rows(s.book);
    c.act(*s.store, s.book.dir());
    const std::string after = dump_rows(s.book);
    // An action that changed nothing would make the undo and redo comparisons below pass without
    // proving anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(history.undo_text(), std::string("元に戻す：") + c.label);
    // With nothing to redo, the text is the bare command, without the colon and label that appear
    // once the step has been undone.
    EXPECT_EQ(history.redo_text(), "やり直す");

    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(s.book), before);
    // One undo empties the history, so an action is a single step however many rows it wrote, as
    // with the import or an asset's deletion.
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(history.redo_text(), std::string("やり直す：") + c.label);

    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(s.book), after);
    EXPECT_FALSE(history.can_redo());
    EXPECT_THAT(violations(), IsEmpty());

    // The store counts again: the next entry takes the Id after the highest
    // (an emptied table keeps its last count).
    const int64_t highest = int_column(s.book, "SELECT COALESCE(MAX(Id), -1) FROM Items").front();
    // MAX over no rows is NULL, which COALESCE turns into -1, so an empty Items table skips the
    // check. Otherwise, with a highest Id of 7 the store has to offer 8, although the undo and
    // redo changed the rows after the action had taken its Ids.
    if (highest >= 0) {
        EXPECT_EQ(s.store->next_id(items_tbl_idx), highest + 1);
    }
}

// Each case gets a fresh fixture, so the cases don't depend on their order. The tests are named by
// index because GoogleTest accepts just ASCII letters, digits and underscores there, which rules
// out the Japanese labels.
INSTANTIATE_TEST_SUITE_P(Actions, UndoEveryAction,
                         ::testing::
                             Values(
                                 ActionCase{"支出の新規作成",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                write_entry(st, new_expense());
                                            }},
                                 ActionCase{"移動出金の削除",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                // The argument is evaluated before write_entry
                                                // starts, so the stored record is read while the
                                                // transfer is still in the book.
                                                write_entry(st, transfer_deletion(st));
                                            }},
                                 ActionCase{
                                     "CSVの取り込み",
                                     [](TallendoSQL& st, const std::filesystem::path& folder) {
                                         csv_import::ImportSession session(
                                             st,
                                             csv_import::read_statement_file(
                                                 import_fixture("card_statement_utf8_bom.csv")),
                                             1, folder);
                                         // ASSERT_GT returns from this lambda alone, not from the
                                         // test. If nothing was imported, the test goes on to its
                                         // own check that the book changed and stops there.
                                         ASSERT_GT(session.import_ticked().written, 0u);
                                     }},
                                 ActionCase{"資産の新規作成",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                create_asset(st, "カード", 300);
                                            }},
                                 ActionCase{"資産の編集",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                update_asset(st, 1, "現金", 2000);
                                            }},
                                 ActionCase{"資産の削除",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                delete_asset(st, 1);
                                            }},
                                 ActionCase{"費目の新規作成",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                create_category(st, kind_sisyutu, "趣味",
                                                                RowPlace{20});
                                            }},
                                 ActionCase{"費目の削除",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                delete_category(st, 10);
                                            }},
                                 ActionCase{
                                     "費目の名称変更",
                                     [](TallendoSQL& st, const std::filesystem::path&) {
                                         rename_category(st, 10, "食事");
                                     }},
                                 ActionCase{"費目の表示順変更",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                reorder_category(st, 20, RowPlace{10});
                                            }},
                                 ActionCase{"費目の統合",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                merge_category(st, 10, 20);
                                            }},
                                 ActionCase{
                                     "項目の新規作成",
                                     [](TallendoSQL& st, const std::filesystem::path&) {
                                         create_subcategory(st, 10, "弁当", RowPlace{11, true});
                                     }},
                                 ActionCase{"項目の削除",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                delete_subcategory(st, 11);
                                            }},
                                 ActionCase{"項目の名称変更",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                rename_subcategory(st, 11, "外食費");
                                            }},
                                 ActionCase{"項目の表示順変更",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                reorder_subcategory(st, 12, RowPlace{11});
                                            }},
                                 ActionCase{"項目の統合",
                                            [](TallendoSQL& st, const std::filesystem::path&) {
                                                merge_subcategory(st, 11, 12);
                                            }}),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

// Several actions are undone latest first, and a new action ends what could be redone.
TEST_F(UndoTest, StepsAreUndoneLatestFirstAndANewActionClearsTheRedo) {
    const std::string start = dump_rows(s.book);
    // Two steps on different tables give three states of the book: start, one (with the asset) and
    // the state with the entry as well. The undos have to pass through them in reverse.
    create_asset(*s.store, "カード", 300);
    const std::string one = dump_rows(s.book);
    write_entry(*s.store, new_expense());
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(s.book), one);
    ASSERT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(s.book), start);
    ASSERT_EQ(history.redo(), UndoHistory::Outcome::done);
    EXPECT_EQ(dump_rows(s.book), one);
    // Two steps were undone and one redone, so the new expense is still waiting. This makes sure
    // the rename below has something to clear.
    EXPECT_TRUE(history.can_redo());

    rename_category(*s.store, 10, "食事");
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(history.redo_text(), "やり直す");
    EXPECT_EQ(history.undo_text(), "元に戻す：費目の名称変更");
}

// Another program changed the rows since: nothing is applied, the step goes.
TEST_F(UndoTest, AChangeMadeElsewhereEndsTheStepAndLeavesTheBookAlone) {
    create_asset(*s.store, "カード", 300);
    rename_category(*s.store, 10, "食事");
    // This goes past the store, and so past the history, and alters the very row the rename wrote:
    // the step expects 食事 there and finds 食べ物.
    s.book.exec("UPDATE Himoku SET Namae = '食べ物' WHERE Id = 10");
    const std::string changed = dump_rows(s.book);

    EXPECT_EQ(history.undo(), UndoHistory::Outcome::changed_elsewhere);
    EXPECT_EQ(dump_rows(s.book), changed);
    // The failed step is dropped, not moved over to the redo side.
    EXPECT_FALSE(history.can_redo());
    // The earlier step, on rows nobody touched, still undoes.
    EXPECT_EQ(history.undo_text(), "元に戻す：資産の新規作成");
    EXPECT_EQ(history.undo(), UndoHistory::Outcome::done);
    EXPECT_EQ(int_column(s.book, "SELECT COUNT(*) FROM Sisan WHERE Namae = 'カード'").front(), 0);
}

// A lock held by another program refuses the undo, which stays to be tried again.
TEST_F(UndoTest, AnUndoRefusedByALockStaysInTheHistory) {
    write_entry(*s.store, new_expense());
    const std::string after = dump_rows(s.book);
    // Shortens the store's wait for the lock, so that the refusal comes quickly.
    s.store->set_busy_timeout(50);
    {
        SQLite::Database other = s.book.open();
        // The exclusive lock is held by a second connection that writes nothing, so its ROLLBACK
        // leaves the rows as they were and the dump below can be compared with the one taken
        // before.
        other.exec("BEGIN EXCLUSIVE");
        EXPECT_THROW(history.undo(), ActionRefused);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(dump_rows(s.book), after);
    EXPECT_EQ(history.undo_text(), "元に戻す：支出の新規作成");
    EXPECT_EQ(history.undo(), UndoHistory::Outcome::done);
}

// The oldest steps go beyond the number or the size kept; one action larger
// than the whole history is not kept, and says why in its menu text.
TEST(UndoLimits, TheOldestStepsGoAndAnOversizedActionIsNotKept) {
    StoreOnBook s{kCategoryRows};
    {
        // Three renames with room for two steps: the first step is dropped, so two undos go from 三
        // to 二 to 一, and the name from before 一 is out of reach. The block ends this history
        // before the next one is built on the same store.
        UndoHistory history(*s.store, 2);
        for (const char* name : {"一", "二", "三"}) rename_category(*s.store, 10, name);
        EXPECT_EQ(history.undo(), UndoHistory::Outcome::done);
        EXPECT_EQ(history.undo(), UndoHistory::Outcome::done);
        EXPECT_FALSE(history.can_undo());
        EXPECT_EQ(int_column(s.book, "SELECT COUNT(*) FROM Himoku WHERE Namae = '一'").front(), 1);
    }
    UndoHistory history(*s.store, 100, 400);
    rename_category(*s.store, 10, "短");
    // Shows that a small step fits into 400 bytes, so its loss below is due to the deletion.
    ASSERT_TRUE(history.can_undo());
    delete_asset(*s.store, 1);  // its entries' rows are far more than 400 bytes
    // The rename's step goes too, although it fitted: no steps and no bytes remain after an action
    // that could not be kept.
    EXPECT_FALSE(history.can_undo());
    EXPECT_EQ(history.undo_text(), "元に戻す：資産の削除（変更が大きすぎるため元に戻せません）");
    EXPECT_EQ(history.bytes(), 0u);
    // The notice about the oversized action lasts until the next action, which is recorded as
    // usual.
    rename_category(*s.store, 20, "家");
    EXPECT_EQ(history.undo_text(), "元に戻す：費目の名称変更");
}

// ---------------------------------------------------------------- kills

// The child deletes 財布 with its entries and the other half of its transfer,
// then undoes it; a trigger kills it halfway through the undo, or the kill
// comes after the undo's commit.
TEST(UndoKilled, AKillDuringAnUndoLeavesTheBookAsBeforeOrAsAfterIt) {
    for (const bool halfway : {true, false}) {
        SCOPED_TRACE(halfway);
        StoreOnBook s{kCategoryRows};
        const std::string path = s.book.db_path();
        const std::string before_deletion = dump_rows(s.book);
        // An SQLite connection must not be carried across a fork, so the parent closes its own
        // first and the child opens a new one.
        s.store.reset();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The trigger fires inside the store's own connection, which therefore has to know the
            // SQL function kill_now; it is installed before that connection is opened.
            install_kill_now();
            FakeStoreUi ui;
            TallendoSQL store(ui, path);
            UndoHistory history(store);
            delete_asset(store, 1);
            // The trap is set after the deletion, so it can fire only when the undo puts entry 3
            // back, with the undo's transaction still open.
            if (halfway) {
                SQLite::Database db(path, SQLite::OPEN_READWRITE);
                db.exec(
                    "CREATE TRIGGER trap AFTER INSERT ON Items WHEN NEW.Id = 3"
                    " BEGIN SELECT kill_now(); END");
            }
            history.undo();
            // Ends the child without running destructors or the rest of the test. It would also
            // end a halfway run whose trap had not fired, so the exit status can't tell the two
            // apart; the row checks below do.
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        // The trigger was committed before the kill and is still in the book. In the run without a
        // trap there is none, hence IF EXISTS.
        s.book.exec("DROP TRIGGER IF EXISTS trap");
        FakeStoreUi ui;
        // Opening the book in a new store has to work after either kill; an exception here fails
        // the test.
        TallendoSQL reopened(ui, path);
        if (halfway) {
            // As after the deletion: none of 財布's rows came back.
            EXPECT_EQ(int_column(s.book, "SELECT COUNT(*) FROM Items WHERE SisanNo = 1").front(),
                      0);
            EXPECT_EQ(int_column(s.book, "SELECT COUNT(*) FROM Sisan WHERE Id = 1").front(), 0);
        } else {
            // The kill came after undo() had returned, so the whole undo has to be in the file.
            EXPECT_EQ(dump_rows(s.book), before_deletion);
        }
    }
}

}  // namespace
