/*
 * Serves the category lists out of the store's caches: only read() makes the store load them
 * again, and the other methods either hand out a cached list by reference or filter one into a new
 * vector, keeping its order.
 */
#include "book/category_tree.h"

#include "store/TallendoSQL.h"
#include "store/store_caches.h"

CategoryTree CategoryTree::read(TallendoSQL& store) {
    store.read_from_himoku();
    return CategoryTree(store);
}

const std::vector<rcdHimoku>& CategoryTree::categories() const {
    return StoreCaches(store_).HimokuHimoku;
}

const std::vector<rcdHimoku>& CategoryTree::subcategories_of_kind(int64_t kind) const {
    const StoreCaches caches(store_);
    // Any kind other than kind_sisyutu gets the income list, an unknown value included.
    return kind == kind_sisyutu ? caches.HimokuSisyutuKoumoku : caches.HimokuSyuunyuKoumoku;
}

std::vector<rcdHimoku> CategoryTree::subcategories_of(int64_t hno) const {
    std::vector<rcdHimoku> out;
    for (const rcdHimoku& r : StoreCaches(store_).HimokuValues) {
        if (r.Hno == hno && is_subcategory(r)) out.push_back(r);
    }
    return out;
}

std::vector<rcdHimoku> CategoryTree::subcategories() const {
    std::vector<rcdHimoku> out;
    for (const rcdHimoku& r : StoreCaches(store_).HimokuTblValues) {
        if (is_subcategory(r)) out.push_back(r);
    }
    return out;
}
