// How an entry is named in a list of one asset's entries: the main window's
// entry list and the asset's ledger sheet.
#pragma once

#include <string>

#include "store/TallendoCommons.h"

class TallendoSQL;

// The subcategory's display name, or the counterpart asset followed by
// " への出金" or " からの入金"; "???" for a subcategory or counterpart that
// is no longer in the store's caches.
std::string entry_label(const TallendoSQL& store, const rcdItems& entry);
