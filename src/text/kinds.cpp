/*
 * Gives the display names of the entry kinds and the SQL lists of kinds by balance direction. The
 * lists are built by asking adds_to_balance about each kind, so they follow its rule.
 */
#include "text/kinds.h"

namespace {

struct KindNames {
    const char* confirmation;
    const char* list;
};

const KindNames kNames[] = {
    {"支出", "支出"},
    {"収入", "収入"},
    {"移動支出", "移動出金"},
    {"移動収入", "移動入金"},
};

const KindNames* names_of(int64_t syubetu_no) {
    // Kind 1 is row 0, so the table's rows must stay in the order of the codes.
    return is_entry_kind(syubetu_no) ? &kNames[syubetu_no - kind_sisyutu] : nullptr;
}

}  // namespace

std::string balance_kinds_sql(bool adding) {
    std::string list;
    for (int64_t k = kind_sisyutu; k <= kind_idou_syuunyuu; ++k) {
        if (adds_to_balance(k) != adding) continue;
        list += (list.empty() ? "(" : ", ") + std::to_string(k);
    }
    return list + ")";
}

const char* kind_name(int64_t syubetu_no) {
    const KindNames* n = names_of(syubetu_no);
    return n == nullptr ? "" : n->confirmation;
}

const char* kind_list_name(int64_t syubetu_no) {
    const KindNames* n = names_of(syubetu_no);
    return n == nullptr ? "" : n->list;
}

const char* transfer_label_suffix(int64_t syubetu_no) {
    // Any code but transfer out gets the incoming text, so callers must pass a transfer kind.
    return syubetu_no == kind_idou_sisyutu ? " への出金" : " からの入金";
}
