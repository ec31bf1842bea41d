#include "TallendoSQL.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

namespace {

const char* const kMaxIdCaption = "テーブルからの  MAX(Id) 読み込みエラー";

// Rolls back what a write began unless it was committed, so a failure never
// leaves a half-written change open for a later commit to pick up.
class WriteTransaction {
public:
    explicit WriteTransaction(SQLite::Database& db) : db_(db) { db_.exec("BEGIN"); }
    ~WriteTransaction() {
        if (sqlite3_get_autocommit(db_.getHandle()) == 0) {
            sqlite3_exec(db_.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    SQLite::Database& db_;
};

// A statement on the plain SQLite interface, for the entry reads: an asset's
// list can hold a hundred thousand rows, and going through a column object
// per value costs several times what SQLite itself spends on them.
class RawQuery {
public:
    RawQuery(SQLite::Database& db, const char* sql) : db_(db.getHandle()) {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr);
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    ~RawQuery() { sqlite3_finalize(st_); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    void bind(int index, int64_t value) {
        const int rc = sqlite3_bind_int64(st_, index, value);
        if (rc != SQLITE_OK) throw SQLite::Exception(db_, rc);
    }
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SQLite::Exception(db_, rc);
    }
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

std::string text_at(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    if (text == nullptr) return std::string();  // null
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

std::optional<int64_t> int_opt_at(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(st, column);
}

rcdItems items_from_row(sqlite3_stmt* st) {
    rcdItems r;
    r.Id = sqlite3_column_int64(st, 0);
    r.Hizuke = text_at(st, 1);
    r.Nen = sqlite3_column_int64(st, 2);
    r.Tuki = sqlite3_column_int64(st, 3);
    r.Hi = sqlite3_column_int64(st, 4);
    r.SisanNo = sqlite3_column_int64(st, 5);
    r.SyubetuNo = sqlite3_column_int64(st, 6);
    r.HimokuNo = int_opt_at(st, 7);
    r.IdouSisanNo = int_opt_at(st, 8);
    r.IdouId = int_opt_at(st, 9).value_or(-1);
    r.Kingaku = sqlite3_column_int64(st, 10);
    r.Bikou = text_at(st, 11);
    return r;
}

rcdHimoku himoku_from_row(const SQLite::Statement& q) {
    rcdHimoku r;
    r.Id = q.getColumn(0).getInt64();
    r.SyubetuNo = q.getColumn(1).getInt64();
    r.Namae = q.getColumn(2).getString();
    r.Hno = q.getColumn(3).getInt64();
    r.Ucount = q.getColumn(4).getInt64();
    r.HVorder = q.getColumn(5).getInt64();
    r.KVorder = q.getColumn(6).getInt64();
    return r;
}

void bind_optional(SQLite::Statement& q, int index, const std::optional<int64_t>& v) {
    if (v) {
        q.bind(index, *v);
    } else {
        q.bind(index);
    }
}

// "UPDATE Items SET Hizuke = ?, …, Bikou = ? WHERE Id = ?", naming the columns
// from the column list so the two can never drift apart.
std::string update_items_statement() {
    std::string sql = "UPDATE Items SET ";
    for (size_t i = 1; i < fldItems.size(); ++i) {
        if (i > 1) sql += ", ";
        sql += fldItems[i];
        sql += " = ?";
    }
    sql += " WHERE Id = ?";
    return sql;
}

}  // namespace

struct TallendoSQL::DeletePlan {
    std::vector<int64_t> ids;
    std::vector<int64_t> affected;
};

SQLite::Database TallendoSQL::open_book(StoreUi& ui, const std::string& db_path) {
    std::error_code ec;
    if (!std::filesystem::exists(db_path, ec)) {
        ui.fatal("Tallendo.db がありません。処理を中止します。", "from Tallendo");
        std::exit(1);
    }
    try {
        // Never OPEN_CREATE: the program must not make a book of its own.
        return SQLite::Database(db_path, SQLite::OPEN_READWRITE);
    } catch (const SQLite::Exception& e) {
        ui.fatal(e.what(), "from Tallendo");
        std::exit(1);
    }
}

TallendoSQL::TallendoSQL(StoreUi& ui, const std::string& db_path)
    : ui_(ui), DBCON(open_book(ui, db_path)) {
    set_record_max(himoku_tbl_idx);
    set_record_max(items_tbl_idx);
    set_record_max(lastitems_tbl_idx);
    set_record_max(sisan_tbl_idx);
    read_from_sisan();
    read_from_himoku();
}

TallendoSQL::~TallendoSQL() = default;  // the connection closes with DBCON

void TallendoSQL::fail(const std::string& message, const std::string& caption) {
    ui_.fatal(message, caption);
    std::exit(1);
}

// ---------------------------------------------------------------- identifiers

void TallendoSQL::set_record_max(int table_idx) {
    try {
        if (sqlite3_get_autocommit(DBCON.getHandle()) == 0) DBCON.exec("COMMIT");
        // MAX over the integer key reads one end of the table's tree; an empty
        // table gives null and keeps the last count, so numbering goes on above it.
        SQLite::Statement q(DBCON, std::string("SELECT MAX(Id) FROM ") + table_name[table_idx]);
        q.executeStep();
        if (!q.getColumn(0).isNull()) record_max[table_idx] = q.getColumn(0).getInt64();
    } catch (const SQLite::Exception& e) {
        record_max[table_idx] = -1;
        fail(e.what(), std::string(table_name[table_idx]) + kMaxIdCaption);
    }
}

void TallendoSQL::comit_set_recotd_max(int table_idx) {
    try {
        if (sqlite3_get_autocommit(DBCON.getHandle()) == 0) DBCON.exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        record_max[table_idx] = -1;
        fail(e.what(), std::string("comitエラー") + table_name[table_idx] + kMaxIdCaption);
    }
    set_record_max(table_idx);
}

// ---------------------------------------------------------------- reads

bool TallendoSQL::read_from_sisan() {
    try {
        std::vector<rcdSisan> rows;
        SQLite::Statement q(DBCON, "SELECT * FROM Sisan ORDER BY Id");
        while (q.executeStep()) {
            rows.push_back(rcdSisan{q.getColumn(0).getInt64(), q.getColumn(1).getString(),
                                    q.getColumn(2).getInt64(), q.getColumn(3).getInt64()});
        }
        SisanTblValues = std::move(rows);
        SisanTblDict.clear();
        for (const auto& s : SisanTblValues) SisanTblDict[s.Id] = s;
    } catch (const SQLite::Exception& e) {
        fail(e.what(), "資産テーブルからの読み込みエラー");
    }
    return true;
}

bool TallendoSQL::read_from_items(int64_t sisan_id, const std::string& sisan_namae) {
    try {
        if (items_mirror_valid_for(sisan_id)) return true;
        std::vector<rcdItems> rows;
        RawQuery q(DBCON, "SELECT * FROM Items WHERE SisanNo = ? ORDER BY Nen, Tuki, Hi, Id");
        q.bind(1, sisan_id);
        while (q.step()) rows.push_back(items_from_row(q.get()));
        ItemsTblValues = std::move(rows);
        ++items_generation_;
        items_mirror_sisan_ = sisan_id;
        items_mirror_data_version_ = data_version();
        items_mirror_record();
    } catch (const SQLite::Exception& e) {
        fail(e.what(), "Items テーブルからの" + sisan_namae + "読み込みエラー");
    }
    return true;
}

std::optional<rcdItems> TallendoSQL::read_from_items_1record(int64_t id) {
    try {
        RawQuery q(DBCON, "SELECT * FROM Items WHERE Id = ?");
        q.bind(1, id);
        if (q.step()) return items_from_row(q.get());
        return std::nullopt;
    } catch (const SQLite::Exception& e) {
        fail(e.what(), "Items テーブルからの Id=" + std::to_string(id) + " のレコードの読み込みエラー");
    }
}

bool TallendoSQL::read_from_himoku() {
    try {
        HimokuTblDict.clear();
        std::vector<rcdHimoku> rows;
        {
            SQLite::Statement q(DBCON, "SELECT * FROM Himoku ORDER BY HVorder, KVorder");
            while (q.executeStep()) rows.push_back(himoku_from_row(q));
        }
        HimokuValues = rows;
        HimokuTblValues.clear();
        HimokuHimoku.clear();
        HimokuSisyutuKoumoku.clear();
        HimokuSyuunyuKoumoku.clear();
        std::string category;
        for (const auto& row : rows) {
            if (row.Ucount > 0) {
                category = row.Namae;
                HimokuTblValues.push_back(row);
                HimokuHimoku.push_back(row);
                HimokuTblDict[row.Id] = row;
            } else {
                rcdHimoku shown = row;
                shown.Namae = category + "/" + row.Namae;
                HimokuTblValues.push_back(shown);
                HimokuTblDict[row.Id] = shown;
                if (row.SyubetuNo == kind_sisyutu) {
                    HimokuSisyutuKoumoku.push_back(shown);
                } else {
                    HimokuSyuunyuKoumoku.push_back(shown);
                }
            }
        }
        std::vector<int64_t> orders;
        SQLite::Statement q(DBCON, "SELECT DISTINCT HVorder FROM Himoku ORDER BY HVorder");
        while (q.executeStep()) orders.push_back(q.getColumn(0).getInt64());
        HimokuHVorderAll = std::move(orders);
    } catch (const SQLite::Exception& e) {
        fail(e.what(), "Himoku テーブルからの読み込みエラー");
    }
    return true;
}

std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>>
TallendoSQL::read_himoku_id_namae() {
    std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>> lists;
    try {
        SQLite::Statement q(DBCON,
                            "SELECT Id, Namae, Ucount FROM Himoku WHERE SyubetuNo = ?"
                            " ORDER BY HVorder, KVorder");
        for (int64_t kind : {kind_sisyutu, kind_syuunyuu}) {
            auto& out = kind == kind_sisyutu ? lists.first : lists.second;
            q.reset();
            q.bind(1, kind);
            while (q.executeStep()) {
                out.push_back(HimokuIdNamae{q.getColumn(0).getInt64(), q.getColumn(1).getString(),
                                            q.getColumn(2).getInt64()});
            }
        }
    } catch (const SQLite::Exception& e) {
        fail(e.what(), "sql error in read_himoku_id_namae_ucount");
    }
    return lists;
}

// ---------------------------------------------------------------- the entry mirror

int64_t TallendoSQL::data_version() {
    SQLite::Statement q(DBCON, "PRAGMA data_version");
    q.executeStep();
    return q.getColumn(0).getInt64();
}

bool TallendoSQL::items_mirror_valid_for(int64_t sisan_id) {
    // data_version moves with other connections' commits, the change count
    // with every row this connection writes.
    return items_mirror_sisan_ == sisan_id &&
           sqlite3_total_changes64(DBCON.getHandle()) == items_mirror_total_changes_ &&
           data_version() == items_mirror_data_version_;
}

void TallendoSQL::items_mirror_record() {
    items_mirror_total_changes_ = sqlite3_total_changes64(DBCON.getHandle());
}

void TallendoSQL::items_mirror_apply(const std::vector<int64_t>& removed_ids,
                                     const std::vector<rcdItems>& written_rows) {
    auto& rows = ItemsTblValues;
    if (!removed_ids.empty()) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const rcdItems& r) {
                                      return std::find(removed_ids.begin(), removed_ids.end(),
                                                       r.Id) != removed_ids.end();
                                  }),
                   rows.end());
    }
    auto list_order = [](const rcdItems& a, const rcdItems& b) {
        return std::tie(a.Nen, a.Tuki, a.Hi, a.Id) < std::tie(b.Nen, b.Tuki, b.Hi, b.Id);
    };
    for (const rcdItems& r : written_rows) {
        if (r.SisanNo != *items_mirror_sisan_) continue;
        rows.insert(std::upper_bound(rows.begin(), rows.end(), r, list_order), r);
    }
    ++items_generation_;
    items_mirror_record();
}

// ---------------------------------------------------------------- entry writes

std::string TallendoSQL::asset_name(int64_t sisan_no) const {
    auto it = SisanTblDict.find(sisan_no);
    return it == SisanTblDict.end() ? std::string() : it->second.Namae;
}

std::string TallendoSQL::himoku_display_name(const std::optional<int64_t>& himoku_no) const {
    if (!himoku_no) return "???";
    auto it = HimokuTblDict.find(*himoku_no);
    return it == HimokuTblDict.end() ? std::string("???") : it->second.Namae;
}

// Writes one row, or both rows of a transfer, inside the caller's transaction.
std::vector<int64_t> TallendoSQL::write_item_rows(const rcdItemsEdit& item, NextIds next_id_s,
                                                  std::vector<rcdItems>* written) {
    SQLite::Statement q(DBCON, "INSERT INTO Items VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto write = [&](int64_t id, int64_t sisan_no, int64_t kind,
                     const std::optional<int64_t>& himoku_no,
                     const std::optional<int64_t>& idou_sisan_no, int64_t idou_id) {
        q.reset();
        q.bind(1, id);
        q.bind(2, item.Hizuke);
        q.bind(3, item.Nen);
        q.bind(4, item.Tuki);
        q.bind(5, item.Hi);
        q.bind(6, sisan_no);
        q.bind(7, kind);
        bind_optional(q, 8, himoku_no);
        bind_optional(q, 9, idou_sisan_no);
        q.bind(10, idou_id);
        q.bind(11, item.Kingaku);
        q.bind(12, item.Bikou);
        q.exec();
        written->push_back(rcdItems{id, item.Hizuke, item.Nen, item.Tuki, item.Hi, sisan_no, kind,
                                    himoku_no, idou_sisan_no, idou_id, item.Kingaku, item.Bikou});
    };
    if (!is_transfer_kind(item.SyubetuNo)) {
        write(next_id_s.first, item.SisanNo, item.SyubetuNo, item.HimokuNo, std::nullopt, -1);
        return {item.SisanNo};
    }
    const int64_t a = item.SisanNo;
    const int64_t b = item.IdouSisanNo->first;
    write(next_id_s.first, a, item.SyubetuNo, std::nullopt, b, next_id_s.second);
    write(next_id_s.second, b, 7 - item.SyubetuNo, std::nullopt, item.IdouSisanNo->second,
          next_id_s.first);
    return {a, b};
}

std::vector<int64_t> TallendoSQL::insert_item(int64_t syubetu_no, const rcdItemsEdit& item,
                                              NextIds next_id_s) {
    std::vector<int64_t> affected;
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        std::vector<rcdItems> written;
        WriteTransaction t(DBCON);
        rcdItemsEdit typed = item;
        typed.SyubetuNo = syubetu_no;
        affected = write_item_rows(typed, next_id_s, &written);
        comit_set_recotd_max(items_tbl_idx);
        if (keep_mirror) items_mirror_apply({}, written);
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルへのデータ新規挿入エラー", e.what());
    }
    return affected;
}

