// The entry form's operation without the window: which press is refused and
// why, and what a passing press writes, numbers and recomputes.
#include "book/entry_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "book_invariants.h"
#include "book_rows.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "store_test_book.h"
#include "temp_book.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- the checks

struct Expected {
    const char* message;
    const char* caption;
};
// The answer to an edit or a deletion with no entry selected, given before the asset is looked at.
const Expected kNoEntry{"編集または削除処理",
                        "対象のitemをクリックし選択（指定）してでなければなりません"};
const Expected kNoAsset{"資産が指定されてない",
                        "資産をクリックし選択（指定）してでなければなりません"};
const Expected kNoSubcategory{"費目が指定されてない",
                              "費目の項目を選択（指定）してでなければなりません"};
const Expected kNoCounterpart{"移動先の資産が指定されてない",
                              "移動先の資産を選択（指定）してでなければなりません"};
// Given for a transfer in either direction, since both name the form's asset and a chosen one.
const Expected kSameAsset{"資産移動の指定エラー", "移動元と移動先が同じです"};
const Expected kNotANumber{"金額欄", "数字以外の文字が入っています。"};
// The limit is on size, not on what int64 can hold: sixteen digits are refused with this text, and
// a number too long for int64 gets it too rather than being called no number.
const Expected kTooLarge{"金額欄",
                         "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。"};

// A press on 2021-07-09 with no entry selected and no note. What chosen means depends on the kind:
// a subcategory for 1 and 2, the other asset for 3 and 4.
EntryFormInput form(int mode, std::optional<int64_t> sisan, int64_t kind,
                    std::optional<int64_t> chosen, const char* amount) {
    EntryFormInput in;
    in.mode = mode;
    in.sisan_id = sisan;
    in.kind = kind;
    in.nen = 2021, in.tuki = 7, in.hi = 9;
    in.chosen_id = chosen;
    in.kingaku_text = amount;
    return in;
}

