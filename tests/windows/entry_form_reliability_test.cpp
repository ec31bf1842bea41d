// What the entry form does when the book is not as it drew it, when a write
// cannot complete, and with notes the one-line field cannot hold: one press
// is one transaction, nothing typed is lost, no stored text is damaged.
#include <gmock/gmock.h>
#include <signal.h>
#include <sqlite3.h>

#include <functional>
#include <thread>

#include "kill_now.h"
#include "main_window_fixture.h"
#include "store/TallendoSQL.h"
#include "store/store_errors.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Presses the entry form's button against a real SQLite book while something interferes, then
// reads the tables back. Several tests arrange the book, open the window so that it draws that
// state, and only then change the book by SQL, by a trigger or through a second connection, so the
// order of these steps matters. The checks compare stored rows and balances, and the form's fields
// where a refusal must keep them. The death test runs its press in a child process, so it does
// without the fixture and sets up its own book, date and window.
const char kDeleteOneCaption[] = "次のデータの削除の確認";
const Notice kBusy{"Tallendo.db は使用中です",
                   "ほかのプログラムが Tallendo.db を使っているため、書き込めませんでした。"
                   "この操作は取り消しました。しばらくしてから、もう一度お試しください。"};
const Notice kOverflow{"残金の計算エラー",
                       "金額の合計が大きすぎて、残金を計算できません。この操作は取り消しました。"};
const Notice kChanged{"編集または削除処理",
                      "選択したデータは、ほかのプログラムで変更されていました。"
                      "一覧を読み直しましたので、もう一度選択してください。"};

class ReliabilityTest : public MainWindowTest {
  protected:
    // The stored balance agrees with the entry: 10000 - 500 = 9500. A further expense of 800 must
    // therefore leave 8700, the figure checked below.
    void arrange_book() {
        rows.asset(1, "財布", 10000, 9500);
        rows.asset(2, "銀行", 0, 0);
        rows.expense(1, 2021, 7, 2, 1, kExpenseOther, 500, "昼");
    }

    // A new expense of `amount` on 財布, typed but not yet pressed.
    MainFormProbe& type_expense(const char* amount) {
        // Kind, subcategory and date stay as the window opens with them; a press then stores kind
        // 1, subcategory 2 and 2021/7/19.
        MainFormProbe& f = open_window();
        select_asset(0);
        f.txtKingaku->ChangeValue(amount);
        f.txtBikou->ChangeValue("夕食");
        return f;
    }
};

TEST_F(ReliabilityTest, AFailingStepWritesNothingOfTheEntry) {
    arrange_book();
    MainFormProbe& f = type_expense("800");
    // Added once the form is filled, the trigger makes SQLite abort the insert into LastItems.
    // Whatever the press wrote before that step has to be rolled back with it.
    book.exec(
        "CREATE TRIGGER trap BEFORE INSERT ON LastItems"
        " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    const std::vector<std::string> items = rows.rows("Items");

    // The product's exception hook shows this failure and ends the program.
    click(f.btnDataOk);
    // No notice is expected, so the failure is fetched from where the test application keeps
    // handler exceptions. Fetching it also clears it.
    EXPECT_THROW(rethrow_handler_exception(), StoreFailure);
    EXPECT_EQ(rows.rows("Items"), items);
    EXPECT_EQ(rows.zankin(1), 9500);
    EXPECT_TRUE(rows.rows("LastItems").empty());
}

TEST_F(ReliabilityTest, AnotherProgramsRowIsCountedBeforeTheEntryIsNumbered) {
    arrange_book();
    MainFormProbe& f = type_expense("800");
    // Id 2 is taken after the window drew its list. A number worked out from that list would
    // collide, so the new entry must get 3. The row belongs to asset 2 and leaves the wallet's
    // balance alone.
    rows.expense(2, 2021, 7, 9, 2, kExpenseOther, 1, "");  // written by another program
    click(f.btnDataOk);
    EXPECT_THAT(rows.rows("Items"),
                ElementsAre("1 '2021/7/2' 2021 7 2 1 1 2 NULL -1 500 '昼'",
                            "2 '2021/7/9' 2021 7 9 2 1 2 NULL -1 1 ''",
                            "3 '2021/7/19' 2021 7 19 1 1 2 NULL -1 800 '夕食'"));
    EXPECT_EQ(rows.zankin(1), 8700);
}

TEST_F(ReliabilityTest, ALockHeldTooLongRefusesThePressAndKeepsWhatWasTyped) {
    arrange_book();
    MainFormProbe& f = type_expense("800");
    // A short wait keeps the test quick: the press gives up while the other connection still holds
    // its lock.
    f.tallendosql->set_busy_timeout(100);
    SQLite::Database other = book.open();
    // IMMEDIATE takes the write lock at once, without the other program having to change a row.
    other.exec("BEGIN IMMEDIATE");

    press_expecting(kBusy);
    other.exec("ROLLBACK");
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 1);
    EXPECT_EQ(u8s(f.txtKingaku->GetValue()), "800");
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "夕食");

    // Nothing is typed again. The second press succeeds only if the refused one left the asset,
    // amount and note in place.
    click(f.btnDataOk);  // once the other program is done
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 2);
    EXPECT_EQ(rows.zankin(1), 8700);
}

