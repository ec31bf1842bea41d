// The entry form's operation: what its button may do with what the form
// holds, and the write itself with its numbering, last-used values and
// balances, as one action.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "store/TallendoCommons.h"

class TallendoSQL;

enum EntryMode { mode_new = 0, mode_edit = 1, mode_delete = 2 };

// What the form holds when its button is pressed, read in one place.
struct EntryFormInput {
    int mode = mode_new;
    bool entry_selected = false;             // a row of the entry list is selected
    std::optional<rcdItems> selected_entry;  // the stored entry that row shows
    std::optional<int64_t> sisan_id;         // the selected asset, if it still exists
    int64_t kind = kind_sisyutu;
    int nen = 0, tuki = 0, hi = 0;
    std::optional<int64_t> chosen_id;  // the combo's subcategory or counterpart asset
    std::string kingaku_text;
    std::string bikou;  // the note to store
};

// A notice that refuses the press; nothing is written.
struct EntryRefusal {
    const char* message;
    const char* caption;
};

// A press that passed every check: the store call it makes.
struct EntryWrite {
    enum class Call { insert, update, update_2, remove };
    Call call = Call::insert;
    int64_t kind = 0;                 // the kind written, or the stored kind for a deletion
    rcdItemsEdit item;                // Id pair, values, counterpart pair
    std::optional<rcdItems> stored;   // the entry an edit or deletion works on
    bool remember_last_used = false;  // a new expense or income
};

// The checks in the order the form has always made them; the first that
// fails is the one the user is told. A deletion needs nothing but the
// selection: the selected entry is deleted as stored.
std::variant<EntryRefusal, EntryWrite> check_entry_form(const EntryFormInput& in);

// Asks the deletion's question of a checked deletion, before the book is
// locked, so the question never keeps another program waiting. False when
// the user declined. Throws EntryChanged for an entry no longer stored as listed.
bool confirm_entry_deletion(TallendoSQL& store, const EntryWrite& w);

// What the undo menu calls the write: "支出の新規作成", "移動出金の削除".
std::string entry_write_label(const EntryWrite& w);

// Refuses (EntryChanged) an entry whose asset, subcategory or counterpart
// asset is no longer in the book, as it stands inside the open action.
void ensure_entry_targets_exist(TallendoSQL& store, const rcdItemsEdit& item);

// Writes a checked press as one action: the entry or transfer pair, numbered
// inside the action; the subcategory's last-used values; the balance of every
// asset it touched. Throws EntryChanged when the listed entry or a target is
// no longer stored as listed, ActionRefused when the book cannot take the write.
void write_entry(TallendoSQL& store, const EntryWrite& w);
