// Entries: reads, writes, transfer pairs, balances and last-used values.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"
#include "text/entry_date.h"
#include "text/transfer_pair.h"

using store_sql::RawQuery;

namespace {

// Reads and writes the entries in Items, and keeps the asset balances and last-used values that go
// with them. The entries of one listed asset are held in items_values_, and the writes to Items
// tell mirror_ either exactly which rows changed or that the change is unknown. A deletion is
// first worked out as a plan, with the user's consent unless forced, and then carried out from
// that plan. An edit through update_2items is such a deletion followed by an insertion in one
// action. Inserting, editing or deleting an entry returns the assets concerned, and
// update_sisan_zankin_from_items recomputes a balance as a separate step.
bool same_entry(const rcdItems& a, const rcdItems& b) {
    return a.Id == b.Id && a.Hizuke == b.Hizuke && a.Nen == b.Nen && a.Tuki == b.Tuki &&
           a.Hi == b.Hi && a.SisanNo == b.SisanNo && a.SyubetuNo == b.SyubetuNo &&
           a.HimokuNo == b.HimokuNo && a.IdouSisanNo == b.IdouSisanNo && a.IdouId == b.IdouId &&
           a.Kingaku == b.Kingaku && a.Bikou == b.Bikou;
}

}  // namespace

// What plan_delete decided and delete_rows carries out. ids holds one Id, or two for a transfer
// with both halves present, and is never empty; affected names the assets that lose an entry.
struct TallendoSQL::DeletePlan {
    std::vector<int64_t> ids;
    std::vector<int64_t> affected;
};

// ---------------------------------------------------------------- reads

bool TallendoSQL::read_from_items(int64_t sisan_id, const std::string& sisan_namae) {
    read_op("Items テーブルからの" + sisan_namae + "読み込みエラー", ErrorText::is_message, [&] {
        // Taken before the rows are read: a change landing between the two is then filed under the
        // older version, and is not mistaken for one the list already contains.
        const int64_t version = data_version();
        if (mirror_.holds(sisan_id, version)) return;
        std::vector<rcdItems> rows;
        RawQuery q(DBCON, store_sql::kSelectItemsOfAsset);
        q.bind(1, sisan_id);
        while (q.step()) rows.push_back(store_sql::items_from_row(q.get()));
        // The list is replaced only once every row has been read, so a failure halfway leaves the
        // former one whole.
        items_values_ = std::move(rows);
        // Comes after the list is in place, since it declares what the list now holds. The last
        // argument tells the mirror that the rows may include uncommitted writes of an open
        // action.
        mirror_.reset(sisan_id, version, open_action_ != nullptr);
    });
    return true;
}

// Hands rows over straight from the statement, without building a list or touching the mirror. The
// visitor runs while the query is still open, and may already have seen some rows when a later one
// fails.
void TallendoSQL::visit_items_of_asset(int64_t sisan_id, const std::string& sisan_namae,
                                       const std::function<void(const rcdItems&)>& visit) {
    read_op("Items テーブルからの" + sisan_namae + "読み込みエラー", ErrorText::is_message, [&] {
        RawQuery q(DBCON, store_sql::kSelectItemsOfAsset);
        q.bind(1, sisan_id);
        while (q.step()) visit(store_sql::items_from_row(q.get()));
    });
}

// Asks the table and not the listed entries, so it also sees what has changed since the list was
// read. No row under the Id gives an empty result, not an error.
std::optional<rcdItems> TallendoSQL::read_from_items_1record(int64_t id) {
    std::optional<rcdItems> row;
    read_op("Items テーブルからの Id=" + std::to_string(id) + " のレコードの読み込みエラー",
            ErrorText::is_message, [&] {
                RawQuery q(DBCON, store_sql::kSelectItemById);
                q.bind(1, id);
                if (q.step()) row = store_sql::items_from_row(q.get());
            });
    return row;
}