// Every case breaks several rules at once; only the first in the order
// entry, asset, choice, transfer target, amount is reported.
TEST(EntryCheck, TheFirstBrokenRuleIsTheOneReported) {
    // edit_without_entry also lacks an asset and a choice and has a bad amount, yet the missing
    // entry is named. From comma_in_amount on the rest of the form is in order, and the amount
    // alone decides between the two texts for it.
    const struct {
        const char* name;
        EntryFormInput in;
        Expected expected;
    } cases[] = {
        {"edit_without_entry", form(mode_edit, std::nullopt, 3, std::nullopt, "x"), kNoEntry},
        {"delete_without_entry", form(mode_delete, 1, 3, 1, "x"), kNoEntry},
        {"no_asset", form(mode_new, std::nullopt, 1, std::nullopt, "x"), kNoAsset},
        {"no_subcategory", form(mode_new, 1, 1, std::nullopt, "x"), kNoSubcategory},
        {"no_income_subcategory", form(mode_new, 1, 2, std::nullopt, ""), kNoSubcategory},
        {"no_counterpart", form(mode_new, 1, 4, std::nullopt, "x"), kNoCounterpart},
        {"transfer_to_itself", form(mode_new, 1, 3, 1, "x"), kSameAsset},
        {"transfer_in_from_itself", form(mode_new, 1, 4, 1, "1"), kSameAsset},
        {"comma_in_amount", form(mode_new, 1, 3, 2, "1,000"), kNotANumber},
        {"empty_amount", form(mode_new, 1, 1, 2, ""), kNotANumber},
        {"amount_of_sixteen_digits", form(mode_new, 1, 2, 4, "1000000000000000"), kTooLarge},
        {"amount_beyond_int64", form(mode_new, 1, 2, 4, "-9223372036854775809"), kTooLarge},
        {"full_width_minus", form(mode_new, 1, 1, 2, "－１"), kNotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto checked = check_entry_form(c.in);
        const auto* refusal = std::get_if<EntryRefusal>(&checked);
        // The pointer is null when the form passed; ASSERT stops here, before the texts are read
        // through it.
        ASSERT_NE(refusal, nullptr);
        EXPECT_STREQ(refusal->message, c.expected.message);
        EXPECT_STREQ(refusal->caption, c.expected.caption);
    }
}

// ---------------------------------------------------------------- the writes

class EntryWriteTest : public ::testing::Test {
  protected:
    // Called by the tests once their rows are in the file, because the store reads part of the
    // book into its caches.
    void open_store() { store = std::make_unique<TallendoSQL>(ui, book.db_path()); }

    // Checks and writes a press as the form's button does; the press must pass.
    void press(const EntryFormInput& in) {
        // An ASSERT that fails here leaves press alone, not the test that called it, so the checks
        // after the call still run and fail in their turn.
        const auto checked = check_entry_form(in);
        ASSERT_TRUE(std::holds_alternative<EntryWrite>(checked));
        const EntryWrite& w = std::get<EntryWrite>(checked);
        // A deletion is the one write that asks first. A question answered with no ends the press
        // quietly, with nothing written.
        if (w.call == EntryWrite::Call::remove && !confirm_entry_deletion(*store, w)) return;
        write_entry(*store, w);
    }

    // The form after a click on a listed entry. With no choice made and the amount 0 it is enough
    // for a deletion, which needs the selected entry; an edit must still set the choice, amount,
    // date and note.
    EntryFormInput on_stored(int mode, const rcdItems& entry) {
        EntryFormInput in = form(mode, entry.SisanNo, entry.SyubetuNo, std::nullopt, "0");
        in.entry_selected = true;
        in.selected_entry = entry;
        return in;
    }

    // Looks through a connection of its own, so it sees what the store has committed to the file
    // and not what it merely holds.
    void expect_book_whole() {
        SQLite::Database db = book.open();
        EXPECT_THAT(book_invariants::balance_violations(db), IsEmpty());
        EXPECT_THAT(book_invariants::transfer_pair_violations(db), IsEmpty());
    }

    // The order of these members matters: rows is built on book, and the store, being last, is
    // destroyed first, while the ui and the file it was opened with are still there.
    TempBook book;
    BookRows rows{book};
    FakeStoreUi ui;
    std::unique_ptr<TallendoSQL> store;
};

// 財布 and 銀行, and one old entry on 銀行 under Id 100, so new Ids follow the
// highest one rather than the row count.
TEST_F(EntryWriteTest, ANewEntryOfEachKindIsNumberedRememberedAndBalanced) {
    // An items row reads Id, date text, year, month, day, asset, kind, subcategory, partner asset,
    // partner Id, amount, note. An entry that is no transfer has NULL for the partner asset and -1
    // for the partner Id. The full-width case shows what typing is forgiven: outer spaces and the
    // underscore are dropped and the digits made plain, giving 1200.
    const struct {
        const char* name;
        int64_t kind;
        int64_t chosen;
        const char* amount;
        const char* note;
        std::vector<std::string> items;  // rows after Id 100
        // Worked from 10000 and 50000: an expense of -500 raises 財布 to 10500, and a transfer out
        // of 30000 takes it to -20000, which is allowed, with 銀行 at 80000.
        int64_t wallet, bank;
        // The last-used values are kept by subcategory, with the date as a number; a transfer has
        // no subcategory and leaves none.
        std::vector<std::string> last_items;
    } cases[] = {
        {"expense",
         kind_sisyutu,
         kExpenseOther,
         "500",
         "",
         {"101 '2021/7/9' 2021 7 9 1 1 2 NULL -1 500 ''"},
         9500,
         50000,
         {"2 20210709 500 ''"}},
        {"negative_expense",
         kind_sisyutu,
         kExpenseOther,
         "-500",
         "返品",
         {"101 '2021/7/9' 2021 7 9 1 1 2 NULL -1 -500 '返品'"},
         10500,
         50000,
         {"2 20210709 -500 '返品'"}},
        {"income_typed_in_full_width",
         kind_syuunyuu,
         kIncomeOther,
         "\u3000１_２００ ",
         "臨時",
         {"101 '2021/7/9' 2021 7 9 1 2 4 NULL -1 1200 '臨時'"},
         11200,
         50000,
         {"4 20210709 1200 '臨時'"}},
        {"transfer_out",
         kind_idou_sisyutu,
         2,
         "30000",
         "",
         {"101 '2021/7/9' 2021 7 9 1 3 NULL 2 102 30000 ''",
          "102 '2021/7/9' 2021 7 9 2 4 NULL 1 101 30000 ''"},
         -20000,
         80000,
         {}},
        {"transfer_in",
         kind_idou_syuunyuu,
         2,
         "700",
         "戻し",
         {"101 '2021/7/9' 2021 7 9 1 4 NULL 2 102 700 '戻し'",
          "102 '2021/7/9' 2021 7 9 2 3 NULL 1 101 700 '戻し'"},
         10700,
         49300,
         {}},
    };
    rows.asset(1, "財布", 10000, 10000);
    rows.asset(2, "銀行", 50000, 50000);
    // The amount is 0 so that 銀行 still stands at its starting value; the reset after each case
    // relies on this when it copies SyokiKingaku into Zankin.
    rows.expense(100, 2021, 1, 1, 2, kExpenseOther, 0);
    const std::string first = "100 '2021/1/1' 2021 1 1 2 1 2 NULL -1 0 ''";
    open_store();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFormInput in = form(mode_new, 1, c.kind, c.chosen, c.amount);
        in.bikou = c.note;
        press(in);
        std::vector<std::string> expected{first};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        // The number is 101 again in every case although the store stays open, so it has to come
        // from the rows in the book and not from a count the store keeps.
        EXPECT_EQ(rows.rows("Items"), expected);
        EXPECT_EQ(rows.zankin(1), c.wallet);
        EXPECT_EQ(rows.zankin(2), c.bank);
        EXPECT_EQ(rows.rows("LastItems"), c.last_items);
        expect_book_whole();
        // Back to the book as arranged, for the next case.
        book.exec(
            "DELETE FROM Items WHERE Id > 100; DELETE FROM LastItems;"
            " UPDATE Sisan SET Zankin = SyokiKingaku");
    }
}