std::vector<int64_t> TallendoSQL::update_item(int64_t /*syubetu_no*/, const rcdItemsEdit& item) {
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        WriteTransaction t(DBCON);
        static const std::string sql = update_items_statement();
        SQLite::Statement q(DBCON, sql);
        q.bind(1, item.Hizuke);
        q.bind(2, item.Nen);
        q.bind(3, item.Tuki);
        q.bind(4, item.Hi);
        q.bind(5, item.SisanNo);
        q.bind(6, item.SyubetuNo);
        bind_optional(q, 7, item.HimokuNo);
        q.bind(8);  // an expense or income has no counterpart asset
        q.bind(9, int64_t{-1});
        q.bind(10, item.Kingaku);
        q.bind(11, item.Bikou);
        q.bind(12, item.Id.first);
        q.exec();
        comit_set_recotd_max(items_tbl_idx);
        if (keep_mirror) {
            items_mirror_apply({item.Id.first},
                               {rcdItems{item.Id.first, item.Hizuke, item.Nen, item.Tuki, item.Hi,
                                         item.SisanNo, item.SyubetuNo, item.HimokuNo, std::nullopt,
                                         -1, item.Kingaku, item.Bikou}});
        }
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルへのデータ更新エラー", e.what());
    }
    return {item.SisanNo};
}

