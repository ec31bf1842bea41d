#include "book/last_used.h"

#include "store/TallendoSQL.h"

std::optional<rcdLastItems> last_used_values(TallendoSQL& store, int64_t koumoku_id) {
    return store.select_lastitem(koumoku_id);
}