TEST_F(EntryWriteTest, PressingTwiceNumbersConsecutivelyAndAnEmptyBookStartsAtOne) {
    rows.asset(1, "財布", 0, 0);
    open_store();
    press(form(mode_new, 1, kind_sisyutu, kExpenseOther, "100"));
    press(form(mode_new, 1, kind_sisyutu, kExpenseOther, "200"));
    EXPECT_THAT(rows.rows("Items"), ElementsAre("1 '2021/7/9' 2021 7 9 1 1 2 NULL -1 100 ''",
                                                "2 '2021/7/9' 2021 7 9 1 1 2 NULL -1 200 ''"));
    // Both presses used the same subcategory, so the second replaces the remembered values of the
    // first rather than adding a row.
    EXPECT_THAT(rows.rows("LastItems"), ElementsAre("2 20210709 200 ''"));
    EXPECT_EQ(rows.zankin(1), -300);
}

// ---------------------------------------------------------------- edits and deletions

const char kTransferOut[] = "1 '2021/7/1' 2021 7 1 1 3 NULL 2 2 3000 '立替'";
// The halves name each other: row 1 has partner Id 2, and row 2 has partner Id 1.
const char kTransferIn[] = "2 '2021/7/1' 2021 7 1 2 4 NULL 1 1 3000 '立替'";
const char kExpense[] = "3 '2021/7/2' 2021 7 2 1 1 2 NULL -1 500 '昼'";

class EntryEditTest : public EntryWriteTest {
  protected:
    // 財布 has paid 3000 over to 銀行 and spent 500; カード is untouched.
    void SetUp() override {
        // 10000 less the 3000 paid over and the 500 spent is 6500; 銀行 has 50000 + 3000. The
        // balances are given outright and have to agree with the entries put in below.
        rows.asset(1, "財布", 10000, 6500);
        rows.asset(2, "銀行", 50000, 53000);
        rows.asset(3, "カード", 0, 0);
        rows.transfer(1, 2021, 7, 1, 1, 2, 3000, "立替");
        // Id 3, because the transfer's two halves take 1 and 2.
        rows.expense(3, 2021, 7, 2, 1, kExpenseOther, 500, "昼");
        open_store();
    }

    // The entry as the store reads it now, as a click in the list would hand it to the form. The
    // Id must be in the book, as the result is used without a test.
    rcdItems entry(int64_t id) { return *store->read_from_items_1record(id); }
};

