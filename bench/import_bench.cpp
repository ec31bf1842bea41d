// import_bench BOOKDIR [--runs N] [--rows R] [--preview-only]
//
// The CSV importer on a book written by make_book (BOOKDIR/Tallendo.db; the
// benchmark writes to it and puts it back after each run), each figure
// beside its lower bound measured in the same run, alternating the two:
//
//  - reading and previewing a Shift_JIS bank statement of R rows (default
//    10,000) for the asset with the most entries: the file read once, its
//    encoding, separator, header and roles guessed, every row converted, the
//    duplicates counted against the book in one statement, the bookings
//    given; beside the file read and split into fields by a minimal loop;
//  - the import action of those rows into that asset (entries, last-used
//    values, one balance; one transaction); beside the same INSERTs in one
//    transaction through plain sqlite3 plus one balance recomputation.
//
// No display: the importer is below its window.
#include <iconv.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_timing.h"
#include "book/import/import_session.h"
#include "book/import/import_write.h"
#include "store/TallendoSQL.h"
#include "store/store_sql.h"
#include "store/store_ui.h"

namespace fs = std::filesystem;
using namespace csv_import;

namespace {

struct NoQuestions : StoreUi {
    bool ask_yes_no(const std::string&, const std::string&) override { return false; }
};

struct Plain {
    sqlite3* db = nullptr;
    explicit Plain(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    ~Plain() { sqlite3_close(db); }
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::cerr << "import_bench: " << (err ? err : "?") << "\n";
            sqlite3_free(err);
            std::exit(1);
        }
    }
    int64_t integer(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        int64_t v = 0;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
};

// A bank statement shaped like the fixtures: a title line, then
// 日付,摘要,お引出し,お預入れ,残高, in Shift_JIS with CRLF. Its dates run
// over a year from 2025-07-01, half of it within the book's last year.
std::string statement_utf8(size_t rows) {
    const char* shops[] = {"ｶ)ﾀﾚﾝﾄﾞｽｰﾊﾟｰ", "コンビニ　駅前店", "ＡＴＭ　引出し", "電気料金",
                           "ガス料金",     "水道料金",         "ドラッグストア", "書店",
                           "カード代金",   "携帯電話",         "ﾈｯﾄﾂｳﾊﾝ",        "ベーカリー"};
    std::mt19937_64 rng(7);
    std::string out =
        "\"普通預金　入出金明細　タレンド銀行\"\r\n日付,摘要,お引出し,お預入れ,残高\r\n";
    int64_t balance = 10'000'000;
    int y = 2025, m = 7, d = 1;
    for (size_t i = 0; i < rows; ++i) {
        // About 27 rows a day: a year for 10,000 rows.
        if (i > 0 && i % 27 == 0) {
            static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            if (++d > days[m - 1]) d = 1, m = m == 12 ? 1 : m + 1, y += m == 1 ? 1 : 0;
        }
        char date[40];
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", y, m, d);
        const bool deposit = rng() % 20 == 0;
        const int64_t amount = static_cast<int64_t>(rng() % 50000 + 100);
        balance += deposit ? amount : -amount;
        std::string note = deposit ? "給与　タレンド商事" : shops[rng() % std::size(shops)];
        if (!deposit && rng() % 3 == 0) note += " " + std::to_string(rng() % 1000);
        auto grouped = [](int64_t v) {
            std::string s = std::to_string(v);
            for (int k = static_cast<int>(s.size()) - 3; k > 0; k -= 3) s.insert(k, ",");
            return "\"" + s + "\"";
        };
        out += std::string(date) + "," + note + "," + (deposit ? "" : grouped(amount)) + "," +
               (deposit ? grouped(amount) : "") + "," + grouped(balance) + "\r\n";
    }
    return out;
}

std::string to_cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* src = const_cast<char*>(utf8.data());
    size_t left = utf8.size();
    char* dst = out.data();
    size_t room = out.size();
    if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) {
        std::perror("import_bench: iconv");
        std::exit(1);
    }
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

// The lower bound of the preview: the file read once and split into fields
// (quotes honoured), one string per field.
size_t minimal_parse(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            fields.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(fields));
            fields.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    return records.size();
}

// Puts back what one import wrote: the entries above `max_id`, the
// last-used values and the asset's balance as they were.
struct Restore {
    Plain& plain;
    int64_t max_id;
    int64_t sisan;
    int64_t zankin;
    std::string last_items;  // INSERT of the saved rows

