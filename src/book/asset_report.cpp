/*
 * Writes the two sheets of the asset report into a workbook. Each sheet function returns a closure
 * that does the writing when it is called with a workbook, so nothing is read or written before
 * then. The ledger sheet gets its rows one at a time from visit_ledger, which turns stored entries
 * into labelled rows with a running balance.
 */
#include "book/asset_report.h"

#include "book/asset_ledger.h"
#include "book/entry_label.h"
#include "store/TallendoSQL.h"
#include "workbook/workbook.h"

namespace {

void write_day(Workbook& workbook, int column, int row, ReportDay d) {
    workbook.write_date(column, row, d.year, d.month, d.day);
}

void write_ledger_row(Workbook& workbook, int row, const LedgerRow& r) {
    workbook.write_integer(1, row, r.nen);
    workbook.write_integer(2, row, r.tuki);
    workbook.write_integer(3, row, r.hi);
    workbook.write_text(4, row, r.label);
    workbook.write_integer(r.income ? 5 : 6, row, r.kingaku);
    workbook.write_integer(7, row, r.balance);
}

void write_all_assets(Workbook& workbook, const AssetBalances& balances, ReportDay today) {
    workbook.write_text(1, 1, "全資産の残高");
    write_day(workbook, 2, 1, today);
    write_row_texts(workbook, 3, {"名称", "\u3000\u3000残金"});
    int row = 4;
    for (const rcdSisan& s : balances.assets) {
        workbook.write_text(1, row, s.Namae);
        workbook.write_integer(2, row, s.Zankin);
        ++row;
    }
    // One empty row between the assets and their total.
    workbook.write_text(1, row + 1, "\u3000\u3000残金合計");
    // The row counter already stands one past the last asset: with two assets in rows 4 and 5 it
    // is 6, and the total goes to row 7.
    workbook.write_integer(2, row + 1, balances.total);
    set_column_widths(workbook, {{"A", 20}, {"B", 10}});
}

void write_ledger(Workbook& workbook, TallendoSQL& store, const rcdSisan& sisan, ReportDay today) {
    workbook.write_text(4, 1, sisan.Namae + "の収支明細");
    write_day(workbook, 7, 1, today);
    write_row_texts(workbook, 3,
                    {"年", "月", "日", "\u3000費目", "\u3000収入", "\u3000支出", "\u3000残金"});
    int row = 4;
    visit_ledger(store, sisan, [&](const LedgerRow& r) { write_ledger_row(workbook, row++, r); });
    set_column_widths(workbook,
                      {{"A", 5}, {"B", 3}, {"C", 3}, {"D", 20}, {"E", 10}, {"F", 10}, {"G", 10}});
}

}  // namespace

ReportSheet all_assets_sheet(const AssetBalances& balances, ReportDay today) {
    // Balances and day are copied into the closure, so the sheet shows them as they were when it
    // was made.
    return {true,
            [balances, today](Workbook& workbook) { write_all_assets(workbook, balances, today); }};
}

void visit_ledger(TallendoSQL& store, const rcdSisan& sisan,
                  const std::function<void(const LedgerRow&)>& visit) {
    RunningBalance balance(sisan.SyokiKingaku);
    // after() moves the balance on at each call, so it must run once per entry and in list order;
    // from 1000, an income of 500 gives 1500 and an expense of 200 then gives 1300.
    store.visit_items_of_asset(sisan.Id, sisan.Namae, [&](const rcdItems& e) {
        visit(LedgerRow{e.Nen, e.Tuki, e.Hi, entry_label(store, e), e.Kingaku,
                        adds_to_balance(e.SyubetuNo), balance.after(e)});
    });
}

ReportSheet ledger_sheet(TallendoSQL& store, const rcdSisan& sisan, ReportDay today) {
    // The store is held by reference and read when the sheet is written, so it must outlive the
    // returned sheet.
    return {false, [&store, sisan, today](Workbook& workbook) {
                write_ledger(workbook, store, sisan, today);
            }};
}
