// The asset list the windows show: every asset with its balance, in the
// store's order, and the total of the balances.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/TallendoCommons.h"

class TallendoSQL;

struct AssetBalances {
    std::vector<rcdSisan> assets;
    int64_t total = 0;
};

// The assets as the store last read them (nothing is read again), and their total.
AssetBalances asset_balances(const TallendoSQL& store);
// Reads the assets afresh, then as asset_balances.
AssetBalances read_asset_balances(TallendoSQL& store);

// The asset with that Id as the store last read it; none once it is gone.
std::optional<rcdSisan> listed_asset(const TallendoSQL& store, int64_t sisan_id);
