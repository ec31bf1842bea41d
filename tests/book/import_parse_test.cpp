// The importer's reading of a file: the checks before anything is parsed,
// the encodings, RFC 4180 splitting, and the guesses of separator, header
// line, column roles and amount layout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book/import/csv_table.h"
#include "book/import/import_format.h"
#include "book/import/statement_file.h"
#include "book/import/text_encoding.h"
#include "temp_book.h"

namespace {

using namespace csv_import;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::string_literals;

std::string refusal_of_bytes(const std::string& bytes, const FileLimits& limits = {}) {
    try {
        check_statement_bytes(bytes, limits);
    } catch (const ImportRefused& e) {
        return e.message;
    }
    return "";
}

// ---------------------------------------------------------------- the file

TEST(StatementFileChecks, BadFilesAreRefusedWithAJapaneseReason) {
    FileLimits small;
    small.max_lines = 3;
    // The limit counts lines, not breaks: a, b and c with a final break are three lines and pass,
    // while a fourth line without a break is refused. A byte order mark followed by a bare line
    // break counts as empty. The nul_byte text needs its s suffix, since a plain literal would end
    // at the first NUL. A trailing 0x1A passes, while 0x01 and 0x02 are refused as no text.
    const struct {
        const char* name;
        std::string bytes;
        FileLimits limits;
        const char* reason;  // empty: accepted
    } cases[] = {
        {"empty", "", {}, "ファイルが空です。"},
        {"only_white_space", " \r\n\t\r\n", {}, "ファイルが空です。"},
        {"only_a_bom", "\xEF\xBB\xBF\r\n", {}, "ファイルが空です。"},
        {"nul_byte", "日付,金額\n2024/1/5,1\0\n"s, {}, "文字ではないデータ"},
        {"control_bytes", "a,b\n\x01\x02,c\n", {}, "文字ではないデータ"},
        {"utf16",
         "\xFF\xFE"
         "a\0,\0b\0",
         {},
         "UTF-16"},
        {"zip_workbook", "PK\x03\x04rest", {}, "表計算ファイル"},
        {"lines_over_the_limit", "a\nb\nc\nd\n", small, "3 行まで"},
        {"lines_at_the_limit", "a\nb\nc\n", small, ""},
        {"last_line_without_break", "a\nb\nc\nd", small, "3 行まで"},
        {"old_end_of_file_mark", "a,b\r\n1,2\r\n\x1A", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = refusal_of_bytes(c.bytes, c.limits);
        // HasSubstr with an empty string matches every message, so an accepted file needs its own
        // exact comparison.
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_THAT(reason, HasSubstr(c.reason));
        }
    }
}

// Unlike refusal_of_bytes this goes through the path, so it covers the checks on the file itself,
// and it expects the same caption on each refusal.
std::string refusal_of_file(const std::filesystem::path& path, const FileLimits& limits = {}) {
    try {
        read_statement_file(path, limits);
    } catch (const ImportRefused& e) {
        EXPECT_EQ(e.caption, "CSVの取り込み");
        return e.message;
    }
    return "";
}

// The steps share one path and depend on their order: the missing-file check must run before the
// big file is written there.
TEST(StatementFileChecks, MissingBigAndFolderFilesAreRefused) {
    TempBook folder(/*create=*/false);
    const auto path = folder.dir() / "meisai.csv";
    EXPECT_EQ(refusal_of_file(path), "ファイル meisai.csv が見つかりません。");
    EXPECT_EQ(refusal_of_file(folder.dir()),
              folder.dir().filename().string() + " はファイルではありません。");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. It holds 2,097,152 bytes, twice the limit set below.
    std::ofstream(path) << std::string(2 * 1024 * 1024, 'a');
    FileLimits one_mb;
    one_mb.max_bytes = 1024 * 1024;
    EXPECT_EQ(refusal_of_file(path, one_mb),
              "ファイルが大きすぎます。1 MB までのファイルを選んでください。");
    FileLimits defaults;
    EXPECT_EQ(defaults.max_bytes, 50u * 1024 * 1024);
    EXPECT_EQ(defaults.max_lines, 1000000u);
}

TEST(StatementFileChecks, TheFileIsReadOnceAndKeptWhenItChangesOrGoes) {
    TempBook folder(/*create=*/false);
    const auto path = folder.dir() / "meisai.csv";
    std::ofstream(path) << "日付,金額\n2024/1/5,100\n";
    // From here on the content lives in file.bytes; removing the path next shows that nothing goes
    // back to the disk for it.
    const StatementFile file = read_statement_file(path);
    std::filesystem::remove(path);
    EXPECT_EQ(file.bytes, "日付,金額\n2024/1/5,100\n");
}

// ---------------------------------------------------------------- encodings

TEST(Encodings, GuessedFromTheBytes) {
    EXPECT_EQ(guess_encoding("a,b\r\n"), Encoding::utf8);
    EXPECT_EQ(guess_encoding("\xEF\xBB\xBF日付"), Encoding::utf8);
    EXPECT_EQ(guess_encoding("日付,摘要"), Encoding::utf8);
    EXPECT_EQ(guess_encoding("\x93\xfa\x95\x74"), Encoding::cp932);  // 日付 in Shift_JIS
    // A BOM wins over bytes that are no UTF-8.
    EXPECT_EQ(guess_encoding("\xEF\xBB\xBF\x93\xfa"), Encoding::utf8);
}

TEST(Encodings, Cp932DecodesWindowsCharactersAndRefusesInvalidBytes) {
    // A text of nullopt means that decode refuses the whole string instead of dropping or
    // replacing the bad byte. The mapping is the one of Windows: 0x81 0x60 gives the full-width
    // tilde U+FF5E, not the wave dash U+301C, and the circled digit and 髙 come from its extensions
    // to Shift_JIS.
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"kanji", "\x93\xfa\x95\x74", "日付"},
        {"half_width_katakana", "\xb6\xc0\xb6\xc5", "ｶﾀｶﾅ"},
        {"circled_digit_of_cp932", "\x87\x40", "①"},
        {"ibm_extension", "\xfb\xfc", "髙"},
        {"wave_dash_as_windows_maps_it", "\x81\x60", "～"},
        {"yen_byte_is_backslash", "\x5c", "\\"},
        {"lead_byte_at_the_end", "\x93", std::nullopt},
        {"undefined_pair", "\x85\x40", std::nullopt},
        {"undefined_single", "\xa0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes, Encoding::cp932), c.text);
    }
    // The display form keeps what can be read: the lone lead byte 0x93 becomes U+FFFD, and the 日
    // before it stays.
    EXPECT_EQ(decode_for_display("\x93\xfa\x93", Encoding::cp932), "日\xEF\xBF\xBD");
}

