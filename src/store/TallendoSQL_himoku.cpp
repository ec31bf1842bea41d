// Categories and subcategories: the caches the windows show them from.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"
#include "text/category_label.h"

namespace {

// Reads the Himoku table into the lists and the dictionary that other code looks names up in, and
// writes changes back to the table. read_from_himoku turns each row into a record and fills all of
// those caches from one pass over the rows, while read_himoku_id_namae queries the table directly
// and leaves them alone. Each write method hands an SQL text, a list of values and a binder to
// himoku_write, which runs the statement once per value inside a single write_op. The write
// methods do not touch the caches themselves.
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

}  // namespace

// Rebuilds every cache from the table, inside one read_op that deals with failures, so the result
// is true whenever the method returns.
bool TallendoSQL::read_from_himoku() {
    read_op("Himoku テーブルからの読み込みエラー", ErrorText::is_message, [&] {
        himoku_tbl_dict_.clear();
        std::vector<rcdHimoku> rows;
        {
            // The rows are collected in a local list first, and the inner block ends this
            // statement before the caches are filled.
            SQLite::Statement q(DBCON, store_sql::kSelectHimoku);
            while (q.executeStep()) rows.push_back(himoku_from_row(q));
        }
        // This list keeps the names as stored; the lists filled below carry the labelled names of
        // subcategories instead.
        himoku_values_ = rows;
        himoku_tbl_values_.clear();
        himoku_himoku_.clear();
        himoku_sisyutu_koumoku_.clear();
        himoku_syuunyu_koumoku_.clear();
        // One labeller serves the whole pass. It is called for categories too, though the result
        // is dropped there, so that it sees the rows in the order of the query.
        CategoryLabels labels;
        for (const auto& row : rows) {
            if (is_category(row)) {
                labels.next(true, row.Namae);
                himoku_tbl_values_.push_back(row);
                himoku_himoku_.push_back(row);
                // himoku_display_name looks names up here by Id, so the deletion prompts show the
                // same labelled names as the lists.
                himoku_tbl_dict_[row.Id] = row;
            } else {
                rcdHimoku shown = row;
                shown.Namae = labels.next(false, row.Namae);
                himoku_tbl_values_.push_back(shown);
                himoku_tbl_dict_[row.Id] = shown;
                // Only two lists exist: a subcategory of any kind other than kind_sisyutu lands in
                // the income list.
                if (row.SyubetuNo == kind_sisyutu) {
                    himoku_sisyutu_koumoku_.push_back(shown);
                } else {
                    himoku_syuunyu_koumoku_.push_back(shown);
                }
            }
        }
        // Gathered apart and moved in at the end, so a failing query leaves the former orders in
        // place. Rows with HVorder 1, 1, 2 give the list 1, 2.
        std::vector<int64_t> orders;
        SQLite::Statement q(DBCON, "SELECT DISTINCT HVorder FROM Himoku ORDER BY HVorder");
        while (q.executeStep()) orders.push_back(q.getColumn(0).getInt64());
        himoku_hvorder_all_ = std::move(orders);
        // Rows read inside an open action may include its uncommitted writes, so the flag records
        // that the caches depend on how that action ends.
        if (open_action_ != nullptr) caches_read_in_action_ = true;
    });
    return true;
}

// Returns expenses first and income second, each in display order. The names are the stored ones,
// without labels, and rows are not filtered by Ucount, which is handed out with each.
std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>>
TallendoSQL::read_himoku_id_namae() {
    std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>> lists;
    read_op("sql error in read_himoku_id_namae_ucount", ErrorText::is_message, [&] {
        SQLite::Statement q(DBCON,
                            "SELECT Id, Namae, Ucount FROM Himoku WHERE SyubetuNo = ?"
                            " ORDER BY HVorder, KVorder");
        for (int64_t kind : {kind_sisyutu, kind_syuunyuu}) {
            auto& out = kind == kind_sisyutu ? lists.first : lists.second;
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // this must come before the bind for the second kind.
            q.reset();
            q.bind(1, kind);
            while (q.executeStep()) {
                out.push_back(HimokuIdNamae{q.getColumn(0).getInt64(), q.getColumn(1).getString(),
                                            q.getColumn(2).getInt64()});
            }
        }
    });
    return lists;
}

// ---------------------------------------------------------------- writes

template <class Values, class Binder>
void TallendoSQL::himoku_write(const std::string& fixed, const std::string& sql,
                               const Values& values, Binder bind) {
    // The whole loop is one write operation: the statement is prepared once and the values run in
    // the order given. An empty list executes nothing but still passes through write_op.
    write_op(
        fixed, ErrorText::with_statement, himoku_tbl_idx,
        [&] {
            SQLite::Statement q(DBCON, sql);
            for (const auto& v : values) {
                q.reset();
                // A reset alone keeps the former values bound; clearing them makes a parameter the
                // binder leaves out NULL instead of the previous row's value.
                q.clearBindings();
                bind(q, v);
                q.exec();
            }
        },
        sql);
}

