/*
 * Creates, changes and deletes assets, each inside one store action ended by commit(). Deleting
 * also pauses the asset's schedules and makes the card bills forget it, within the same action, so
 * all three steps belong to one change.
 */
#include "book/asset_ops.h"

#include "book/card_bills.h"
#include "book/names.h"
#include "book/schedule_ops.h"
#include "store/TallendoSQL.h"

int64_t create_asset(TallendoSQL& store, const std::string& namae, int64_t syoki_kingaku) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "資産の新規作成");
    const int64_t id = store.next_id(sisan_tbl_idx);
    // The opening amount is given twice because a new asset has no entries yet: its balance equals
    // its opening amount.
    store.insert_sisan(rcdSisan{id, namae, syoki_kingaku, syoki_kingaku});
    action.commit();
    return id;
}

void update_asset(TallendoSQL& store, int64_t sisan_id, const std::string& namae,
                  int64_t syoki_kingaku) {
    check_name_given(namae);
    TallendoSQL::Action action(store, "資産の編集");
    store.update_sisan(rcdSisan{sisan_id, namae, syoki_kingaku, syoki_kingaku});
    action.commit();
}

void delete_asset(TallendoSQL& store, int64_t sisan_id) {
    TallendoSQL::Action action(store, "資産の削除");
    store.delete_sisan(sisan_id);
    pause_schedules_of_asset(store, sisan_id);
    forget_card_asset(store, sisan_id);
    action.commit();
}
