// The store: the one connection to the book, the highest Id of each table,
// its caches (read through store_caches.h), and every read and write of the book.
//
// The implementation is split by area: TallendoSQL.cpp (connection, actions,
// counts, asset cache), TallendoSQL_items.cpp (entries, balances, last-used
// values), TallendoSQL_sisan.cpp (asset writes), TallendoSQL_himoku.cpp
// (categories), TallendoSQL_yearly.cpp (the yearly report's sums),
// TallendoSQL_charts.cpp (the charts' sums).
#pragma once

#include <SQLiteCpp/Database.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "store/TallendoCommons.h"
#include "store/book_files.h"
#include "store/book_guard.h"
#include "store/budget_tables.h"
#include "store/card_tables.h"
#include "store/change_session.h"
#include "store/items_mirror.h"
#include "store/own_tables.h"
#include "store/schedule_tables.h"
#include "store/store_errors.h"
#include "store/store_ui.h"

namespace SQLite {
class Exception;
}

class TallendoSQL {
  public:
    // Opens the book. Throws StoreFailure when the file is missing, open in
    // another Tallendo, not a database, lacking a table or column, or not
    // writable. The program always passes the default path.
    explicit TallendoSQL(StoreUi& ui, const std::string& db_path = kBookPath);
    ~TallendoSQL();
    TallendoSQL(const TallendoSQL&) = delete;
    TallendoSQL& operator=(const TallendoSQL&) = delete;

    // One user action. The store's writes made while it is open join its
    // transaction instead of committing one by one; commit() makes them
    // durable together, and an action ended without commit() (an exception,
    // a refusal) leaves the book as it was. A write made with no action open
    // is an action of its own. Beginning takes the book's write lock and, when
    // another connection has written since, counts the highest Ids again, so
    // Ids read from record_max inside the action are free.
    //
    // With a change recorder set, what a committed action changed is handed to
    // it under the action's label ("支出の新規作成"), for undo.
    class Action {
      public:
        enum class Recording { on, off };
        explicit Action(TallendoSQL& store, std::string label = {},
                        Recording recording = Recording::on);
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
        void commit();

      private:
        TallendoSQL& store_;
        std::string label_;
        friend class TallendoSQL;
        std::unique_ptr<ChangeWriter> written_;  // what the action changed, as a changeset
        std::unique_ptr<ChangeSession> changes_;
        bool mirror_valid_at_begin_ = false;
        bool done_ = false;
    };

    // Receives each committed action's changes.
    class ChangeRecorder {
      public:
        virtual ~ChangeRecorder() = default;
        virtual void committed(const std::string& label, RecordedChanges changes) = 0;
    };
    void set_change_recorder(ChangeRecorder* recorder) { recorder_ = recorder; }
    // The temporary file that big actions write their changes to, made when
    // first needed; the undo history keeps its older steps there too.
    std::shared_ptr<ChangeFile>& change_file() { return change_file_; }

    // Applies recorded changes (an undo's inverse, or a redo) as one action
    // of its own, not recorded, then counts and reads the caches again as
    // after another program's write. False, with nothing applied, when the
    // rows are no longer as the changes expect. ActionRefused when the book
    // is held by another program.
    bool apply_recorded_changes(const RecordedChanges& changes,
                                change_session::Direction direction);

    // How long a read, or a whole action, waits for another program's lock
    // before it is refused. An action waits that long at most in all, however
    // many statements it runs.
    void set_busy_timeout(int milliseconds);
    // How many times the current or last action began to wait for another
    // program's lock.
    int lock_waits() const { return lock_waits_; }

    // --- identifiers and commits ---
    // The Id a new row of the table takes: free while the action that read
    // it is open, since the action counted what others wrote.
    int64_t next_id(int table_idx) const { return record_max_[table_idx] + 1; }
    void set_record_max(int table_idx);
    void comit_set_recotd_max(int table_idx);

    // --- reads; each replaces the caches it builds ---
    bool read_from_sisan();
    bool read_from_items(int64_t sisan_id, const std::string& sisan_namae);
    // An asset's entries in list order, as read_from_items reads them, each
    // handed to `visit` as it is read, without replacing the listed entries:
    // a report writes a ledger of any length while the main window keeps
    // showing its own list.
    void visit_items_of_asset(int64_t sisan_id, const std::string& sisan_namae,
                              const std::function<void(const rcdItems&)>& visit);
    // None when no entry has that Id (a transfer half whose partner was
    // removed by other means).
    std::optional<rcdItems> read_from_items_1record(int64_t id);
    bool read_from_himoku();
    // Expense rows first, income rows second; plain names, display order.
    std::pair<std::vector<HimokuIdNamae>, std::vector<HimokuIdNamae>> read_himoku_id_namae();

