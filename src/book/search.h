// Finding entries across the whole book: the criteria the search window
// reads, their checks, the search itself and its results, shaped for a
// virtual list.
//
// The window's road:
//   1. read its fields into a SearchFormInput, in one place;
//   2. check_search_form: a SearchRefusal is shown as a notice (caption and
//      message) and the field it names gets the focus; nothing is searched;
//   3. the SearchCriteria go to a SearchWorker (search_worker.h), which runs
//      search_book on a thread of its own, so the window never waits;
//   4. the SearchResults that come back feed a virtual list (wxLC_VIRTUAL):
//      size() rows, cell_text(row, column) for the rows it draws, and the
//      totals under it; entry_id(row) and sisan_id(row) lead the main window
//      to the entry that was double-clicked.
//
// What a search finds: every entry that meets all the criteria given. Words
// are compared after folding both sides (text/text_fold.h), so width, letter
// case and invisible code points make no difference; each word must occur in
// the entry's note, its subcategory's name or its category's name (one word
// may match the note and another the category). Texts that are not UTF-8 are
// read with U+FFFD in place of each bad byte, found by their valid parts and
// shown so. Both halves of a transfer are entries of their own: a search over
// every asset finds both (one paid out, one paid in), a search of one asset
// the half on that asset.
//
// No SQL text is built from what the user typed: the statement is put
// together from fixed fragments according to which criteria are given, and
// every value is bound. The words are matched by a function registered on
// the search's own connection, never through LIKE or GLOB, so %, _, quotes
// and backslashes are plain characters.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/TallendoCommons.h"

// ---------------------------------------------------------------- criteria

// A day as the date pickers give it. Compared as (year, month, day).
struct SearchDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
bool operator<(const SearchDate& a, const SearchDate& b);
bool operator==(const SearchDate& a, const SearchDate& b);

// Which of the four kinds of entries a search looks for: 支出, 収入,
// 移動出金, 移動入金 (kind_sisyutu … kind_idou_syuunyuu).
class KindSet {
  public:
    static KindSet all();
    static KindSet none() { return KindSet(); }
    // Adds one of the four kinds; any other code is ignored.
    KindSet& add(int64_t kind);
    bool has(int64_t kind) const;
    bool is_all() const { return bits_ == 0xF; }
    bool empty() const { return bits_ == 0; }

  private:
    unsigned bits_ = 0;
};

// What the search window holds when a search is asked for, read in one place.
struct SearchFormInput {
    std::string words;                    // the words field, as typed
    std::optional<SearchDate> date_from;  // none: no first day
    std::optional<SearchDate> date_to;    // none: no last day
    std::string kingaku_from;             // as typed; blank: no lower bound
    std::string kingaku_to;               // as typed; blank: no upper bound
    std::optional<int64_t> sisan_id;      // none: every asset
    KindSet kinds = KindSet::all();
};

// A checked search. Every criterion is optional and they combine with AND;
// criteria with nothing set find every entry of the book.
struct SearchCriteria {
    // Each must occur in the note, the subcategory name or the category name.
    // As typed: the search folds them. An empty word is no criterion.
    std::vector<std::string> words;
    std::optional<SearchDate> date_from;  // both days included
    std::optional<SearchDate> date_to;
    std::optional<int64_t> kingaku_min;  // both amounts included
    std::optional<int64_t> kingaku_max;
    std::optional<int64_t> sisan_id;  // none: every asset
    // All four: entries of any kind, even a kind code no Tallendo writes.
    KindSet kinds = KindSet::all();
};

// At most this many distinct words in one search.
inline constexpr size_t kMaxSearchWords = 64;

// The field a refusal is about, for the window to put the focus on.
enum class SearchField { words, date, kingaku_from, kingaku_to, kinds };

// A notice that refuses the search; nothing is searched.
struct SearchRefusal {
    SearchField field;
    std::string message;
    std::string caption;
};

// The words of the words field: split at white space (U+3000, the full-width
// space, included), empty pieces dropped, in the order typed.
std::vector<std::string> split_search_words(std::string_view text);

// The checks, in the order of the window's fields: the words (at most
// kMaxSearchWords distinct ones), the date range (its last day not before its
// first), each amount (a whole number of at most fifteen digits, as the entry
// form accepts it, or blank), the amount range (its upper bound not below its
// lower), the kinds (at least one).
std::variant<SearchRefusal, SearchCriteria> check_search_form(const SearchFormInput& in);

// ---------------------------------------------------------------- results

// One entry found, 40 bytes: names are held once per result in small tables
// and reached by index, and the note's bytes lie in the result's blocks of
// notes. Months and days beyond 0 to 255, and years beyond 32 bits, which
// only another program could have stored, are held at the nearest end (the
// criteria still compare the stored values).
struct SearchHit {
    int64_t id = 0;        // Items.Id
    int64_t kingaku = 0;   // Items.Kingaku
    int32_t nen = 0;       // Items.Nen
    uint8_t tuki = 0;      // Items.Tuki
    uint8_t hi = 0;        // Items.Hi
    uint8_t kind = 0;      // Items.SyubetuNo (another program's code beyond 255 as 0)
    uint32_t sisan = 0;    // index of the entry's asset among the result's assets
    uint32_t other = 0;    // kinds 1, 2: index of the subcategory's label; kinds 3, 4:
                           // index of the counterpart asset; kNoNameIndex when the entry has none
    uint32_t note_at = 0;  // the note: where it lies in the result's blocks of notes
    uint32_t note_size = 0;
};
inline constexpr uint32_t kNoNameIndex = UINT32_MAX;

