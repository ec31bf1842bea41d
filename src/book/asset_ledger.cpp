/*
 * Reads one asset's entries through the store and computes a running balance for each row once, at
 * the read. Later lookups go back to the store's own list, and a generation number noted at the
 * read tells whether that list is still the one the balances belong to.
 */
#include "book/asset_ledger.h"

#include <algorithm>

#include "book/entry_label.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"

void AssetLedger::read(TallendoSQL& store, int64_t sisan_id, const std::string& sisan_namae,
                       int64_t syoki_kingaku) {
    store.read_from_items(sisan_id, sisan_namae);
    store_ = &store;
    // Noted after the read, so that it names the list just read and not the one before it.
    generation_ = store.items_generation();
    const std::vector<rcdItems>& items = StoreCaches(store).ItemsTblValues;
    balances_.resize(items.size());
    RunningBalance balance(syoki_kingaku);
    for (size_t i = 0; i < items.size(); ++i) balances_[i] = balance.after(items[i]);
}

void AssetLedger::clear() {
    store_ = nullptr;
    generation_.reset();
    balances_.clear();
}

const rcdItems* AssetLedger::entry(long row) const {
    if (store_ == nullptr || generation_ != store_->items_generation() || row < 0) return nullptr;
    const std::vector<rcdItems>& items = StoreCaches(*store_).ItemsTblValues;
    const auto r = static_cast<size_t>(row);
    if (r >= items.size() || r >= balances_.size()) return nullptr;
    return &items[r];
}

std::string AssetLedger::label(const rcdItems& entry) const {
    return entry_label(*store_, entry);
}

std::optional<long> AssetLedger::row_of(int64_t entry_id) const {
    // Stands for "read, still current and not empty", and has to come before store_ is
    // dereferenced, which is null after clear().
    if (entry(0) == nullptr) return std::nullopt;
    const std::vector<rcdItems>& items = StoreCaches(*store_).ItemsTblValues;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const rcdItems& e) { return e.Id == entry_id; });
    if (found == items.end()) return std::nullopt;
    return static_cast<long>(found - items.begin());
}