// Works out what a deletion removes and asks the user unless forced. None when
// the user declines.
std::optional<TallendoSQL::DeletePlan> TallendoSQL::plan_delete(int64_t syubetu_no,
                                                                const rcdItemsEdit& item,
                                                                bool forced_delete) {
    const auto [id0, id1] = item.Id;
    const std::string amount = std::to_string(item.Kingaku);
    if (!is_transfer_kind(syubetu_no)) {
        if (!forced_delete) {
            const std::string message = "資産:" + asset_name(item.SisanNo) + "から\n" +
                                        "日付:" + item.Hizuke + "、種別:" + kind_name(syubetu_no) +
                                        "、" + amount + "円、\n" +
                                        "費目:" + himoku_display_name(item.HimokuNo) + "\n" +
                                        "備考:" + item.Bikou;
            if (!ui_.ask_yes_no(message, "次のデータの削除の確認")) return std::nullopt;
        }
        return DeletePlan{{id0}, {item.SisanNo}};
    }

    const std::string own_half = "資産:" + asset_name(item.SisanNo) + "から\n" + "日付:" +
                                 item.Hizuke + "、種別:" + kind_name(syubetu_no) + " " + amount +
                                 "円、\n" + "備考:" + item.Bikou;
    const std::optional<rcdItems> partner =
        id1 == -1 ? std::nullopt : read_from_items_1record(id1);
    if (!partner) {
        // A half whose partner was removed by other means: remove what exists.
        if (!forced_delete && !ui_.ask_yes_no(own_half, "次のデータの削除の確認")) {
            return std::nullopt;
        }
        return DeletePlan{{id0}, {item.SisanNo}};
    }
    if (!forced_delete) {
        const std::string message = own_half + "\n\n" + "資産:" + asset_name(partner->SisanNo) +
                                    "から\n" + "日付:" + partner->Hizuke + "、種別:" +
                                    kind_name(partner->SyubetuNo) + " " + amount + "円、\n" +
                                    "備考:" + partner->Bikou;
        if (!ui_.ask_yes_no(message, "次の２件のデータの削除の確認")) return std::nullopt;
    }
    return DeletePlan{{id0, id1}, {item.SisanNo, partner->SisanNo}};
}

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
}

