// The five subcategory operations. A category keeps in Ucount the number of
// its subcategories; the last one goes with its category.
#include "book/budget_ops.h"
#include "book/himoku_view.h"
#include "book/names.h"
#include "book/schedule_ops.h"
#include "store/TallendoSQL.h"

namespace {

// Removes a subcategory whose entries are gone or re-booked, and its
// category with it when it was the last one.
void remove_subcategory_row(TallendoSQL& store, const rcdHimoku& category,
                            const rcdHimoku& subcategory, const Renumbering& renumbering) {
    // The last subcategory takes its category along. Both rows carry the same Hno, so the one
    // delete by Hno covers them, and no sibling is left to renumber and no count to lower. Budgets
    // are dropped for both ids, schedules paused for the subcategory's alone.
    if (category.Ucount == 1) {
        store.delete_himoku_where(HimokuWhere::hno(category.Hno));
        drop_budgets(store, {category.Id, subcategory.Id});
        pause_schedules_of_subcategories(store, {subcategory.Id});
        return;
    }
    drop_budgets(store, {subcategory.Id});
    pause_schedules_of_subcategories(store, {subcategory.Id});
    store.delete_himoku_where(HimokuWhere::id(subcategory.Id));
    // Empty when a merge calls this: the remaining siblings then keep the orders they have.
    if (!renumbering.empty()) store.update_koumoku_kvorder(category.Hno, renumbering);
    // Worked out from the count read before the delete: 3 becomes 2. It cannot reach 0 here, as a
    // count of 1 returned above.
    store.update_himoku_ucount({category.Ucount - 1, category.Id});
}

// Works out the siblings' new orders without writing them, so that the check and the real move
// refuse the same requests. The anchor is looked up among the siblings under the same Hno.
Renumbering reordering(const HimokuView& view, int64_t subcategory_id, const RowPlace& place) {
    const rcdHimoku& s = view.subcategory(subcategory_id);
    const std::vector<rcdHimoku> siblings = view.subcategories_of(s.Hno);
    const size_t p0 = position_of(siblings, s.Id);
    const size_t p1 = position_of(siblings, place.anchor_id);
    // A subcategory anchored on itself is no move, so move_to() is not asked; an empty answer from
    // move_to() ends in the same refusal.
    const std::optional<Renumbering> renumbering =
        p0 == p1 ? std::nullopt : move_to(kv_orders(siblings), p0, p1, place.after);
    if (!renumbering) {
        throw ActionRefused("この指定では、表示順に変更はありません。表示順変更処理は行いません。",
                            "項目の表示順変更");
    }
    return *renumbering;
}

}  // namespace

// Ids up to and including last_fixed_himoku are refused. It needs no store, so it can be called
// before an action is opened.
void check_deletable_subcategory(int64_t subcategory_id) {
    if (subcategory_id <= last_fixed_himoku) {
        throw ActionRefused("この項目は固定されていて削除できません。", "項目削除の注意");
    }
}

// Adds a subcategory to a category and raises the category's Ucount with it. In an empty category
// the new row gets order 1 and `place` is ignored.
void create_subcategory(TallendoSQL& store, int64_t category_id, const std::string& namae,
                        const std::optional<RowPlace>& place) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "項目の新規作成");
    const HimokuView view(store);
    const rcdHimoku c = view.category(category_id);
    const std::vector<rcdHimoku> siblings = view.subcategories_of(c.Hno);
    NewPlace where;
    if (siblings.empty()) {
        where.value = 1;
    } else {
        // Only an empty category can do without a place. With siblings there is no anchor to work
        // from, and this throws before anything is written.
        if (!place) throw HimokuChanged();
        where =
            place_new(kv_orders(siblings), position_of(siblings, place->anchor_id), place->after);
    }
    // Written before the insert, so the renumbering meets only the rows it was worked out from.
    if (!where.renumbering.empty()) store.update_koumoku_kvorder(c.Hno, where.renumbering);
    store.update_himoku_ucount({c.Ucount + 1, c.Id});
    const int64_t i = store.next_id(himoku_tbl_idx);
    // Kind, Hno and HVorder are copied from the category, which ties the new row to it; only the
    // id, the name and the last value, its place among the siblings, are its own.
    store.insert_koumoku(rcdHimoku{i, c.SyubetuNo, namae, c.Hno, 0, c.HVorder, where.value});
    action.commit();
}