TEST_F(ReliabilityTest, ABalanceBeyondTheBooksRangeIsRefusedAndTheProgramGoesOn) {
    // The amount fits in 64 bits by itself, but 9223000000000000000 + 999999999999999 is
    // 9223999999999999999, above the largest signed value, 9223372036854775807.
    rows.asset(1, "財布", 9223000000000000000, 9223000000000000000);
    rows.asset(2, "銀行", 0, 0);
    MainFormProbe& f = open_window();
    select_asset(0);
    choose(f.rbtnBtype, 1);  // income
    f.txtKingaku->ChangeValue("999999999999999");
    press_expecting(kOverflow);
    EXPECT_TRUE(rows.rows("Items").empty());
    EXPECT_TRUE(rows.rows("LastItems").empty());

    // Only the asset changes. The amount is still in the form, and 0 + 999999999999999 is within
    // range.
    select_asset(1);  // another asset takes the same entry
    click(f.btnDataOk);
    EXPECT_EQ(rows.zankin(2), 999999999999999);
}

TEST_F(ReliabilityTest, AnEntryChangedByAnotherProgramIsNotEditedOrDeleted) {
    // Mode 1 edits and mode 2 deletes. Both passes share one book, so it is emptied first to let
    // arrange_book use the same Ids again.
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        book.exec("DELETE FROM Items; DELETE FROM Sisan;");
        arrange_book();
        MainFormProbe& f = open_window();
        select_asset(0);
        select_entry(0);
        choose(f.rbtnDtype, mode);
        // Another program deletes the entry and gives its Id to another one.
        book.exec(
            "DELETE FROM Items WHERE Id = 1; INSERT INTO Items VALUES"
            " (1, '2021/8/1', 2021, 8, 1, 1, 1, 2, NULL, -1, 70, 'other')");
        // Taken after the swap, so the comparison shows that the press left the other program's
        // entry alone. That entry has the same Id and asset as the selected one, so finding a row
        // by Id is not enough to notice the change.
        const std::vector<std::string> items = rows.rows("Items");

        // No answer to a deletion question is supplied here, even in mode 2: the notice has to
        // come in its place.
        press_expecting(kChanged);
        EXPECT_EQ(rows.rows("Items"), items);
        // The list shows the book as it now is, and nothing is selected.
        EXPECT_EQ(cell(f.tblItems, 0, 4), "70");
        EXPECT_EQ(f.selectedItemRowNoInTbl, -1);
        close_window();
    }
}

// Runs `during` while the box is open, then answers.
class AnswerAfter : public wxExpectModalBase<wxMessageDialog, AnswerAfter> {
  public:
    AnswerAfter(std::function<void()> during, int answer)
        : during_(std::move(during)), answer_(answer) {}

  protected:
    int OnInvoked(wxMessageDialog*) const override {
        // The click handler is still waiting for its answer at this point, so the callback sees
        // the book exactly as the program holds it during the question.
        during_();
        return answer_;
    }

  private:
    std::function<void()> during_;
    int answer_;
};

