// The category window's ten operations: five on categories, five on the
// subcategories of one category. Each is one action that decides what it
// touches from the book as it is inside the action: its rows, entries,
// balances, Ucount and renumbering together, or nothing.
//
// Rows are named by Id, as the window listed them. A new or renamed row
// needs a name (book/names.h). A refusal throws
// ActionRefused with the notice to show; HimokuChanged when a named row is
// gone or changed its place since the window listed it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/store_errors.h"

class TallendoSQL;

// A named row is no longer in the book as the window listed it.
class HimokuChanged : public ActionRefused {
  public:
    HimokuChanged();
};

// Where a new or moved row goes: before or after an existing row.
struct RowPlace {
    int64_t anchor_id = 0;
    bool after = false;
};

// Refuses, before the question is asked, a row the book keeps for good.
void check_deletable_category(int64_t hno);
void check_deletable_subcategory(int64_t subcategory_id);

// --- categories ---
// A new category of `kind` with its first subcategory "その他". `place` names a
// category of the same kind; none when the book has no category yet.
void create_category(TallendoSQL& store, int64_t kind, const std::string& namae,
                     const std::optional<RowPlace>& place);
// The category, its subcategories and all their entries; every balance again.
void delete_category(TallendoSQL& store, int64_t category_id);
void rename_category(TallendoSQL& store, int64_t category_id, const std::string& namae);
void reorder_category(TallendoSQL& store, int64_t category_id, const RowPlace& place);
// Moves the subcategories of one category, after those of the target, and
// removes the emptied category.
void merge_category(TallendoSQL& store, int64_t source_id, int64_t target_id);

// --- subcategories ---
// `place` names a subcategory of the same category; none when it has none.
void create_subcategory(TallendoSQL& store, int64_t category_id, const std::string& namae,
                        const std::optional<RowPlace>& place);
// The subcategory and its entries; its category too when it was the last one.
void delete_subcategory(TallendoSQL& store, int64_t subcategory_id);
void rename_subcategory(TallendoSQL& store, int64_t subcategory_id, const std::string& namae);
// Refuses a move that leaves the order as it is; the window asks before the
// question whether there is anything to do.
void check_reorder_subcategory(TallendoSQL& store, int64_t subcategory_id, const RowPlace& place);
void reorder_subcategory(TallendoSQL& store, int64_t subcategory_id, const RowPlace& place);
// Re-books the entries to the target subcategory, with its kind, and removes
// the source; its category too when it was the last one.
void merge_subcategory(TallendoSQL& store, int64_t source_id, int64_t target_id);
