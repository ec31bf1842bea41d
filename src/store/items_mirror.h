// The listed asset's entries, kept current through the store's own writes.
//
// ItemsTblValues holds the entries of the asset listed last. A write made
// here stages the rows it removed and wrote; when its action commits, they
// are applied to the list, so the redraw after a new entry needs no new read
// of a long list. Anything the mirror cannot follow (another connection's
// commit, a bulk write here) makes it invalid, and the next read goes to the
// book.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/TallendoCommons.h"

class ItemsMirror {
  public:
    explicit ItemsMirror(std::vector<rcdItems>& rows) : rows_(rows) {}

    // The list has just been read: it holds `sisan`'s entries as the book
    // held them at `data_version`. Read inside an action, it already holds
    // the action's own writes, and it holds rows that were never written if
    // the action is rolled back.
    void reset(int64_t sisan, int64_t data_version, bool inside_action);

    // The list no longer stands for the book; the next read goes to it.
    void invalidate() { valid_ = false; }

    // Whether the list still holds `sisan`'s entries as the book does now.
    bool holds(int64_t sisan, int64_t data_version) const;

    // Changes made inside the open action, applied or dropped at its end.
    void stage(const std::vector<int64_t>& removed_ids, const std::vector<rcdItems>& written);
    void stage_unknown_change() { pending_unknown_ = true; }

    // The action committed; `valid_at_begin` tells whether the list matched
    // the book when the action began (else staged rows cannot make it match).
    void commit(bool valid_at_begin);
    void rollback();

    // Changes whenever the list is replaced or changed.
    uint64_t generation() const { return generation_; }
    void bump_generation() { ++generation_; }
    std::optional<int64_t> sisan() const { return sisan_; }

  private:
    std::vector<rcdItems>& rows_;
    std::optional<int64_t> sisan_;
    int64_t data_version_ = 0;
    bool valid_ = false;
    uint64_t generation_ = 0;

    std::vector<int64_t> pending_removed_;
    std::vector<rcdItems> pending_written_;
    bool pending_unknown_ = false;
    bool read_inside_action_ = false;
};
