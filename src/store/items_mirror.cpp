/*
 * Keeps a caller's vector of entries in step with the book. Staged removals and writes gather
 * until commit applies them to the rows or marks the list invalid, while rollback drops them.
 * After an invalidation, holds answers false until the next reset.
 */
#include "store/items_mirror.h"

#include <algorithm>
#include <tuple>

void ItemsMirror::reset(int64_t sisan, int64_t data_version, bool inside_action) {
    sisan_ = sisan;
    data_version_ = data_version;
    valid_ = true;
    ++generation_;
    // What was staged so far is in the rows just read.
    pending_removed_.clear();
    pending_written_.clear();
    pending_unknown_ = false;
    read_inside_action_ = inside_action;
}

bool ItemsMirror::holds(int64_t sisan, int64_t data_version) const {
    return valid_ && sisan_ == sisan && data_version_ == data_version;
}

void ItemsMirror::stage(const std::vector<int64_t>& removed_ids,
                        const std::vector<rcdItems>& written) {
    pending_removed_.insert(pending_removed_.end(), removed_ids.begin(), removed_ids.end());
    pending_written_.insert(pending_written_.end(), written.begin(), written.end());
}

void ItemsMirror::commit(bool valid_at_begin) {
    // Cleared first, so the rollback call at the end only empties the staged changes and does not
    // invalidate the list just updated.
    read_inside_action_ = false;
    const bool changed = pending_unknown_ || !pending_removed_.empty() || !pending_written_.empty();
    if (!changed) return;
    if (pending_unknown_ || !valid_at_begin || !sisan_) {
        valid_ = false;
    } else {
        auto removed = [&](const rcdItems& r) {
            return std::find(pending_removed_.begin(), pending_removed_.end(), r.Id) !=
                   pending_removed_.end();
        };
        // Removal comes before insertion, so a row staged as both removed and written is replaced,
        // not lost.
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(), removed), rows_.end());
        auto list_order = [](const rcdItems& a, const rcdItems& b) {
            return std::tie(a.Nen, a.Tuki, a.Hi, a.Id) < std::tie(b.Nen, b.Tuki, b.Hi, b.Id);
        };
        for (const rcdItems& r : pending_written_) {
            // Rows written for another asset do not belong in this list.
            if (r.SisanNo != *sisan_) continue;
            // The binary search needs rows_ already sorted by list_order.
            rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), r, list_order), r);
        }
        ++generation_;
    }
    rollback();
}

void ItemsMirror::rollback() {
    if (read_inside_action_) valid_ = false;
    read_inside_action_ = false;
    pending_removed_.clear();
    pending_written_.clear();
    pending_unknown_ = false;
}
