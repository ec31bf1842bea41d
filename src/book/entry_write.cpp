/*
 * Takes a press in the entry form from typed values to written rows. check_entry_form needs no
 * store: it returns either a refusal to show or an EntryWrite holding the store call, the kind,
 * the values and, for an edit or deletion, the stored entry. write_entry then carries that out
 * inside one action, first checking that the stored entry and the targets still stand. The stored
 * entry must be set for everything but an insert, since later steps dereference it.
 */
#include "book/entry_write.h"

#include <vector>

#include "book/entry_targets.h"
#include "book/last_used.h"
#include "store/TallendoSQL.h"
#include "store/store_errors.h"
#include "text/entry_date.h"
#include "text/text_rules.h"

namespace {

// A deletion works with these values, so whatever is typed in the form has no effect on it.
rcdItemsEdit stored_values(const rcdItems& e) {
    rcdItemsEdit item;
    const bool transfer = is_transfer_kind(e.SyubetuNo);
    item.Id = {e.Id, transfer ? e.IdouId : -1};
    item.Hizuke = e.Hizuke;
    item.Nen = e.Nen;
    item.Tuki = e.Tuki;
    item.Hi = e.Hi;
    item.SisanNo = e.SisanNo;
    item.SyubetuNo = e.SyubetuNo;
    item.HimokuNo = e.HimokuNo;
    // The counterpart comes first and the entry's own asset second, as in typed_values;
    // ensure_entry_targets_exist relies on that order.
    if (transfer && e.IdouSisanNo) item.IdouSisanNo = std::make_pair(*e.IdouSisanNo, e.SisanNo);
    item.Kingaku = e.Kingaku;
    item.Bikou = e.Bikou;
    return item;
}

// The store call of a checked press, with Ids numbered from the counts the
// open action has taken; the assets whose balance it made stale.
std::vector<int64_t> write_rows(TallendoSQL& store, const EntryWrite& w) {
    // A transfer needs two Ids in a row: if 41 is next it gets {41, 42}, while an expense gets
    // {41, -1}.
    const NextIds next_id_s = is_transfer_kind(w.kind) ? NextIds{store.next_id(items_tbl_idx),
                                                                 store.next_id(items_tbl_idx) + 1}
                                                       : NextIds{store.next_id(items_tbl_idx), -1};
    switch (w.call) {
        case EntryWrite::Call::insert:
            return store.insert_item(w.kind, w.item, next_id_s);
        case EntryWrite::Call::update:
            return store.update_item(w.kind, w.item);
        case EntryWrite::Call::update_2:
            // choose_call picks this call only for edits, for which the stored entry is set.
            return store.update_2items(w.kind, w.item, *w.stored, next_id_s);
        case EntryWrite::Call::remove:
            break;
    }
    return store.delete_item(w.kind, w.item, /*forced_delete=*/true);
}

}  // namespace

namespace {

// The rules that come after the selection checks, in their order: the
// combo's choice, the transfer's target, the amount.
std::optional<EntryRefusal> refusal_of_values(const EntryFormInput& in, const AmountField& amount) {
    const bool transfer = is_transfer_kind(in.kind);
    if (!in.chosen_id) {
        if (transfer) {
            return EntryRefusal{"移動先の資産が指定されてない",
                                "移動先の資産を選択（指定）してでなければなりません"};
        }
        return EntryRefusal{"費目が指定されてない",
                            "費目の項目を選択（指定）してでなければなりません"};
    }
    // The asset can be dereferenced because check_entry_form has already refused a form without
    // one.
    if (transfer && *in.chosen_id == *in.sisan_id) {
        return EntryRefusal{"資産移動の指定エラー", "移動元と移動先が同じです"};
    }
    // The amount was parsed before this function ran, but its refusal comes last, so a missing
    // choice is reported first.
    if (amount.refusal != nullptr) return EntryRefusal{"金額欄", amount.refusal};
    return std::nullopt;
}

// The entry as the form holds it, tied to the stored entry an edit works on.
rcdItemsEdit typed_values(const EntryFormInput& in, const std::optional<rcdItems>& stored,
                          int64_t kingaku) {
    rcdItemsEdit item;
    // The stored kind decides here, not the typed one: when a transfer is edited into an expense,
    // its IdouId is still needed to identify what is being replaced.
    if (stored) item.Id = {stored->Id, is_transfer_kind(stored->SyubetuNo) ? stored->IdouId : -1};
    item.Hizuke = hizuke_text(in.nen, in.tuki, in.hi);
    item.Nen = in.nen;
    item.Tuki = in.tuki;
    item.Hi = in.hi;
    item.SisanNo = *in.sisan_id;
    item.SyubetuNo = in.kind;
    if (is_transfer_kind(in.kind)) {
        item.IdouSisanNo = std::make_pair(*in.chosen_id, *in.sisan_id);
    } else {
        item.HimokuNo = *in.chosen_id;
    }
    item.Kingaku = kingaku;
    item.Bikou = in.bikou;
    return item;
}

// A new entry is inserted; an edit between expense and income keeps its row,
// any edit that involves a transfer writes the entry anew.
void choose_call(const EntryFormInput& in, EntryWrite& w) {
    const bool transfer = is_transfer_kind(in.kind);
    if (in.mode == mode_new) {
        w.call = EntryWrite::Call::insert;
        // Has to stay false for transfers: write_entry dereferences the subcategory when this is
        // set, and a transfer has none.
        w.remember_last_used = !transfer;
    } else if (!transfer && !is_transfer_kind(w.stored->SyubetuNo)) {
        w.call = EntryWrite::Call::update;
    } else {
        w.call = EntryWrite::Call::update_2;
    }
}

}  // namespace