// Compares every field of the listed entry with the stored row and throws EntryChanged on a
// difference; a row that no longer exists counts as one. An entry listed with Kingaku 500 but
// stored with 800 is refused.
void TallendoSQL::ensure_entry_unchanged(const rcdItems& listed) {
    const std::optional<rcdItems> stored = read_from_items_1record(listed.Id);
    bool current = stored && same_entry(*stored, listed);
    // An IdouId of -1 marks an entry without a partner, so there is no second row to check.
    if (current && is_transfer_kind(listed.SyubetuNo) && listed.IdouId != -1) {
        // The partner must still be this entry's other half as listed, or be
        // gone; a row that reuses its Id for something else is not to be touched.
        const std::optional<rcdItems> partner = read_from_items_1record(listed.IdouId);
        current = !partner || is_other_half(listed, *partner);
    }
    if (!current) {
        // The listed entries are read again before the user chooses anew.
        mirror_.invalidate();
        throw EntryChanged("編集または削除処理",
                           "選択したデータは、ほかのプログラムで変更されていました。"
                           "一覧を読み直しましたので、もう一度選択してください。");
    }
}

// Queries the table instead of sisan_dict_, which may still hold an asset that another program has
// removed.
bool TallendoSQL::sisan_exists(int64_t sisan_id) {
    bool present = false;
    read_op("資産テーブルからの読み込みエラー", ErrorText::is_message, [&] {
        SQLite::Statement q(DBCON, "SELECT 1 FROM Sisan WHERE Id = ?");
        q.bind(1, sisan_id);
        present = q.executeStep();
    });
    return present;
}

// Only a row with Ucount 0 counts: an existing Id whose Ucount is 2 gives false.
bool TallendoSQL::koumoku_exists(int64_t himoku_id) {
    bool present = false;
    read_op("Himoku テーブルからの読み込みエラー", ErrorText::is_message, [&] {
        SQLite::Statement q(DBCON, "SELECT 1 FROM Himoku WHERE Id = ? AND Ucount = 0");
        q.bind(1, himoku_id);
        present = q.executeStep();
    });
    return present;
}

// Only asks: the plan is thrown away and nothing is deleted. A delete_item that follows must be
// forced, or the user is asked a second time.
bool TallendoSQL::ask_delete_item(int64_t syubetu_no, const rcdItems& item) {
    return plan_delete(syubetu_no, item, /*forced_delete=*/false).has_value();
}

// ---------------------------------------------------------------- writes

std::string TallendoSQL::asset_name(int64_t sisan_no) const {
    // An unknown asset gives an empty name, so a message can still be built around it.
    auto it = sisan_dict_.find(sisan_no);
    return it == sisan_dict_.end() ? std::string() : it->second.Namae;
}

// The same placeholder covers an entry without a subcategory and an Id that the cached dictionary
// does not know.
std::string TallendoSQL::himoku_display_name(const std::optional<int64_t>& himoku_no) const {
    if (!himoku_no) return "???";
    auto it = himoku_tbl_dict_.find(*himoku_no);
    return it == himoku_tbl_dict_.end() ? std::string("???") : it->second.Namae;
}

namespace {

// The entry an edit or insertion writes under `id`: an expense or income
// with its subcategory, or the first half of a transfer.
rcdItems entry_of(rcdItems e, int64_t id) {
    e.Id = id;
    // Any old link is dropped. For a transfer, make_transfer_pair is given both new Ids to build
    // the two halves.
    e.IdouId = -1;
    // Clears the field that does not belong to the kind. An entry changed from a transfer to an
    // expense would otherwise keep its counterpart asset, and one changed the other way its
    // subcategory.
    if (is_transfer_kind(e.SyubetuNo)) {
        e.HimokuNo.reset();
    } else {
        e.IdouSisanNo.reset();
    }
    return e;
}

}  // namespace