TEST(Encodings, Utf8IsCheckedNotMended) {
    EXPECT_EQ(decode("摘要", Encoding::utf8), std::optional<std::string>("摘要"));
    EXPECT_EQ(decode("\xe6\x91", Encoding::utf8), std::nullopt);      // cut in the middle
    EXPECT_EQ(decode("\xc0\xaf", Encoding::utf8), std::nullopt);      // overlong
    EXPECT_EQ(decode("\xed\xa0\x80", Encoding::utf8), std::nullopt);  // a surrogate
    // The cut character gives one U+FFFD for each of its two bytes, not one for both. The refusal
    // messages for undecodable fields show text in this form, so their tests count on it.
    EXPECT_EQ(decode_for_display("a\xe6\x91", Encoding::utf8), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// ---------------------------------------------------------------- RFC 4180

std::vector<std::vector<std::string>> records(const CsvTable& t) {
    std::vector<std::vector<std::string>> out;
    for (size_t r = 0; r < t.record_count(); ++r) {
        std::vector<std::string> fields;
        // The inner loop runs to the record's own field count, since records need not be equally
        // long.
        for (size_t f = 0; f < t.field_count(r); ++f) fields.emplace_back(t.field(r, f));
        out.push_back(fields);
    }
    return out;
}

TEST(CsvSplit, QuotesSeparatorsAndLineBreaks) {
    using Records = std::vector<std::vector<std::string>>;
    // The text is split before it is decoded. That works for Shift_JIS because a trail byte is
    // 0x40 or higher and cannot be taken for a comma, semicolon, tab or quote. A quote opens a
    // quoted field only at the field's start: in ab"c it stays as text, while "ab"c closes after
    // ab and gives abc. A final line break adds no record, but a blank line in between gives a
    // record with one empty field.
    const struct {
        const char* name;
        std::string bytes;
        Separator sep;
        Records expected;
    } cases[] = {
        {"plain", "a,b\nc,d\n", Separator::comma, {{"a", "b"}, {"c", "d"}}},
        {"crlf", "a,b\r\nc,d\r\n", Separator::comma, {{"a", "b"}, {"c", "d"}}},
        {"no_final_break", "a,b\nc,d", Separator::comma, {{"a", "b"}, {"c", "d"}}},
        {"quoted_separator", "\"a,b\",c\n", Separator::comma, {{"a,b", "c"}}},
        {"doubled_quote", "\"say \"\"hi\"\"\",x\n", Separator::comma, {{"say \"hi\"", "x"}}},
        {"line_break_in_quotes",
         "\"a\r\nb\",c\r\nd,e\r\n",
         Separator::comma,
         {{"a\r\nb", "c"}, {"d", "e"}}},
        {"empty_fields", ",,\n", Separator::comma, {{"", "", ""}}},
        {"empty_quoted", "\"\",x\n", Separator::comma, {{"", "x"}}},
        {"blank_line", "a\n\nb\n", Separator::comma, {{"a"}, {""}, {"b"}}},
        {"tab", "a,1\tb\n", Separator::tab, {{"a,1", "b"}}},
        {"semicolon", "a;\"b;c\"\n", Separator::semicolon, {{"a", "b;c"}}},
        {"quote_inside_plain_field", "ab\"c,d\n", Separator::comma, {{"ab\"c", "d"}}},
        {"text_after_closing_quote", "\"ab\"c,d\n", Separator::comma, {{"abc", "d"}}},
        {"shift_jis_trail_bytes",
         "\x83\x5c,\x94\x5c\n",
         Separator::comma,
         {{"\x83\x5c", "\x94\x5c"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(records(parse_csv(c.bytes, c.sep)), c.expected);
    }
}

TEST(CsvSplit, LinesAndAnUnclosedQuote) {
    const CsvTable t = parse_csv("a,\"b\nc\"\nd,\"e\nf,g\n", Separator::comma);
    ASSERT_EQ(t.record_count(), 2u);
    EXPECT_EQ(t.line_of(0), 1u);
    EXPECT_EQ(t.line_of(1), 3u);
    EXPECT_FALSE(t.unclosed_quote(0));
    EXPECT_TRUE(t.unclosed_quote(1));
    EXPECT_EQ(t.field(1, 1), "e\nf,g\n");
}

TEST(CsvSplit, TheSeparatorIsGuessed) {
    EXPECT_EQ(guess_separator("日付,摘要,金額\n2024/1/5,a,1\n"), Separator::comma);
    // The data row holds two commas, one in the note and one in 1,000, and also two tabs, but the
    // header has tabs alone.
    EXPECT_EQ(guess_separator("日付\t摘要\t金額\n2024/1/5\tスーパー, 駅前\t1,000\n"),
              Separator::tab);
    EXPECT_EQ(guess_separator("日付;摘要;金額\n2024/1/5;\"a;b\";1,5\n"), Separator::semicolon);
    EXPECT_EQ(guess_separator("one column\nonly\n"), Separator::comma);
}

// ---------------------------------------------------------------- the guesses

TEST(FormatGuess, HeaderAfterTitleLinesRolesAndLayout) {
    // The header is a record index from 0, so title and blank lines count: 入出金明細, the empty line,
    // then the header at 2. The roles are positional, in the order date, note, amount, withdrawal,
    // deposit, note_fallback, counted; {0, 2, kNoColumn, 3, 4, 1} takes the note from column 2 and
    // falls back to column 1. Rows with five values leave the last two at their defaults.
    const struct {
        const char* name;
        std::string bytes;
        int header;
        ColumnRoles roles;
        // For a lone 金額 column the data decides: a -100 among the values makes it signed_amount,
        // while 100 alone makes it card. With two amount columns the names decide and not their
        // order: 受入金額 at 1 and 払出金額 at 2 give withdrawal 2 and deposit 1.
        AmountLayout layout;
    } cases[] = {
        {"bank_with_title", "入出金明細\n\n日付,摘要,お引出し,お預入れ,残高\n2024/1/5,a,1,,9\n", 2,
         ColumnRoles{0, 1, kNoColumn, 2, 3}, AmountLayout::withdrawal_deposit},
        {"bank_other_names", "お取引日,お取引内容,出金,入金,残高\n2024/1/5,a,1,,9\n", 0,
         ColumnRoles{0, 1, kNoColumn, 2, 3}, AmountLayout::withdrawal_deposit},
        {"card", "利用日,利用店名,利用金額,支払区分\n2024/1/5,a,100,1回\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::card},
        {"card_with_units", "ご利用日,ご利用店名,ご利用金額（円）\n2024/1/5,a,100\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::card},
        {"card_payment_column", "取引日,内容,お支払金額\n2024/1/5,a,100\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::card},
        {"signed_with_minus", "日付,内容,金額\n2024/1/5,a,-100\n2024/1/6,b,50\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::signed_amount},
        {"amount_without_minus", "日付,内容,金額\n2024/1/5,a,100\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::card},
        {"balance_is_never_an_amount", "日付,摘要,残高,金額\n2024/1/5,a,9,-1\n", 0,
         ColumnRoles{0, 1, 3, kNoColumn, kNoColumn}, AmountLayout::signed_amount},
        {"only_a_balance", "日付,摘要,残高\n2024/1/5,a,9\n", 0,
         ColumnRoles{0, 1, kNoColumn, kNoColumn, kNoColumn}, AmountLayout::signed_amount},
        {"full_width_and_spaces", "日　付,摘 要,お引出し,お預入れ\n2024/1/5,a,1,\n", 0,
         ColumnRoles{0, 1, kNoColumn, 2, 3}, AmountLayout::withdrawal_deposit},
        {"payee_beside_kind",
         "日付,摘要,摘要内容,支払い金額,預かり金額,差引残高\n2024/1/5,カード,a,1,,9\n", 0,
         ColumnRoles{0, 2, kNoColumn, 3, 4, 1}, AmountLayout::withdrawal_deposit},
        {"shop_beside_kind_with_time",
         "取引日,出金金額（円）,入金金額（円）,取引内容,取引先\n2024/1/5 10:59:25,1,-,支払い,a\n",
         0, ColumnRoles{0, 4, kNoColumn, 1, 2, 3}, AmountLayout::withdrawal_deposit},
        {"received_before_paid",
         "取扱日付,受入金額（円）,払出金額（円）,詳細１,詳細２\n20240105,,1,カード,\n", 0,
         ColumnRoles{0, 4, kNoColumn, 2, 1, 3}, AmountLayout::withdrawal_deposit},
        {"signed_net_bank_column", "取引日,入出金(円),残高(円),入出金先内容\n20240105,-1,9,a\n", 0,
         ColumnRoles{0, 3, 1, kNoColumn, kNoColumn}, AmountLayout::signed_amount},
        {"counted_column", "計算対象,日付,内容,金額（円）\n1,2024/1/5,a,-1\n", 0,
         ColumnRoles{1, 2, 3, kNoColumn, kNoColumn, kNoColumn, 0}, AmountLayout::signed_amount},
        {"income_and_expense_columns",
         "日付,品目,お店,収入,支出,集計の設定\n2024-01-05,a,b,0,1,常に集計に含める\n", 0,
         ColumnRoles{0, 2, kNoColumn, 4, 3, 1, 5}, AmountLayout::withdrawal_deposit},
        {"yen_sign_unit", "ご利用日,ご利用先など,ご利用金額(￥),摘要\n2024/1/5,a,1,\n", 0,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn, 3}, AmountLayout::card},
        {"no_header", "2024/1/5,スーパー,-100\n2024/1/6,給料,200\n", kNoHeader,
         ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::signed_amount},
        {"no_header_between_a_holder_line_and_a_total",
         "タレンド　様,1234-56**-****-****,タレンドカード\n2024/1/5,a,540,1回\n2024/1/"
         "6,b,1650,1回\n2024/1/7,c,900,1回\n,,3090,\n",
         kNoHeader, ColumnRoles{0, 1, 2, kNoColumn, kNoColumn}, AmountLayout::card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportFormat f = guess_format(c.bytes);
        EXPECT_EQ(f.header_record, c.header);
        EXPECT_EQ(f.columns.date, c.roles.date);
        EXPECT_EQ(f.columns.note, c.roles.note);
        EXPECT_EQ(f.columns.amount, c.roles.amount);
        EXPECT_EQ(f.columns.withdrawal, c.roles.withdrawal);
        EXPECT_EQ(f.columns.deposit, c.roles.deposit);
        EXPECT_EQ(f.columns.note_fallback, c.roles.note_fallback);
        EXPECT_EQ(f.columns.counted, c.roles.counted);
        EXPECT_EQ(f.layout, c.layout);
    }
}

TEST(FormatGuess, ProblemsOfAFormatAreSaidInJapanese) {
    const std::string bytes = "日付,摘要,残高\n2024/1/5,a,9\n";
    // A balance is not guessed as an amount, so the amount stays open. The steps below change this
    // one format in turn, and a wrong choice is put right before the next rule is tested.
    ImportFormat f = guess_format(bytes);
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), "金額の列を選んでください。");
    f.columns.amount = 1;
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), "同じ列を二つの役割に選んでいます。");
    f.columns.amount = 7;
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), "選んだ列がファイルにありません。");
    // Chosen by hand, the balance column is accepted as the amount; the guess alone passes it
    // over.
    f.columns.amount = 2;
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), std::nullopt);
    f.columns.date = kNoColumn;
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), "日付の列を選んでください。");
    f.columns.date = 0;
    // The amount column is still set but does not count in this layout, which needs a withdrawal
    // or a deposit column.
    f.layout = AmountLayout::withdrawal_deposit;
    EXPECT_EQ(format_problem(f, read_table(bytes, f)), "お引出しかお預入れの列を選んでください。");

    // The blank last line is no data, so a file that ends after its header is reported as having
    // none.
    const std::string header_only = "タイトル\n日付,摘要,金額\n\n";
    const ImportFormat h = guess_format(header_only);
    EXPECT_EQ(h.header_record, 1);
    EXPECT_EQ(format_problem(h, read_table(header_only, h)),
              "見出しの行のあとにデータの行がありません。");
}

TEST(FormatGuess, ColumnNamesComeFromTheHeaderOrAreNumbered) {
    const std::string bytes = "日付,,金額\n2024/1/5,a,1\n";
    ImportFormat f = guess_format(bytes);
    // An empty header cell gets the number of its column, counted from 1: index 1 becomes 列2.
    EXPECT_THAT(read_table(bytes, f).column_names, ElementsAre("日付", "列2", "金額"));
    f.header_record = kNoHeader;
    EXPECT_THAT(read_table(bytes, f).column_names, ElementsAre("列1", "列2", "列3"));
}

}  // namespace
