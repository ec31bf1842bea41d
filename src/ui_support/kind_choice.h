// The radio boxes that choose a kind list the kinds in their code order
// (支出, 収入, then 移動支出 and 移動収入 where transfers are offered).
#pragma once

#include <cstdint>

inline int64_t kind_of_choice(int choice) {
    return choice + 1;
}
inline int choice_of_kind(int64_t kind) {
    return static_cast<int>(kind - 1);
}
