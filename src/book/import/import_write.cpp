/*
 * Turns the ticked preview rows into book entries and reports what was left out. Pointers to the
 * chosen rows are put in date order, and that one list feeds the target check, the entries, the
 * last-used values and the final marking. All store work sits in one action, and row states change
 * only after its commit. The leftover rows are then counted by state, which gives the numbers the
 * summary turns into text.
 */
#include "book/import/import_write.h"

#include <algorithm>
#include <map>
#include <set>

#include "book/entry_targets.h"
#include "book/last_used.h"
#include "store/TallendoSQL.h"
#include "store/store_errors.h"
#include "text/entry_date.h"
#include "text/text_rules.h"
#include "text/transfer_pair.h"

namespace csv_import {
namespace {

const char* const kTargetsCaption = "CSVの取り込み";

// The ticked rows in the order they are written.
std::vector<PreviewRow*> rows_to_write(std::vector<PreviewRow>& rows) {
    // Holds pointers into the caller's vector, so `rows` must not grow or be reordered while they
    // are in use. Rows already written or unreadable are left out even when ticked.
    std::vector<PreviewRow*> out;
    for (PreviewRow& row : rows) {
        if (row.ticked && (row.state == RowState::to_import || row.state == RowState::duplicate ||
                           row.state == RowState::not_counted)) {
            out.push_back(&row);
        }
    }
    // The stable sort keeps rows of one day as it finds them, so a newest-first list has to be
    // turned round beforehand. Rows A (3rd), B (3rd), C (1st) become C, B, A; sorting alone would
    // give C, A, B. When the first and last chosen rows share a date, the file's order stays.
    if (out.size() >= 2 && out.front()->date_number() > out.back()->date_number()) {
        std::reverse(out.begin(), out.end());
    }
    std::stable_sort(out.begin(), out.end(), [](const PreviewRow* a, const PreviewRow* b) {
        return a->date_number() < b->date_number();
    });
    return out;
}

// Refuses the whole import when something a row is booked to is gone.
void ensure_targets_exist(TallendoSQL& store, int64_t sisan_id,
                          const std::vector<PreviewRow*>& rows) {
    EntryTargets targets{sisan_id, {}, {}};
    for (const PreviewRow* row : rows) {
        (row->booking.is_transfer() ? targets.counterpart_assets : targets.subcategories)
            .insert(row->booking.id);
    }
    switch (missing_target(store, targets)) {
        case MissingTarget::none:
            return;
        case MissingTarget::asset:
            throw ActionRefused(
                "取り込み先の資産は、ほかのプログラムで削除されていました。"
                "何も書き込んでいません。",
                kTargetsCaption);
        case MissingTarget::subcategory:
            throw ActionRefused(
                "振り分け先の費目が、ほかのプログラムで削除されていました。"
                "振り分けを選び直してください。何も書き込んでいません。",
                kTargetsCaption);
        // Leaves the switch for the throw below it, so the function returns only when no target is
        // missing.
        case MissingTarget::counterpart_asset:
            break;
    }
    throw ActionRefused(
        "移動先の資産が、ほかのプログラムで削除されていました。"
        "振り分けを選び直してください。何も書き込んでいません。",
        kTargetsCaption);
}

// The entries of the rows, numbered from `next_id`; the assets they touch.
std::vector<rcdItems> entries_of(const std::vector<PreviewRow*>& rows, int64_t sisan_id,
                                 int64_t next_id, std::vector<int64_t>& affected) {
    std::vector<rcdItems> out;
    // A transfer yields two entries, so the spare 16 spares a reallocation for up to 16 transfers.
    out.reserve(rows.size() + 16);
    affected = {sisan_id};
    // A transfer uses up two Ids: from 101, a plain row, a transfer and a plain row get 101, 102
    // with 103, and 104.
    int64_t id = next_id;
    for (const PreviewRow* row : rows) {
        rcdItems e;
        e.Hizuke = hizuke_text(row->nen, row->tuki, row->hi);
        e.Nen = row->nen;
        e.Tuki = row->tuki;
        e.Hi = row->hi;
        e.SisanNo = sisan_id;
        e.SyubetuNo = row->entry_kind();
        e.Kingaku = row->kingaku;
        e.Bikou = row->bikou;
        if (!row->booking.is_transfer()) {
            e.Id = id++;
            e.HimokuNo = row->booking.id;
            out.push_back(std::move(e));
            continue;
        }
        // The linked pair, as the entry form writes a transfer: this asset's
        // half first, the other asset's under the next Id.
        const int64_t other = row->booking.id;
        e.IdouSisanNo = other;
        auto [half, partner] = make_transfer_pair(std::move(e), id, id + 1);
        id += 2;
        out.push_back(std::move(half));
        out.push_back(std::move(partner));
        // Keeps each asset in the list once, however many transfers name it, so its balance is
        // recomputed once.
        if (std::find(affected.begin(), affected.end(), other) == affected.end()) {
            affected.push_back(other);
        }
    }
    return out;
}

// The last-used values of each subcategory, from its latest-dated row (of
// rows of one date, the one written last).
void remember_last_used(TallendoSQL& store, const std::vector<PreviewRow*>& rows) {
    std::map<int64_t, const PreviewRow*> latest;
    for (const PreviewRow* row : rows) {
        if (row->booking.is_transfer()) continue;
        // A reference into the map: a new subcategory starts as nullptr, and assigning to `seen`
        // updates the map itself.
        const PreviewRow*& seen = latest[row->booking.id];
        // With >=, a later row of the same date replaces the earlier one.
        if (seen == nullptr || row->date_number() >= seen->date_number()) seen = row;
    }
    for (const auto& [himoku, row] : latest) {
        // The argument type selects the overload taking one rcdLastItems; this is not recursion.
        remember_last_used(store,
                           rcdLastItems{himoku, row->date_number(), row->kingaku, row->bikou});
    }
}

}  // namespace

std::string ImportResult::summary() const {
    std::string text = grouped_amount(static_cast<int64_t>(written)) + " 件を取り込みました。";
    if (skipped.empty()) return text;
    std::string why;
    // Reasons with a count of 0 are left out. With 1 unreadable and 2 unticked rows, `why` becomes
    // "読めない行 1、チェックを外した行 2".
    auto part = [&](size_t n, const char* name) {
        if (n == 0) return;
        if (!why.empty()) why += "、";
        why += name + std::string(" ") + grouped_amount(static_cast<int64_t>(n));
    };
    part(unreadable, "読めない行");
    part(duplicates, "重複と思われる行");
    part(not_counted, "集計しない行");
    part(unticked, "チェックを外した行");
    text += "\n" + grouped_amount(static_cast<int64_t>(skipped.size())) +
            " 行は取り込みませんでした（" + why + "）。";
    return text;
}

namespace {

// Counts a row that was not written, with the reason the summary gives.
void count_skipped(const PreviewRow& row, ImportResult& result) {
    // Each case that counts a row also adds it to `skipped`, so the four counts add up to the
    // list's size.
    switch (row.state) {
        case RowState::written:
            return;
        case RowState::unreadable:
            ++result.unreadable;
            result.skipped.push_back({row.line, row.reason});
            return;
        case RowState::duplicate:
            ++result.duplicates;
            result.skipped.push_back({row.line, "重複と思われる行です。" + row.reason});
            return;
        case RowState::not_counted:
            ++result.not_counted;
            result.skipped.push_back({row.line, "集計しない行です。" + row.reason});
            return;
        // Ticked rows of this state have been marked written by now, so one still found here was
        // unticked.
        case RowState::to_import:
            ++result.unticked;
            result.skipped.push_back({row.line, "チェックが外されていました。"});
            return;
    }
}

}  // namespace

ImportResult write_import(TallendoSQL& store, int64_t sisan_id, std::vector<PreviewRow>& rows) {
    const std::vector<PreviewRow*> ordered = rows_to_write(rows);
    if (!ordered.empty()) {
        TallendoSQL::Action action(store, "CSVの取り込み");
        // Checked inside the action and before the first insert, so a refusal comes with nothing
        // written.
        ensure_targets_exist(store, sisan_id, ordered);
        std::vector<int64_t> affected;
        const std::vector<rcdItems> entries =
            entries_of(ordered, sisan_id, store.next_id(items_tbl_idx), affected);
        store.insert_items_bulk(entries);
        remember_last_used(store, ordered);
        // Comes after the insert because the balance is worked out from the stored items, which
        // must already include the new ones.
        for (int64_t asset : affected) store.update_sisan_zankin_from_items(asset);
        action.commit();
    }

    // Reached only after the commit, or when no row was chosen. If the action throws, the rows
    // keep their states and ticks.
    ImportResult result;
    result.written = ordered.size();
    for (PreviewRow* row : ordered) {
        row->state = RowState::written;
        row->ticked = false;
    }
    // Must follow the marking above, or the rows just written would be counted as skipped.
    for (const PreviewRow& row : rows) count_skipped(row, result);
    return result;
}

}  // namespace csv_import
