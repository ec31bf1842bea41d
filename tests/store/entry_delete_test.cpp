// Deleting an entry: the user confirms with the exact texts below, a refusal
// changes nothing, and a transfer always goes with both its halves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_test_book.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs deletions through the store on a fresh book and checks the question asked, the returned
// asset numbers and the rows left. Each test inserts its rows under fixed ids above the 100 the
// book already holds, builds the item a user would have selected, sets the answer, then calls
// delete_item. The answer has to be set before the call, because the question is asked during it.
// Parameterized cases pin the exact texts for single entries and for transfer halves; the plain
// tests cover a refused transfer, a missing partner and forced deletion.
struct SingleCase {
    const char* name;
    int64_t kind;
    int64_t himoku_no;
    int64_t kingaku;
    const char* bikou;
    const char* message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SingleCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryDeleteSingle : public testing::TestWithParam<SingleCase> {};

TEST_P(EntryDeleteSingle, AsksWithFourLinesAndNoKeepsTheEntry) {
    const SingleCase& c = GetParam();
    StoreOnBook s;
    s.store->insert_item(c.kind, entry_edit(1, c.kind, c.himoku_no, c.kingaku, c.bikou),
                         NextIds{101});
    const std::string before = dump_rows(s.book);
    rcdItems item = entry_edit(1, c.kind, c.himoku_no, c.kingaku, c.bikou);
    // The edit becomes the stored row's item: the id handed to insert_item, and -1 as the transfer
    // link of an entry that belongs to no transfer.
    item.Id = 101, item.IdouId = -1;

    s.ui.answer(false);
    EXPECT_THAT(s.store->delete_item(c.kind, item), IsEmpty());

    ASSERT_EQ(s.ui.questions.size(), 1u);
    EXPECT_EQ(s.ui.questions[0].message, c.message);
    EXPECT_EQ(s.ui.questions[0].caption, "次のデータの削除の確認");
    // The dump was taken after the insert, so a refusal that altered any row would show here, not
    // just a missing row 101.
    EXPECT_EQ(dump_rows(s.book), before);
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 101);
}

TEST_P(EntryDeleteSingle, YesDeletesThatRowOnly) {
    const SingleCase& c = GetParam();
    StoreOnBook s;
    s.store->insert_item(c.kind, entry_edit(1, c.kind, c.himoku_no, c.kingaku, c.bikou),
                         NextIds{101});
    rcdItems item = entry_edit(1, c.kind, c.himoku_no, c.kingaku, c.bikou);
    item.Id = 101, item.IdouId = -1;

    s.ui.answer(true);
    // The result lists the assets touched, not the rows deleted: 1 is 財布, while the row was 101.
    EXPECT_THAT(s.store->delete_item(c.kind, item), ElementsAre(1));

    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(100));
    // The store's highest id falls back with the row, from 101 to 100, so it keeps matching the
    // table.
    EXPECT_EQ(s.store->record_max[items_tbl_idx], 100);
}

INSTANTIATE_TEST_SUITE_P(
    EntryKinds, EntryDeleteSingle,
    testing::Values(
        SingleCase{
            "Expense", 1, 12, 500, "ランチ, \"A\"",
            "資産:財布から\n日付:2021/7/9、種別:支出、500円、\n費目:食費/昼食\n備考:ランチ, \"A\""},
        SingleCase{"NegativeIncomeWithoutNote", 2, 21, -1500, "",
                   "資産:財布から\n日付:2021/7/9、種別:収入、-1500円、\n費目:給与/給料\n備考:"}),
    [](const testing::TestParamInfo<SingleCase>& p) { return std::string(p.param.name); });

struct PairCase {
    // Also the suffix of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    const char* partner_rewrite;  // SQL run on the stored pair before the deletion
    int64_t selected_id;
    const char* message;
    // Asset numbers, the selected half's first: choosing 101 gives 1 then 6, choosing 102 gives 6
    // then 1.
    std::vector<int64_t> affected;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryDeletePair : public testing::TestWithParam<PairCase> {};

// The transfer 財布 → 銀行 as rows 101 and 102; the user selects one half.
rcdItems selected_half(TallendoSQL& store, int64_t id) {
    const std::optional<rcdItems> r = store.read_from_items_1record(id);
    // Stops a wrongly prepared book with a clear error before the empty optionals would be
    // dereferenced below.
    if (!r || !r->IdouSisanNo) throw std::runtime_error("no transfer half " + std::to_string(id));
    rcdItems item = transfer_edit(r->SisanNo, r->SyubetuNo, *r->IdouSisanNo, r->Kingaku, r->Bikou);
    item.Id = r->Id, item.IdouId = r->IdouId;
    // transfer_edit takes no date, so the stored one is copied over to make the item match its
    // row.
    item.Hizuke = r->Hizuke;
    return item;
}

TEST_P(EntryDeletePair, AsksWithSevenLinesThenRemovesBothHalves) {
    const PairCase& c = GetParam();
    StoreOnBook s;
    s.store->insert_item(3, transfer_edit(1, 3, 6, 30000, "移動"), NextIds{101, 102});
    // Runs after the insert and touches only the partner. The selected item never carries the
    // partner's new date or null note, so their appearance in the message proves that delete_item
    // reads the partner from the book.
    if (*c.partner_rewrite != '\0') s.book.exec(c.partner_rewrite);
    const rcdItems item = selected_half(*s.store, c.selected_id);

    s.ui.answer(true);
    const auto affected = s.store->delete_item(item.SyubetuNo, item);

    // One question covers both rows: three lines for each half with a blank line between them,
    // seven in all.
    ASSERT_EQ(s.ui.questions.size(), 1u);
    EXPECT_EQ(s.ui.questions[0].message, c.message);
    EXPECT_EQ(s.ui.questions[0].caption, "次の２件のデータの削除の確認");
    EXPECT_EQ(affected, c.affected);
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(100));
}

