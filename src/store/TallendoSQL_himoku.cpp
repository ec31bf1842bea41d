// Categories and subcategories: the caches the windows show them from.
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "store/TallendoSQL.h"
#include "store/store_sql.h"

namespace {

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

bool TallendoSQL::read_from_himoku() {
    read_op("Himoku テーブルからの読み込みエラー", ErrorText::is_message, [&] {
        himoku_tbl_dict_.clear();
        std::vector<rcdHimoku> rows;
        {
            SQLite::Statement q(DBCON, store_sql::kSelectHimoku);
            while (q.executeStep()) rows.push_back(himoku_from_row(q));
        }
        himoku_values_ = rows;
        himoku_tbl_values_.clear();
        himoku_himoku_.clear();
        himoku_sisyutu_koumoku_.clear();
        himoku_syuunyu_koumoku_.clear();
        std::string category;
        for (const auto& row : rows) {
            if (row.Ucount > 0) {
                category = row.Namae;
                himoku_tbl_values_.push_back(row);
                himoku_himoku_.push_back(row);
                himoku_tbl_dict_[row.Id] = row;
            } else {
                rcdHimoku shown = row;
                shown.Namae = category + "/" + row.Namae;
                himoku_tbl_values_.push_back(shown);
                himoku_tbl_dict_[row.Id] = shown;
                if (row.SyubetuNo == kind_sisyutu) {
                    himoku_sisyutu_koumoku_.push_back(shown);
                } else {
                    himoku_syuunyu_koumoku_.push_back(shown);
                }
            }
        }
        std::vector<int64_t> orders;
        SQLite::Statement q(DBCON, "SELECT DISTINCT HVorder FROM Himoku ORDER BY HVorder");
        while (q.executeStep()) orders.push_back(q.getColumn(0).getInt64());
        himoku_hvorder_all_ = std::move(orders);
        if (open_action_ != nullptr) caches_read_in_action_ = true;
    });
    return true;
}

std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>>
TallendoSQL::read_himoku_id_namae() {
    std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>> lists;
    read_op("sql error in read_himoku_id_namae_ucount", ErrorText::is_message, [&] {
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
    });
    return lists;
}