// Writes one row, or both rows of a transfer, inside the open action.
std::vector<int64_t> TallendoSQL::write_item_rows(const rcdItems& item, NextIds next_id_s,
                                                  std::vector<rcdItems>* written) {
    RawQuery q(DBCON, store_sql::kInsertItem);
    auto write = [&](const rcdItems& e) {
        // The same statement serves both halves of a transfer, and it must be reset before the
        // second can be bound.
        q.reset();
        store_sql::bind_item(q, e, store_sql::ItemStatement::insert);
        q.step();
        // Added after the step, so that a row whose insertion threw is not reported as written.
        written->push_back(e);
    };
    const rcdItems first = entry_of(item, next_id_s.first);
    if (!is_transfer_kind(item.SyubetuNo)) {
        write(first);
        // An expense or income uses only the first of the two Ids.
        return {item.SisanNo};
    }
    const auto [half, other] = make_transfer_pair(first, next_id_s.first, next_id_s.second);
    write(half);
    write(other);
    // Both assets are returned, because a transfer changes the balance of each.
    return {half.SisanNo, other.SisanNo};
}

std::vector<int64_t> TallendoSQL::insert_item(int64_t syubetu_no, const rcdItems& item,
                                              NextIds next_id_s) {
    std::vector<int64_t> affected;
    write_op("Items テーブルへのデータ新規挿入エラー", ErrorText::is_caption, items_tbl_idx, [&] {
        std::vector<rcdItems> written;
        rcdItems typed = item;
        // The kind passed in takes precedence over the one in the record, and decides whether one
        // row or two are written.
        typed.SyubetuNo = syubetu_no;
        affected = write_item_rows(typed, next_id_s, &written);
        // The mirror is told once all rows are in, so it never hears of half a transfer.
        mirror_.stage({}, written);
    });
    return affected;
}

// Rewrites the row under its own Id. The kind is taken from the record and not from the parameter.
// Not for transfers: entry_of drops the link to the partner, and the partner's row is not changed;
// update_2items handles those.
std::vector<int64_t> TallendoSQL::update_item(int64_t /*syubetu_no*/, const rcdItems& item) {
    write_op("Items テーブルへのデータ更新エラー", ErrorText::is_caption, items_tbl_idx, [&] {
        // An expense or income: it has no counterpart asset.
        const rcdItems e = entry_of(item, item.Id);
        RawQuery q(DBCON, store_sql::kUpdateItem);
        store_sql::bind_item(q, e, store_sql::ItemStatement::update);
        q.step();
        // The same Id is given as removed and as added, which replaces the old version of the
        // entry with the new one.
        mirror_.stage({item.Id}, {e});
    });
    return {item.SisanNo};
}

// Works out what a deletion removes and asks the user unless forced. None when
// the user declines.
std::optional<TallendoSQL::DeletePlan> TallendoSQL::plan_delete(int64_t syubetu_no,
                                                                const rcdItems& item,
                                                                bool forced_delete) {
    // Ends in one of three plans: one Id for an expense or income, one Id for a transfer half
    // without a valid partner, or two Ids for a complete transfer.
    const int64_t id0 = item.Id;
    const int64_t id1 = item.IdouId;
    const std::string amount = std::to_string(item.Kingaku);
    if (!is_transfer_kind(syubetu_no)) {
        if (!forced_delete) {
            const std::string message =
                "資産:" + asset_name(item.SisanNo) + "から\n" + "日付:" + item.Hizuke +
                "、種別:" + kind_name(syubetu_no) + "、" + amount + "円、\n" +
                "費目:" + himoku_display_name(item.HimokuNo) + "\n" + "備考:" + item.Bikou;
            if (!ui_.ask_yes_no(message, "次のデータの削除の確認")) return std::nullopt;
        }
        return DeletePlan{{id0}, {item.SisanNo}};
    }

    const std::string own_half = "資産:" + asset_name(item.SisanNo) + "から\n" +
                                 "日付:" + item.Hizuke + "、種別:" + kind_name(syubetu_no) + " " +
                                 amount + "円、\n" + "備考:" + item.Bikou;
    std::optional<rcdItems> partner = id1 == -1 ? std::nullopt : read_from_items_1record(id1);
    // A row under the partner's Id that is not the stored half's other half
    // is some other entry that reuses the Id: it is not part of this transfer.
    if (partner) {
        // The stored half is read again because update_2items passes the edited entry here, and
        // its new values need not match the partner any more. Judged by those, the partner could
        // be taken for a stranger and left behind.
        const std::optional<rcdItems> own = read_from_items_1record(id0);
        if (!own || !is_other_half(*own, *partner)) partner.reset();
    }
    if (!partner) {
        // A half whose partner was removed by other means: remove what exists.
        if (!forced_delete && !ui_.ask_yes_no(own_half, "次のデータの削除の確認")) {
            return std::nullopt;
        }
        return DeletePlan{{id0}, {item.SisanNo}};
    }
    if (!forced_delete) {
        const std::string message = own_half + "\n\n" + "資産:" + asset_name(partner->SisanNo) +
                                    "から\n" + "日付:" + partner->Hizuke +
                                    "、種別:" + kind_name(partner->SyubetuNo) + " " + amount +
                                    "円、\n" + "備考:" + partner->Bikou;
        // One question covers both halves, so they are deleted together or not at all.
        if (!ui_.ask_yes_no(message, "次の２件のデータの削除の確認")) return std::nullopt;
    }
    return DeletePlan{{id0, id1}, {item.SisanNo, partner->SisanNo}};
}

