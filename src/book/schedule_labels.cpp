/*
 * Copies the names of assets and subcategories into two maps keyed by Id, so that later lookups
 * answer from that snapshot without asking the store, and a rename shows only after another read.
 */
#include "book/schedule_labels.h"

#include "book/asset_balances.h"
#include "book/category_tree.h"
#include "text/kinds.h"

namespace {

std::string name_of(const std::map<int64_t, std::string>& names, std::optional<int64_t> id) {
    if (!id) return std::string();
    const auto it = names.find(*id);
    return it == names.end() ? std::string() : it->second;
}

}  // namespace

ScheduleLabels ScheduleLabels::read(TallendoSQL& store) {
    ScheduleLabels labels;
    for (const rcdSisan& s : asset_balances(store).assets) labels.assets_[s.Id] = s.Namae;
    const CategoryTree tree = CategoryTree::read(store);
    for (int64_t kind : {kind_sisyutu, kind_syuunyuu}) {
        for (const rcdHimoku& k : tree.subcategories_of_kind(kind))
            labels.subcategories_[k.Id] = k.Namae;
    }
    return labels;
}

std::string ScheduleLabels::asset(const rcdSchedule& s) const {
    return name_of(assets_, s.SisanId);
}

std::string ScheduleLabels::target(const rcdSchedule& s) const {
    // The kind picks the map, which keeps an asset and a subcategory with the same Id apart.
    if (s.SyubetuNo == kind_idou_sisyutu) return name_of(assets_, s.IdouSisanId);
    return name_of(subcategories_, s.HimokuId);
}
