// The book's records (text/records.h) and kinds (text/kinds.h), with the
// column names and table constants the store names its tables by.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "text/kinds.h"
#include "text/records.h"

// An entry as the entry form hands it to the store's entry writes. It carries
// the values the entry is to have, except for two pairs that also tie it to
// what is stored:
//   Id          (Id of the stored entry being edited or deleted, that entry's
//                partner row or -1); (-1, -1) for a new entry
//   IdouSisanNo for transfers: (counterpart asset, the entry's own asset)
struct rcdItemsEdit {
    std::pair<int64_t, int64_t> Id{-1, -1};
    std::string Hizuke;
    int64_t Nen = 0;
    int64_t Tuki = 0;
    int64_t Hi = 0;
    int64_t SisanNo = 0;
    int64_t SyubetuNo = 0;
    std::optional<int64_t> HimokuNo;
    std::optional<std::pair<int64_t, int64_t>> IdouSisanNo;
    int64_t Kingaku = 0;
    std::string Bikou;
};

// The new Ids an insertion uses: one for an expense or income, two for a
// transfer (the half in the selected asset first).
struct NextIds {
    int64_t first = 0;
    int64_t second = -1;
};

// Which Himoku rows a deletion takes: those of one category (by Hno) or one row (by Id).
struct HimokuWhere {
    enum class Column { Hno, Id };
    Column column;
    int64_t value;
    static HimokuWhere hno(int64_t v) { return {Column::Hno, v}; }
    static HimokuWhere id(int64_t v) { return {Column::Id, v}; }
};

// One row of the yearly sums: position 0 the subcategory's Id, 1 to 12 the
// months (none where the month has no entry), 13 the whole year.
using YearSums = std::array<std::optional<int64_t>, 14>;

// What the entries of one month added to a balance and took from it, by
// the balance rule (kinds 2 and 4 add, 1 and 3 subtract).
struct MonthChange {
    int64_t Nen = 0;
    int64_t Tuki = 0;
    int64_t plus = 0;
    int64_t minus = 0;
    int64_t entries = 0;
};

// One row of the yearly report's name lists: (Id, Namae, Ucount).
struct HimokuIdNamae {
    int64_t Id = 0;
    std::string Namae;
    int64_t Ucount = 0;
};

// A Himoku row with a positive Ucount (its number of subcategories) is a
// category; every other row is a subcategory of the category its Hno names.
inline bool is_category(int64_t ucount) {
    return ucount > 0;
}
inline bool is_category(const rcdHimoku& r) {
    return is_category(r.Ucount);
}
inline bool is_category(const HimokuIdNamae& r) {
    return is_category(r.Ucount);
}
inline bool is_subcategory(const rcdHimoku& r) {
    return !is_category(r);
}

// Every book starts with two fixed categories, 雑支出 and 雑収入, each with
// its one subcategory その他 (Ids 1 to 4): a category whose Hno, or a
// subcategory whose Id, is at most this is never deleted.
inline constexpr int64_t last_fixed_himoku = 4;
// The two fixed subcategories その他: of 雑支出 (expense) and of 雑収入 (income).
inline constexpr int64_t sonota_sisyutu_koumoku = 2;
inline constexpr int64_t sonota_syuunyuu_koumoku = 4;

inline constexpr int himoku_tbl_idx = 0;
inline constexpr int items_tbl_idx = 1;
inline constexpr int lastitems_tbl_idx = 2;
inline constexpr int sisan_tbl_idx = 3;
inline constexpr int64_t dummy_order = 99999;

extern const std::array<const char*, 4> table_name;
extern const std::array<const char*, 7> fldHimoku;
extern const std::array<const char*, 12> fldItems;
extern const std::array<const char*, 4> fldLastItems;
extern const std::array<const char*, 4> fldSisan;
