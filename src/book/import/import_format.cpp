#include "book/import/import_format.h"

#include <algorithm>
#include <map>
#include <variant>

#include "book/import/statement_values.h"
#include "book/import/width_fold.h"
#include "text/text_rules.h"

namespace csv_import {
namespace {

enum class Role { none, date, note, note_fallback, amount, withdrawal, deposit, counted };

struct RoleNames {
    Role role;
    std::vector<std::u32string> names;
};

// The usual header names of Japanese statements (and of a few household
// apps' English exports), compared after width folding, without spaces,
// without a unit such as (円) or (￥), and with ASCII letters in lower case.
// They are the names that banks, card companies, payment services and
// household services use in the CSV layouts they publish:
//  - dates: 日付, 年月日, 取引日, 取扱日付, ご利用日; a time after the date is
//    read (取引日時, ご利用日時 are found as names containing 取引日 and ご利用日);
//  - the payee or shop, preferred for the note: 摘要内容, 取引先, 利用店名,
//    ご利用先など, お店, 入出金先内容, 詳細２;
//  - the kind of transaction (カード, 口座振替, 支払い, 振込): 摘要, 取引内容,
//    詳細１, 品目; the note when the row names no payee;
//  - paid and received pairs: お引出し/お預入れ, 支払い金額/預かり金額,
//    出金金額/入金金額, 払出金額/受入金額, お支払金額/お預り金額, 支出/収入;
//  - one amount: 金額, 利用金額, 入出金 (signed, as net banks write it);
//  - whether the row is counted: 計算対象, 集計の設定.
const std::vector<RoleNames>& role_names() {
    static const std::vector<RoleNames> names = {
        {Role::date,
         {U"日付", U"利用日", U"取引日", U"お取引日", U"ご利用日", U"利用年月日", U"ご利用年月日",
          U"取引日付", U"取扱日", U"取扱日付", U"年月日", U"date"}},
        {Role::note,
         {U"摘要内容", U"利用店名", U"内容", U"ご利用店名", U"利用先", U"ご利用先", U"取引先",
          U"取引先名", U"利用店舗", U"ご利用店舗", U"加盟店名", U"お店", U"入出金先内容", U"詳細2",
          U"description", U"memo"}},
        {Role::note_fallback,
         {U"摘要", U"取引内容", U"お取引内容", U"取引区分", U"取引種別", U"詳細1", U"品目"}},
        {Role::withdrawal,
         {U"お引出し",     U"お引き出し", U"お引出",   U"引出し",     U"引出金額",
          U"出金",         U"出金額",     U"出金金額", U"支払金額",   U"お支払金額",
          U"お支払い金額", U"支払い金額", U"払出",     U"払出金額",   U"払出し金額",
          U"払い出し金額", U"支出",       U"支出金額", U"withdrawal", U"debit"}},
        {Role::deposit,
         {U"お預入れ",   U"お預け入れ", U"お預入",     U"預入れ",     U"入金",         U"入金額",
          U"入金金額",   U"預入金額",   U"お預入金額", U"預かり金額", U"お預かり金額", U"預り金額",
          U"お預り金額", U"受入",       U"受入金額",   U"受入れ金額", U"受け入れ金額", U"収入",
          U"収入金額",   U"deposit",    U"credit"}},
        {Role::amount,
         {U"金額", U"利用金額", U"ご利用金額", U"取引金額", U"入出金", U"入出金額", U"amount"}},
        {Role::counted, {U"計算対象", U"集計対象", U"集計の設定"}},
    };
    return names;
}

bool is_amount_role(Role r) {
    return r == Role::amount || r == Role::withdrawal || r == Role::deposit;
}

std::u32string header_key(const std::string& name) {
    std::u32string s;
    for (char32_t c : fold_width(name)) {
        if (is_white_space(c)) continue;
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        s.push_back(c);
    }
    for (const std::u32string unit : {U"(円)", U"[円]", U"(￥)", U"(¥)", U"円"}) {
        if (s.size() > unit.size() && s.compare(s.size() - unit.size(), unit.size(), unit) == 0) {
            s.resize(s.size() - unit.size());
            break;
        }
    }
    return s;
}

// The role a header name gives: an exact name, else the longest usual name
// it contains. 残高 (a balance) is never an amount, and a name with 日 in it
// is a date or nothing.
Role role_of(const std::u32string& key, bool exact) {
    if (key.empty()) return Role::none;
    const bool balance = key.find(U"残高") != std::u32string::npos;
    const bool has_day = key.find(U'日') != std::u32string::npos;
    Role best = Role::none;
    size_t best_length = 0;
    for (const RoleNames& group : role_names()) {
        if (balance && is_amount_role(group.role)) continue;
        if (has_day && group.role != Role::date && !exact) continue;
        for (const std::u32string& name : group.names) {
            const bool match = exact ? key == name : key.find(name) != std::u32string::npos;
            if (match && name.size() > best_length) best = group.role, best_length = name.size();
        }
    }
    return best;
}

// The member of `roles` for `r`; none for Role::none.
int* role_slot(ColumnRoles& roles, Role r) {
    switch (r) {
        case Role::date:
            return &roles.date;
        case Role::note:
            return &roles.note;
        case Role::note_fallback:
            return &roles.note_fallback;
        case Role::counted:
            return &roles.counted;
        case Role::amount:
            return &roles.amount;
        case Role::withdrawal:
            return &roles.withdrawal;
        case Role::deposit:
            return &roles.deposit;
        case Role::none:
            break;
    }
    return nullptr;
}

size_t role_count(const ColumnRoles& r) {
    return (r.date != kNoColumn) + (r.note != kNoColumn) + (r.amount != kNoColumn) +
           (r.withdrawal != kNoColumn) + (r.deposit != kNoColumn) + (r.note_fallback != kNoColumn) +
           (r.counted != kNoColumn);
}

bool has_amount(const ColumnRoles& r) {
    return r.amount != kNoColumn || r.withdrawal != kNoColumn || r.deposit != kNoColumn;
}

std::vector<std::string> record_texts(const CsvTable& t, size_t r, Encoding e) {
    std::vector<std::string> out;
    for (size_t f = 0; f < t.field_count(r); ++f)
        out.push_back(decode_for_display(t.field(r, f), e));
    return out;
}

std::string column_label(size_t index) {
    return "列" + std::to_string(index + 1);
}

constexpr size_t kHeaderSearch = 30;  // records looked at for the header
constexpr size_t kSample = 200;       // rows looked at for values

// The rows after the header (or all), not blank, at most kSample of them.
std::vector<size_t> sample_rows(const CsvTable& t, int header) {
    std::vector<size_t> rows;
    for (size_t r = static_cast<size_t>(header + 1); r < t.record_count() && rows.size() < kSample;
         ++r) {
        if (!t.is_blank(r)) rows.push_back(r);
    }
    return rows;
}

// How many of the sample's cells in `column` `accept` takes.
template <class Accept>
size_t count_cells(const CsvTable& t, const std::vector<size_t>& rows, size_t column, Encoding e,
                   Accept accept) {
    size_t n = 0;
    for (size_t r : rows) {
        if (column >= t.field_count(r)) continue;
        const std::optional<std::string> text = decode(t.field(r, column), e);
        if (text && accept(*text)) ++n;
    }
    return n;
}

bool has_negative(const CsvTable& t, const std::vector<size_t>& rows, int column, Encoding e) {
    return count_cells(t, rows, static_cast<size_t>(column), e, [](const std::string& s) {
               const StatementAmount a = parse_statement_amount(s);
               return a.status == StatementAmount::Status::ok && a.value < 0;
           }) > 0;
}

// Roles from the values, for a file without a header the names give: the
// first column of dates, the first other column of amounts, the first other
// column of text.
ColumnRoles roles_from_values(const CsvTable& t, size_t width, Encoding e) {
    ColumnRoles roles;
    const std::vector<size_t> rows = sample_rows(t, kNoHeader);
    if (rows.empty()) return roles;
    // More than half of the rows: a card's holder line and total line
    // around three purchases still leave the dates and amounts the most.
    const auto most = [&](size_t n) { return 2 * n > rows.size(); };
    for (size_t c = 0; c < width; ++c) {
        const int col = static_cast<int>(c);
        const size_t dates = count_cells(t, rows, c, e, [](const std::string& s) {
            return parse_statement_date(s, 2000).status == StatementDate::Status::ok;
        });
        if (roles.date == kNoColumn && most(dates)) {
            roles.date = col;
            continue;
        }
        const size_t amounts = count_cells(t, rows, c, e, [](const std::string& s) {
            return parse_statement_amount(s).status == StatementAmount::Status::ok;
        });
        if (roles.amount == kNoColumn && most(amounts)) {
            roles.amount = col;
        } else if (roles.note == kNoColumn && amounts == 0) {
            roles.note = col;
        }
    }
    return roles;
}

// The layout that the roles found call for, with the roles it uses.
void choose_layout(const CsvTable& t, int header, const std::vector<std::string>& names,
                   ImportFormat& f) {
    ColumnRoles& c = f.columns;
    const std::vector<size_t> rows = sample_rows(t, header);
    if (c.withdrawal != kNoColumn && c.deposit != kNoColumn) {
        f.layout = AmountLayout::withdrawal_deposit;
        c.amount = kNoColumn;
        return;
    }
    if (c.amount == kNoColumn && c.withdrawal != kNoColumn) {
        // お支払金額 alone: a card statement.
        c.amount = c.withdrawal;
        c.withdrawal = kNoColumn;
    }
    if (c.amount == kNoColumn && c.deposit != kNoColumn) {
        f.layout = AmountLayout::withdrawal_deposit;
        return;
    }
    c.withdrawal = c.deposit = kNoColumn;
    if (c.amount == kNoColumn) return;
    const std::u32string key =
        static_cast<size_t>(c.amount) < names.size() ? header_key(names[c.amount]) : U"";
    const bool card_name =
        key.find(U"利用金額") != std::u32string::npos || key.find(U"支払") != std::u32string::npos;
    // A signed column with no minus in it holds expenses only, as a card's does.
    f.layout = !card_name && has_negative(t, rows, c.amount, f.encoding)
                   ? AmountLayout::signed_amount
                   : AmountLayout::card;
}

size_t commonest_width(const CsvTable& t) {
    std::map<size_t, size_t> widths;
    for (size_t r = 0; r < t.record_count() && r < 1000; ++r) {
        if (!t.is_blank(r)) ++widths[t.field_count(r)];
    }
    size_t width = 0;
    size_t best = 0;
    for (const auto& [w, count] : widths) {
        if (count > best) best = count, width = w;
    }
    return width;
}

}  // namespace

int ColumnRoles::last_used() const {
    return std::max({date, note, amount, withdrawal, deposit, note_fallback, counted});
}

std::string_view statement_body(std::string_view bytes, Encoding e) {
    return e == Encoding::utf8 ? without_bom(bytes) : bytes;
}

ColumnRoles roles_from_names(const std::vector<std::string>& names) {
    ColumnRoles roles;
    std::vector<bool> used(names.size(), false);
    for (const bool exact : {true, false}) {
        for (size_t c = 0; c < names.size(); ++c) {
            if (used[c]) continue;
            int* slot = role_slot(roles, role_of(header_key(names[c]), exact));
            if (slot == nullptr || *slot != kNoColumn) continue;
            *slot = static_cast<int>(c);
            used[c] = true;
        }
    }
    // A kind of transaction alone is the note: no payee column stands beside it.
    if (roles.note == kNoColumn) std::swap(roles.note, roles.note_fallback);
    return roles;
}

StatementTable read_table(std::string_view bytes, const ImportFormat& format) {
    StatementTable t;
    t.csv = parse_csv(statement_body(bytes, format.encoding), format.separator);
    const bool header = format.header_record != kNoHeader &&
                        static_cast<size_t>(format.header_record) < t.csv.record_count();
    t.width = header ? t.csv.field_count(static_cast<size_t>(format.header_record))
                     : commonest_width(t.csv);
    std::vector<std::string> names;
    if (header) {
        names = record_texts(t.csv, static_cast<size_t>(format.header_record), format.encoding);
    }
    for (size_t c = 0; c < t.width; ++c) {
        const bool named = c < names.size() && !is_blank(names[c]);
        t.column_names.push_back(named ? names[c] : column_label(c));
    }
    return t;
}

ImportFormat guess_layout(std::string_view bytes, const ImportFormat& base) {
    ImportFormat f = base;
    f.header_record = kNoHeader;
    f.columns = ColumnRoles{};
    f.layout = AmountLayout::signed_amount;
    f.sign_rule = SignRule::minus_is_expense;
    // The header is among the first records and the values are sampled
    // just below it: the rest of the file is not split for the guess.
    const CsvTable t =
        parse_csv(statement_body(bytes, f.encoding), f.separator, kHeaderSearch * 2 + kSample);

    // The header: the first record naming a date and an amount, else the
    // first naming two roles.
    int fallback = kNoHeader;
    for (size_t r = 0, seen = 0; r < t.record_count() && seen < kHeaderSearch; ++r) {
        if (t.is_blank(r)) continue;
        ++seen;
        const ColumnRoles roles = roles_from_names(record_texts(t, r, f.encoding));
        if (roles.date != kNoColumn && has_amount(roles)) {
            f.header_record = static_cast<int>(r);
            f.columns = roles;
            break;
        }
        if (fallback == kNoHeader && role_count(roles) >= 2) fallback = static_cast<int>(r);
    }
    std::vector<std::string> names;
    if (f.header_record == kNoHeader && fallback != kNoHeader) {
        f.header_record = fallback;
        f.columns = roles_from_names(record_texts(t, static_cast<size_t>(fallback), f.encoding));
    }
    if (f.header_record == kNoHeader) {
        f.columns = roles_from_values(t, commonest_width(t), f.encoding);
    } else {
        names = record_texts(t, static_cast<size_t>(f.header_record), f.encoding);
    }
    choose_layout(t, f.header_record, names, f);
    return f;
}

ImportFormat guess_format(std::string_view bytes) {
    ImportFormat f;
    f.encoding = guess_encoding(bytes);
    f.separator = guess_separator(statement_body(bytes, f.encoding));
    return guess_layout(bytes, f);
}

namespace {

// The columns the format gives a role, in role order; a refusal when a
// needed one is missing.
std::variant<std::vector<int>, std::string> columns_in_use(const ImportFormat& f) {
    const ColumnRoles& c = f.columns;
    if (c.date == kNoColumn) return std::string("日付の列を選んでください。");
    std::vector<int> used = {c.date};
    if (f.layout == AmountLayout::withdrawal_deposit) {
        if (c.withdrawal == kNoColumn && c.deposit == kNoColumn) {
            return std::string("お引出しかお預入れの列を選んでください。");
        }
        used.push_back(c.withdrawal);
        used.push_back(c.deposit);
    } else {
        if (c.amount == kNoColumn) return std::string("金額の列を選んでください。");
        used.push_back(c.amount);
    }
    used.push_back(c.note);
    used.push_back(c.note_fallback);
    used.push_back(c.counted);
    return used;
}

// Each column named once, and within the file's width.
std::optional<std::string> columns_problem(const std::vector<int>& used, size_t width) {
    std::vector<int> named;
    for (int col : used) {
        if (col == kNoColumn) continue;
        if (col < 0 || static_cast<size_t>(col) >= width) {
            return "選んだ列がファイルにありません。";
        }
        if (std::find(named.begin(), named.end(), col) != named.end()) {
            return "同じ列を二つの役割に選んでいます。";
        }
        named.push_back(col);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> format_problem(const ImportFormat& f, const StatementTable& t) {
    if (f.header_record != kNoHeader &&
        static_cast<size_t>(f.header_record) >= t.csv.record_count()) {
        return "見出しの行に選んだ行がファイルにありません。";
    }
    const auto used = columns_in_use(f);
    if (const auto* refusal = std::get_if<std::string>(&used)) return *refusal;
    if (auto problem = columns_problem(std::get<std::vector<int>>(used), t.width)) return problem;
    bool rows = false;
    for (size_t r = static_cast<size_t>(f.header_record + 1); r < t.csv.record_count() && !rows;
         ++r) {
        rows = !t.csv.is_blank(r);
    }
    if (!rows) {
        return f.header_record == kNoHeader ? "ファイルにデータの行がありません。"
                                            : "見出しの行のあとにデータの行がありません。";
    }
    return std::nullopt;
}

}  // namespace csv_import
