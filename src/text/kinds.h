// The four kinds of an entry (Items.SyubetuNo): their names and which way
// each moves an asset's balance. The store's statements and the book's
// figures both take the direction from here, so the two never disagree.
#pragma once

#include <cstdint>
#include <string>

enum : int64_t {
    kind_sisyutu = 1,        // expense
    kind_syuunyuu = 2,       // income
    kind_idou_sisyutu = 3,   // transfer out
    kind_idou_syuunyuu = 4,  // transfer in
};

inline bool is_entry_kind(int64_t syubetu_no) {
    return syubetu_no >= kind_sisyutu && syubetu_no <= kind_idou_syuunyuu;
}

inline bool is_transfer_kind(int64_t syubetu_no) {
    return syubetu_no == kind_idou_sisyutu || syubetu_no == kind_idou_syuunyuu;
}

// The kind of a transfer's other half: out becomes in and in becomes out.
inline int64_t partner_kind(int64_t syubetu_no) {
    return 7 - syubetu_no;
}

// Income and transfers in add to an asset's balance; expenses and transfers
// out subtract from it.
inline bool adds_to_balance(int64_t syubetu_no) {
    return syubetu_no == kind_syuunyuu || syubetu_no == kind_idou_syuunyuu;
}

// The balance after one entry, wrapping like the machine's integers: for
// lists of entries written by other means, which must draw whatever they hold.
inline int64_t wrapping_balance_after(int64_t balance, int64_t syubetu_no, int64_t kingaku) {
    const uint64_t b = static_cast<uint64_t>(balance);
    const uint64_t k = static_cast<uint64_t>(kingaku);
    return static_cast<int64_t>(adds_to_balance(syubetu_no) ? b + k : b - k);
}

// The kinds that add to a balance, or those that subtract, as an SQL list
// such as "(2, 4)": the store's sums are written from the same rule.
std::string balance_kinds_sql(bool adding);

// The name of a kind in the entry deletion confirmations ("移動支出"); empty
// for a code that is no kind.
const char* kind_name(int64_t syubetu_no);
// The name of a kind in lists, the search and the undo menu ("移動出金");
// empty for a code that is no kind.
const char* kind_list_name(int64_t syubetu_no);
// What follows the counterpart asset's name where a transfer is listed:
// " への出金" or " からの入金".
const char* transfer_label_suffix(int64_t syubetu_no);
