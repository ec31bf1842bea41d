// Asset writes. Each is one action: an asset deletion removes its entries,
// the other halves of its transfers, the balances they change and the asset
// row together, or nothing.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

// Writes rows of Sisan, with a read_from_sisan call after each write. An insert stores Zankin just
// as the caller gives it, while update and delete also run update_sisan_zankin_from_items, for the
// asset itself or for its transfer partners. Those two open an Action only when none is open and
// commit only their own, so inside a caller's Action the commit stays with the caller.
bool TallendoSQL::insert_sisan(const rcdSisan& sisan) {
    write_op("Sisan テーブルへのデータ新規挿入エラー", ErrorText::is_caption, sisan_tbl_idx, [&] {
        SQLite::Statement q(DBCON, store_sql::kInsertSisan);
        q.bind(1, sisan.Id);
        q.bind(2, sisan.Namae);
        q.bind(3, sisan.SyokiKingaku);
        q.bind(4, sisan.Zankin);
        q.exec();
    });
    read_from_sisan();
    return true;
}

void TallendoSQL::update_sisan(const rcdSisan& sisan) {
    std::optional<Action> own;
    if (open_action_ == nullptr) own.emplace(*this);
    write_op("資産テーブルの更新エラー", ErrorText::is_caption, sisan_tbl_idx, [&] {
        SQLite::Statement q(
            DBCON, "UPDATE Sisan SET Namae = ?, SyokiKingaku = ?, Zankin = ? WHERE Id = ?");
        q.bind(1, sisan.Namae);
        q.bind(2, sisan.SyokiKingaku);
        q.bind(3, sisan.Zankin);
        q.bind(4, sisan.Id);
        q.exec();
    });
    read_from_sisan();
    // Must follow the UPDATE, which has just stored the caller's Zankin and perhaps a new
    // SyokiKingaku.
    update_sisan_zankin_from_items(sisan.Id);
    if (own) own->commit();
}

void TallendoSQL::delete_sisan(int64_t sisan_no) {
    std::optional<Action> own;
    if (open_action_ == nullptr) own.emplace(*this);
    std::vector<int64_t> counterparts;
    // Read before the delete below: once the entries are gone, nothing in them tells which assets
    // they linked.
    read_op("削除する資産の移動先資産番号が取得収支できませんでした。処理を中止します。",
            ErrorText::is_caption, [&] {
                SQLite::Statement q(DBCON, store_sql::kSelectCounterpartAssets);
                q.bind(1, sisan_no);
                while (q.executeStep()) counterparts.push_back(q.getColumn(0).getInt64());
            });
    write_op("資産の収支レコード削除ができませんでした。処理を中止します。", ErrorText::is_caption,
             items_tbl_idx, [&] {
                 if (!delete_items_recorded(store_sql::kDeleteItemsOfAssetReturning,
                                            {sisan_no, sisan_no})) {
                     SQLite::Statement q(DBCON, store_sql::kDeleteItemsOfAsset);
                     q.bind(1, sisan_no);
                     q.bind(2, sisan_no);
                     q.exec();
                 }
                 // Staged whether the recorded delete or the plain one ran.
                 mirror_.stage_unknown_change();
             });
    for (int64_t sisan : counterparts) {
        // The asset's own number is skipped because its row goes next.
        if (sisan != sisan_no) update_sisan_zankin_from_items(sisan);
    }
    write_op("資産の削除ができませんでした。処理を中止します。", ErrorText::is_caption,
             sisan_tbl_idx, [&] {
                 SQLite::Statement q(DBCON, "DELETE FROM Sisan WHERE Id = ?");
                 q.bind(1, sisan_no);
                 q.exec();
             });
    read_from_sisan();
    // An exception before this line leaves own uncommitted.
    if (own) own->commit();
}