    // Refuses (ActionRefused) when the listed entry, or the partner half of a
    // listed transfer, is no longer stored as listed: an edit or deletion must
    // never act on a row that another program changed or reused.
    void ensure_entry_unchanged(const rcdItems& listed);

    // Shows the deletion's confirmation for the entry, as delete_item does,
    // without writing: the window asks before the book is locked for the
    // deletion, then deletes with forced_delete.
    bool ask_delete_item(int64_t syubetu_no, const rcdItems& item);

    // --- entry writes; each returns the assets whose balance went stale ---
    std::vector<int64_t> insert_item(int64_t syubetu_no, const rcdItems& item, NextIds next_id_s);
    std::vector<int64_t> update_item(int64_t syubetu_no, const rcdItems& item);
    std::vector<int64_t> update_2items(int64_t syubetu_no, const rcdItems& item,
                                       const rcdItems& selected_item_record, NextIds next_id_s);
    std::vector<int64_t> delete_item(int64_t syubetu_no, const rcdItems& item,
                                     bool forced_delete = false);
    void delete_item_where_himokuno(const std::vector<int64_t>& himoku_nos);
    void update_items_for_koumokutougou(int64_t tougousaki_himokuno, int64_t tougousaki_syubetuno,
                                        int64_t tougoumoto_himokuno);
    // Refuses (ActionRefused) a balance beyond what the book can hold.
    bool update_sisan_zankin_from_items(int64_t sisan_no);

    // --- asset writes; each re-reads the asset caches ---
    bool insert_sisan(const rcdSisan& sisan);
    // Stores the name and opening amount and recomputes the balance from the
    // entries, not from sisan.Zankin.
    void update_sisan(const rcdSisan& sisan);
    // Removes the asset, its entries and the other halves of its transfers,
    // and recomputes the assets those halves were on.
    void delete_sisan(int64_t sisan_no);

    // --- category writes; none re-reads the caches ---
    void insert_himoku(const rcdHimoku& himoku);
    void insert_koumoku(const rcdHimoku& koumoku);
    void update_himoku_namae(int64_t id, const std::string& namae);
    // (new Ucount, Himoku.Id)
    void update_himoku_ucount(std::pair<int64_t, int64_t> v);
    // (new HVorder, old HVorder), applied in order to every row holding the old value.
    void update_himoku_hvorder(const std::vector<std::pair<int64_t, int64_t>>& v);
    // (new KVorder, old KVorder) within the subcategories of category `hno`.
    void update_koumoku_kvorder(int64_t hno, const std::vector<std::pair<int64_t, int64_t>>& v);
    // (Hno, HVorder, KVorder, Id): moves subcategories into another category.
    void update_himoku_kvorder_set_himoku_hvorder_henkou(
        const std::vector<std::array<int64_t, 4>>& v);
    // Deletes the rows the condition names. Their last-used values are kept,
    // as nothing deletes them: a subcategory made later under a freed Id
    // offers them.
    void delete_himoku_where(const HimokuWhere& where);

    // --- last-used values per subcategory ---
    std::optional<rcdLastItems> select_lastitem(int64_t himoku_id);
    void insert_lastItem(const rcdLastItems& r);
    void update_lastitem(const rcdLastItems& r);

    // --- the importer's reads and its one bulk write ---
    // What an importer compares an entry by. Bikou is valid only during the
    // visit; a stored null reads as the empty text.
    struct EntryKey {
        int64_t Nen = 0, Tuki = 0, Hi = 0, SyubetuNo = 0, Kingaku = 0;
        std::string_view Bikou;
    };
    // The entries of an asset dated from `first` to `last` (year * 10000 +
    // month * 100 + day), in no set order: one statement for a whole file.
    void visit_entry_keys_of_asset(int64_t sisan_id, int64_t first, int64_t last,
                                   const std::function<void(const EntryKey&)>& visit);
    // Whether the asset, or the subcategory (a Himoku row with Ucount 0), is
    // in the book as it stands now, not as the caches last read it.
    bool sisan_exists(int64_t sisan_id);
    bool koumoku_exists(int64_t himoku_id);
    // Writes new entries exactly as given (both rows of each transfer, Ids and
    // IdouId set by the caller) through one prepared statement, inside the
    // open action or as an action of its own. Balances and last-used values
    // are the caller's; the listed entries are read again at the next read.
    void insert_items_bulk(const std::vector<rcdItems>& rows);

