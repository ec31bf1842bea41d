// The importer's rows: each record turned into a preview row or refused with
// its reason; duplicates against the book and within the file; the three
// fixtures shaped like real statements; the bookings of notes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/import/import_format.h"
#include "book/import/preview_rows.h"
#include "book/import/statement_file.h"
#include "import_support.h"

namespace {

using namespace csv_import;
using ::testing::ElementsAre;

const char* const kBankHeader = "日付,摘要,お引出し,お預入れ,残高\n";
const char* const kWalletHeader = "日付,内容,金額\n";
const char* const kPayeeHeader = "日付,摘要,摘要内容,お引出し,お預入れ\n";
const char* const kCountedHeader = "計算対象,日付,内容,金額\n";

TEST(RowConversion, EachRecordBecomesARowOrAReason) {
    // Some samples have a second record just to steer the guess. In signed_plus the row under test
    // is +10,000; without a minus in the column the file would pass for a card statement and the
    // row for an expense, so the next line brings a -1. Signs depend on the layout: -500 as a
    // withdrawal is turned into an income of 500, while -2000 on a card stays an expense of -2000.
    const struct {
        const char* name;
        std::string bytes;
        // Alters the guessed format where the bytes cannot show the choice, such as century 2000
        // for 24/1/5, or where a case needs a fixed encoding.
        std::function<void(ImportFormat&)> adjust;
        const char* row;
    } cases[] = {
        {"withdrawal",
         std::string(kBankHeader) + "2024/1/5,スーパー,\"1,000\",,5000\n",
         {},
         "L2 2024/1/5 支出 1000 「スーパー」"},
        {"deposit",
         std::string(kBankHeader) + "2024/1/5,給与,,200000,5000\n",
         {},
         "L2 2024/1/5 収入 200000 「給与」"},
        {"zero_in_the_other_column",
         std::string(kBankHeader) + "2024/1/5,x,0,300,0\n",
         {},
         "L2 2024/1/5 収入 300 「x」"},
        {"reversed_withdrawal",
         std::string(kBankHeader) + "2024/1/5,x,-500,,0\n",
         {},
         "L2 2024/1/5 収入 500 「x」"},
        {"both_columns",
         std::string(kBankHeader) + "2024/1/5,x,100,200,0\n",
         {},
         "L2 読めない: 「お引出し」と「お預入れ」の両方に金額があります。"},
        {"neither_column",
         std::string(kBankHeader) + "2024/1/5,x,,,0\n",
         {},
         "L2 読めない: 「お引出し」にも「お預入れ」にも金額がありません。"},
        {"bad_date",
         std::string(kBankHeader) + "2024/13/5,x,1,,0\n",
         {},
         "L2 読めない: 「日付」の「2024/13/5」は日付として読めません。"},
        {"blank_date",
         std::string(kBankHeader) + ",x,1,,0\n",
         {},
         "L2 読めない: 「日付」が空です。"},
        {"bad_amount",
         std::string(kBankHeader) + "2024/1/5,x,12a,,0\n",
         {},
         "L2 読めない: 「お引出し」の「12a」は金額として読めません。"},
        {"amount_beyond_fifteen_digits",
         std::string(kBankHeader) + "2024/1/5,x,1000000000000000,,0\n",
         {},
         "L2 読めない: 「お引出し」の「1000000000000000」は15桁を超える金額です。"},
        {"fraction",
         std::string(kBankHeader) + "2024/1/5,x,10.5,,0\n",
         {},
         "L2 読めない: 「お引出し」の「10.5」に円未満の端数があります。"},
        {"too_few_fields",
         std::string(kBankHeader) + "2024/1/5,x\n",
         {},
         "L2 読めない: 項目が 2 個しかありません（5 個のはずです）。"},
        {"too_many_fields",
         std::string(kBankHeader) + "2024/1/5,x,1,,0,extra\n",
         {},
         "L2 読めない: 項目が 6 個あります（5 個のはずです）。"},
        {"an_empty_field_too_many",
         std::string(kBankHeader) + "2024/1/5,x,1,,0,\n",
         {},
         "L2 2024/1/5 支出 1 「x」"},
        {"missing_unused_column",
         std::string(kBankHeader) + "2024/1/5,x,1,\n",
         {},
         "L2 2024/1/5 支出 1 「x」"},
        {"note_kept_exactly",
         std::string(kBankHeader) + "2024/1/5,  ｽｰﾊﾟｰ　,1,,0\n",
         {},
         "L2 2024/1/5 支出 1 「  ｽｰﾊﾟｰ　」"},
        {"unclosed_quote",
         std::string(kBankHeader) + "2024/1/5,\"x,1,,0\n",
         {},
         "L2 読めない: 引用符（\"）が閉じていません。"},
        {"signed_minus",
         std::string(kWalletHeader) + "2024/1/5,a,-540\n2024/1/6,b,0\n",
         {},
         "L2 2024/1/5 支出 540 「a」"},
        {"signed_plus",
         std::string(kWalletHeader) + "2024/1/5,a,\"+10,000\"\n2024/1/6,b,-1\n",
         {},
         "L2 2024/1/5 収入 10000 「a」"},
        {"signed_blank",
         std::string(kWalletHeader) + "2024/1/5,a,\n2024/1/6,b,-1\n",
         {},
         "L2 読めない: 「金額」が空です。"},
        {"plus_is_expense", std::string(kWalletHeader) + "2024/1/5,a,540\n",
         [](ImportFormat& f) {
             // The one amount is 540 without a minus, which is guessed as a card statement, so the
             // layout has to be set here too. The refund case below has -540 and changes just the
             // sign rule.
             f.layout = AmountLayout::signed_amount;
             f.sign_rule = SignRule::plus_is_expense;
         },
         "L2 2024/1/5 支出 540 「a」"},
        {"plus_is_expense_refund", std::string(kWalletHeader) + "2024/1/5,a,-540\n",
         [](ImportFormat& f) { f.sign_rule = SignRule::plus_is_expense; },
         "L2 2024/1/5 収入 540 「a」"},
        {"card_refund_stays_an_expense",
         "利用日,利用店名,利用金額\n2024/1/5,a,-2000\n",
         {},
         "L2 2024/1/5 支出 -2000 「a」"},
        {"two_digit_year_without_century",
         std::string(kWalletHeader) + "24/1/5,a,-1\n",
         {},
         "L2 読めない: 「日付」の「24/1/5」は年が2桁です。西暦の世紀を選んでください。"},
        {"two_digit_year_with_century", std::string(kWalletHeader) + "24/1/5,a,-1\n",
         [](ImportFormat& f) { f.century = 2000; }, "L2 2024/1/5 支出 1 「a」"},
        {"invalid_bytes_in_the_note", std::string(kWalletHeader) + "2024/1/5,a\xe6\x91,-1\n",
         [](ImportFormat& f) { f.encoding = Encoding::utf8; },
         "L2 読めない: 「内容」の「a\xEF\xBF\xBD\xEF\xBF\xBD」に UTF-8 として読めない文字があり"
         "ます。"},
        {"invalid_bytes_in_an_unused_column",
         std::string("日付,内容,金額,メモ\n") + "2024/1/5,a,-1,\xe6\x91\n",
         [](ImportFormat& f) { f.encoding = Encoding::utf8; }, "L2 2024/1/5 支出 1 「a」"},
        {"no_note_column", std::string(kWalletHeader) + "2024/1/5,a,-1\n",
         [](ImportFormat& f) { f.columns.note = kNoColumn; }, "L2 2024/1/5 支出 1 「」"},
        {"the_payee_is_the_note",
         std::string(kPayeeHeader) + "2024/1/5,カード,ｽｰﾊﾟｰ,1,\n",
         {},
         "L2 2024/1/5 支出 1 「ｽｰﾊﾟｰ」"},
        {"the_kind_when_no_payee",
         std::string(kPayeeHeader) + "2024/1/5,利息,,,3\n",
         {},
         "L2 2024/1/5 収入 3 「利息」"},
        {"the_kind_when_the_payee_is_a_dash",
         std::string(kPayeeHeader) + "2024/1/5,チャージ,－,,3\n",
         {},
         "L2 2024/1/5 収入 3 「チャージ」"},
        {"the_payee_as_written_when_both_say_nothing",
         std::string(kPayeeHeader) + "2024/1/5,,-,1,\n",
         {},
         "L2 2024/1/5 支出 1 「-」"},
        {"a_dash_for_an_empty_amount",
         std::string(kPayeeHeader) + "2024/1/5,x,y,-,5\n",
         {},
         "L2 2024/1/5 収入 5 「y」"},
        {"dashes_in_both_amount_columns",
         std::string(kPayeeHeader) + "2024/1/5,x,y,－,-\n",
         {},
         "L2 読めない: 「お引出し」にも「お預入れ」にも金額がありません。"},
        {"invalid_bytes_in_the_fallback_column",
         std::string(kPayeeHeader) + "2024/1/5,\xe6\x91,,1,\n",
         [](ImportFormat& f) { f.encoding = Encoding::utf8; },
         "L2 読めない: 「摘要」の「\xEF\xBF\xBD\xEF\xBF\xBD」に UTF-8 "
         "として読めない文字があります。"},
        {"counted",
         std::string(kCountedHeader) + "1,2024/1/5,a,-1\n",
         {},
         "L2 2024/1/5 支出 1 「a」"},
        {"not_counted",
         std::string(kCountedHeader) + "0,2024/1/5,a,-1\n",
         {},
         "L2 2024/1/5 支出 1 「a」 集計しない: "
         "「計算対象」が「0」です。"},
        {"not_counted_in_words",
         "日付,内容,金額,集計の設定\n2024/1/5,a,-1,集計に含めない\n",
         {},
         "L2 2024/1/5 支出 1 「a」 集計しない: 「集計の設定」が「集計に含めない」です。"},
        {"counted_in_words",
         "日付,内容,金額,集計の設定\n2024/1/5,a,-1,常に集計に含める\n",
         {},
         "L2 2024/1/5 支出 1 「a」"},
        {"a_blank_mark_is_counted",
         std::string(kCountedHeader) + ",2024/1/5,a,-1\n",
         {},
         "L2 2024/1/5 支出 1 「a」"},
        {"an_unreadable_row_is_unreadable_whatever_its_mark",
         std::string(kCountedHeader) + "0,2024/1/5,a,x\n",
         {},
         "L2 読めない: 「金額」の「x」は金額として読めません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertedRows rows = converted(c.bytes, c.adjust);
        // front() on an empty vector is undefined, so a case without rows must stop here, which
        // also ends the remaining cases.
        ASSERT_FALSE(rows.rows.empty());
        EXPECT_EQ(describe(rows.rows.front()), c.row);
        // A tick belongs to to_import alone: unreadable rows and rows the file does not count
        // start without one.
        EXPECT_EQ(rows.rows.front().ticked, rows.rows.front().state == RowState::to_import);
    }
}

TEST(RowConversion, ATwoDigitYearAsksForTheCenturyAndBlankLinesAreNoRows) {
    const ConvertedRows rows =
        converted(std::string(kWalletHeader) + "\n2024/1/5,a,-1\n\n24/1/6,b,-2\n,,\n");
    EXPECT_TRUE(rows.needs_century);
    EXPECT_THAT(describe(rows.rows), ElementsAre("L3 2024/1/5 支出 1 「a」",
                                                 "L5 読めない: 「日付」の「24/1/6」は年が2桁です。"
                                                 "西暦の世紀を選んでください。"));
}

// ---------------------------------------------------------------- duplicates

struct BookEntry {
    int64_t date;
    // In the cases below 1 matches an expense row, 2 does not, and 3, a transfer out, matches an
    // expense as well.
    int64_t kind;
    // Given without the sign: a row of -300 is compared as an expense of 300.
    int64_t kingaku;
    const char* note;
};

std::vector<std::string> states_after(const std::string& rows_text,
                                      const std::vector<BookEntry>& book) {
    ConvertedRows rows = converted(std::string(kWalletHeader) + rows_text);
    // The order matters: the count is set up from the rows, then takes the whole book, and only
    // then marks. Marking earlier would miss the entries still to come.
    DuplicateCount count(rows.rows);
    for (const BookEntry& e : book) count.add_book_entry(e.date, e.kind, e.kingaku, e.note);
    count.mark(rows.rows);
    std::vector<std::string> out;
    for (const PreviewRow& r : rows.rows) {
        // A row to be imported is written as "import"; the others show their reason, which tells a
        // match in the book from a repeat within the file.
        out.push_back(r.state == RowState::to_import ? "import" : r.reason);
        EXPECT_EQ(r.ticked, r.state == RowState::to_import);
    }
    return out;
}

TEST(Duplicates, TheBookCountsFirstThenEarlierLinesOfTheFile) {
    const char* const kInBook = "同じ日付・金額・摘要の記録が家計簿にあります。";
    // The two lines are identical, so the first half of the string, two.substr(0, two.size() / 2),
    // is exactly one line.
    const std::string two = "2024/1/5,コーヒー,-300\n2024/1/5,コーヒー,-300\n";
    const struct {
        const char* name;
        std::string rows;
        std::vector<BookEntry> book;
        std::vector<std::string> states;
    } cases[] = {
        {"once_in_book_twice_in_file", two, {{20240105, 1, 300, "コーヒー"}}, {kInBook, "import"}},
        {"never_in_book_twice_in_file", two, {}, {"import", "2 行目と同じ日付・金額・摘要です。"}},
        {"twice_in_book_three_times_in_file",
         two + "2024/1/5,コーヒー,-300\n",
         {{20240105, 1, 300, "コーヒー"}, {20240105, 1, 300, "コーヒー"}},
         {kInBook, kInBook, "import"}},
        {"another_amount",
         two.substr(0, two.size() / 2),
         {{20240105, 1, 301, "コーヒー"}},
         {"import"}},
        {"another_day",
         two.substr(0, two.size() / 2),
         {{20240106, 1, 300, "コーヒー"}},
         {"import"}},
        {"income_of_the_same_amount",
         two.substr(0, two.size() / 2),
         {{20240105, 2, 300, "コーヒー"}},
         {"import"}},
        {"transfer_out_of_the_same_amount",
         two.substr(0, two.size() / 2),
         {{20240105, 3, 300, "コーヒー"}},
         {kInBook}},
        {"note_in_other_width",
         two.substr(0, two.size() / 2),
         {{20240105, 1, 300, "ｺｰﾋｰ"}},
         {"import"}},
        {"unreadable_rows_are_left_alone",
         "2024/1/5,コーヒー,x\n",
         {{20240105, 1, 300, "コーヒー"}},
         {"「金額」の「x」は金額として読めません。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(states_after(c.rows, c.book), c.states);
    }
}

TEST(Duplicates, ARowTheFileLeavesOutStaysSoUnlessTheBookHasIt) {
    const std::string file = std::string(kCountedHeader) + "0,2024/1/5,立替,-300\n" +
                             "0,2024/1/5,立替,-300\n" + "1,2024/1/6,本,-800\n";
    const char* const kNotCounted = "「計算対象」が「0」です。";
    const struct {
        const char* name;
        std::vector<BookEntry> book;
        std::vector<std::string> states;
    } cases[] = {
        {"not_in_the_book", {}, {kNotCounted, "2 行目と同じ日付・金額・摘要です。", "import"}},
        {"once_in_the_book",
         {{20240105, 1, 300, "立替"}},
         {"同じ日付・金額・摘要の記録が家計簿にあります。", kNotCounted, "import"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // mark writes into the rows, so each case converts the file afresh.
        ConvertedRows rows = converted(file);
        DuplicateCount count(rows.rows);
        for (const BookEntry& e : c.book) count.add_book_entry(e.date, e.kind, e.kingaku, e.note);
        count.mark(rows.rows);
        std::vector<std::string> states;
        for (const PreviewRow& r : rows.rows) {
            states.push_back(r.state == RowState::to_import ? "import" : r.reason);
            EXPECT_EQ(r.ticked, r.state == RowState::to_import);
        }
        EXPECT_EQ(states, c.states);
    }
}

// ---------------------------------------------------------------- fixtures

TEST(Fixtures, AShiftJisBankStatementWithATitleLine) {
    const StatementFile file = read_statement_file(import_fixture("bank_statement_sjis.csv"));
    const ImportFormat f = guess_format(file.bytes);
    EXPECT_EQ(f.encoding, Encoding::cp932);
    EXPECT_EQ(f.separator, Separator::comma);
    // Record 1 is the second line, as the title is record 0; the data therefore starts at L3.
    EXPECT_EQ(f.header_record, 1);
    EXPECT_EQ(f.layout, AmountLayout::withdrawal_deposit);
    const StatementTable t = read_table(file.bytes, f);
    EXPECT_THAT(t.column_names, ElementsAre("日付", "摘要", "お引出し", "お預入れ", "残高"));
    // The notes keep the widths and characters of the file: half-width ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ, full-width
    // ＡＴＭ, and 髙 and ①, which plain Shift_JIS does not have.
    EXPECT_THAT(
        describe(convert_rows(t, f).rows),
        ElementsAre("L3 2024/1/5 支出 3200 「ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ」",
                    "L4 2024/1/10 支出 20000 「ＡＴＭ　引出し」",
                    "L5 2024/1/25 収入 250000 「給与　タレンド商事」",
                    "L6 2024/1/27 支出 45210 「カード代金」",
                    "L7 2024/1/28 支出 5500 「髙橋電気①」", "L8 2024/1/31 収入 3 「利息」"));
    // Read as UTF-8 instead, every row is refused, none is cut.
    ImportFormat utf8 = f;
    // The columns stay as guessed and just the encoding changes, so the refusals come from the
    // decoding and not from a wrong column.
    utf8.encoding = Encoding::utf8;
    const ConvertedRows wrong = convert_rows(read_table(file.bytes, utf8), utf8);
    for (const PreviewRow& r : wrong.rows) EXPECT_EQ(r.state, RowState::unreadable);
}

TEST(Fixtures, AUtf8CardStatementWithQuotedCommas) {
    const StatementFile file = read_statement_file(import_fixture("card_statement_utf8_bom.csv"));
    const ImportFormat f = guess_format(file.bytes);
    EXPECT_EQ(f.encoding, Encoding::utf8);
    EXPECT_EQ(f.header_record, 0);
    EXPECT_EQ(f.layout, AmountLayout::card);
    const StatementTable t = read_table(file.bytes, f);
    EXPECT_EQ(t.column_names.front(), "利用日");  // the byte order mark is not part of it
    // The comma in L2 and the quotes in L3 belong to the notes, so the quoting must be undone
    // before conversion. The refund in L5 stays a negative expense. L6 gives no row, but the
    // number after it still moves on to L7.
    EXPECT_THAT(describe(convert_rows(t, f).rows),
                ElementsAre("L2 2024/1/3 支出 4800 「レストラン ひまわり, 本店」",
                            "L3 2024/1/7 支出 1650 「書店 \"青空\"」",
                            "L4 2024/1/12 支出 12800 「ネット通販」",
                            "L5 2024/1/15 支出 -2000 「返品 ネット通販」",
                            "L7 2024/1/20 支出 5000 「ガソリンスタンド」"));
}

TEST(Fixtures, AWalletExportWithSignedAmountsAndEraDates) {
    const StatementFile file = read_statement_file(import_fixture("wallet_export.csv"));
    const ImportFormat f = guess_format(file.bytes);
    EXPECT_EQ(f.layout, AmountLayout::signed_amount);
    EXPECT_EQ(f.sign_rule, SignRule::minus_is_expense);
    // L5 and L6 lie on both sides of the change of era, 2019/4/30 being the last day of Heisei and
    // 2019/5/1 the first of Reiwa. R6.2.30 is in Reiwa 6, or 2024, whose February ends on the
    // 29th, so the row is refused and not moved into March.
    EXPECT_THAT(
        describe(convert_rows(read_table(file.bytes, f), f).rows),
        ElementsAre("L2 2024/1/4 支出 540 「コンビニ」", "L3 2024/1/8 収入 10000 「お小遣い」",
                    "L4 2024/1/9 支出 220 「電車」", "L5 2019/4/30 支出 100 「平成最後の日」",
                    "L6 2019/5/1 支出 1000 「改元記念」",
                    "L7 読めない: 「日付」の「R6.2.30」は日付として読めません。"));
}

// ---------------------------------------------------------------- bookings

TEST(Bookings, RememberedNotesOfTheRowsDirectionElseTheDefault) {
    // The same note 振込 comes once as an expense and once as an income, and 本屋 is a note with
    // nothing remembered. The minus signs make the guess signed_amount, without which the 200
    // would be an expense.
    ConvertedRows rows = converted(std::string(kWalletHeader) +
                                   "2024/1/5,振込,-100\n2024/1/6,振込,200\n2024/1/7,本屋,-50\n");
    NoteBookings remembered;
    // Remembered for expenses alone, so the income row with the same note must not pick it up.
    remembered.expense["振込"] = Booking::transfer(7);
    DefaultBookings defaults;
    // Fills booking and source in the rows; the defaults apply where the row's own direction has
    // nothing under its note.
    assign_bookings(rows.rows, remembered, defaults);
    EXPECT_EQ(rows.rows[0].booking, Booking::transfer(7));
    EXPECT_EQ(rows.rows[0].source, BookingSource::remembered);
    // The kind follows from the booking: an expense row booked as a transfer becomes
    // kind_idou_sisyutu, although the row itself was read as an expense.
    EXPECT_EQ(rows.rows[0].entry_kind(), kind_idou_sisyutu);
    EXPECT_EQ(rows.rows[1].booking, Booking::subcategory(sonota_syuunyuu_koumoku));
    EXPECT_EQ(rows.rows[1].entry_kind(), kind_syuunyuu);
    EXPECT_EQ(rows.rows[2].booking, Booking::subcategory(sonota_sisyutu_koumoku));
    EXPECT_EQ(rows.rows[2].source, BookingSource::default_of_kind);
}

}  // namespace