std::vector<int64_t> TallendoSQL::delete_item(int64_t syubetu_no, const rcdItemsEdit& item,
                                              bool forced_delete) {
    const std::optional<DeletePlan> plan = plan_delete(syubetu_no, item, forced_delete);
    if (!plan) return {};
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        WriteTransaction t(DBCON);
        delete_rows(*plan);
        comit_set_recotd_max(items_tbl_idx);
        if (keep_mirror) items_mirror_apply(plan->ids, {});
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルからのデータ削除エラー", e.what());
    }
    return plan->affected;
}

std::vector<int64_t> TallendoSQL::update_2items(int64_t syubetu_no, const rcdItemsEdit& item,
                                                const rcdItems& selected_item_record,
                                                NextIds next_id_s) {
    // Removing the stored entry and writing the edited one form one
    // transaction: a failure between them must not lose the user's entry.
    const std::optional<DeletePlan> plan =
        plan_delete(selected_item_record.SyubetuNo, item, /*forced_delete=*/true);
    std::vector<int64_t> affected = plan->affected;
    const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
    std::vector<rcdItems> written;
    std::optional<WriteTransaction> t;
    try {
        t.emplace(DBCON);
        delete_rows(*plan);
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルからのデータ削除エラー", e.what());
    }
    try {
        rcdItemsEdit typed = item;
        typed.SyubetuNo = syubetu_no;
        for (int64_t sisan : write_item_rows(typed, next_id_s, &written)) {
            if (std::find(affected.begin(), affected.end(), sisan) == affected.end()) {
                affected.push_back(sisan);
            }
        }
        comit_set_recotd_max(items_tbl_idx);
        if (keep_mirror) items_mirror_apply(plan->ids, written);
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルへのデータ新規挿入エラー", e.what());
    }
    return affected;
}

