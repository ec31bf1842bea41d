#include "book/asset_balances.h"

#include "store/TallendoSQL.h"
#include "store/store_caches.h"

AssetBalances asset_balances(const TallendoSQL& store) {
    AssetBalances b;
    b.assets = StoreCaches(store).SisanTblValues;
    // Wrapping, like every total the program draws: balances written by
    // other means must still give a total.
    for (const rcdSisan& s : b.assets) {
        b.total = wrapping_balance_after(b.total, kind_syuunyuu, s.Zankin);
    }
    return b;
}

AssetBalances read_asset_balances(TallendoSQL& store) {
    store.read_from_sisan();
    return asset_balances(store);
}

std::optional<rcdSisan> listed_asset(const TallendoSQL& store, int64_t sisan_id) {
    const auto& assets = StoreCaches(store).SisanTblDict;
    const auto it = assets.find(sisan_id);
    if (it == assets.end()) return std::nullopt;
    return it->second;
}