std::variant<EntryRefusal, EntryWrite> check_entry_form(const EntryFormInput& in) {
    const bool works_on_stored = in.mode == mode_edit || in.mode == mode_delete;
    // Comes first because the code below dereferences the selected entry when editing or deleting.
    if (works_on_stored && (!in.entry_selected || !in.selected_entry)) {
        return EntryRefusal{"編集または削除処理",
                            "対象のitemをクリックし選択（指定）してでなければなりません"};
    }
    if (!in.sisan_id) {
        return EntryRefusal{"資産が指定されてない",
                            "資産をクリックし選択（指定）してでなければなりません"};
    }
    EntryWrite w;
    if (works_on_stored) w.stored = in.selected_entry;
    // Returns before the choice and amount are checked, so an unreadable amount in the form does
    // not block a deletion.
    if (in.mode == mode_delete) {
        w.call = EntryWrite::Call::remove;
        w.kind = in.selected_entry->SyubetuNo;
        w.item = stored_values(*in.selected_entry);
        return w;
    }
    const AmountField amount = read_amount_field(in.kingaku_text, "数字以外の文字が入っています。");
    if (const std::optional<EntryRefusal> refusal = refusal_of_values(in, amount)) return *refusal;
    w.item = typed_values(in, w.stored, amount.value);
    w.kind = in.kind;
    choose_call(in, w);
    return w;
}

// Throws when a target is gone. write_entry calls it before writing any row, so nothing has to be
// taken back.
void ensure_entry_targets_exist(TallendoSQL& store, const rcdItemsEdit& item) {
    EntryTargets targets{item.SisanNo, {}, {}};
    if (is_transfer_kind(item.SyubetuNo) && item.IdouSisanNo) {
        targets.counterpart_assets.insert(item.IdouSisanNo->first);
    } else if (!is_transfer_kind(item.SyubetuNo) && item.HimokuNo) {
        targets.subcategories.insert(*item.HimokuNo);
    }
    if (missing_target(store, targets) != MissingTarget::none) {
        throw EntryChanged("資産または費目の指定",
                           "選択した資産または費目は、ほかのプログラムで削除されていました。"
                           "一覧を読み直しましたので、もう一度選択してください。");
    }
}

bool confirm_entry_deletion(TallendoSQL& store, const EntryWrite& w) {
    store.ensure_entry_unchanged(*w.stored);  // never ask about a changed entry
    return store.ask_delete_item(w.kind, w.item);
}

// What the undo menu calls the write: "支出の新規作成", "移動出金の削除".
std::string entry_write_label(const EntryWrite& w) {
    const char* kind = is_entry_kind(w.kind) ? kind_list_name(w.kind) : "データ";
    switch (w.call) {
        case EntryWrite::Call::insert:
            return std::string(kind) + "の新規作成";
        case EntryWrite::Call::remove:
            return std::string(kind) + "の削除";
        default:
            return std::string(kind) + "の編集";
    }
}

void write_entry(TallendoSQL& store, const EntryWrite& w) {
    // Opened before the checks, so that they and the writes belong to the same action.
    TallendoSQL::Action action(store, entry_write_label(w));
    if (w.stored) store.ensure_entry_unchanged(*w.stored);
    // A deletion skips this, so an entry can still be removed when its subcategory or counterpart
    // is gone.
    if (w.call != EntryWrite::Call::remove) ensure_entry_targets_exist(store, w.item);
    const std::vector<int64_t> affected = write_rows(store, w);
    if (w.remember_last_used) {
        const rcdItemsEdit& e = w.item;
        remember_last_used(
            store, rcdLastItems{*e.HimokuNo, date_number(e.Nen, e.Tuki, e.Hi), e.Kingaku, e.Bikou});
    }
    // The balances are worked out from the items, so this has to follow the row writes. It covers
    // each asset the store call reported, which can be more than the one selected.
    for (int64_t sisan : affected) store.update_sisan_zankin_from_items(sisan);
    // An exception from any step above leaves the function before this commit.
    action.commit();
}
