/*
 * Looks a row up by Id to choose between update and insert, so remembering an Id again replaces
 * its values.
 */
#include "book/last_used.h"

#include "store/TallendoSQL.h"

std::optional<rcdLastItems> last_used_values(TallendoSQL& store, int64_t himoku_id) {
    return store.select_lastitem(himoku_id);
}

void remember_last_used(TallendoSQL& store, const rcdLastItems& values) {
    if (store.select_lastitem(values.Id)) {
        store.update_lastitem(values);
    } else {
        store.insert_lastItem(values);
    }
}
