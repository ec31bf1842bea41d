// The asset settings window's three writes, each one action. A new or
// changed asset needs a name (book/names.h).
#pragma once

#include <cstdint>
#include <string>

class TallendoSQL;

// A new asset whose balance starts at its opening amount; its new Id.
int64_t create_asset(TallendoSQL& store, const std::string& namae, int64_t syoki_kingaku);
// A new name and opening amount; the balance is recomputed from the entries.
void update_asset(TallendoSQL& store, int64_t sisan_id, const std::string& namae,
                  int64_t syoki_kingaku);
// The asset, its entries and the other halves of its transfers, with the
// balances of the assets those halves were on.
void delete_asset(TallendoSQL& store, int64_t sisan_id);