    // --- the yearly report's sums; they touch no cache ---
    // Every distinct year of the entries, ascending.
    std::vector<int64_t> read_nen_from_items();
    // For the year `nen_s` (decimal text): per subcategory that has entries
    // of the kind, its Id, the sums of months 1 to 12 (none where a month has
    // no entry) and of the year. Expense rows first, income rows second.
    std::pair<std::vector<YearSums>, std::vector<YearSums>> read_items_sum_kingaku_of_nen(
        const std::string& nen_s);

    // --- the charts' sums; they touch no cache ---
    // Per month that has entries, in month order: what they added to the
    // balance and took from it, of every asset the book holds, or of the
    // asset `sisan_no`.
    std::vector<MonthChange> read_month_changes(std::optional<int64_t> sisan_no);

    // --- budgets and the book's month and year, in tables of our own ---
    // Each read gives nothing on a book that has never had them.
    std::vector<rcdBudget> read_budgets();
    std::vector<rcdBudgetCarry> read_budget_carries();
    std::optional<int64_t> read_book_setting(const char* name);
    // The sums of kinds 1 and 2 per subcategory over the calendar months
    // `first_month` to `last_month` (nen * 100 + tuki), each month split at
    // `start_day` unless it is 1.
    std::vector<PeriodSum> read_period_sums(int64_t first_month, int64_t last_month,
                                            int64_t start_day);
    // Writes, inside the open action or as one of their own. Those that add
    // rows create the tables first; those that only remove or rename rows
    // leave a book without the tables as it is.
    void write_budget(const rcdBudget& budget);  // replaces the row of the same key
    void delete_budget(int64_t himoku_id, int64_t month, int64_t scope);
    // The row's budgets of `first_month` and every later month.
    void delete_budgets_from(int64_t himoku_id, int64_t first_month);
    // Every budget and carry tick of the rows.
    void delete_budgets_of(const std::vector<int64_t>& himoku_ids);
    // The row's budgets and ticks written under its old name follow it to the
    // new one; those of another row that once had the Id stay apart.
    void rename_budgets(int64_t himoku_id, const std::string& old_namae,
                        const std::string& new_namae);
    // The tick from its month on: the row's later ticks go.
    void write_budget_carry(const rcdBudgetCarry& carry);
    void write_book_setting(const char* name, int64_t value);

    // --- the schedules, in tables of our own ---
    // Each read gives nothing on a book that has never had a schedule.
    std::vector<rcdSchedule> read_schedules();          // by Id
    std::vector<rcdScheduleDone> read_schedule_done();  // by schedule and period
    // Writes, inside the open action or as one of their own. Id 0 adds a
    // schedule and gives its new Id; another replaces the schedule of its Id.
    int64_t write_schedule(const rcdSchedule& schedule);
    // The schedule and its written and skipped occurrences; entries stay.
    void delete_schedule(int64_t id);
    // Occurrences not yet written or skipped: a period already kept is an
    // error the caller has ruled out inside the same action.
    void write_schedule_done(const std::vector<rcdScheduleDone>& rows);

    // --- the cards' cycles and bills, in tables of our own ---
    std::vector<rcdCardCycle> read_card_cycles();  // by card
    // The bills paid under an earlier cycle, by period.
    std::vector<rcdCardBill> read_card_bills(int64_t sisan_id);
    // The card's entries summed per calendar month, the days up to
    // `closing_day` and after it apart, and kind; all of them, or those
    // dated within `dates`.
    std::vector<CardSum> read_card_sums(int64_t sisan_id, int64_t closing_day,
                                        const std::optional<CardDates>& dates = std::nullopt);
    // The card's entries dated `first` to `last` (date numbers), by date.
    std::vector<rcdItems> read_card_entries(int64_t sisan_id, int64_t first, int64_t last);
    // The transfers into the card from `bank_id`, by date.
    std::vector<CardPayment> read_card_payments(int64_t sisan_id, int64_t bank_id);
    // Writes, inside the open action or as one of their own.
    void write_card_cycle(const rcdCardCycle& cycle);  // replaces the card's cycle
    void delete_card_cycle(int64_t sisan_id);          // and its kept bills
    void write_card_bills(const std::vector<rcdCardBill>& bills);

    // Changes whenever ItemsTblValues is replaced or changed, so a window can
    // tell whether the list it drew still stands for what the cache holds.
    uint64_t items_generation() const { return mirror_.generation(); }

