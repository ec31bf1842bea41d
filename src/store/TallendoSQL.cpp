// The connection, actions, highest Ids and the asset cache.
#include "store/TallendoSQL.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <thread>

#include "store/store_sql.h"

namespace {

const char* const kMaxIdCaption = "テーブルからの  MAX(Id) 読み込みエラー";
const char* const kStartCaption = "from Tallendo";
constexpr int kBusyTimeoutMs = 5000;

// The missing-book check comes before anything opens the file, so that no
// lock or connection can create it.
const std::string& existing_book(const std::string& db_path) {
    std::error_code ec;
    if (!std::filesystem::exists(db_path, ec)) {
        throw StoreFailure("Tallendo.db がありません。処理を中止します。", kStartCaption);
    }
    return db_path;
}

SQLite::Database open_connection(const std::string& db_path) {
    try {
        // Never OPEN_CREATE: the program must not make a book of its own.
        return SQLite::Database(db_path, SQLite::OPEN_READWRITE);
    } catch (const SQLite::Exception& e) {
        throw StoreFailure(e.what(), kStartCaption);
    }
}

}  // namespace

TallendoSQL::TallendoSQL(StoreUi& ui, const std::string& db_path)
    : ui_(ui), lock_(existing_book(db_path)), DBCON(open_connection(db_path)) {
    set_busy_timeout(kBusyTimeoutMs);
    book_guard::check_is_database(DBCON);
    // Read before the counts: a commit by another program after this point
    // makes the first action count again.
    seen_data_version_ = data_version();
    set_record_max(himoku_tbl_idx);
    set_record_max(items_tbl_idx);
    set_record_max(lastitems_tbl_idx);
    set_record_max(sisan_tbl_idx);
    book_guard::check_columns(DBCON);
    book_guard::check_writable(DBCON);
    read_from_sisan();
    read_from_himoku();
}

TallendoSQL::~TallendoSQL() = default;  // the connection closes with DBCON, then the lock

void TallendoSQL::set_busy_timeout(int milliseconds) {
    busy_timeout_ = std::chrono::milliseconds(milliseconds);
    sqlite3_busy_handler(DBCON.getHandle(), &TallendoSQL::on_busy, this);
}

int TallendoSQL::on_busy(void* self, int count) {
    return static_cast<TallendoSQL*>(self)->wait_for_lock(count);
}

// A long action meets the lock again and again: while another program reads,
// every spill of its changed pages asks for the exclusive lock. Its waits
// share one deadline, so it waits once and is then refused, never for minutes.
int TallendoSQL::wait_for_lock(int count) {
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const auto now = std::chrono::steady_clock::now();
    if (!wait_deadline_ || (count == 0 && !waits_for_action_)) {
        wait_deadline_ = now + busy_timeout_;
    }
    if (now >= *wait_deadline_) {
        if (waits_for_action_) lock_wait_spent_ = true;
        return 0;
    }
    if (count == 0) ++lock_waits_;
    const int last = static_cast<int>(std::size(kDelaysMs)) - 1;
    const auto delay = std::chrono::milliseconds(kDelaysMs[std::min(count, last)]);
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(delay, *wait_deadline_ - now));
    return 1;
}

void TallendoSQL::fail(const SQLite::Exception& e, const std::string& fixed, ErrorText where,
                       const std::string& statement) {
    if ((e.getErrorCode() & 0xff) == SQLITE_BUSY) {
        throw ActionRefused(
            "Tallendo.db は使用中です",
            "ほかのプログラムが Tallendo.db を使っているため、書き込めませんでした。"
            "この操作は取り消しました。しばらくしてから、もう一度お試しください。");
    }
    if (std::string(e.what()) == "integer overflow") {
        throw ActionRefused(
            "残金の計算エラー",
            "金額の合計が大きすぎて、残金を計算できません。この操作は取り消しました。");
    }
    if (where == ErrorText::with_statement) {
        throw StoreFailure(fixed + "\n" + e.what(), statement);
    }
    if (where == ErrorText::is_message) throw StoreFailure(e.what(), fixed);
    throw StoreFailure(fixed, e.what());
}

int64_t TallendoSQL::data_version() {
    SQLite::Statement q(DBCON, "PRAGMA data_version");
    q.executeStep();
    return q.getColumn(0).getInt64();
}

// ---------------------------------------------------------------- actions

