// The five category operations.
#include <algorithm>

#include "book/budget_ops.h"
#include "book/himoku_view.h"
#include "book/names.h"
#include "book/schedule_ops.h"
#include "store/TallendoSQL.h"

namespace {

const char* const kKindsDiffer = "種別は同じものでなければなりません";

// Where a new category goes among `categories`, which it must match in kind.
NewPlace category_place(const std::vector<rcdHimoku>& categories, int64_t kind,
                        const std::optional<RowPlace>& place) {
    NewPlace where;
    if (categories.empty()) {
        where.value = 1;  // the first category of the book
        return where;
    }
    // A caller that saw an empty list gives no place; if the book has categories by now, its list
    // is out of date and the operation is refused.
    if (!place) throw HimokuChanged();
    const size_t p = position_of(categories, place->anchor_id);
    if (categories[p].SyubetuNo != kind) {
        throw ActionRefused(
            "表示順序で指定された費目と処理する費目の支出か収入の種別が異なります。やり直してくだ"
            "さい。",
            "種別は同じもの同士でなければなりません");
    }
    // The result holds the new row's order and, when neighbours must shift to make room, their new
    // orders; the caller writes both.
    return place_new(hv_orders(categories), p, place->after);
}

}  // namespace

// The bound is tested on Hno, so callers pass the category's Hno and not its row Id;
// last_fixed_himoku itself is refused too.
void check_deletable_category(int64_t hno) {
    if (hno <= last_fixed_himoku) {
        throw ActionRefused("この費目は固定されていて、削除できません。", "費目削除の注意");
    }
}

void create_category(TallendoSQL& store, int64_t kind, const std::string& namae,
                     const std::optional<RowPlace>& place) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "費目の新規作成");
    const NewPlace where = category_place(HimokuView(store).categories(), kind, place);
    if (!where.renumbering.empty()) store.update_himoku_hvorder(where.renumbering);
    // One call supplies two consecutive ids: with i = 40 the category is row 40 and その他 is row 41.
    // Both carry 40 as Hno, which ties a subcategory to its category, and both get the same
    // display order.
    const int64_t i = store.next_id(himoku_tbl_idx);
    store.insert_himoku(rcdHimoku{i, kind, namae, i, 1, where.value, 0});
    store.insert_himoku(rcdHimoku{i + 1, kind, "その他", i, 0, where.value, 1});
    store.comit_set_recotd_max(himoku_tbl_idx);
    action.commit();
}

void delete_category(TallendoSQL& store, int64_t category_id) {
    TallendoSQL::Action action(store, "費目の削除");
    const HimokuView view(store);
    const rcdHimoku c = view.category(category_id);
    check_deletable_category(c.Hno);
    // The ids are collected while the rows still exist, because the schedule and budget steps run
    // after the rows are gone.
    std::vector<int64_t> subcategories;
    for (const rcdHimoku& s : view.subcategories_of(c.Hno)) subcategories.push_back(s.Id);
    const std::vector<rcdHimoku> categories = view.categories();
    // Worked out with the category still in the list, but written only after its rows are deleted.
    const Renumbering renumbering = close_gap(hv_orders(categories), position_of(categories, c.Id));
    // Entries first, so none is ever left on a removed subcategory.
    store.delete_item_where_himokuno(subcategories);
    // Must follow the removal of the entries, or the balances would still count them.
    recompute_every_balance(store);
    // Selecting by Hno removes the category row together with its subcategories.
    store.delete_himoku_where(HimokuWhere::hno(c.Hno));
    pause_schedules_of_subcategories(store, subcategories);
    // The category's own id joins only now: entries and schedules were handled for the
    // subcategories alone, while budgets are dropped for the category as well.
    subcategories.push_back(c.Id);
    drop_budgets(store, subcategories);
    if (!renumbering.empty()) store.update_himoku_hvorder(renumbering);
    action.commit();
}

void rename_category(TallendoSQL& store, int64_t category_id, const std::string& namae) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "費目の名称変更");
    // A row another program removed is refused as by the other operations,
    // not renamed by nobody while the window redraws as if it had been.
    const rcdHimoku c = HimokuView(store).category(category_id);
    store.update_himoku_namae(category_id, namae);
    // c was copied before the update, so c.Namae still holds the old name.
    store.rename_budgets(category_id, c.Namae, namae);
    action.commit();
}

void reorder_category(TallendoSQL& store, int64_t category_id, const RowPlace& place) {
    TallendoSQL::Action action(store, "費目の表示順変更");
    const std::vector<rcdHimoku> categories = HimokuView(store).categories();
    const size_t p0 = position_of(categories, category_id);
    const size_t p1 = position_of(categories, place.anchor_id);
    if (categories[p0].HVorder == categories[p1].HVorder) {
        throw ActionRefused("同じ費目の表示順序の変更を指定しました。。やり直してください。",
                            "同じ費目");
    }
    if (categories[p0].SyubetuNo != categories[p1].SyubetuNo) {
        throw ActionRefused(
            "表示順序で指定された費目と処理する費目の支出か収入の種別が異なります。やり直してくだ"
            "さい。",
            kKindsDiffer);
    }
    // No value comes back when the move would leave the order as it is, and that is refused below.
    const std::optional<Renumbering> renumbering =
        move_to(hv_orders(categories), p0, p1, place.after);
    if (!renumbering) {
        throw ActionRefused("指定の変更では表示順に変更がありません。", "表示順に変更がありません");
    }
    store.update_himoku_hvorder(*renumbering);
    action.commit();
}

void merge_category(TallendoSQL& store, int64_t source_id, int64_t target_id) {
    // Merged into itself, the category row would go and leave its
    // subcategories without a category.
    if (target_id == source_id) {
        throw ActionRefused("統合先が異なる費目でなければなりません。", "統合先が同じ！");
    }
    TallendoSQL::Action action(store, "費目の統合");
    const HimokuView view(store);
    const rcdHimoku source = view.category(source_id);
    const rcdHimoku target = view.category(target_id);
    // The page allows no change across kinds.
    if (target.SyubetuNo != source.SyubetuNo) {
        throw ActionRefused(
            "統合先の費目と統合する費目の支出か収入の種別が異なります。やり直してください。",
            kKindsDiffer);
    }
    std::vector<rcdHimoku> moved = view.subcategories_of(source.Hno);
    std::stable_sort(moved.begin(), moved.end(),
                     [](const rcdHimoku& a, const rcdHimoku& b) { return a.KVorder < b.KVorder; });
    // Moved rows continue after the target's highest KVorder: if that is 3, two moved rows get 4
    // and 5. When the target has no subcategories, top stays 0 and they start at 1.
    int64_t top = 0;
    for (const rcdHimoku& s : view.subcategories_of(target.Hno)) top = std::max(top, s.KVorder);
    std::vector<std::array<int64_t, 4>> quads;
    for (size_t j = 0; j < moved.size(); ++j) {
        // Each row takes the target's Hno and HVorder but keeps its Id, so entries booked under
        // that Id need no change.
        quads.push_back(
            {target.Hno, target.HVorder, top + static_cast<int64_t>(j) + 1, moved[j].Id});
    }
    store.update_himoku_kvorder_set_himoku_hvorder_henkou(quads);
    merge_category_budgets(store, source, view.subcategories_of(source.Hno), target,
                           view.subcategories_of(target.Hno));
    // Selected by Id, since only the category row is left to remove: its subcategories already
    // carry the target's Hno.
    store.delete_himoku_where(HimokuWhere::id(source.Id));
    store.update_himoku_ucount({target.Ucount + source.Ucount, target.Id});
    action.commit();
}