void TallendoSQL::delete_item_where_himokuno(const std::vector<int64_t>& himoku_nos) {
    try {
        WriteTransaction t(DBCON);
        SQLite::Statement q(DBCON, "DELETE FROM Items WHERE HimokuNo = ?");
        for (int64_t no : himoku_nos) {
            q.reset();
            q.bind(1, no);
            q.exec();
        }
        comit_set_recotd_max(items_tbl_idx);
    } catch (const SQLite::Exception& e) {
        fail("Items テーブルからの指定費目のデータ削除エラー", e.what());
    }
}

void TallendoSQL::update_items_for_koumokutougou(int64_t tougousaki_himokuno,
                                                 int64_t tougousaki_syubetuno,
                                                 int64_t tougoumoto_himokuno) {
    try {
        WriteTransaction t(DBCON);
        SQLite::Statement q(DBCON,
                            "UPDATE Items SET HimokuNo = ?, SyubetuNo = ? WHERE HimokuNo = ?");
        q.bind(1, tougousaki_himokuno);
        q.bind(2, tougousaki_syubetuno);
        q.bind(3, tougoumoto_himokuno);
        q.exec();
        comit_set_recotd_max(items_tbl_idx);
    } catch (const SQLite::Exception& e) {
        fail("項目統合処理のエラー、処理を中止します。", e.what());
    }
}

