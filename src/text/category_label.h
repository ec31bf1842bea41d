// How a subcategory is named where entries are listed: its category's name,
// a slash and its own name ("食費/外食"). The category is the row last seen
// before it when the Himoku rows are read in display order (HVorder, then
// KVorder); a subcategory before any category borrows the empty name ("/その他").
#pragma once

#include <string>

class CategoryLabels {
  public:
    // Takes the next row in display order; returns the label it is shown by:
    // a category's own name, or a subcategory's "category/name".
    std::string next(bool is_category_row, const std::string& namae) {
        if (is_category_row) {
            category_ = namae;
            return namae;
        }
        return category_ + "/" + namae;
    }
    // The category name the last subcategory borrowed.
    const std::string& category() const { return category_; }

  private:
    std::string category_;
};
