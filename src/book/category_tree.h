// The categories and subcategories the windows list and offer in their
// combos, as the store last read them, in display order.
#pragma once

#include <cstdint>
#include <vector>

#include "store/TallendoCommons.h"

class TallendoSQL;

// A view over the store's lists of categories: what it hands out stays valid
// until the categories are read again, so a window copies what it keeps.
class CategoryTree {
  public:
    // Reads the categories afresh.
    static CategoryTree read(TallendoSQL& store);
    // The categories as the store last read them, without reading.
    static CategoryTree last_read(const TallendoSQL& store) { return CategoryTree(store); }

    // The categories of both kinds.
    const std::vector<rcdHimoku>& categories() const;
    // The subcategories of one kind (expense or income) with the names the
    // entry form shows.
    const std::vector<rcdHimoku>& subcategories_of_kind(int64_t kind) const;
    // The subcategories of the category `hno`.
    std::vector<rcdHimoku> subcategories_of(int64_t hno) const;
    // Every subcategory, of both kinds.
    std::vector<rcdHimoku> subcategories() const;

  private:
    explicit CategoryTree(const TallendoSQL& store) : store_(store) {}
    const TallendoSQL& store_;
};
