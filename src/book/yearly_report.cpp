/*
 * Turns one year's sums into the rows of the report and writes those rows to a sheet.
 * read_yearly_grid() fetches names and sums from the store and hands them to yearly_grid(), which
 * lays out blocks and totals; yearly_sheet() wraps the finished grid for export. A sum row holds
 * an id at index 0, the months at 1 to 12 and the year at 13, so its value c belongs in cell c -
 * 1. A cell without a sum stays empty in a block row, while total rows start from 0 and fill every
 * cell.
 */
#include "book/yearly_report.h"

#include <algorithm>
#include <unordered_map>

#include "store/TallendoSQL.h"
#include "workbook/workbook.h"

namespace {

using Totals = std::array<int64_t, 13>;

// Adds one kind's sums to its own totals and to the balance, which income
// raises and expense lowers; wrapping, like every total the program draws.
void add_sums(const std::vector<YearSums>& sums, int64_t kind, Totals& own, Totals& balance) {
    for (const YearSums& row : sums) {
        for (size_t c = 1; c <= 13; ++c) {
            if (!row[c]) continue;
            // The kind's own total is always raised, whichever kind it is, so expenses show as a
            // positive total; only the balance uses the real kind. Income of 300 and expenses of
            // 120 give totals of 300 and 120 and a balance of 180.
            own[c - 1] = wrapping_balance_after(own[c - 1], kind_syuunyuu, *row[c]);
            balance[c - 1] = wrapping_balance_after(balance[c - 1], kind, *row[c]);
        }
    }
}

void append_block(std::vector<YearlyRow>& rows, const YearlyBlock& block) {
    // Looked up among this block's own sums: a subcategory whose entries were
    // re-booked to the other kind has its sums only there.
    std::unordered_map<int64_t, const YearSums*> sums_of;
    for (const YearSums& s : block.sums) {
        // A sum without an id has no row to go to; it still counts in the totals, which add_sums()
        // takes from all sums.
        if (s[0]) sums_of[*s[0]] = &s;
    }
    for (const HimokuIdNamae& t : block.triples) {
        YearlyRow row;
        row.kind = is_category(t) ? YearlyRowKind::category : YearlyRowKind::subcategory;
        row.label = t.Namae;
        const auto found = sums_of.find(t.Id);
        // Category rows carry only their label. A subcategory without sums keeps its row, with
        // empty cells.
        if (!is_category(t) && found != sums_of.end()) {
            std::copy(found->second->begin() + 1, found->second->end(), row.cells.begin());
        }
        rows.push_back(std::move(row));
    }
}

void append_total(std::vector<YearlyRow>& rows, const char* label, const Totals& totals) {
    YearlyRow row;
    row.kind = YearlyRowKind::total;
    row.label = label;
    std::copy(totals.begin(), totals.end(), row.cells.begin());
    rows.push_back(std::move(row));
}

std::array<std::string, 14> column_labels() {
    std::array<std::string, 14> labels;
    labels[0] = "費目\u3000項目";
    for (int m = 1; m <= 12; ++m) labels[m] = std::to_string(m) + "月";
    labels[13] = "年間合計";
    return labels;
}

void write_grid(Workbook& workbook, const YearlyGrid& grid) {
    std::vector<std::pair<std::string, double>> widths{{"A", 20}};
    // B to M are the twelve months; N, wider, is the year.
    for (char column = 'B'; column <= 'M'; ++column) widths.push_back({{column}, 10});
    widths.push_back({"N", 12});
    set_column_widths(workbook, widths);
    write_row_texts(workbook, 1, {grid.column_labels.begin(), grid.column_labels.end()});
    for (size_t r = 0; r < grid.rows.size(); ++r) {
        const YearlyRow& row = grid.rows[r];
        // Row 1 holds the column labels, so grid row 0 goes to sheet row 2. A blank grid row
        // writes nothing but still takes up its sheet row.
        const int sheet_row = static_cast<int>(r) + 2;
        if (!row.label.empty()) workbook.write_text(1, sheet_row, row.label);
        for (size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c]) {
                // Column 1 is the label, so cell 0 (January) goes to column 2 and cell 12 (the
                // year) to column 14.
                workbook.write_integer(static_cast<int>(c) + 2, sheet_row, *row.cells[c]);
            }
        }
    }
}

}  // namespace

std::vector<int64_t> entry_years(TallendoSQL& store) {
    return store.read_nen_from_items();
}

YearlyGrid read_yearly_grid(TallendoSQL& store, int64_t year) {
    const auto [sisyutu_names, syuunyuu_names] = store.read_himoku_id_namae();
    // The store returns expense first, while yearly_grid() takes income first, hence the swap
    // below. The blocks only refer to these vectors, which live until the grid is built.
    const auto [sisyutu, syuunyuu] = store.read_items_sum_kingaku_of_nen(std::to_string(year));
    return yearly_grid({syuunyuu_names, syuunyuu}, {sisyutu_names, sisyutu});
}

YearlyGrid yearly_grid(const YearlyBlock& income, const YearlyBlock& expense) {
    // balance is handed to both add_sums() calls, so it ends as income less expense.
    Totals income_total{}, expense_total{}, balance{};
    add_sums(income.sums, kind_syuunyuu, income_total, balance);
    add_sums(expense.sums, kind_sisyutu, expense_total, balance);

    YearlyGrid grid;
    grid.column_labels = column_labels();
    std::vector<YearlyRow>& rows = grid.rows;
    // Even with two empty blocks the blank and total rows follow, so rows[0] below always exists.
    append_block(rows, income);
    rows.emplace_back();
    append_total(rows, "収入\u3000合計", income_total);
    rows.emplace_back();
    append_block(rows, expense);
    rows.emplace_back();
    append_total(rows, "支出\u3000合計", expense_total);
    rows.emplace_back();
    append_total(rows, "収支\u3000合計", balance);
    // The heading of the first column sits in the first row, which an
    // income row takes when there is one.
    if (income.triples.empty()) rows[0].label = "費目/項目";
    return grid;
}

ReportSheet yearly_sheet(const YearlyGrid& grid) {
    // The grid is captured by value, so the sheet can be written after the caller's grid is gone.
    return {true, [grid](Workbook& workbook) { write_grid(workbook, grid); }};
}