    Restore(Plain& p, int64_t asset) : plain(p), sisan(asset) {
        max_id = plain.integer("SELECT MAX(Id) FROM Items");
        zankin = plain.integer("SELECT Zankin FROM Sisan WHERE Id = " + std::to_string(sisan));
        plain.exec(
            "DROP TABLE IF EXISTS temp.saved_last; CREATE TEMP TABLE saved_last AS "
            "SELECT * FROM LastItems");
    }
    void operator()() {
        plain.exec("BEGIN; DELETE FROM Items WHERE Id > " + std::to_string(max_id) +
                   "; DELETE FROM LastItems; INSERT INTO LastItems SELECT * FROM temp.saved_last;"
                   " UPDATE Sisan SET Zankin = " +
                   std::to_string(zankin) + " WHERE Id = " + std::to_string(sisan) + "; COMMIT");
    }
};

// The lower bound of the import: the same rows through one prepared INSERT
// in one transaction, and the asset's balance computed and stored once.
void plain_import(Plain& p, const std::vector<PreviewRow>& rows, int64_t sisan) {
    p.exec("BEGIN IMMEDIATE");
    int64_t id = p.integer("SELECT MAX(Id) FROM Items") + 1;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.db, store_sql::kInsertItem.c_str(), -1, &st, nullptr);
    for (const PreviewRow& r : rows) {
        const std::string hizuke =
            std::to_string(r.nen) + "/" + std::to_string(r.tuki) + "/" + std::to_string(r.hi);
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, id++);
        sqlite3_bind_text(st, 2, hizuke.data(), static_cast<int>(hizuke.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, r.nen);
        sqlite3_bind_int64(st, 4, r.tuki);
        sqlite3_bind_int64(st, 5, r.hi);
        sqlite3_bind_int64(st, 6, sisan);
        sqlite3_bind_int64(st, 7, r.kind);
        sqlite3_bind_int64(st, 8, r.booking.id);
        sqlite3_bind_null(st, 9);
        sqlite3_bind_int64(st, 10, -1);
        sqlite3_bind_int64(st, 11, r.kingaku);
        sqlite3_bind_text(st, 12, r.bikou.data(), static_cast<int>(r.bikou.size()), SQLITE_STATIC);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    const std::string id_text = std::to_string(sisan);
    p.exec(
        "UPDATE Sisan SET Zankin = SyokiKingaku + (SELECT coalesce(sum(CASE WHEN SyubetuNo IN "
        "(2, 4) THEN Kingaku END), 0) - coalesce(sum(CASE WHEN SyubetuNo IN (1, 3) THEN "
        "Kingaku END), 0) FROM Items WHERE SisanNo = " +
        id_text + ") WHERE Id = " + id_text);
    p.exec("COMMIT");
}

void print_row(const char* name, const std::vector<double>& measured, const char* bound_name,
               const std::vector<double>& bound, double goal) {
    const double m = median(measured);
    const double b = median(bound);
    std::printf("| %s | %.1f | %.1f | %.1f | %s | %.1f | %.2f | <= %.1fx (%s) |\n", name, m,
                *std::min_element(measured.begin(), measured.end()),
                *std::max_element(measured.begin(), measured.end()), bound_name, b, m / b, goal,
                m / b <= goal ? "met" : "missed");
}

struct Options {
    int runs = 7;
    size_t row_count = 10000;
    bool preview_only = false;
};

Options read_options(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview-only") == 0) o.preview_only = true;
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            o.runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            o.row_count = static_cast<size_t>(std::atol(argv[++i]));
        }
    }
    return o;
}

// The statement file, written once before the book is opened.
fs::path write_statement(const fs::path& dir, size_t row_count) {
    const fs::path statement = dir / "import-bench-statement.csv";
    std::ofstream out(statement, std::ios::binary);
    out << to_cp932(statement_utf8(row_count));
    return statement;
}

// What every figure works on: the statement, the book and its biggest asset.
struct Setup {
    Setup(const fs::path& dir, const Options& o, fs::path statement_file)
        : options(o),
          book((dir / "Tallendo.db").string()),
          choices(dir / "import-bench-choices"),
          statement(std::move(statement_file)),
          plain(book),
          sisan(plain.integer(
              "SELECT SisanNo FROM Items GROUP BY SisanNo ORDER BY count(*) DESC LIMIT 1")),
          entries(
              plain.integer("SELECT count(*) FROM Items WHERE SisanNo = " + std::to_string(sisan))),
          store(ui, book) {}
    Options options;
    std::string book;
    // The remembered choices go into a folder of their own: every preview
    // is the first one, with guesses only.
    fs::path choices;
    fs::path statement;
    Plain plain;
    int64_t sisan;
    int64_t entries;
    NoQuestions ui;
    TallendoSQL store;
};

// A figure's measured times beside its bound's; the first run warms up.
struct Figures {
    std::vector<double> measured, bound;
    void add(int run, double m, double b) {
        if (run == 0) return;
        measured.push_back(m);
        bound.push_back(b);
    }
};

