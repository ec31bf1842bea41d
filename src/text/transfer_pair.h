// A transfer is two Items rows written together: one on each asset, of
// partner kinds, each pointing at the other's Id and asset, with the same
// date, amount and note.
#pragma once

#include <cstdint>
#include <utility>

#include "text/records.h"

// The two rows of a transfer entered as `half` (its kind 3 or 4, its
// IdouSisanNo the counterpart asset): `half` under `id` and its other half
// under `other_id`, linked both ways.
std::pair<rcdItems, rcdItems> make_transfer_pair(rcdItems half, int64_t id, int64_t other_id);

// True when `other` is still `half`'s other half: it points back at it, sits
// on the asset `half` names, has the partner kind and the same amount. A row
// that merely reuses the partner's Id is not.
bool is_other_half(const rcdItems& half, const rcdItems& other);
