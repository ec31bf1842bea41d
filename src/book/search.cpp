#include "book/search.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>  // memmem, a GNU extension
#include <limits>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "text/category_label.h"
#include "text/entry_date.h"
#include "text/text_fold.h"
#include "text/text_rules.h"

static_assert(sizeof(SearchHit) == 40, "a hit stays compact: 100,000 of them in 4 MB");

// ---------------------------------------------------------------- criteria

bool operator<(const SearchDate& a, const SearchDate& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool operator==(const SearchDate& a, const SearchDate& b) {
    return std::tie(a.year, a.month, a.day) == std::tie(b.year, b.month, b.day);
}

KindSet KindSet::all() {
    KindSet k;
    k.bits_ = 0xF;
    return k;
}

KindSet& KindSet::add(int64_t kind) {
    if (is_entry_kind(kind)) bits_ |= 1u << (kind - 1);
    return *this;
}

bool KindSet::has(int64_t kind) const {
    return is_entry_kind(kind) && (bits_ & (1u << (kind - 1)));
}

std::vector<std::string> split_search_words(std::string_view text) {
    std::vector<std::string> words;
    std::u32string word;
    for (const char32_t c : decode_utf8(text)) {
        if (is_white_space(c)) {
            if (!word.empty()) words.push_back(encode_utf8(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(encode_utf8(word));
    return words;
}

namespace {

const char* const kCaptionWords = "検索語";
const char* const kCaptionDate = "期間";
const char* const kCaptionKingaku = "金額";
const char* const kCaptionKingakuFrom = "金額の下限";
const char* const kCaptionKingakuTo = "金額の上限";
const char* const kCaptionKinds = "種別";

// A bound of the amount range: blank is no bound, anything else must be an
// amount the entry form would take.
std::variant<SearchRefusal, std::optional<int64_t>> kingaku_bound(const std::string& text,
                                                                  SearchField field,
                                                                  const char* caption) {
    if (is_blank(text)) return std::optional<int64_t>();
    const AmountField amount =
        read_amount_field(text, "数字以外の文字が入っています。整数で入力してください。");
    if (amount.refusal != nullptr) return SearchRefusal{field, amount.refusal, caption};
    return std::optional<int64_t>(amount.value);
}

}  // namespace

std::variant<SearchRefusal, SearchCriteria> check_search_form(const SearchFormInput& in) {
    SearchCriteria c;
    c.words = split_search_words(in.words);
    {
        std::unordered_set<std::string> distinct;
        for (const std::string& w : c.words) distinct.insert(fold_for_search(w));
        if (distinct.size() > kMaxSearchWords) {
            return SearchRefusal{
                SearchField::words,
                "検索語が多すぎます。" + std::to_string(kMaxSearchWords) + "個までにしてください。",
                kCaptionWords};
        }
    }
    if (in.date_from && in.date_to && *in.date_to < *in.date_from) {
        return SearchRefusal{SearchField::date, "期間の終わりが始まりより前です。", kCaptionDate};
    }
    c.date_from = in.date_from;
    c.date_to = in.date_to;

    auto from = kingaku_bound(in.kingaku_from, SearchField::kingaku_from, kCaptionKingakuFrom);
    if (auto* refusal = std::get_if<SearchRefusal>(&from)) return *refusal;
    auto to = kingaku_bound(in.kingaku_to, SearchField::kingaku_to, kCaptionKingakuTo);
    if (auto* refusal = std::get_if<SearchRefusal>(&to)) return *refusal;
    c.kingaku_min = std::get<std::optional<int64_t>>(from);
    c.kingaku_max = std::get<std::optional<int64_t>>(to);
    if (c.kingaku_min && c.kingaku_max && *c.kingaku_max < *c.kingaku_min) {
        return SearchRefusal{SearchField::kingaku_to, "金額の上限が下限より小さくなっています。",
                             kCaptionKingaku};
    }

    c.sisan_id = in.sisan_id;
    if (in.kinds.empty()) {
        return SearchRefusal{SearchField::kinds, "種別を一つ以上選んでください。", kCaptionKinds};
    }
    c.kinds = in.kinds;
    return c;
}

// ---------------------------------------------------------------- results

std::string SearchResults::date_text(size_t row) const {
    const SearchHit& h = hits_[row];
    return hizuke_text(h.nen, h.tuki, h.hi);
}

std::string_view SearchResults::asset_name(size_t row) const {
    return assets_[hits_[row].sisan].name;
}

std::string_view SearchResults::counterpart_name(size_t row) const {
    const SearchHit& h = hits_[row];
    if (!is_transfer_kind(h.kind)) return {};
    return h.other == kNoNameIndex ? std::string_view("???")
                                   : std::string_view(assets_[h.other].name);
}

std::string SearchResults::label(size_t row) const {
    const SearchHit& h = hits_[row];
    if (is_transfer_kind(h.kind)) {
        return std::string(counterpart_name(row)) + transfer_label_suffix(h.kind);
    }
    return h.other == kNoNameIndex ? std::string("???") : labels_[h.other].name;
}

std::string_view SearchResults::note(size_t row) const {
    const SearchHit& h = hits_[row];
    if (h.note_size == 0) return {};
    const std::string& block = note_blocks_[h.note_at >> kNoteBlockBits];
    return std::string_view(block).substr(h.note_at & ((1u << kNoteBlockBits) - 1), h.note_size);
}

std::string SearchResults::cell_text(size_t row, SearchColumn column) const {
    switch (column) {
        case SearchColumn::date:
            return date_text(row);
        case SearchColumn::asset:
            return std::string(asset_name(row));
        case SearchColumn::kind:
            return kind_list_name(hits_[row].kind);
        case SearchColumn::label:
            return label(row);
        case SearchColumn::kingaku:
            return grouped_amount(hits_[row].kingaku);
        case SearchColumn::note:
            break;
    }
    return std::string(note(row));
}

// ---------------------------------------------------------------- the search

namespace {

const char* const kEllipsis = "…";
const char* const kCannotRead = "家計簿を読み込めないため、検索できませんでした。";
const char* const kBookBusy =
    "ほかのプログラムが家計簿に書き込んでいるため、検索できませんでした。"
    "しばらくしてから、もう一度検索してください。";

// Ids to indexes of a result's name tables: the small Ids a book uses are
// looked up in a vector, any other in a hash map.
class IdIndex {
  public:
    void add(int64_t id, uint32_t index) {
        if (id >= 0 && id < kDense) {
            if (static_cast<size_t>(id) >= dense_.size())
                dense_.resize(static_cast<size_t>(id) + 1, kNoNameIndex);
            dense_[static_cast<size_t>(id)] = index;
        } else {
            sparse_[id] = index;
        }
    }
    uint32_t find(int64_t id) const {
        if (id >= 0 && id < kDense) {
            return static_cast<size_t>(id) < dense_.size() ? dense_[static_cast<size_t>(id)]
                                                           : kNoNameIndex;
        }
        const auto it = sparse_.find(id);
        return it == sparse_.end() ? kNoNameIndex : it->second;
    }

  private:
    static constexpr int64_t kDense = 1 << 16;
    std::vector<uint32_t> dense_;
    std::unordered_map<int64_t, uint32_t> sparse_;
};

// The words of a search, folded, and which of them each Himoku row's names
// already hold: an entry then needs only the others in its note.
struct WordMatcher {
    std::vector<std::string> words;  // folded, distinct, not empty
    uint64_t all = 0;                // one bit per word
    IdIndex himoku;                  // Himoku.Id to its mask
    std::vector<uint64_t> masks;     // the words its own or its category's name holds
    SearchFolder folder;

    bool matches(sqlite3_value* note, sqlite3_value* himoku_no) {
        uint64_t need = all;
        if (sqlite3_value_type(himoku_no) != SQLITE_NULL) {
            const uint32_t i = himoku.find(sqlite3_value_int64(himoku_no));
            if (i != kNoNameIndex) need &= ~masks[i];
        }
        if (need == 0) return true;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(note));
        const int bytes = sqlite3_value_bytes(note);
        if (text == nullptr || bytes == 0) return false;
        const std::string_view folded = folder.fold(std::string_view(text, bytes));
        for (size_t w = 0; w < words.size(); ++w) {
            if ((need & (uint64_t{1} << w)) == 0) continue;
            if (::memmem(folded.data(), folded.size(), words[w].data(), words[w].size()) == nullptr)
                return false;
        }
        return true;
    }
};

// The SQL function the statement filters the words with:
// tallendo_search_words(Bikou, HimokuNo) is 1 when the entry holds every word.
void words_function(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* m = static_cast<WordMatcher*>(sqlite3_user_data(ctx));
    try {
        sqlite3_result_int(ctx, m->matches(argv[0], argv[1]) ? 1 : 0);
    } catch (const std::bad_alloc&) {
        // Nothing may be thrown through SQLite: it ends the statement instead.
        sqlite3_result_error_nomem(ctx);
    }
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

template <class T>
T clamped(int64_t v) {
    return static_cast<T>(
        std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

std::string column_text(sqlite3_stmt* st, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    std::string out;
    if (text != nullptr) {
        append_repaired_utf8(out, std::string_view(text, sqlite3_column_bytes(st, column)));
    }
    return out;
}

}  // namespace

// One call of search_book: its connection, its handlers' state and the
// results it fills.
class SearchRun {
  public:
    SearchRun(const SearchCriteria& criteria, const std::atomic<bool>& cancel,
              const SearchOptions& options)
        : criteria_(criteria), cancel_(cancel), options_(options) {}

    SearchResults run(const std::string& book_path) {
        open(book_path);
        exec("BEGIN");  // one read transaction: the names and entries of one state
        read_assets();
        read_categories();
        read_entries();
        sort_newest_first();
        exec("COMMIT");
        return std::move(results_);
    }

  private:
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }

    // What a failed SQLite call means for the caller.
    [[noreturn]] void fail(int rc) const {
        if (cancelled()) throw SearchCancelled();
        if ((rc & 0xff) == SQLITE_NOMEM) throw std::bad_alloc();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw SearchFailed(kBookBusy);
        throw SearchFailed(kCannotRead);
    }

    void open(const std::string& book_path) {
        if (cancelled()) throw SearchCancelled();
        const int rc = sqlite3_open_v2(book_path.c_str(), &conn_.db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) fail(rc);
        sqlite3_busy_handler(conn_.db, &SearchRun::on_busy, this);
        sqlite3_progress_handler(conn_.db, 4000, &SearchRun::on_progress, this);
        // A search reads each page once: a small cache does as well as the
        // default 2 MB and keeps the search's memory small. (Like every
        // statement, it reads the schema, so it waits for a writer too.)
        exec("PRAGMA cache_size = -256");
    }

    static int on_progress(void* self) {
        auto* run = static_cast<SearchRun*>(self);
        if (run->options_.on_progress) run->options_.on_progress();
        return run->cancelled() ? 1 : 0;
    }

    // Waits in short sleeps while another program writes, so a cancel is
    // seen at once; gives up after the busy timeout.
    static int on_busy(void* self, int count) {
        auto* run = static_cast<SearchRun*>(self);
        if (count == 0) run->busy_since_ = std::chrono::steady_clock::now();
        if (run->cancelled()) return 0;
        if (std::chrono::steady_clock::now() - run->busy_since_ >= run->options_.busy_timeout)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 1 : 5));
        return 1;
    }

    void exec(const char* sql) {
        const int rc = sqlite3_exec(conn_.db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }

    void prepare(Statement& s, const std::string& sql) {
        const int rc = sqlite3_prepare_v2(conn_.db, sql.c_str(), -1, &s.st, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }

    // Steps to the next row; false after the last.
    bool step(Statement& s) {
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) fail(rc);
        return false;
    }

    uint32_t add_name(std::vector<SearchResults::Named>& names, IdIndex& index, int64_t id,
                      std::string name) {
        const auto i = static_cast<uint32_t>(names.size());
        names.push_back({id, std::move(name)});
        index.add(id, i);
        return i;
    }

    // The index of a name the entry refers to; a row that is gone is named
    // "???" once, as the entry list names it.
    uint32_t name_index(std::vector<SearchResults::Named>& names, IdIndex& index, int64_t id) {
        const uint32_t i = index.find(id);
        return i != kNoNameIndex ? i : add_name(names, index, id, "???");
    }

    void read_assets() {
        Statement s;
        prepare(s, "SELECT Id, Namae FROM Sisan ORDER BY Id");
        while (step(s)) {
            add_name(results_.assets_, asset_index_, sqlite3_column_int64(s.st, 0),
                     column_text(s.st, 1));
        }
    }

    // The search words, each folded once and given once.
    void fold_words() {
        for (const std::string& w : criteria_.words) {
            std::string folded = fold_for_search(w);
            if (folded.empty()) continue;
            if (std::find(words_.words.begin(), words_.words.end(), folded) != words_.words.end())
                continue;
            if (words_.words.size() == kMaxSearchWords) break;  // refused by the form's check
            words_.words.push_back(std::move(folded));
        }
        words_.all =
            words_.words.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << words_.words.size()) - 1;
    }

    // Which of the words `name` holds, as bits.
    uint64_t words_in(SearchFolder& folder, const std::string& name) const {
        uint64_t mask = 0;
        if (words_.words.empty()) return mask;
        const std::string_view folded = folder.fold(name);
        for (size_t w = 0; w < words_.words.size(); ++w) {
            if (folded.find(words_.words[w]) != std::string_view::npos) mask |= uint64_t{1} << w;
        }
        return mask;
    }

    // Every Himoku row's label, as the entry list names it, and for the words
    // which of them its names hold: a subcategory's own and its category's.
    void read_categories() {
        fold_words();
        SearchFolder folder;
        CategoryLabels labels;
        Statement s;
        prepare(s, "SELECT Id, Namae, Ucount FROM Himoku ORDER BY HVorder, KVorder");
        while (step(s)) {
            const int64_t id = sqlite3_column_int64(s.st, 0);
            const std::string name = column_text(s.st, 1);
            const bool category = is_category(sqlite3_column_int64(s.st, 2));
            std::string label = labels.next(category, name);
            uint64_t mask = words_in(folder, name);
            if (!category) mask |= words_in(folder, labels.category());
            add_name(results_.labels_, label_index_, id, std::move(label));
            words_.himoku.add(id, static_cast<uint32_t>(words_.masks.size()));
            words_.masks.push_back(mask);
        }
    }

    // The statement from fixed fragments, one for each criterion given; the
    // values in the order of their placeholders.
    std::string entries_sql(std::vector<int64_t>& values) const {
        std::vector<const char*> terms;
        const SearchCriteria& c = criteria_;
        if (c.sisan_id) {
            terms.push_back("SisanNo = ?");
            values.push_back(*c.sisan_id);
        }
        // As row values, so the index on (SisanNo, Nen, Tuki, Hi) serves them;
        // with +Nen no index on Nen is used and the entries are scanned.
        const bool scan = dates_scanned_;
        if (c.date_from) {
            terms.push_back(scan ? "(+Nen, Tuki, Hi) >= (?, ?, ?)"
                                 : "(Nen, Tuki, Hi) >= (?, ?, ?)");
            values.insert(values.end(), {c.date_from->year, c.date_from->month, c.date_from->day});
        }
        if (c.date_to) {
            terms.push_back(scan ? "(+Nen, Tuki, Hi) <= (?, ?, ?)"
                                 : "(Nen, Tuki, Hi) <= (?, ?, ?)");
            values.insert(values.end(), {c.date_to->year, c.date_to->month, c.date_to->day});
        }
        if (c.kingaku_min) {
            terms.push_back("Kingaku >= ?");
            values.push_back(*c.kingaku_min);
        }
        if (c.kingaku_max) {
            terms.push_back("Kingaku <= ?");
            values.push_back(*c.kingaku_max);
        }
        std::string kinds;
        if (!c.kinds.is_all()) {
            for (int64_t k = kind_sisyutu; k <= kind_idou_syuunyuu; ++k) {
                if (!c.kinds.has(k)) continue;
                kinds += kinds.empty() ? "SyubetuNo IN (?" : ", ?";
                values.push_back(k);
            }
            kinds += ")";
            terms.push_back(kinds.c_str());
        }
        // Last, so that the cheaper terms have already dropped what they can.
        if (!words_.words.empty()) terms.push_back("tallendo_search_words(Bikou, HimokuNo)");

        std::string sql =
            "SELECT Id, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouSisanNo, Kingaku, Bikou"
            " FROM Items";
        for (size_t i = 0; i < terms.size(); ++i) {
            sql += i == 0 ? " WHERE " : " AND ";
            sql += terms[i];
        }
        return sql;
    }

    int64_t first_integer(const char* sql) {
        Statement s;
        prepare(s, sql);
        return step(s) ? sqlite3_column_int64(s.st, 0) : 0;
    }

    // A date range over every asset: read through an index that begins with
    // Nen (new books have one) only when the range holds few of the book's
    // years. Each entry found through an index is then read from the table
    // at its own place, about ten times the cost of an entry scanned, and
    // SQLite, with no statistics kept in the book, would take the index for
    // any range: ten years of thirty took three times the scan.
    void choose_date_path() {
        const SearchCriteria& c = criteria_;
        if ((!c.date_from && !c.date_to) || c.sisan_id) return;
        if (first_integer("SELECT count(*) FROM pragma_index_list('Items') AS l,"
                          " pragma_index_info(l.name) AS i WHERE i.seqno = 0 AND i.name = 'Nen'") ==
            0)
            return;  // nothing but the scan anyway
        // Two seeks in that index; a household books about as much each year.
        const int64_t first = first_integer("SELECT min(Nen) FROM Items");
        const int64_t last = first_integer("SELECT max(Nen) FROM Items");
        const int64_t from = c.date_from ? std::max<int64_t>(c.date_from->year, first) : first;
        const int64_t to = c.date_to ? std::min<int64_t>(c.date_to->year, last) : last;
        const int64_t years = std::max<int64_t>(to - from + 1, 0);
        dates_scanned_ = years * 10 > last - first + 1;
    }

    void read_entries() {
        choose_date_path();
        if (!words_.words.empty()) {
            const int rc = sqlite3_create_function_v2(conn_.db, "tallendo_search_words", 2,
                                                      SQLITE_UTF8 | SQLITE_DIRECTONLY, &words_,
                                                      &words_function, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) fail(rc);
        }
        std::vector<int64_t> values;
        Statement s;
        prepare(s, entries_sql(values));
        for (size_t i = 0; i < values.size(); ++i) {
            sqlite3_bind_int64(s.st, static_cast<int>(i) + 1, values[i]);
        }
        uint64_t sisyutu = 0, syuunyuu = 0;  // wrapping sums
        while (step(s)) {
            if (cancelled()) throw SearchCancelled();
            sqlite3_stmt* st = s.st;
            SearchHit h;
            h.id = sqlite3_column_int64(st, 0);
            h.nen = clamped<int32_t>(sqlite3_column_int64(st, 1));
            h.tuki = clamped<uint8_t>(sqlite3_column_int64(st, 2));
            h.hi = clamped<uint8_t>(sqlite3_column_int64(st, 3));
            h.sisan = name_index(results_.assets_, asset_index_, sqlite3_column_int64(st, 4));
            const int64_t kind = sqlite3_column_int64(st, 5);
            h.kind = kind >= 0 && kind <= 255 ? static_cast<uint8_t>(kind) : 0;
            const bool transfer = is_transfer_kind(kind);
            const int other_column = transfer ? 7 : 6;
            if (sqlite3_column_type(st, other_column) != SQLITE_NULL) {
                const int64_t other = sqlite3_column_int64(st, other_column);
                h.other = transfer ? name_index(results_.assets_, asset_index_, other)
                                   : name_index(results_.labels_, label_index_, other);
            } else {
                h.other = kNoNameIndex;
            }
            h.kingaku = sqlite3_column_int64(st, 8);
            if (kind == kind_sisyutu) sisyutu += static_cast<uint64_t>(h.kingaku);
            if (kind == kind_syuunyuu) syuunyuu += static_cast<uint64_t>(h.kingaku);
            add_note(h, st);
            results_.hits_.push_back(h);
        }
        results_.sisyutu_total_ = static_cast<int64_t>(sisyutu);
        results_.syuunyuu_total_ = static_cast<int64_t>(syuunyuu);
    }

    void add_note(SearchHit& h, sqlite3_stmt* st) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 9));
        if (text == nullptr) return;
        std::string_view note(text, sqlite3_column_bytes(st, 9));
        if (note.empty()) return;
        if (!is_valid_utf8(note)) {
            repaired_.clear();
            append_repaired_utf8(repaired_, note);
            note = repaired_;
        }
        const bool cut = note.size() > kMaxListedNote;
        if (cut) {
            size_t end = kMaxListedNote;
            while (end > 0 && (static_cast<unsigned char>(note[end]) & 0xC0) == 0x80) --end;
            note = note.substr(0, end);
        }
        const size_t size = note.size() + (cut ? std::strlen(kEllipsis) : 0);
        // A note never straddles two blocks: one that does not fit begins the next.
        auto& blocks = results_.note_blocks_;
        constexpr size_t kBlock = size_t{1} << SearchResults::kNoteBlockBits;
        if (blocks.empty() || blocks.back().size() + size > kBlock) {
            // Beyond 4 GiB of notes (never in a household's book) notes are not shown.
            if (blocks.size() == (size_t{1} << (32 - SearchResults::kNoteBlockBits))) return;
            blocks.emplace_back();
            blocks.back().reserve(kBlock);
        }
        std::string& block = blocks.back();
        h.note_at = static_cast<uint32_t>(((blocks.size() - 1) << SearchResults::kNoteBlockBits) +
                                          block.size());
        h.note_size = static_cast<uint32_t>(size);
        block.append(note);
        if (cut) block.append(kEllipsis);
    }

    // Rows read through the index of an asset's dates come oldest first, a
    // scan in Id order mostly so: turned or sorted, never by SQLite's sorter,
    // which would copy every row once more.
    void sort_newest_first() {
        auto newer = [](const SearchHit& a, const SearchHit& b) {
            return std::tie(a.nen, a.tuki, a.hi, a.id) > std::tie(b.nen, b.tuki, b.hi, b.id);
        };
        auto& hits = results_.hits_;
        if (std::is_sorted(hits.begin(), hits.end(), newer)) return;
        if (std::is_sorted(hits.rbegin(), hits.rend(), newer)) {
            std::reverse(hits.begin(), hits.end());
            return;
        }
        std::sort(hits.begin(), hits.end(), newer);
        if (cancelled()) throw SearchCancelled();
    }

    const SearchCriteria& criteria_;
    const std::atomic<bool>& cancel_;
    const SearchOptions& options_;
    std::chrono::steady_clock::time_point busy_since_;
    bool dates_scanned_ = false;
    WordMatcher words_;
    IdIndex asset_index_;
    IdIndex label_index_;
    SearchResults results_;
    std::string repaired_;  // a note that is not UTF-8, repaired
    Connection conn_;       // last: closed first, while the matcher it calls still lives
};

SearchResults search_book(const std::string& book_path, const SearchCriteria& criteria,
                          const std::atomic<bool>& cancel, const SearchOptions& options) {
    try {
        return SearchRun(criteria, cancel, options).run(book_path);
    } catch (const std::bad_alloc&) {
        throw SearchFailed("検索結果が多すぎてメモリが足りません。条件を絞って検索してください。");
    }
}