TallendoSQL::Action::Action(TallendoSQL& store, std::string label, Recording recording)
    : store_(store), label_(std::move(label)) {
    store_.waits_for_action_ = true;
    store_.wait_deadline_.reset();
    store_.lock_wait_spent_ = false;
    store_.lock_waits_ = 0;
    try {
        // IMMEDIATE: the write lock is taken now, so no other connection can
        // write between the count of the highest Ids and the rows numbered
        // from it.
        store_.DBCON.exec("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& e) {
        store_.waits_for_action_ = false;
        store_.fail(e, "", ErrorText::is_message);
    }
    store_.open_action_ = this;
    store_.touched_in_action_ = {};
    store_.caches_read_in_action_ = false;
    try {
        const int64_t version = store_.data_version();
        if (version != store_.seen_data_version_ || store_.counts_stale_) {
            store_.recount_all();
            store_.seen_data_version_ = version;
            store_.counts_stale_ = false;
        }
        mirror_valid_at_begin_ =
            store_.mirror_.sisan() && store_.mirror_.holds(*store_.mirror_.sisan(), version);
        if (store_.recorder_ != nullptr && recording == Recording::on) {
            written_ = std::make_unique<ChangeWriter>(store_.change_file_);
            changes_ = std::make_unique<ChangeSession>(store_.DBCON.getHandle());
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        sqlite3_exec(store_.DBCON.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
        store_.open_action_ = nullptr;
        store_.waits_for_action_ = false;
        try {
            throw;
        } catch (const SQLite::Exception& e) {
            store_.fail(e, "", ErrorText::is_message);
        }
    }
}

void TallendoSQL::Action::commit() {
    const auto& touched = store_.touched_in_action_;
    const auto hit = std::find(touched.begin(), touched.end(), true);
    const int first = hit == touched.end() ? -1 : static_cast<int>(hit - touched.begin());
    // A transaction that SQLite has ended by itself (after some errors it
    // rolls back on its own) must not be reported as written.
    if (sqlite3_get_autocommit(store_.DBCON.getHandle()) != 0) {
        throw StoreFailure("トランザクションが途中で終了しました。処理を中止します。",
                           std::string("comitエラー") + table_name[items_tbl_idx] + kMaxIdCaption);
    }
    // Taken before the commit, handed on only once it is durable.
    RecordedChanges changeset;
    try {
        if (changes_) {
            changes_->write_changeset(*written_);
            changeset = written_->finish();
        }
    } catch (const SQLite::Exception& e) {
        store_.fail(e, "変更の記録でエラーが発生しました。", ErrorText::is_caption);
    }
    // The commit is the action's own: the operations inside it only counted.
    store_.open_action_ = nullptr;
    try {
        store_.comit_set_recotd_max(first < 0 ? items_tbl_idx : first);
    } catch (...) {
        store_.open_action_ = this;  // the destructor rolls back what is left open
        throw;
    }
    done_ = true;
    changes_.reset();
    store_.waits_for_action_ = false;
    for (int t = first + 1; t < 4; ++t) {
        if (first >= 0 && store_.touched_in_action_[t]) store_.set_record_max(t);
    }
    store_.mirror_.commit(mirror_valid_at_begin_);
    store_.caches_read_in_action_ = false;
    if (!changeset.empty() && store_.recorder_ != nullptr) {
        store_.recorder_->committed(label_, std::move(changeset));
    }
}

TallendoSQL::Action::~Action() {
    if (done_) return;
    sqlite3_exec(store_.DBCON.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
    store_.open_action_ = nullptr;
    store_.waits_for_action_ = false;
    store_.mirror_.rollback();
    // What the action counted or read may stand for rows that are gone now.
    try {
        store_.recount_all();
        if (store_.caches_read_in_action_) store_.reread_caches_after_rollback();
    } catch (...) {
        // Nothing is thrown out of a destructor: the next action counts again.
        store_.counts_stale_ = true;
    }
    store_.caches_read_in_action_ = false;
}

void TallendoSQL::read_op(const std::string& fixed, ErrorText where,
                          const std::function<void()>& body) {
    try {
        body();
    } catch (const SQLite::Exception& e) {
        // A read has changed nothing: say so, not that a write was undone.
        if ((e.getErrorCode() & 0xff) == SQLITE_BUSY && open_action_ == nullptr) {
            throw ActionRefused(
                "Tallendo.db は使用中です",
                "ほかのプログラムが Tallendo.db を使っているため、読み込めませんでした。"
                "しばらくしてから、もう一度お試しください。");
        }
        fail(e, fixed, where);
    }
}

void TallendoSQL::write_op(const std::string& fixed, ErrorText where, int table_idx,
                           const std::function<void()>& body, const std::string& statement) {
    std::optional<Action> own;
    if (open_action_ == nullptr) own.emplace(*this);
    try {
        body();
        // A spill that found the book held failed quietly: the commit would
        // be refused too, so the action ends here without more waiting.
        if (lock_wait_spent_) throw SQLite::Exception("database is locked", SQLITE_BUSY);
        if (table_idx >= 0) touched_in_action_[table_idx] = true;
        if (own) own->commit();
    } catch (const SQLite::Exception& e) {
        fail(e, fixed, where, statement);
    }
}

// ---------------------------------------------------------------- identifiers

void TallendoSQL::set_record_max(int table_idx) {
    try {
        // MAX over the integer key reads one end of the table's tree; an empty
        // table gives null and keeps the last count, so numbering goes on above it.
        SQLite::Statement q(DBCON, store_sql::max_id_statement(table_idx));
        q.executeStep();
        if (!q.getColumn(0).isNull()) record_max_[table_idx] = q.getColumn(0).getInt64();
    } catch (const SQLite::Exception& e) {
        record_max_[table_idx] = -1;
        throw StoreFailure(e.what(), std::string(table_name[table_idx]) + kMaxIdCaption);
    }
}

void TallendoSQL::comit_set_recotd_max(int table_idx) {
    if (open_action_ != nullptr) {
        // Inside an action the commit is the action's: count what it wrote so far.
        touched_in_action_[table_idx] = true;
        set_record_max(table_idx);
        return;
    }
    try {
        if (sqlite3_get_autocommit(DBCON.getHandle()) == 0) DBCON.exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        if ((e.getErrorCode() & 0xff) == SQLITE_BUSY) fail(e, "", ErrorText::is_message);
        record_max_[table_idx] = -1;
        throw StoreFailure(e.what(),
                           std::string("comitエラー") + table_name[table_idx] + kMaxIdCaption);
    }
    set_record_max(table_idx);
}

void TallendoSQL::recount_all() {
    for (int t = 0; t < 4; ++t) set_record_max(t);
}

void TallendoSQL::reread_caches_after_rollback() {
    read_from_sisan();
    read_from_himoku();
}

bool TallendoSQL::apply_recorded_changes(const RecordedChanges& changes,
                                         change_session::Direction direction) {
    Action action(*this, {}, Action::Recording::off);
    bool applied = false;
    write_op("変更を元に戻す処理でエラーが発生しました。", ErrorText::is_caption, -1, [&] {
        applied = change_session::apply(DBCON.getHandle(), changes, direction);
        // Any row of any table may have changed: count them all again, and
        // let the listed entries be read anew.
        touched_in_action_.fill(true);
        mirror_.stage_unknown_change();
    });
    if (!applied) return false;  // the action rolls back what was applied before the conflict
    action.commit();
    read_from_sisan();
    read_from_himoku();
    return true;
}

std::optional<RowChanges> TallendoSQL::item_changes() {
    if (open_action_ == nullptr || !open_action_->changes_ || !open_action_->changes_->empty()) {
        return std::nullopt;
    }
    RowChanges items(DBCON.getHandle(), table_name[items_tbl_idx]);
    if (!items.usable() || items.key() != "Id") return std::nullopt;
    return items;
}

bool TallendoSQL::delete_items_recorded(const std::string& statement,
                                        const std::vector<long long>& params) {
    std::optional<RowChanges> items = item_changes();
    if (!items) return false;
    // Paused before the DELETE runs: it removes its rows on its first step.
    ChangeSession::Paused paused(*open_action_->changes_);
    items->deleted(statement, params, *open_action_->written_);
    return true;
}

std::unique_ptr<ChangeSession::Paused> TallendoSQL::record_items_deleted(
    const std::string& select, const std::vector<long long>& params) {
    std::optional<RowChanges> items = item_changes();
    if (!items) return nullptr;
    items->deleted(select, params, *open_action_->written_);
    return std::make_unique<ChangeSession::Paused>(*open_action_->changes_);
}

std::unique_ptr<ChangeSession::Paused> TallendoSQL::record_items_updated(
    const std::string& select, const std::vector<long long>& params,
    const std::vector<std::string>& columns, const std::vector<long long>& values) {
    std::optional<RowChanges> items = item_changes();
    if (!items) return nullptr;
    items->updated(select, params, columns, values, *open_action_->written_);
    return std::make_unique<ChangeSession::Paused>(*open_action_->changes_);
}

// ---------------------------------------------------------------- assets

bool TallendoSQL::read_from_sisan() {
    read_op("資産テーブルからの読み込みエラー", ErrorText::is_message, [&] {
        std::vector<rcdSisan> rows;
        SQLite::Statement q(DBCON, store_sql::kSelectSisan);
        while (q.executeStep()) {
            rows.push_back(rcdSisan{q.getColumn(0).getInt64(), q.getColumn(1).getString(),
                                    q.getColumn(2).getInt64(), q.getColumn(3).getInt64()});
        }
        sisan_values_ = std::move(rows);
        sisan_dict_.clear();
        for (const auto& s : sisan_values_) sisan_dict_[s.Id] = s;
        if (open_action_ != nullptr) caches_read_in_action_ = true;
    });
    return true;
}
