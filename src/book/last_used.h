// The last-used values of a subcategory (LastItems): the date, amount and
// note of its latest new expense or income, offered again when the entry
// form chooses it.
#pragma once

#include <cstdint>
#include <optional>

#include "store/TallendoCommons.h"

class TallendoSQL;

// None when the subcategory was never used in a new entry.
std::optional<rcdLastItems> last_used_values(TallendoSQL& store, int64_t himoku_id);

// Keeps `values` as its subcategory's last-used values, inside the open
// action: the row is written anew or replaced.
void remember_last_used(TallendoSQL& store, const rcdLastItems& values);
