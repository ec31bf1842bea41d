// The statements of the big Japanese banks, card companies, payment services
// and household services, each imported with nothing but the guess: one
// small fixture of our own per published layout (invented rows, in the
// encoding the service writes), checked against the entries a careful
// person would write by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/import/import_format.h"
#include "book/import/preview_rows.h"
#include "book/import/statement_file.h"
#include "import_support.h"

namespace {

using namespace csv_import;

// "L4 2024/4/10 収入 250000 「note」", with " ☐ reason" when the row starts
// unticked, or "L1 読めない" for a line that is no entry at all.
std::string entry_of(const PreviewRow& r) {
    std::string out = "L" + std::to_string(r.line) + " ";
    // An unreadable row leaves here, before its date, amount or note is used, and its reason is
    // left out: the table pins which lines are no entries, not why.
    if (r.state == RowState::unreadable) return out + "読めない";
    // A kind other than kind_syuunyuu prints as 支出. The amount keeps its sign, so a card refund
    // shows as 支出 -2980.
    out += hizuke_text(r.nen, r.tuki, r.hi) + (r.kind == kind_syuunyuu ? " 収入 " : " 支出 ") +
           std::to_string(r.kingaku) + " 「" + r.bikou + "」";
    // The reason follows for a row left unticked, whether the file itself leaves it out or it
    // repeats an earlier line.
    if (!r.ticked) out += " ☐ " + r.reason;
    return out;
}

// The preview of a file as a new user sees it: the guess unchanged, and the
// file's rows marked against themselves (an empty book).
std::vector<std::string> guessed_entries(const StatementFile& file, Encoding& encoding) {
    // The guess sees the raw bytes, and its encoding is handed out before the early return below,
    // so the caller can compare it even when the format has a problem.
    const ImportFormat f = guess_format(file.bytes);
    encoding = f.encoding;
    const StatementTable t = read_table(file.bytes, f);
    // A format problem becomes the single entry, so a failing comparison prints its message
    // instead of an empty list.
    if (const std::optional<std::string> problem = format_problem(f, t)) return {*problem};
    ConvertedRows rows = convert_rows(t, f);
    // No book entries are added between counting and marking, so a duplicate mark here can come
    // only from an earlier line of the same file. The lists below expect no such mark; two rows
    // with the same direction, date, amount and note would break them.
    DuplicateCount(rows.rows).mark(rows.rows);
    std::vector<std::string> out;
    for (const PreviewRow& r : rows.rows) out.push_back(entry_of(r));
    return out;
}

struct Layout {
    const char* fixture;
    // Goes into the failure trace; nothing is checked against it.
    const char* follows;  // the published layout the fixture is shaped after
    Encoding encoding;
    std::vector<std::string> entries;
};

// The entries stand in file order. Without a header, as in card_b.csv, the holder's line and the
// total are not dropped but become the unreadable rows L1 and L5. A transfer with 0 in both
// columns (household_b.csv, L6) is unreadable too, while a row marked as not counted keeps its
// entry and just loses its tick.
const Layout kLayouts[] = {
    {"city_bank_a.csv",
     "a city bank's 支払い金額/預かり金額 pair, 摘要 (カード, 振込) beside 摘要内容 (the payee)",
     Encoding::cp932,
     {"L2 2024/4/1 支出 3240 「ﾀﾚﾝﾄﾞｽﾄｱ」", "L3 2024/4/5 支出 8120 「ﾀﾚﾝﾄﾞﾃﾞﾝﾘﾖｸ」",
      "L4 2024/4/10 収入 250000 「ﾀﾚﾝﾄﾞｼﾖｳｼﾞ(ｶ」", "L5 2024/4/15 収入 12 「利息」",
      "L6 2024/4/20 支出 10000 「カード」"}},
    {"city_bank_b.csv",
     "a city bank's 年月日, お引出し/お預入れ and お取り扱い内容",
     Encoding::cp932,
     {"L2 2024/4/2 支出 5000 「ｶ-ﾄﾞ」", "L3 2024/4/10 収入 250000 「ﾀﾚﾝﾄﾞｼﾖｳｼﾞ」",
      "L4 2024/4/27 支出 12345 「ﾀﾚﾝﾄﾞｶ-ﾄﾞ」"}},
    {"city_bank_c.csv",
     "a city bank's title lines, then お引出金額/お預入金額 and お取引内容, dates 2024.04.03",
     Encoding::cp932,
     {"L5 2024/4/3 支出 2000 「ATM」", "L6 2024/4/25 収入 250000 「ｷﾕｳﾖ ﾀﾚﾝﾄﾞｼﾖｳｼﾞ」",
      "L7 2024/4/27 支出 45210 「ﾀﾚﾝﾄﾞｶ-ﾄﾞ」"}},
    {"post_office_bank.csv",
     "the Post Office bank's 受入金額（円）/払出金額（円） (received first), 詳細１ (the kind) "
     "and 詳細２ (the other party), dates 20240401",
     Encoding::cp932,
     {"L4 2024/4/1 支出 2000 「カード」", "L5 2024/4/10 収入 50000 「ﾀﾚﾝﾄﾞ ﾀﾛｳ」",
      "L6 2024/4/26 支出 6600 「ﾀﾚﾝﾄﾞｶﾞｽ」"}},
    {"net_bank_a.csv",
     "a net bank's one signed 入出金(円) column and 入出金先内容",
     Encoding::cp932,
     {"L2 2024/4/1 支出 1100 「VISAデビット タレンドストア」",
      "L3 2024/4/10 収入 250000 「給与 タレンド商事」",
      "L4 2024/4/25 支出 80000 「振込 タレンドフドウサン」"}},
    {"net_bank_b.csv",
     "a net bank's 内容, 出金金額(円)/入金金額(円), and \"-\" in メモ",
     Encoding::cp932,
     {"L2 2024/4/1 支出 1500 「デビット　タレンドストア」",
      "L3 2024/4/15 収入 30000 「振込＊タレンド　タロウ」", "L4 2024/4/30 収入 1 「利息」"}},
    {"card_a.csv",
     "a card company's several amount columns (利用金額, 支払総額, the month's 支払金額), "
     "利用店名・商品名, UTF-8 with a byte order mark",
     Encoding::utf8,
     {"L2 2024/4/2 支出 2980 「タレンドマート」", "L3 2024/4/5 支出 1200 「タレンド電鉄」",
      "L4 2024/4/18 支出 30000 「タレンド家電」",
      "L5 2024/4/20 支出 -2980 「タレンドマート　返品」"}},
    {"card_b.csv",
     "a card company's file without a header: the holder's line first, the total last",
     Encoding::cp932,
     {"L1 読めない", "L2 2024/4/3 支出 540 「タレンドコンビニ」",
      "L3 2024/4/9 支出 1650 「タレンド書店」", "L4 2024/4/21 支出 24000 「タレンドホテル」",
      "L5 読めない"}},
    {"card_c.csv",
     "a card company's title lines, ご利用先など, ご利用金額(￥) and お支払い金額(￥), and a "
     "摘要 that is mostly empty",
     Encoding::cp932,
     {"L6 2024/4/4 支出 4500 「タレンドスーパー」", "L7 2024/4/12 支出 22000 「タレンド航空」",
      "L8 2024/4/15 支出 1000 「年会費」"}},
    {"qr_pay_a.csv",
     "a QR-payment service's 出金金額（円）/入金金額（円） with \"-\" for none, a time after "
     "the date, 取引内容 (支払い, チャージ) beside 取引先 (the shop)",
     Encoding::utf8,
     {"L2 2024/4/1 支出 1280 「タレンドカフェ」", "L3 2024/4/2 収入 5000 「タレンド銀行」",
      "L4 2024/4/3 支出 398 「タレンドドラッグ」", "L5 2024/4/5 収入 12 「ポイント、残高の獲得」"}},
    {"qr_pay_b.csv",
     "a QR-payment service's 利用日時 (2024年04月01日 12:30), 取引区分 beside 利用店舗, "
     "支払金額/入金金額 with \"－\" for none",
     Encoding::utf8,
     {"L2 2024/4/1 支出 580 「タレンドベーカリー」", "L3 2024/4/3 収入 5000 「チャージ」",
      "L4 2024/4/7 支出 1320 「タレンド書店」", "L5 2024/4/8 収入 1320 「タレンド書店」"}},
    {"household_a.csv",
     "a household service's export: 計算対象 (0: left out), 日付, 内容, a signed 金額（円）, "
     "newest first",
     Encoding::cp932,
     {"L2 2024/4/30 支出 2980 「タレンドスーパー」",
      "L3 2024/4/28 支出 5000 「立替分　タレンド食堂」 ☐ 「計算対象」が「0」です。",
      "L4 2024/4/25 収入 250000 「給与　タレンド商事」"}},
    {"household_b.csv",
     "a household service's export: 収入/支出 with 0 in the unused one, お店 beside 品目, "
     "集計の設定, and a transfer between its own wallets with 0 in both",
     Encoding::utf8,
     {"L2 2024/4/1 支出 248 「タレンドスーパー」", "L3 2024/4/3 支出 4000 「飲み会」",
      "L4 2024/4/25 収入 250000 「給与」",
      "L5 2024/4/28 支出 3000 「立替分」 ☐ 「集計の設定」が「集計に含めない」です。",
      "L6 読めない"}},
};

TEST(PublishedLayouts, EachImportsAsACarefulPersonWouldWriteIt) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(std::string(l.fixture) + ": " + l.follows);
        const StatementFile file = read_statement_file(import_fixture(l.fixture));
        // Overwritten by guessed_entries, so this starting value does not make the UTF-8 layouts
        // pass.
        Encoding encoding = Encoding::utf8;
        // This call fills encoding, so it has to come before the comparison of encodings.
        EXPECT_EQ(guessed_entries(file, encoding), l.entries);
        EXPECT_EQ(encoding, l.encoding);
    }
}

}  // namespace