INSTANTIATE_TEST_SUITE_P(
    EntryHalves, EntryDeletePair,
    testing::Values(PairCase{"FromTheOutgoingHalf",
                             "",
                             101,
                             "資産:財布から\n日付:2021/7/9、種別:移動支出 30000円、\n備考:移動\n\n"
                             "資産:銀行から\n日付:2021/7/9、種別:移動収入 30000円、\n備考:移動",
                             {1, 6}},
                    PairCase{"FromTheIncomingHalf",
                             "",
                             102,
                             "資産:銀行から\n日付:2021/7/9、種別:移動収入 30000円、\n備考:移動\n\n"
                             "資産:財布から\n日付:2021/7/9、種別:移動支出 30000円、\n備考:移動",
                             {6, 1}},
                    // A partner written by other means is shown as stored, a null note as empty.
                    PairCase{"PartnerWithOtherDateFormAndNullNote",
                             "UPDATE Items SET Hizuke = '2021-07-09', Bikou = NULL WHERE Id = 102",
                             101,
                             "資産:財布から\n日付:2021/7/9、種別:移動支出 30000円、\n備考:移動\n\n"
                             "資産:銀行から\n日付:2021-07-09、種別:移動収入 30000円、\n備考:",
                             {1, 6}}),
    [](const testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

TEST(EntryDelete, NoToATransferKeepsBothHalves) {
    StoreOnBook s;
    s.store->insert_item(3, transfer_edit(1, 3, 6, 30000, "移動"), NextIds{101, 102});
    const std::string before = dump_rows(s.book);
    // Refuses from the incoming half, row 102, so the whole dump must match whichever side was
    // selected.
    const rcdItems item = selected_half(*s.store, 102);

    s.ui.answer(false);
    EXPECT_THAT(s.store->delete_item(item.SyubetuNo, item), IsEmpty());

    EXPECT_EQ(s.ui.questions.size(), 1u);
    EXPECT_EQ(dump_rows(s.book), before);
}

TEST(EntryDelete, AHalfWithoutItsPartnerAsksAboutItselfAndRemovesWhatExists) {
    StoreOnBook s;
    s.store->insert_item(3, transfer_edit(1, 3, 6, 30000, "移動"), NextIds{101, 102});
    // Read while the pair is still whole; the item keeps its transfer link after row 102 is gone.
    const rcdItems item = selected_half(*s.store, 101);
    s.book.exec("DELETE FROM Items WHERE Id = 102");

    s.ui.answer(true);
    // Only asset 1 is reported, since no row of asset 6 was there to remove.
    EXPECT_THAT(s.store->delete_item(3, item), ElementsAre(1));

    ASSERT_EQ(s.ui.questions.size(), 1u);
    EXPECT_EQ(s.ui.questions[0].message,
              "資産:財布から\n日付:2021/7/9、種別:移動支出 30000円、\n備考:移動");
    // With one row left to delete, the caption is the single-entry one, though the text still
    // calls it a transfer.
    EXPECT_EQ(s.ui.questions[0].caption, "次のデータの削除の確認");
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(100));
}

TEST(EntryDelete, AForcedDeletionAsksNothing) {
    StoreOnBook s;
    s.store->insert_item(3, transfer_edit(1, 3, 6, 30000, "移動"), NextIds{101, 102});
    s.store->insert_item(1, entry_edit(1, 1, 12, 500), NextIds{103});
    rcdItems expense = entry_edit(1, 1, 12, 500);
    expense.Id = 103, expense.IdouId = -1;

    EXPECT_THAT(s.store->delete_item(1, expense, /*forced_delete=*/true), ElementsAre(1));
    // Kind 4 is the incoming half. Forcing skips the question but not the pairing: row 101 goes
    // too, and both assets are returned.
    EXPECT_THAT(s.store->delete_item(4, selected_half(*s.store, 102), true), ElementsAre(6, 1));

    // No answer was set in this test, and the empty list shows that none was needed.
    EXPECT_THAT(s.ui.questions, IsEmpty());
    EXPECT_THAT(int_column(s.book, "SELECT Id FROM Items"), ElementsAre(100));
}

}  // namespace
