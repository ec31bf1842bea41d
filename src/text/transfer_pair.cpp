/*
 * Builds the two mirrored rows of a transfer and tests whether two rows still mirror each other in
 * asset, kind, Id and amount.
 */
#include "text/transfer_pair.h"

#include "text/kinds.h"

std::pair<rcdItems, rcdItems> make_transfer_pair(rcdItems half, int64_t id, int64_t other_id) {
    half.Id = id;
    half.HimokuNo.reset();
    half.IdouId = other_id;
    // Copied only after HimokuNo is cleared, so neither half carries one; the fields that mirror
    // are then overwritten.
    rcdItems other = half;
    other.Id = other_id;
    other.SisanNo = half.IdouSisanNo.value_or(0);
    other.SyubetuNo = partner_kind(half.SyubetuNo);
    other.IdouSisanNo = half.SisanNo;
    other.IdouId = id;
    return {std::move(half), std::move(other)};
}

bool is_other_half(const rcdItems& half, const rcdItems& other) {
    return other.IdouId == half.Id && half.IdouSisanNo && other.SisanNo == *half.IdouSisanNo &&
           other.IdouSisanNo == half.SisanNo && other.SyubetuNo == partner_kind(half.SyubetuNo) &&
           other.Kingaku == half.Kingaku;
}
