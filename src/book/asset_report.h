// The asset report's two sheets: the balances of all assets with their
// total, and one asset's ledger with each entry's label and running balance.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/asset_balances.h"
#include "book/report_export.h"
#include "store/TallendoCommons.h"

class TallendoSQL;

// The day a sheet is dated with.
struct ReportDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

ReportSheet all_assets_sheet(const AssetBalances& balances, ReportDay today);

// One entry of the ledger as its sheet row shows it.
struct LedgerRow {
    int64_t nen = 0, tuki = 0, hi = 0;
    std::string label;
    int64_t kingaku = 0;
    bool income = false;  // in the income column, else in the expense column
    int64_t balance = 0;  // the running balance after this entry
};

// The asset's entries in list order, each handed to `visit` as it is read,
// the running balance starting at the opening amount: a ledger of any
// length is never held whole, and the store's listed entries stay as they are.
void visit_ledger(TallendoSQL& store, const rcdSisan& sisan,
                  const std::function<void(const LedgerRow&)>& visit);
ReportSheet ledger_sheet(TallendoSQL& store, const rcdSisan& sisan, ReportDay today);