// Deletes a subcategory together with its entries. The rows and the renumbering are read before
// the first write, because position_of() has to find the subcategory among its siblings.
void delete_subcategory(TallendoSQL& store, int64_t subcategory_id) {
    TallendoSQL::Action action(store, "項目の削除");
    const HimokuView view(store);
    const rcdHimoku s = view.subcategory(subcategory_id);
    check_deletable_subcategory(s.Id);
    const rcdHimoku c = view.category_of(s);
    const std::vector<rcdHimoku> siblings = view.subcategories_of(c.Hno);
    const Renumbering renumbering = close_gap(kv_orders(siblings), position_of(siblings, s.Id));
    // Entries first, so none is ever left on a removed subcategory.
    store.delete_item_where_himokuno({s.Id});
    // The deleted entries no longer count, so the balances are worked out again within the same
    // action.
    recompute_every_balance(store);
    remove_subcategory_row(store, c, s, renumbering);
    action.commit();
}

// Budgets are renamed along with the row, and that call needs the old name as well as the new one.
// The row is therefore read before it is updated.
void rename_subcategory(TallendoSQL& store, int64_t subcategory_id, const std::string& namae) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "項目の名称変更");
    const rcdHimoku s = HimokuView(store).subcategory(subcategory_id);  // as for a category
    store.update_himoku_namae(subcategory_id, namae);
    store.rename_budgets(subcategory_id, s.Namae, namae);
    action.commit();
}

// Throws what reorder_subcategory() would throw for the same request, but opens no action and
// discards the orders.
void check_reorder_subcategory(TallendoSQL& store, int64_t subcategory_id, const RowPlace& place) {
    reordering(HimokuView(store), subcategory_id, place);
}

void reorder_subcategory(TallendoSQL& store, int64_t subcategory_id, const RowPlace& place) {
    TallendoSQL::Action action(store, "項目の表示順変更");
    const HimokuView view(store);
    // Computed again inside the action from a fresh view, not taken over from an earlier check.
    const Renumbering renumbering = reordering(view, subcategory_id, place);
    store.update_koumoku_kvorder(view.subcategory(subcategory_id).Hno, renumbering);
    action.commit();
}

void merge_subcategory(TallendoSQL& store, int64_t source_id, int64_t target_id) {
    // Merging into itself would re-book the entries onto the very row that is then removed, so it
    // is refused before the action begins.
    if (target_id == source_id) {
        throw ActionRefused("統合先が異なる項目でなければなりません。", "統合先が同じ！");
    }
    TallendoSQL::Action action(store, "項目の統合");
    const HimokuView view(store);
    const rcdHimoku source = view.subcategory(source_id);
    const rcdHimoku target = view.subcategory(target_id);
    // The source's category, whose count drops or which goes with its last subcategory. The target
    // may belong to another category, whose count stays as it is.
    const rcdHimoku c = view.category_of(source);
    // The entries take the target and its kind before the source goes.
    store.update_items_for_koumokutougou(target.Id, target.SyubetuNo, source.Id);
    recompute_every_balance(store);
    // Budgets and schedules must move before the row goes: remove_subcategory_row() drops the
    // budgets and pauses the schedules still under the source's id.
    merge_budgets(store, source, target);
    move_schedules_to_subcategory(store, source.Id, target.Id, target.SyubetuNo);
    remove_subcategory_row(store, c, source, Renumbering{});
    action.commit();
}