TEST_F(ReliabilityTest, TheDeletionQuestionDoesNotLockTheBook) {
    arrange_book();
    MainFormProbe& f = open_window();
    select_asset(0);
    select_entry(0);
    choose(f.rbtnDtype, 2);
    bool other_wrote = false;
    auto other_program_writes = [&] {
        SQLite::Database other = book.open();
        // With no waiting time, a lock held by the window makes the insert throw at once, and
        // other_wrote stays false.
        other.setBusyTimeout(0);
        // The row goes into LastItems, not Items, so the entry to be deleted is unchanged and the
        // deletion can go on after Yes.
        other.exec("INSERT INTO LastItems VALUES (9, 1, 1, '')");
        other_wrote = true;
    };
    wxTEST_DIALOG(click(f.btnDataOk), AnswerAfter(other_program_writes, wxID_YES));
    EXPECT_TRUE(other_wrote);
    EXPECT_TRUE(rows.rows("Items").empty());
}

TEST_F(ReliabilityTest, AnEntryForAnAssetThatAnotherProgramRemovedIsRefused) {
    arrange_book();
    MainFormProbe& f = type_expense("800");
    // The window still lists the asset as selected. Its entry stays in Items, and the press must
    // add nothing to it.
    book.exec("DELETE FROM Sisan WHERE Id = 1");
    const std::vector<std::string> items = rows.rows("Items");
    press_expecting(Notice{"資産または費目の指定",
                           "選択した資産または費目は、ほかのプログラムで削除されていました。"
                           "一覧を読み直しましたので、もう一度選択してください。"});
    EXPECT_EQ(rows.rows("Items"), items);
    EXPECT_THAT(column_texts(f.tblSisan, 1), ElementsAre("銀行"));
}

// ---------------------------------------------------------------- deletion needs only the
// selection

TEST_F(ReliabilityTest, ADeletionNeedsNothingButTheSelectedEntry) {
    // The balance follows from the two entries below: 0 - 10 - 20 = -30.
    rows.asset(1, "財布", 0, -30);
    rows.expense(1, 2021, 7, 2, 1, 99, 10, "消えた費目");  // its subcategory is gone
    // A transfer out naming 9 as its counterpart, which is no asset of this book, so the combo has
    // nothing to choose.
    rows.entry(2, "2021/7/3", 2021, 7, 3, 1, kind_idou_sisyutu, std::nullopt, 9, 3, 20, "片方");
    MainFormProbe& f = open_window();
    select_asset(0);
    for (const char* confirmation :
         {"資産:財布から\n日付:2021/7/2、種別:支出、10円、\n費目:???\n備考:消えた費目",
          "資産:財布から\n日付:2021/7/3、種別:移動支出 20円、\n備考:片方"}) {
        // Row 0 both times: once the first entry is deleted, the second moves up into its place.
        select_entry(0);
        ASSERT_EQ(f.cmbHimoku->GetSelection(), wxNOT_FOUND);
        choose(f.rbtnDtype, 2);
        f.txtKingaku->ChangeValue("abc");  // plays no part in a deletion
        wxTEST_DIALOG(click(f.btnDataOk),
                      ExpectBox::question(confirmation, kDeleteOneCaption, wxID_YES));
    }
    EXPECT_TRUE(rows.rows("Items").empty());
    // With both entries gone the balance is back at the opening 0.
    EXPECT_EQ(rows.zankin(1), 0);
}

// ---------------------------------------------------------------- notes

TEST_F(ReliabilityTest, AnEditKeepsANoteTheFieldCannotHoldByteForByte) {
    // The second note needs its length spelled out: three bytes, a NUL and three bytes make 7, and
    // without the 7 the string would end at the NUL.
    const std::string notes[] = {
        std::string(70000, 'n'),           // longer than the field holds
        std::string("前\0後", 7),          // a NUL inside
        std::string("bad \xff\xfe text"),  // not UTF-8
    };
    for (const std::string& note : notes) {
        book.exec("DELETE FROM Items; DELETE FROM Sisan;");
        rows.asset(1, "財布", 1000, 500);
        rows.expense(1, 2021, 7, 2, 1, kExpenseOther, 500, note);
        MainFormProbe& f = open_window();
        select_asset(0);
        select_entry(0);
        choose(f.rbtnDtype, 1);
        // Only the amount is changed. The note field shows at best an altered copy, so writing
        // that back would damage the stored text.
        f.txtKingaku->ChangeValue("600");
        click(f.btnDataOk);

        SQLite::Database db = book.open();
        SQLite::Statement q(db, "SELECT Bikou, Kingaku FROM Items WHERE Id = 1");
        ASSERT_TRUE(q.executeStep());
        // Read as bytes with their count, because a C string would stop at the NUL in the second
        // note.
        const SQLite::Column stored = q.getColumn(0);
        EXPECT_EQ(std::string(static_cast<const char*>(stored.getBlob()),
                              static_cast<size_t>(stored.getBytes())),
                  note);
        EXPECT_EQ(q.getColumn(1).getInt64(), 600);
        close_window();
    }
}

