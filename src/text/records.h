// The records of the book's four tables, one field per column in table
// order. Plain values, so that every layer, from the text rules up, can
// hold an entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct rcdHimoku {
    int64_t Id = 0;
    int64_t SyubetuNo = 0;
    std::string Namae;
    int64_t Hno = 0;
    int64_t Ucount = 0;
    int64_t HVorder = 0;
    int64_t KVorder = 0;
};

struct rcdItems {
    int64_t Id = 0;
    std::string Hizuke;
    int64_t Nen = 0;
    int64_t Tuki = 0;
    int64_t Hi = 0;
    int64_t SisanNo = 0;
    int64_t SyubetuNo = 0;
    std::optional<int64_t> HimokuNo;     // kinds 1, 2
    std::optional<int64_t> IdouSisanNo;  // kinds 3, 4
    int64_t IdouId = -1;
    int64_t Kingaku = 0;
    std::string Bikou;  // a stored null reads as the empty text
};

struct rcdLastItems {
    int64_t Id = 0;
    int64_t Hizuke = 0;  // year * 10000 + month * 100 + day
    int64_t Kingaku = 0;
    std::string Bikou;
};

struct rcdSisan {
    int64_t Id = 0;
    std::string Namae;
    int64_t SyokiKingaku = 0;
    int64_t Zankin = 0;
};
