// The store's caches, read-only. The book layer's read models and the tests
// that check what the store read include this header; the windows never do:
// they see what the caches hold only through the read models.
#pragma once

#include <unordered_map>
#include <vector>

#include "store/TallendoSQL.h"

class StoreCaches {
  public:
    explicit StoreCaches(const TallendoSQL& store)
        : SisanTblValues(store.sisan_values_),
          SisanTblDict(store.sisan_dict_),
          ItemsTblValues(store.items_values_),
          HimokuValues(store.himoku_values_),
          HimokuTblValues(store.himoku_tbl_values_),
          HimokuTblDict(store.himoku_tbl_dict_),
          HimokuHimoku(store.himoku_himoku_),
          HimokuSisyutuKoumoku(store.himoku_sisyutu_koumoku_),
          HimokuSyuunyuKoumoku(store.himoku_syuunyu_koumoku_),
          HimokuHVorderAll(store.himoku_hvorder_all_) {}

    const std::vector<rcdSisan>& SisanTblValues;
    const std::unordered_map<int64_t, rcdSisan>& SisanTblDict;
    // The entries of the asset listed last, in list order.
    const std::vector<rcdItems>& ItemsTblValues;
    const std::vector<rcdHimoku>& HimokuValues;
    const std::vector<rcdHimoku>& HimokuTblValues;
    const std::unordered_map<int64_t, rcdHimoku>& HimokuTblDict;
    const std::vector<rcdHimoku>& HimokuHimoku;
    const std::vector<rcdHimoku>& HimokuSisyutuKoumoku;
    const std::vector<rcdHimoku>& HimokuSyuunyuKoumoku;
    const std::vector<int64_t>& HimokuHVorderAll;
};
