// The store: the one connection to the book, the highest Id of each table,
// the caches the windows show, and every read and write of the book.
#pragma once

#include <SQLiteCpp/Database.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "StoreUi.h"
#include "TallendoCommons.h"

class TallendoSQL {
public:
    // Opens the book; ends the program through ui.fatal when the file is
    // missing or a first read fails. The program always passes the default path.
    explicit TallendoSQL(StoreUi& ui, const std::string& db_path = "./Tallendo.db");
    ~TallendoSQL();
    TallendoSQL(const TallendoSQL&) = delete;
    TallendoSQL& operator=(const TallendoSQL&) = delete;

    // --- identifiers and commits ---
    void set_record_max(int table_idx);
    void comit_set_recotd_max(int table_idx);

    // --- reads; each replaces the caches it builds ---
    bool read_from_sisan();
    bool read_from_items(int64_t sisan_id, const std::string& sisan_namae);
    // None when no entry has that Id (a transfer half whose partner was
    // removed by other means).
    std::optional<rcdItems> read_from_items_1record(int64_t id);
    bool read_from_himoku();
    // Expense rows first, income rows second; plain names, display order.
    std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>> read_himoku_id_namae();

    // --- entry writes; each returns the assets whose balance went stale ---
    std::vector<int64_t> insert_item(int64_t syubetu_no, const rcdItemsEdit& item,
                                     NextIds next_id_s);
    std::vector<int64_t> update_item(int64_t syubetu_no, const rcdItemsEdit& item);
    std::vector<int64_t> update_2items(int64_t syubetu_no, const rcdItemsEdit& item,
                                       const rcdItems& selected_item_record, NextIds next_id_s);
    std::vector<int64_t> delete_item(int64_t syubetu_no, const rcdItemsEdit& item,
                                     bool forced_delete = false);
    void delete_item_where_himokuno(const std::vector<int64_t>& himoku_nos);
    void update_items_for_koumokutougou(int64_t tougousaki_himokuno, int64_t tougousaki_syubetuno,
                                        int64_t tougoumoto_himokuno);
    bool update_sisan_zankin_from_items(int64_t sisan_no);

    // --- last-used values per subcategory ---
    std::optional<rcdLastItems> select_lastitem(int64_t himoku_id);
    void insert_lastItem(const rcdLastItems& r);
    void update_lastitem(const rcdLastItems& r);

    // Changes whenever ItemsTblValues is replaced or changed, so a window can
    // tell whether the list it drew still stands for what the cache holds.
    uint64_t items_generation() const { return items_generation_; }

    // Highest Id of each table at its last count, by table index.
    std::array<int64_t, 4> record_max{0, 0, 0, 0};

    // Caches. Windows read them and never change them.
    std::vector<rcdSisan> SisanTblValues;
    std::unordered_map<int64_t, rcdSisan> SisanTblDict;
    std::vector<rcdItems> ItemsTblValues;
    std::vector<rcdHimoku> HimokuValues;
    std::vector<rcdHimoku> HimokuTblValues;
    std::unordered_map<int64_t, rcdHimoku> HimokuTblDict;
    std::vector<rcdHimoku> HimokuHimoku;
    std::vector<rcdHimoku> HimokuSisyutuKoumoku;
    std::vector<rcdHimoku> HimokuSyuunyuKoumoku;
    std::vector<int64_t> HimokuHVorderAll;

private:
    // What a failed entry write reports; the message names the operation.
    struct DeletePlan;

    [[noreturn]] void fail(const std::string& message, const std::string& caption);
    static SQLite::Database open_book(StoreUi& ui, const std::string& db_path);

    std::vector<int64_t> write_item_rows(const rcdItemsEdit& item, NextIds next_id_s,
                                         std::vector<rcdItems>* written);
    std::optional<DeletePlan> plan_delete(int64_t syubetu_no, const rcdItemsEdit& item,
                                          bool forced_delete);
    void delete_rows(const DeletePlan& plan);
    std::string asset_name(int64_t sisan_no) const;

    // ItemsTblValues mirrors the book for one asset while the mirror is valid:
    // the store's own entry writes apply their rows to it, so the redraw after
    // a write needs no new read of a long list. Any change it did not apply
    // (another connection's commit, a write here that did not keep the
    // mirror) makes it invalid, and the next read goes to the book.
    bool items_mirror_valid_for(int64_t sisan_id);
    void items_mirror_record();
    void items_mirror_apply(const std::vector<int64_t>& removed_ids,
                            const std::vector<rcdItems>& written_rows);
    int64_t data_version();

    std::optional<int64_t> items_mirror_sisan_;
    int64_t items_mirror_data_version_ = 0;
    int64_t items_mirror_total_changes_ = 0;
    uint64_t items_generation_ = 0;
    std::string himoku_display_name(const std::optional<int64_t>& himoku_no) const;

    StoreUi& ui_;
    SQLite::Database DBCON;
};
