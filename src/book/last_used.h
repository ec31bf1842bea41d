// The last-used amount and note of a subcategory, which the entry form
// offers when the subcategory is chosen.
#pragma once

#include <cstdint>
#include <optional>

#include "store/TallendoCommons.h"

class TallendoSQL;

// None when nothing was ever booked to the subcategory from the form.
std::optional<rcdLastItems> last_used_values(TallendoSQL& store, int64_t koumoku_id);