// Both halves go in one statement. An Id that no longer exists is no error; it just removes
// nothing.
void TallendoSQL::delete_rows(const DeletePlan& plan) {
    if (plan.ids.size() == 2) {
        SQLite::Statement q(DBCON, "DELETE FROM Items WHERE Id IN (?, ?)");
        q.bind(1, plan.ids[0]);
        q.bind(2, plan.ids[1]);
        q.exec();
    } else {
        SQLite::Statement q(DBCON, "DELETE FROM Items WHERE Id = ?");
        q.bind(1, plan.ids[0]);
        q.exec();
    }
    mirror_.stage(plan.ids, {});
}

// Planning and deleting share one write operation, so the partner is looked up in the same step
// that removes it. If the user declines, nothing is deleted and the empty result tells the caller
// that no balance has changed.
std::vector<int64_t> TallendoSQL::delete_item(int64_t syubetu_no, const rcdItems& item,
                                              bool forced_delete) {
    std::optional<DeletePlan> plan;
    write_op("Items テーブルからのデータ削除エラー", ErrorText::is_caption, items_tbl_idx, [&] {
        plan = plan_delete(syubetu_no, item, forced_delete);
        if (plan) delete_rows(*plan);
    });
    return plan ? plan->affected : std::vector<int64_t>{};
}

std::vector<int64_t> TallendoSQL::update_2items(int64_t syubetu_no, const rcdItems& item,
                                                const rcdItems& selected_item_record,
                                                NextIds next_id_s) {
    // Removing the stored entry and writing the edited one form one
    // transaction: a failure between them must not lose the user's entry.
    std::vector<int64_t> affected;
    // Joins the action the caller has open, or opens one for itself. Only its own is committed
    // below; a caller's action stays the caller's to finish.
    std::optional<Action> own;
    if (open_action_ == nullptr) own.emplace(*this);
    // The kind is that of the stored entry, as the edit may have changed it: a transfer turned
    // into an expense must still lose both halves. Forced, so that an edit does not bring up the
    // deletion prompt.
    affected = delete_item(selected_item_record.SyubetuNo, item, /*forced_delete=*/true);
    for (int64_t sisan : insert_item(syubetu_no, item, next_id_s)) {
        // Keeps each asset once, in order of first appearance: a transfer between 1 and 2 edited
        // into one between 2 and 3 gives 1, 2, 3.
        if (std::find(affected.begin(), affected.end(), sisan) == affected.end()) {
            affected.push_back(sisan);
        }
    }
    if (own) own->commit();
    return affected;
}

