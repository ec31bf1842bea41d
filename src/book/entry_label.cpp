/*
 * Names an entry from the store's cached tables alone, by counterpart asset for a transfer and by
 * subcategory otherwise.
 */
#include "book/entry_label.h"

#include "store/TallendoSQL.h"
#include "store/store_caches.h"

std::string entry_label(const TallendoSQL& store, const rcdItems& e) {
    if (is_transfer_kind(e.SyubetuNo)) {
        const auto& assets = StoreCaches(store).SisanTblDict;
        // An unset id and an unknown one both end up as end(), so one test covers both.
        const auto other = e.IdouSisanNo ? assets.find(*e.IdouSisanNo) : assets.end();
        return (other == assets.end() ? std::string("???") : other->second.Namae) +
               transfer_label_suffix(e.SyubetuNo);
    }
    const auto& himoku = StoreCaches(store).HimokuTblDict;
    const auto h = e.HimokuNo ? himoku.find(*e.HimokuNo) : himoku.end();
    return h == himoku.end() ? std::string("???") : h->second.Namae;
}