// The old entry's effect is taken back before the new one counts. For the transfer moved to カード:
// 財布 has 10000 - 500 - 4000 = 5500, 銀行 returns to 50000 and カード gets 4000. When expense 3 becomes
// a transfer the new rows are 4 and 5, so the Id it gives up is not used again.
TEST_F(EntryEditTest, AnEditRewritesTheRowsAndEveryAffectedBalance) {
    const struct {
        const char* name;
        int64_t entry_id;
        int64_t kind;
        int64_t chosen;
        const char* amount;
        int tuki, hi;
        std::vector<std::string> items;
        int64_t wallet, bank, card;
    } cases[] = {
        // Both halves go and a new pair is written under the next two Ids.
        {"transfer_to_another_asset",
         1,
         kind_idou_sisyutu,
         3,
         "4000",
         7,
         10,
         {kExpense, "4 '2021/7/10' 2021 7 10 1 3 NULL 3 5 4000 '立替'",
          "5 '2021/7/10' 2021 7 10 3 4 NULL 1 4 4000 '立替'"},
         5500,
         50000,
         4000},
        // Edited from the receiving half: the payer changes, 財布 is let go.
        {"transfer_edited_from_its_other_half",
         2,
         kind_idou_syuunyuu,
         3,
         "3000",
         7,
         1,
         {kExpense, "4 '2021/7/1' 2021 7 1 2 4 NULL 3 5 3000 '立替'",
          "5 '2021/7/1' 2021 7 1 3 3 NULL 2 4 3000 '立替'"},
         9500,
         53000,
         -3000},
        {"transfer_to_expense",
         1,
         kind_sisyutu,
         kExpenseOther,
         "700",
         7,
         1,
         {kExpense, "4 '2021/7/1' 2021 7 1 1 1 2 NULL -1 700 '立替'"},
         8800,
         50000,
         0},
        {"expense_to_transfer",
         3,
         kind_idou_syuunyuu,
         3,
         "200",
         7,
         2,
         {kTransferOut, kTransferIn, "4 '2021/7/2' 2021 7 2 1 4 NULL 3 5 200 '昼'",
          "5 '2021/7/2' 2021 7 2 3 3 NULL 1 4 200 '昼'"},
         7200,
         53000,
         -200},
        // Between expense and income the row keeps its Id.
        {"expense_to_income",
         3,
         kind_syuunyuu,
         kIncomeOther,
         "800",
         8,
         1,
         {kTransferOut, kTransferIn, "3 '2021/8/1' 2021 8 1 1 2 4 NULL -1 800 '昼'"},
         7800,
         53000,
         0},
    };
    // Kept to prove after each case that the rows were put back exactly.
    const std::vector<std::string> before = rows.rows("Items");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rcdItems e = entry(c.entry_id);
        // The form's helper sets the date to 7/9 and leaves the note empty, so both are filled in
        // here; otherwise the edit would change them as well.
        EntryFormInput in = on_stored(mode_edit, e);
        in.kind = c.kind;
        in.chosen_id = c.chosen;
        in.kingaku_text = c.amount;
        in.tuki = c.tuki, in.hi = c.hi;
        in.bikou = e.Bikou;
        press(in);
        EXPECT_EQ(rows.rows("Items"), c.items);
        EXPECT_EQ(rows.zankin(1), c.wallet);
        EXPECT_EQ(rows.zankin(2), c.bank);
        EXPECT_EQ(rows.zankin(3), c.card);
        // An edit never changes the last-used values.
        EXPECT_THAT(rows.rows("LastItems"), IsEmpty());
        expect_book_whole();
        // Back to the book as arranged, for the next case.
        book.exec("DELETE FROM Items");
        // The rows go back under their old Ids, and the balances are then set by hand to the
        // figures SetUp gave.
        rows.transfer(1, 2021, 7, 1, 1, 2, 3000, "立替");
        rows.expense(3, 2021, 7, 2, 1, kExpenseOther, 500, "昼");
        book.exec(
            "UPDATE Sisan SET Zankin = CASE Id WHEN 1 THEN 6500 WHEN 2 THEN 53000 ELSE 0 END");
        // ASSERT, since the figures of the next case mean nothing unless it starts from the
        // arranged book.
        ASSERT_EQ(rows.rows("Items"), before);
    }
}

