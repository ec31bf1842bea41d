/*
 * Checks the targets against the book in a fixed order, asset, subcategories, counterparts, and
 * stops at the first one missing, so later kinds go unreported.
 */
#include "book/entry_targets.h"

#include "store/TallendoSQL.h"

MissingTarget missing_target(TallendoSQL& store, const EntryTargets& targets) {
    if (!store.sisan_exists(targets.sisan_id)) return MissingTarget::asset;
    for (int64_t id : targets.subcategories) {
        if (!store.koumoku_exists(id)) return MissingTarget::subcategory;
    }
    for (int64_t id : targets.counterpart_assets) {
        if (id == targets.sisan_id || !store.sisan_exists(id)) {
            return MissingTarget::counterpart_asset;
        }
    }
    return MissingTarget::none;
}