bool TallendoSQL::update_sisan_zankin_from_items(int64_t sisan_no) {
    auto it = SisanTblDict.find(sisan_no);
    if (it == SisanTblDict.end()) return true;  // the asset is gone: no balance to keep
    const int64_t syoki = it->second.SyokiKingaku;
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        WriteTransaction t(DBCON);
        // Integer sums: a floating total would lose yen on very large books.
        SQLite::Statement q(DBCON,
                            "SELECT coalesce(sum(CASE WHEN SyubetuNo IN (2, 4) THEN Kingaku END), 0),"
                            " coalesce(sum(CASE WHEN SyubetuNo IN (1, 3) THEN Kingaku END), 0)"
                            " FROM Items WHERE SisanNo = ?");
        q.bind(1, sisan_no);
        q.executeStep();
        const int64_t plus = q.getColumn(0).getInt64();
        const int64_t minus = q.getColumn(1).getInt64();
        int64_t zankin = 0;
        if (__builtin_add_overflow(syoki, plus, &zankin) ||
            __builtin_sub_overflow(zankin, minus, &zankin)) {
            throw SQLite::Exception("integer overflow");
        }
        SQLite::Statement u(DBCON, "UPDATE Sisan SET Zankin = ? WHERE Id = ?");
        u.bind(1, zankin);
        u.bind(2, sisan_no);
        u.exec();
        comit_set_recotd_max(sisan_tbl_idx);
        if (keep_mirror) items_mirror_record();  // only Sisan changed
    } catch (const SQLite::Exception& e) {
        fail("資産の残金計算のエラー", e.what());
    }
    return true;
}

// ---------------------------------------------------------------- last-used values

std::optional<rcdLastItems> TallendoSQL::select_lastitem(int64_t himoku_id) {
    try {
        SQLite::Statement q(DBCON, "SELECT * FROM LastItems WHERE Id = ?");
        q.bind(1, himoku_id);
        if (!q.executeStep()) return std::nullopt;
        return rcdLastItems{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                            q.getColumn(2).getInt64(), q.getColumn(3).getString()};
    } catch (const SQLite::Exception& e) {
        fail("LastItemsテーブルからの読み込みエラー。処理を中止します。", e.what());
    }
}

void TallendoSQL::insert_lastItem(const rcdLastItems& r) {
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        SQLite::Statement q(DBCON, "INSERT INTO LastItems VALUES (?, ?, ?, ?)");
        q.bind(1, r.Id);
        q.bind(2, r.Hizuke);
        q.bind(3, r.Kingaku);
        q.bind(4, r.Bikou);
        q.exec();
        if (keep_mirror) items_mirror_record();  // only LastItems changed
    } catch (const SQLite::Exception& e) {
        fail("LastItemsテーブルへのへのデータ挿入エラー。処理を中止します。", e.what());
    }
}

void TallendoSQL::update_lastitem(const rcdLastItems& r) {
    try {
        const bool keep_mirror = items_mirror_sisan_ && items_mirror_valid_for(*items_mirror_sisan_);
        SQLite::Statement q(DBCON,
                            "UPDATE LastItems SET Hizuke = ?, Kingaku = ?, Bikou = ? WHERE Id = ?");
        q.bind(1, r.Hizuke);
        q.bind(2, r.Kingaku);
        q.bind(3, r.Bikou);
        q.bind(4, r.Id);
        q.exec();
        if (keep_mirror) items_mirror_record();  // only LastItems changed
    } catch (const SQLite::Exception& e) {
        fail("LastItemsテーブのへのデータ更新エラー。処理を中止します。", e.what());
    }
}
