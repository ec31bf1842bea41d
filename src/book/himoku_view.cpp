/*
 * Copies the category rows out of the store once, then answers every lookup from that copy, so one
 * operation sees a single consistent state. Categories and subcategories sit in the same rows and
 * are told apart by is_category and is_subcategory. Single-row lookups throw HimokuChanged when
 * nothing matches, while the list functions return an empty vector.
 */
#include "book/himoku_view.h"

#include <algorithm>

#include "store/TallendoSQL.h"
#include "store/store_caches.h"

HimokuChanged::HimokuChanged()
    : ActionRefused(
          "ほかのプログラムが費目か項目を変更したため、この処理は行いませんでした。"
          "一覧を読み直しましたので、もう一度選んでください。",
          "費目が変わっています") {}

HimokuView::HimokuView(TallendoSQL& store) {
    store.read_from_himoku();
    rows_ = StoreCaches(store).HimokuValues;
}

// The reference points into rows_, so it must not outlive the view.
const rcdHimoku& HimokuView::category(int64_t id) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(),
                                 [&](const rcdHimoku& r) { return r.Id == id && is_category(r); });
    if (it == rows_.end()) throw HimokuChanged();
    return *it;
}

const rcdHimoku& HimokuView::subcategory(int64_t id) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const rcdHimoku& r) {
        return r.Id == id && is_subcategory(r);
    });
    if (it == rows_.end()) throw HimokuChanged();
    return *it;
}

const rcdHimoku& HimokuView::category_of(const rcdHimoku& subcategory) const {
    // A subcategory carries its category's Hno, so without the is_category test the search could
    // return a subcategory.
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const rcdHimoku& r) {
        return r.Hno == subcategory.Hno && is_category(r);
    });
    if (it == rows_.end()) throw HimokuChanged();
    return *it;
}

std::vector<rcdHimoku> HimokuView::categories() const {
    std::vector<rcdHimoku> out;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(out),
                 [](const rcdHimoku& r) { return is_category(r); });
    return out;
}

std::vector<rcdHimoku> HimokuView::subcategories_of(int64_t hno) const {
    std::vector<rcdHimoku> out;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(out),
                 [&](const rcdHimoku& r) { return r.Hno == hno && is_subcategory(r); });
    return out;
}

size_t position_of(const std::vector<rcdHimoku>& rows, int64_t id) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const rcdHimoku& r) { return r.Id == id; });
    if (it == rows.end()) throw HimokuChanged();
    // With Ids 7, 3, 9, looking for 9 gives 2.
    return static_cast<size_t>(it - rows.begin());
}

// Keeps the order of the rows, so an index from position_of on the same vector also fits this
// result.
std::vector<int64_t> hv_orders(const std::vector<rcdHimoku>& categories) {
    std::vector<int64_t> v;
    for (const rcdHimoku& c : categories) v.push_back(c.HVorder);
    return v;
}

std::vector<int64_t> kv_orders(const std::vector<rcdHimoku>& subcategories) {
    std::vector<int64_t> v;
    for (const rcdHimoku& s : subcategories) v.push_back(s.KVorder);
    return v;
}

void recompute_every_balance(TallendoSQL& store) {
    // Reread first, so the loop covers the assets stored now rather than an earlier cached list.
    store.read_from_sisan();
    for (const rcdSisan& s : StoreCaches(store).SisanTblValues)
        store.update_sisan_zankin_from_items(s.Id);
}
