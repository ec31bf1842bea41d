/*
 * Turns the entry form's input into one write for the book or one refusal to show. The checks run
 * in a fixed order and the first that fails ends the run, so the user gets a single message. A
 * delete leaves early with the values of the stored entry, while a new or edited one goes on
 * through the chosen id and the amount before its item is filled from the form.
 */
#include "windows/entry_form_check.h"

#include "ui_support/amount_text.h"

namespace {

// The pair in Id holds the entry's own Id and its transfer partner's, with -1 as the partner of an
// entry that is no transfer.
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
    if (transfer && e.IdouSisanNo) item.IdouSisanNo = std::make_pair(*e.IdouSisanNo, e.SisanNo);
    item.Kingaku = e.Kingaku;
    item.Bikou = e.Bikou;
    return item;
}

}  // namespace

std::string hizuke_text(int nen, int tuki, int hi) {
    return std::to_string(nen) + "/" + std::to_string(tuki) + "/" + std::to_string(hi);
}

std::variant<EntryRefusal, EntryWrite> check_entry_form(const EntryFormInput& in) {
    const bool works_on_stored = in.mode == mode_edit || in.mode == mode_delete;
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
    // A delete reads neither the chosen id nor the amount text, so an unfinished form does not
    // hold it up.
    if (in.mode == mode_delete) {
        w.call = EntryWrite::Call::remove;
        w.kind = in.selected_entry->SyubetuNo;
        w.item = stored_values(*in.selected_entry);
        return w;
    }

    const bool transfer = is_transfer_kind(in.kind);
    if (!in.chosen_id) {
        if (transfer) {
            return EntryRefusal{"移動先の資産が指定されてない",
                                "移動先の資産を選択（指定）してでなければなりません"};
        }
        return EntryRefusal{"費目が指定されてない",
                            "費目の項目を選択（指定）してでなければなりません"};
    }
    if (transfer && *in.chosen_id == *in.sisan_id) {
        return EntryRefusal{"資産移動の指定エラー", "移動元と移動先が同じです"};
    }
    const ParsedAmount amount = parse_amount(in.kingaku_text);
    if (amount.status == ParsedAmount::Status::not_a_number) {
        return EntryRefusal{"金額欄", "数字以外の文字が入っています。"};
    }
    if (amount.status == ParsedAmount::Status::too_large) {
        return EntryRefusal{
            "金額欄", "金額が大きすぎます。15桁（999,999,999,999,999）までで入力してください。"};
    }

    rcdItemsEdit& item = w.item;
    // The partner follows the stored kind, not the form's: a transfer being turned into an expense
    // still carries its old partner's Id to the book.
    if (w.stored) {
        item.Id = {w.stored->Id, is_transfer_kind(w.stored->SyubetuNo) ? w.stored->IdouId : -1};
    }
    item.Hizuke = hizuke_text(in.nen, in.tuki, in.hi);
    item.Nen = in.nen;
    item.Tuki = in.tuki;
    item.Hi = in.hi;
    item.SisanNo = *in.sisan_id;
    item.SyubetuNo = in.kind;
    if (transfer) {
        item.IdouSisanNo = std::make_pair(*in.chosen_id, *in.sisan_id);
    } else {
        item.HimokuNo = *in.chosen_id;
    }
    item.Kingaku = amount.value;
    item.Bikou = in.bikou;

    w.kind = in.kind;
    if (in.mode == mode_new) {
        w.call = EntryWrite::Call::insert;
        w.remember_last_used = !transfer;
    } else if (!transfer && !is_transfer_kind(w.stored->SyubetuNo)) {
        w.call = EntryWrite::Call::update;
    } else {
        // Reached by an edit when the stored kind, the new kind or both are a transfer.
        w.call = EntryWrite::Call::update_2;
    }
    return w;
}