// A note longer than this is kept only up to here (at a character's end),
// followed by "…": a list cell shows far less, and the entry form shows the
// whole note once the user goes to the entry.
inline constexpr size_t kMaxListedNote = 4096;

// The columns of the result list, in the order they are shown.
enum class SearchColumn { date, asset, kind, label, kingaku, note };

// The entries found, newest first: by date (Nen, Tuki, Hi) descending, then
// by Id descending, so the order is the same on every search of the same book.
//
// Memory: 40 bytes a hit plus its note's bytes, both in blocks, so a result
// never holds a second copy of itself while it grows: 100,000 hits with short
// notes take about 5 MB. A window that starts a new search should let go of
// the results it shows (and show that it is searching), so that two results
// are never held at once.
class SearchResults {
  public:
    size_t size() const { return hits_.size(); }
    bool empty() const { return hits_.empty(); }
    const SearchHit& hit(size_t row) const { return hits_[row]; }

    // Where the entry is, for the main window to select it.
    int64_t entry_id(size_t row) const { return hits_[row].id; }
    int64_t sisan_id(size_t row) const { return assets_[hits_[row].sisan].id; }

    // The texts of one row, as the list shows them.
    std::string cell_text(size_t row, SearchColumn column) const;
    std::string date_text(size_t row) const;  // 2021/7/9, from Nen, Tuki, Hi
    std::string_view asset_name(size_t row) const;
    // The subcategory's display name (category, "/", subcategory), or for a
    // transfer the counterpart asset with " への出金" or " からの入金" as the
    // entry list says it; "???" for a subcategory or asset no longer in the book.
    std::string label(size_t row) const;
    // A transfer's counterpart asset ("???" when it is gone); empty for other kinds.
    std::string_view counterpart_name(size_t row) const;
    // Valid UTF-8, U+FFFD for each bad byte; at most kMaxListedNote bytes and "…".
    std::string_view note(size_t row) const;

    // Over all hits: the amounts of the expenses (kind 1) and of the income
    // (kind 2). Transfers are neither: a search over every asset finds both
    // halves of each. Sums wrap like the machine's integers, as balances of
    // entries written by other means do.
    int64_t sisyutu_total() const { return sisyutu_total_; }
    int64_t syuunyuu_total() const { return syuunyuu_total_; }

  private:
    friend class SearchRun;
    struct Named {
        int64_t id = 0;
        std::string name;
    };
    static constexpr unsigned kNoteBlockBits = 16;  // blocks of 64 KiB
    std::deque<SearchHit> hits_;                    // grows without moving what it holds
    std::vector<std::string> note_blocks_;
    std::vector<Named> assets_;  // every asset of the book, then any missing one named "???"
    std::vector<Named> labels_;  // subcategory labels, by Himoku.Id, likewise
    int64_t sisyutu_total_ = 0;
    int64_t syuunyuu_total_ = 0;
};

// ---------------------------------------------------------------- the search

// The search was cancelled; nothing is returned.
class SearchCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "search cancelled"; }
};

// The book could not be searched: what() says why, in the user's words.
class SearchFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SearchOptions {
    // How long the search waits while another program writes the book.
    std::chrono::milliseconds busy_timeout{5000};
    // Runs on the searching thread at each check of the cancel flag inside
    // SQLite (every few thousand of its steps); for tests that cancel a
    // search half way. It must not throw.
    std::function<void()> on_progress;
};

// Searches the book at `book_path` and returns what it found. Callable from
// any thread; it touches nothing of the store's.
//
// Threads and SQLite: Debian's SQLite is built thread-safe, and a
// connection is never shared between threads. The search opens a read-only
// connection of its own, inside the call, and closes it there; it is used by
// this thread alone (SQLITE_OPEN_NOMUTEX: no other thread ever sees it, so
// the connection's mutex would only cost time). The store's connection,
// which belongs to the window's thread, is never touched, and SQLite keeps
// the file locks of both connections of the process apart (it closes no
// descriptor another connection's locks rest on), as for the daily copy. A
// read-only connection can change nothing. The assets, categories and
// entries are read in one read transaction: one consistent state of the
// book, even if another program writes meanwhile; that program's commit
// waits for the search's read to end, as it waits for the program's reads.
//
// Cancellation: `cancel` is only read, never reset. SQLite's progress handler
// reads it every few thousand virtual machine steps and stops the statement;
// the busy handler reads it while the book is locked by a writer; the
// search reads it between rows. Once it is true the call throws
// SearchCancelled within a few milliseconds. sqlite3_interrupt is not used:
// another thread would have to call it on a connection that this thread may
// be closing.
//
// Throws SearchFailed when the book cannot be opened or read, or stays
// locked by another program for longer than options.busy_timeout.
SearchResults search_book(const std::string& book_path, const SearchCriteria& criteria,
                          const std::atomic<bool>& cancel, const SearchOptions& options = {});