TEST_F(ReliabilityTest, ANoteThatIsNotUtf8IsShownWithReplacementCharacters) {
    rows.asset(1, "財布", 1000, 500);
    rows.expense(1, 2021, 7, 2, 1, kExpenseOther, 500, "bad \xff text");
    MainFormProbe& f = open_window();
    select_asset(0);
    select_entry(0);
    EXPECT_EQ(u8s(f.txtBikou->GetValue()), "bad \uFFFD text");

    // A changed note is stored as typed.
    choose(f.rbtnDtype, 1);
    f.txtBikou->ChangeValue("直した");
    click(f.btnDataOk);
    EXPECT_THAT(rows.rows("Items"), ElementsAre(HasSubstr("'直した'")));

    // The bytes spell "bad f" followed by 0xff. The cast stores them as text, so the column holds
    // text that is not valid UTF-8.
    book.exec("UPDATE Items SET Bikou = CAST(X'6261642066' || X'ff' AS TEXT)");
    // Selecting the asset again reloads its entries, which were changed behind the window.
    select_asset(0);
    select_entry(0);
    choose(f.rbtnDtype, 2);
    // The question must show the replacement character too. No is answered, as only the wording
    // matters here.
    wxTEST_DIALOG(click(f.btnDataOk),
                  ExpectBox::question("資産:財布から\n日付:2021/7/"
                                      "2、種別:支出、500円、\n費目:雑支出/その他\n備考:bad f\uFFFD",
                                      kDeleteOneCaption, wxID_NO));
}

// ---------------------------------------------------------------- a kill in the middle

// Killed after the entry and its last-used values are written but before the
// balance, the program leaves the book as it was.
TEST(ReliabilityDeathTest, AKillDuringAPressLeavesTheBookAsBefore) {
    // In this style the child starts the test program anew and runs this body from the top, so the
    // lines before EXPECT_EXIT run in both processes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedDeathFolder folder(/*with_book=*/true);
    std::vector<std::string> before;
    // Only the parent fills the shared book; the child would otherwise insert the same rows again.
    if (!folder.in_child()) {
        BookRows rows(folder.book());
        rows.asset(1, "財布", 10000, 10000);
        // The trigger fires when the balance is updated, which places the kill inside the press's
        // transaction. The child installs kill_now before its window opens.
        folder.book().exec("CREATE TRIGGER k AFTER UPDATE ON Sisan BEGIN SELECT kill_now(); END;");
        before = rows.rows("Items");
    }
    EXPECT_EXIT(
        {
            install_kill_now();
            fix_today_for_testing(day(2021, 7, 19));
            WorkingDir here(folder.dir());
            auto* f = new MainFormProbe();
            f->tblSisan->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            f->txtKingaku->ChangeValue("800");
            click(f->btnDataOk);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    if (folder.in_child()) return;

    // SQLite discards the unfinished transaction when the book is next used, so the checks below
    // see what a restarted program would see.
    folder.book().exec("DROP TRIGGER k");
    BookRows rows(folder.book());
    EXPECT_EQ(rows.rows("Items"), before);
    EXPECT_TRUE(rows.rows("LastItems").empty());
    EXPECT_EQ(rows.zankin(1), 10000);
}

// ---------------------------------------------------------------- the calendar

TEST_F(ReliabilityTest, TheCalendarHasRoomForSevenColumnsOfTwoDigitDays) {
    MainFormProbe& f = open_window();
    // Sizes are settled by the layout; measured earlier, the calendar might not have its final
    // width.
    f.Layout();
    const int two_digits = f.cldData->GetTextExtent("88").x;
    // Each column needs two digits and 8 pixels of margin: were "88" 16 pixels wide, the calendar
    // would need 7 * 24 = 168.
    EXPECT_GE(f.cldData->GetSize().x, 7 * (two_digits + 8));
}

}  // namespace