namespace {

// The order of these columns is the order of the positions in bind_himoku; change both together.
const std::string kInsertHimoku =
    "INSERT INTO Himoku (Id, SyubetuNo, Namae, Hno, Ucount, HVorder,"
    " KVorder) VALUES (?, ?, ?, ?, ?, ?, ?)";

void bind_himoku(SQLite::Statement& q, const rcdHimoku& h) {
    q.bind(1, h.Id);
    q.bind(2, h.SyubetuNo);
    q.bind(3, h.Namae);
    q.bind(4, h.Hno);
    q.bind(5, h.Ucount);
    q.bind(6, h.HVorder);
    q.bind(7, h.KVorder);
}

}  // namespace

void TallendoSQL::insert_himoku(const rcdHimoku& himoku) {
    himoku_write("費目の新規追加エラー。処理を中止します。", kInsertHimoku,
                 std::vector<rcdHimoku>{himoku}, bind_himoku);
}

void TallendoSQL::insert_koumoku(const rcdHimoku& koumoku) {
    himoku_write("項目の新規追加時エラー。処理を中止します。", kInsertHimoku,
                 std::vector<rcdHimoku>{koumoku}, bind_himoku);
}

// The list holds one dummy element so that himoku_write runs the binder exactly once; with an
// empty list nothing would be updated.
void TallendoSQL::update_himoku_namae(int64_t id, const std::string& namae) {
    himoku_write("Himoku Namae の更新時エラー。処理を中止します。",
                 "UPDATE Himoku SET Namae = ? WHERE Id = ?", std::vector<int>{0},
                 [&](SQLite::Statement& q, int) {
                     q.bind(1, namae);
                     q.bind(2, id);
                 });
}

// The pair is the new Ucount, then the Id: {3, 12} sets Ucount to 3 on the row with Id 12.
void TallendoSQL::update_himoku_ucount(std::pair<int64_t, int64_t> v) {
    himoku_write("HVoerder の更新時エラー。処理を中止します。",
                 "UPDATE Himoku SET Ucount = ? WHERE Id = ?",
                 std::vector<std::pair<int64_t, int64_t>>{v},
                 [](SQLite::Statement& q, const std::pair<int64_t, int64_t>& p) {
                     q.bind(1, p.first);
                     q.bind(2, p.second);
                 });
}

// Each pair is the new order, then the old one. The pairs run one after another, so a later pair
// also catches rows an earlier one has moved: {2, 1} followed by {3, 2} takes the rows of order 1
// to 3. Callers must arrange the pairs with that in mind.
void TallendoSQL::update_himoku_hvorder(const std::vector<std::pair<int64_t, int64_t>>& v) {
    himoku_write("HVoerder の更新時エラー。処理を中止します。",
                 "UPDATE Himoku SET HVorder = ? WHERE HVorder = ?", v,
                 [](SQLite::Statement& q, const std::pair<int64_t, int64_t>& p) {
                     q.bind(1, p.first);
                     q.bind(2, p.second);
                 });
}

// Works like update_himoku_hvorder, with new order before old, but only among the rows that share
// hno.
void TallendoSQL::update_koumoku_kvorder(int64_t hno,
                                         const std::vector<std::pair<int64_t, int64_t>>& v) {
    himoku_write("HVoerder の更新時エラー。処理を中止します。",
                 "UPDATE Himoku SET KVorder = ? WHERE Hno = ? AND KVorder = ?", v,
                 [&](SQLite::Statement& q, const std::pair<int64_t, int64_t>& p) {
                     q.bind(1, p.first);
                     q.bind(2, hno);
                     q.bind(3, p.second);
                 });
}

// Each array is Hno, HVorder, KVorder and then the Id of the row to change. Rows are found by Id,
// so renumbering one does not affect which row a later array finds.
void TallendoSQL::update_himoku_kvorder_set_himoku_hvorder_henkou(
    const std::vector<std::array<int64_t, 4>>& v) {
    himoku_write("KVoerder の更新時エラー。処理を中止します。",
                 "UPDATE Himoku SET Hno = ?, HVorder = ?, KVorder = ? WHERE Id = ?", v,
                 [](SQLite::Statement& q, const std::array<int64_t, 4>& r) {
                     q.bind(1, r[0]);
                     q.bind(2, r[1]);
                     q.bind(3, r[2]);
                     q.bind(4, r[3]);
                 });
}

// Removes either all rows with the given Hno or the row with the given Id. The entries in Items
// are not touched here; delete_item_where_himokuno removes those.
void TallendoSQL::delete_himoku_where(const HimokuWhere& where) {
    // Two fixed statements, one per column that may be named: the condition
    // is never built from data. The last-used values stay: a subcategory
    // made later under a freed Id offers them again.
    const std::string sql = where.column == HimokuWhere::Column::Hno
                                ? "DELETE FROM Himoku WHERE Hno = ?"
                                : "DELETE FROM Himoku WHERE Id = ?";
    himoku_write("Himoku テーブルの削除エラー。処理を中止します。", sql,
                 std::vector<int64_t>{where.value},
                 [](SQLite::Statement& q, int64_t value) { q.bind(1, value); });
}