  private:
    std::array<int64_t, 4> record_max_{0, 0, 0, 0};
    std::vector<rcdSisan> sisan_values_;
    std::unordered_map<int64_t, rcdSisan> sisan_dict_;
    std::vector<rcdItems> items_values_;
    std::vector<rcdHimoku> himoku_values_;
    std::vector<rcdHimoku> himoku_tbl_values_;
    std::unordered_map<int64_t, rcdHimoku> himoku_tbl_dict_;
    std::vector<rcdHimoku> himoku_himoku_;
    std::vector<rcdHimoku> himoku_sisyutu_koumoku_;
    std::vector<rcdHimoku> himoku_syuunyu_koumoku_;
    std::vector<int64_t> himoku_hvorder_all_;

    friend class StoreCaches;  // the caches' one read-only door

  public:
    // Highest Id of each table at its last count, by table index.
    const std::array<int64_t, 4>& record_max = record_max_;

  private:
    // Which of the operation's texts is the database's own error text.
    // with_statement: the message is the operation's text, a line break and
    // the error text; the caption is the statement that failed.
    enum class ErrorText { is_message, is_caption, with_statement };
    struct DeletePlan;

    // Turns a database error into what the caller sees: a refusal for a lock
    // held too long or an overflowing sum, else the failure that ends the
    // program, with the operation's texts.
    [[noreturn]] void fail(const SQLite::Exception& e, const std::string& fixed, ErrorText where,
                           const std::string& statement = std::string());

    // Runs a read, turning its database error into fail()'s.
    void read_op(const std::string& fixed, ErrorText where, const std::function<void()>& body);

    // Runs a write inside the open action, or as an action of its own;
    // `table_idx` (or -1) is the table whose highest Id it changes.
    void write_op(const std::string& fixed, ErrorText where, int table_idx,
                  const std::function<void()>& body, const std::string& statement = std::string());
    // One Himoku statement run once per value set, as one write.
    template <class Values, class Binder>
    void himoku_write(const std::string& fixed, const std::string& sql, const Values& values,
                      Binder bind);

    bool has_own_table(const char* name);
    void create_own_tables(OwnTables group);
    // A write to the tables of our own; `creates`: it adds rows, so the
    // tables are created first if the book has none.
    void own_write(OwnTables group, bool creates, const std::function<void()>& body);

    std::vector<int64_t> write_item_rows(const rcdItems& item, NextIds next_id_s,
                                         std::vector<rcdItems>* written);
    std::optional<DeletePlan> plan_delete(int64_t syubetu_no, const rcdItems& item,
                                          bool forced_delete);
    void delete_rows(const DeletePlan& plan);
    std::string asset_name(int64_t sisan_no) const;
    std::string himoku_display_name(const std::optional<int64_t>& himoku_no) const;
    int64_t data_version();
    // SQLite's busy handler: sleeps until the lock is free or the read's, or
    // the open action's, time is spent.
    static int on_busy(void* self, int count);
    int wait_for_lock(int count);
    void recount_all();
    void reread_caches_after_rollback();
    // Statements that change many entries, when the open action records and
    // its session has seen nothing yet. A deletion whose rows are cheaper to
    // take from it (`statement` a DELETE of entries RETURNING every column)
    // is run here, its rows written to the action's changes as it removes
    // them, the session paused meanwhile; false, with nothing run, when the
    // session is to record it instead.
    bool delete_items_recorded(const std::string& statement, const std::vector<long long>& params);
    // Before the others: the rows `select` reads are written to the action's
    // changes now, and the session is paused until the returned guard goes.
    // Otherwise (nullptr) the session records them as it does any change.
    std::unique_ptr<ChangeSession::Paused> record_items_deleted(
        const std::string& select, const std::vector<long long>& params);
    std::unique_ptr<ChangeSession::Paused> record_items_updated(
        const std::string& select, const std::vector<long long>& params,
        const std::vector<std::string>& columns, const std::vector<long long>& values);
    std::optional<RowChanges> item_changes();

    StoreUi& ui_;
    BookLock lock_;  // before DBCON: released after the connection is closed
    SQLite::Database DBCON;
    ItemsMirror mirror_{items_values_};

    ChangeRecorder* recorder_ = nullptr;
    std::shared_ptr<ChangeFile> change_file_;
    Action* open_action_ = nullptr;
    std::array<bool, 4> touched_in_action_{};
    bool caches_read_in_action_ = false;
    int64_t seen_data_version_ = 0;
    bool counts_stale_ = false;  // a recount failed: the next action counts again

    std::chrono::milliseconds busy_timeout_{0};
    bool waits_for_action_ = false;  // an action's waits share one deadline
    std::optional<std::chrono::steady_clock::time_point> wait_deadline_;
    bool lock_wait_spent_ = false;  // the action's time for waiting is over
    int lock_waits_ = 0;
};
