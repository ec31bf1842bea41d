#include "store/TallendoCommons.h"

const std::array<const char*, 4> table_name = {"Himoku", "Items", "LastItems", "Sisan"};

const std::array<const char*, 7> fldHimoku = {"Id",     "SyubetuNo", "Namae",  "Hno",
                                              "Ucount", "HVorder",   "KVorder"};
// The tenth name is spelled as the update statements have always named it;
// SQLite column names ignore case, so it is the IdouId column.
const std::array<const char*, 12> fldItems = {"Id",          "Hizuke",  "Nen",       "Tuki",
                                              "Hi",          "SisanNo", "SyubetuNo", "HimokuNo",
                                              "IdouSisanNo", "Idouid",  "Kingaku",   "Bikou"};
const std::array<const char*, 4> fldLastItems = {"Id", "Hizuke", "Kingaku", "Bikou"};
const std::array<const char*, 4> fldSisan = {"Id", "Namae", "SyokiKingaku", "Zankin"};