TEST_F(EntryEditTest, DeletingEitherHalfAsksAboutBothAndRemovesTheWholeTransfer) {
    // The half that was clicked is described first and its partner second, so the two questions
    // hold the same parts in opposite order.
    const char paying[] =
        "資産:財布から\n日付:2021/7/1、種別:移動支出 3000円、\n備考:立替\n\n"
        "資産:銀行から\n日付:2021/7/1、種別:移動収入 3000円、\n備考:立替";
    const char receiving[] =
        "資産:銀行から\n日付:2021/7/1、種別:移動収入 3000円、\n備考:立替\n\n"
        "資産:財布から\n日付:2021/7/1、種別:移動支出 3000円、\n備考:立替";
    const std::pair<int64_t, const char*> halves[] = {{1, paying}, {2, receiving}};
    for (const auto& [id, question] : halves) {
        SCOPED_TRACE(id);
        // Cleared so that the count of two below covers this half alone: one question for the
        // press declined, one for the press accepted.
        ui.questions.clear();
        // Declined first: nothing changes.
        ui.answer(false);
        press(on_stored(mode_delete, entry(id)));
        EXPECT_THAT(rows.rows("Items"), ElementsAre(kTransferOut, kTransferIn, kExpense));

        ui.answer(true);
        press(on_stored(mode_delete, entry(id)));
        ASSERT_EQ(ui.questions.size(), 2u);
        for (const StoreBox& asked : ui.questions) {
            EXPECT_EQ(asked.message, question);
            EXPECT_EQ(asked.caption, "次の２件のデータの削除の確認");
        }
        // With both halves gone 財布 is down by the expense of 500 alone, at 9500, and 銀行 is back at
        // 50000.
        EXPECT_THAT(rows.rows("Items"), ElementsAre(kExpense));
        EXPECT_EQ(rows.zankin(1), 9500);
        EXPECT_EQ(rows.zankin(2), 50000);
        expect_book_whole();
        // The transfer is put back so that the second half can be deleted from the same starting
        // point.
        rows.transfer(1, 2021, 7, 1, 1, 2, 3000, "立替");
        book.exec(
            "UPDATE Sisan SET Zankin = CASE Id WHEN 1 THEN 6500 WHEN 2 THEN 53000 ELSE 0 END");
    }
}

// A deletion is checked against the entry as stored, so an entry another
// program changed since it was listed is neither asked about nor deleted.
TEST_F(EntryEditTest, AnEntryChangedSinceItWasListedIsRefusedBeforeTheQuestion) {
    // Read before the change, so it still says 500 while the book says 999.
    const rcdItems listed = entry(3);
    book.exec("UPDATE Items SET Kingaku = 999 WHERE Id = 3");
    // check_entry_form is given the form and not the store, so it cannot notice the change and
    // passes; the comparison with the stored entry is left to confirm_entry_deletion.
    const auto checked = check_entry_form(on_stored(mode_delete, listed));
    EXPECT_THROW(confirm_entry_deletion(*store, std::get<EntryWrite>(checked)), EntryChanged);
    // The refusal comes before any question, and the entry stays in the book with the other two.
    EXPECT_THAT(ui.questions, IsEmpty());
    EXPECT_EQ(book.count("SELECT count(*) FROM Items"), 3);
}

// Another program deleted what the entry is to be booked to after the lists
// were read.
TEST(OtherConnections, AnEntryForAnAssetOrSubcategoryThatIsGoneIsRefused) {
    // Each removal takes away one thing the entry needs: its asset, its subcategory, or the asset
    // at the other end of a transfer.
    const std::vector<std::pair<const char*, rcdItemsEdit>> cases = {
        {"DELETE FROM Sisan WHERE Id = 1", entry_edit(1, kind_sisyutu, 12, 500)},
        {"DELETE FROM Himoku WHERE Id = 12", entry_edit(1, kind_sisyutu, 12, 500)},
        {"DELETE FROM Sisan WHERE Id = 6", transfer_edit(1, kind_idou_sisyutu, 6, 500)},
    };
    for (const auto& [removal, item] : cases) {
        SCOPED_TRACE(removal);
        // A new book for each case, as the removal is for good.
        StoreOnBook s;
        {
            TallendoSQL::Action action(*s.store);
            // The same item passes while its targets are there, so the refusal further down can
            // only come from the removal. The block ends this action before the other connection
            // writes.
            EXPECT_NO_THROW(ensure_entry_targets_exist(*s.store, item));
        }
        s.book.exec(removal);  // by another program, after the store read its caches
        TallendoSQL::Action action(*s.store);
        // The store's caches may still hold what was deleted, so the check has to go by the book
        // itself.
        EXPECT_THROW(ensure_entry_targets_exist(*s.store, item), EntryChanged);
    }
}

}  // namespace
