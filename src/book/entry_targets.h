// Before entries are written: is every asset and subcategory they are to be
// booked to still in the book? Asked inside the writing action, of the book
// as it stands then, since another program may have deleted one since the
// lists were read.
#pragma once

#include <cstdint>
#include <set>

class TallendoSQL;

struct EntryTargets {
    int64_t sisan_id = 0;                  // the asset the entries are written on
    std::set<int64_t> subcategories;       // of expenses and income
    std::set<int64_t> counterpart_assets;  // of transfers
};

enum class MissingTarget { none, asset, subcategory, counterpart_asset };

// The first kind of target that is gone. A counterpart that is the asset
// itself counts as gone: a transfer needs two assets.
MissingTarget missing_target(TallendoSQL& store, const EntryTargets& targets);
