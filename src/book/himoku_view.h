// The categories as the book holds them at the moment an operation reads
// them, with the lookups the category operations share.
#pragma once

#include <cstdint>
#include <vector>

#include "book/category_ops.h"
#include "book/display_order.h"
#include "store/TallendoCommons.h"

class HimokuView {
  public:
    // Reads the rows afresh (plain names, display order).
    explicit HimokuView(TallendoSQL& store);

    // The row with that Id, of the kind asked for; HimokuChanged if there is none.
    const rcdHimoku& category(int64_t id) const;
    const rcdHimoku& subcategory(int64_t id) const;
    // The category a subcategory belongs to.
    const rcdHimoku& category_of(const rcdHimoku& subcategory) const;

    std::vector<rcdHimoku> categories() const;
    std::vector<rcdHimoku> subcategories_of(int64_t hno) const;

  private:
    std::vector<rcdHimoku> rows_;
};

// The position of the row with that Id among `rows`; HimokuChanged if absent.
size_t position_of(const std::vector<rcdHimoku>& rows, int64_t id);
std::vector<int64_t> hv_orders(const std::vector<rcdHimoku>& categories);
std::vector<int64_t> kv_orders(const std::vector<rcdHimoku>& subcategories);

// After entries were deleted or re-booked by subcategory: any asset may hold them.
void recompute_every_balance(TallendoSQL& store);