void TallendoSQL::delete_item_where_himokuno(const std::vector<int64_t>& himoku_nos) {
    write_op("Items テーブルからの指定費目のデータ削除エラー", ErrorText::is_caption, items_tbl_idx,
             [&] {
                 SQLite::Statement q(DBCON, store_sql::kDeleteItemsOfHimoku);
                 for (int64_t no : himoku_nos) {
                     // Read before rather than RETURNING: through the index on
                     // HimokuNo, the DELETE handing its rows over cost more
                     // than reading them twice (bench/RESULTS.md).
                     const auto recorded =
                         record_items_deleted(store_sql::kSelectRemovedItemsOfHimoku, {no});
                     q.reset();
                     q.bind(1, no);
                     q.exec();
                 }
                 // The deletion goes by subcategory and can reach any asset, so no list of Ids is
                 // at hand to stage.
                 mirror_.stage_unknown_change();
             });
}

// Moves all entries of the subcategory tougoumoto_himokuno to tougousaki_himokuno. The kind is
// rewritten as well, so that the moved entries agree with their new subcategory. Balances are not
// recomputed here.
void TallendoSQL::update_items_for_koumokutougou(int64_t tougousaki_himokuno,
                                                 int64_t tougousaki_syubetuno,
                                                 int64_t tougoumoto_himokuno) {
    write_op("項目統合処理のエラー、処理を中止します。", ErrorText::is_caption, items_tbl_idx, [&] {
        SQLite::Statement q(DBCON,
                            "UPDATE Items SET HimokuNo = ?, SyubetuNo = ? WHERE HimokuNo = ?");
        q.bind(1, tougousaki_himokuno);
        q.bind(2, tougousaki_syubetuno);
        q.bind(3, tougoumoto_himokuno);
        // Must come before the update: the rows are still found by their old HimokuNo here, while
        // afterwards they are mixed with the entries the target already had.
        const auto recorded = record_items_updated(store_sql::kSelectMergedItems,
                                                   {tougoumoto_himokuno}, {"HimokuNo", "SyubetuNo"},
                                                   {tougousaki_himokuno, tougousaki_syubetuno});
        q.exec();
        mirror_.stage_unknown_change();
    });
}

// Computes the balance afresh from the opening amount and the sums of the entries, not from the
// last balance, so running it twice does no harm. It also returns true when the asset no longer
// exists.
bool TallendoSQL::update_sisan_zankin_from_items(int64_t sisan_no) {
    write_op("資産の残金計算のエラー", ErrorText::is_caption, sisan_tbl_idx, [&] {
        // The opening amount as stored now, which another program may have
        // changed since the assets were last read.
        SQLite::Statement syoki_q(DBCON, "SELECT SyokiKingaku FROM Sisan WHERE Id = ?");
        syoki_q.bind(1, sisan_no);
        if (!syoki_q.executeStep()) return;  // the asset is gone: no balance to keep
        const int64_t syoki = syoki_q.getColumn(0).getInt64();
        SQLite::Statement q(DBCON, store_sql::kBalanceSums);
        q.bind(1, sisan_no);
        q.executeStep();
        const std::optional<int64_t> zankin = store_sql::balance_from_totals(
            syoki, q.getColumn(0).getInt64(), q.getColumn(1).getInt64());
        // A balance that does not fit is reported as an error, and the stored one is left as it
        // was.
        if (!zankin) throw SQLite::Exception("integer overflow");
        SQLite::Statement u(DBCON, "UPDATE Sisan SET Zankin = ? WHERE Id = ?");
        u.bind(1, *zankin);
        u.bind(2, sisan_no);
        u.exec();
    });
    return true;
}

