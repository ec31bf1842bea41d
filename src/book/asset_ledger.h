// An asset's ledger as the main window lists it: the asset's entries in list
// order, each with the balance after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/TallendoCommons.h"

class TallendoSQL;

// The running balance of a ledger: it starts at the asset's opening amount
// and each entry adds or takes its amount. Wrapping: entries written by other
// means, however absurd, never make a ledger undefined.
class RunningBalance {
  public:
    explicit RunningBalance(int64_t opening) : balance_(opening) {}
    // The balance once `entry` is booked.
    int64_t after(const rcdItems& entry) {
        balance_ = wrapping_balance_after(balance_, entry.SyubetuNo, entry.Kingaku);
        return balance_;
    }

  private:
    int64_t balance_;
};

// The entries stay in the store's list of an asset's entries, which the list
// reads row by row as it paints: a ledger of 100,000 entries is never
// copied. The balances are computed once per read. Once anything replaces
// the store's listed entries (another asset read, an import), no row stands
// for an entry until the ledger is read again.
class AssetLedger {
  public:
    // Reads the asset's entries afresh.
    void read(TallendoSQL& store, int64_t sisan_id, const std::string& sisan_namae,
              int64_t syoki_kingaku);
    void clear();

    size_t size() const { return balances_.size(); }
    // The entry a row shows; null past the end or once the read is stale.
    const rcdItems* entry(long row) const;
    // The balance after the row's entry; valid where entry(row) is not null.
    int64_t balance_after(long row) const { return balances_[static_cast<size_t>(row)]; }
    // How the row's entry is named in the list (book/entry_label).
    std::string label(const rcdItems& entry) const;
    // The row of the entry with that Id; none when it is not listed.
    std::optional<long> row_of(int64_t entry_id) const;

  private:
    const TallendoSQL* store_ = nullptr;
    std::optional<uint64_t> generation_;
    std::vector<int64_t> balances_;
};