// The statement read and previewed beside the minimal parse; the rows of
// the first preview in `rows`. False when a preview lost rows.
bool time_previews(Setup& s, Figures& f, std::vector<PreviewRow>& rows) {
    for (int i = 0; i <= s.options.runs; ++i) {
        fs::remove(s.choices / kImportChoicesFileName);
        auto t0 = Clock::now();
        ImportSession session(s.store, read_statement_file(s.statement), s.sisan, s.choices);
        const double preview = ms_since(t0);
        t0 = Clock::now();
        const size_t records = minimal_parse(s.statement);
        const double parse = ms_since(t0);
        if (records != s.options.row_count + 2 || session.rows().size() != s.options.row_count) {
            std::cerr << "import_bench: " << session.rows().size() << " rows previewed\n";
            return false;
        }
        if (i == 0) rows = session.rows();
        f.add(i, preview, parse);
    }
    return true;
}

// Ticks the duplicates too, so that every row is written; their count.
size_t tick_every_row(std::vector<PreviewRow>& rows) {
    size_t duplicates = 0;
    for (PreviewRow& r : rows) {
        duplicates += r.state == RowState::duplicate ? 1 : 0;
        if (r.state == RowState::duplicate) r.ticked = true;
    }
    return duplicates;
}

// Where the preview's time goes, stage by stage (one run after the others).
void print_preview_stages(Setup& s) {
    std::vector<std::pair<const char*, double>> stages;
    auto t0 = Clock::now();
    auto stage = [&](const char* name) {
        stages.emplace_back(name, ms_since(t0));
        t0 = Clock::now();
    };
    const StatementFile file = read_statement_file(s.statement);
    stage("read");
    const ImportFormat f = guess_format(file.bytes);
    stage("guess");
    const StatementTable table = read_table(file.bytes, f);
    stage("split");
    ConvertedRows converted = convert_rows(table, f);
    stage("convert");
    mark_duplicates(s.store, s.sisan, converted.rows);
    stage("duplicates");
    assign_bookings(converted.rows, NoteBookings{}, DefaultBookings{});
    stage("bookings");
    std::printf("preview stages (ms):");
    for (const auto& [name, ms] : stages) std::printf(" %s %.1f", name, ms);
    std::printf("\n");
}

// The import action beside the plain INSERTs, the book put back after
// each. False when the action did not write every row.
bool time_imports(Setup& s, const std::vector<PreviewRow>& rows, Figures& f) {
    Restore restore(s.plain, s.sisan);
    for (int i = 0; i <= s.options.runs && !s.options.preview_only; ++i) {
        std::vector<PreviewRow> copy = rows;
        auto t0 = Clock::now();
        const ImportResult r = write_import(s.store, s.sisan, copy);
        const double imported = ms_since(t0);
        restore();
        if (r.written != s.options.row_count) {
            std::cerr << "import_bench: " << r.written << " rows written\n";
            return false;
        }
        t0 = Clock::now();
        plain_import(s.plain, rows, s.sisan);
        const double inserted = ms_since(t0);
        restore();
        f.add(i, imported, inserted);
    }
    return true;
}

void print_table(const Setup& s, size_t duplicates, const Figures& preview, const Figures& import) {
    std::printf(
        "asset %lld with %lld entries; statement of %zu rows (%zu in the book already), "
        "%lld bytes; runs per figure: %d (after one warm-up)\n\n",
        static_cast<long long>(s.sisan), static_cast<long long>(s.entries), s.options.row_count,
        duplicates, static_cast<long long>(fs::file_size(s.statement)), s.options.runs);
    std::printf(
        "| figure | median ms | min ms | max ms | lower bound | bound median ms | ratio | "
        "goal |\n|---|---:|---:|---:|---|---:|---:|---|\n");
    print_row("read and preview the statement", preview.measured,
              "the file read and split into fields by a minimal loop", preview.bound, 2.0);
    if (!s.options.preview_only) {
        print_row("import its rows (one action)", import.measured,
                  "the same INSERTs in one transaction + one balance, plain sqlite3", import.bound,
                  1.5);
    }
}

int run(Setup& s) {
    Figures preview, import;
    std::vector<PreviewRow> rows;
    if (!time_previews(s, preview, rows)) return 1;
    const size_t duplicates = tick_every_row(rows);
    print_preview_stages(s);
    if (!time_imports(s, rows, import)) return 1;
    print_table(s, duplicates, preview, import);
    fs::remove(s.statement);
    fs::remove_all(s.choices);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: import_bench BOOKDIR [--runs N] [--rows R]\n";
        return 2;
    }
    const Options o = read_options(argc, argv);
    const fs::path dir = argv[1];
    fs::create_directories(dir / "import-bench-choices");
    Setup s(dir, o, write_statement(dir, o.row_count));
    return run(s);
}