void TallendoSQL::visit_entry_keys_of_asset(int64_t sisan_id, int64_t first, int64_t last,
                                            const std::function<void(const EntryKey&)>& visit) {
    read_op("Items テーブルからの" + asset_name(sisan_id) + "読み込みエラー", ErrorText::is_message,
            [&] {
                RawQuery q(DBCON, store_sql::kSelectEntryKeysOfAsset);
                q.bind(1, sisan_id);
                // The range is given twice, as years and as full date numbers, both taken from the
                // same two bounds.
                q.bind(2, date_of_number(first).nen);
                q.bind(3, date_of_number(last).nen);
                q.bind(4, first);
                q.bind(5, last);
                sqlite3_stmt* st = q.get();
                // One key is refilled for every row, so a visitor that wants to keep it must copy
                // it.
                EntryKey key;
                while (q.step()) {
                    key.Nen = sqlite3_column_int64(st, 0);
                    key.Tuki = sqlite3_column_int64(st, 1);
                    key.Hi = sqlite3_column_int64(st, 2);
                    key.SyubetuNo = sqlite3_column_int64(st, 3);
                    key.Kingaku = sqlite3_column_int64(st, 4);
                    // The text belongs to SQLite and lasts only until the next step, so the view
                    // in Bikou must not outlive the visit; copying the key does not copy the text.
                    // NULL is given as an empty view.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 5));
                    key.Bikou = text == nullptr
                                    ? std::string_view()
                                    : std::string_view(
                                          text, static_cast<size_t>(sqlite3_column_bytes(st, 5)));
                    visit(key);
                }
            });
}

// Writes the rows exactly as given: no Ids are assigned, no transfer halves are made and no fields
// are cleared. Callers must pass finished rows, with both halves of each transfer.
void TallendoSQL::insert_items_bulk(const std::vector<rcdItems>& rows) {
    write_op("Items テーブルへのデータ新規挿入エラー", ErrorText::is_caption, items_tbl_idx, [&] {
        RawQuery q(DBCON, store_sql::kInsertItem);
        for (const rcdItems& r : rows) {
            q.reset();
            store_sql::bind_item(q, r, store_sql::ItemStatement::insert);
            q.step();
        }
        // Thousands of rows are not put into the listed entries one by one:
        // the list is read again when it is next shown.
        mirror_.stage_unknown_change();
    });
}

// ---------------------------------------------------------------- last-used values

std::optional<rcdLastItems> TallendoSQL::select_lastitem(int64_t himoku_id) {
    // Stays empty when nothing has been recorded for this subcategory, which tells the caller to
    // insert rather than update.
    std::optional<rcdLastItems> last;
    read_op("LastItemsテーブルからの読み込みエラー。処理を中止します。", ErrorText::is_caption,
            [&] {
                SQLite::Statement q(DBCON, store_sql::kSelectLastItem);
                q.bind(1, himoku_id);
                if (!q.executeStep()) return;
                last = rcdLastItems{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                                    q.getColumn(2).getInt64(), q.getColumn(3).getString()};
            });
    return last;
}

// The row's Id is the Id of the subcategory, the same one select_lastitem looks up.
void TallendoSQL::insert_lastItem(const rcdLastItems& r) {
    write_op("LastItemsテーブルへのへのデータ挿入エラー。処理を中止します。", ErrorText::is_caption,
             -1, [&] {
                 SQLite::Statement q(DBCON, store_sql::kInsertLastItem);
                 q.bind(1, r.Id);
                 q.bind(2, r.Hizuke);
                 q.bind(3, r.Kingaku);
                 q.bind(4, r.Bikou);
                 q.exec();
             });
}

// Changes an existing row only. For an Id without one it does nothing and reports no error.
void TallendoSQL::update_lastitem(const rcdLastItems& r) {
    write_op("LastItemsテーブのへのデータ更新エラー。処理を中止します。", ErrorText::is_caption, -1,
             [&] {
                 SQLite::Statement q(
                     DBCON, "UPDATE LastItems SET Hizuke = ?, Kingaku = ?, Bikou = ? WHERE Id = ?");
                 q.bind(1, r.Hizuke);
                 q.bind(2, r.Kingaku);
                 q.bind(3, r.Bikou);
                 q.bind(4, r.Id);
                 q.exec();
             });
}
