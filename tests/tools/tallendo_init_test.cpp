// tallendo-init run as the user runs it: a new book where there was none,
// in folders it makes when missing and on file systems without hard links,
// never a changed one where there was, and a demo book whose stored balances
// and transfer pairs hold together.
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "book_invariants.h"
#include "fake_store_ui.h"
#include "store/TallendoSQL.h"
#include "store/store_caches.h"
#include "temp_book.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

struct InitRun {
    int status;  // exit status, or -1 when the child did not exit normally
    std::string output;
};

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

using Env = std::vector<std::pair<std::string, std::string>>;

InitRun run_init(const std::vector<std::string>& args, const Env& env = {}) {
    std::string cmd;
    for (const auto& [name, value] : env) cmd += name + "=" + quoted(value) + " ";
    cmd += quoted(TALLENDO_INIT_PATH);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return {-1, "popen failed"};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

std::vector<std::string> schema_of(const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    return book_invariants::rows_as_text(
        db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
}

int64_t first_int(SQLite::Database& db, const std::string& sql) {
    return db.execAndGet(sql).getInt64();
}

// A new empty book, whole, that the store opens as it would any book.
void expect_a_whole_new_book(const std::string& book) {
    // The same tables and indexes as the schema code makes for every test book.
    TempBook reference;
    ASSERT_EQ(schema_of(book), schema_of(reference.db_path()));
    {
        SQLite::Database db(book, SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        EXPECT_EQ(first_int(db, "SELECT count(*) FROM Himoku WHERE Id <= 4"), 4);
        EXPECT_EQ(first_int(db, "SELECT count(*) FROM Items") +
                      first_int(db, "SELECT count(*) FROM Sisan"),
                  0);
    }
    FakeStoreUi ui;
    TallendoSQL store(ui, book);
    EXPECT_EQ(store.record_max, (std::array<int64_t, 4>{4, 0, 0, 0}));
    ASSERT_EQ(StoreCaches(store).HimokuSisyutuKoumoku.size(), 1u);
    EXPECT_EQ(StoreCaches(store).HimokuSisyutuKoumoku[0].Namae, "雑支出/その他");
}

// DIR holds only a new book and its workbook: the checks every way of placing
// the book has to pass.
void expect_only_a_new_book(const fs::path& dir) {
    EXPECT_EQ(folder_listing(dir), (Texts{"Tallendo.db", "Tallendo.xlsx"}));
    expect_a_whole_new_book((dir / "Tallendo.db").string());
}

// The preloaded shim turns the folder into one without hard links; its log
// shows which of the refused calls the tool really went through.
struct ShimRun {
    const char* fail;               // calls the shim refuses; nullptr runs the tool without it
    const char* kill_at = nullptr;  // the call at which the tool is killed, if any
    TempBook scratch{/*create=*/false};

    fs::path log() const { return scratch.dir() / "shim.log"; }
    std::string calls() const { return file_bytes(log()); }
    Env env(const std::string& late_book = "") const {
        if (fail == nullptr) return {};
        Env e{{"LD_PRELOAD", NO_HARDLINKS_SHIM_PATH},
              {"TALLENDO_SHIM_FAIL", fail},
              {"TALLENDO_SHIM_LOG", log().string()},
              // A sanitizer build would otherwise object to a library ahead of its runtime.
              {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        if (!late_book.empty()) e.emplace_back("TALLENDO_SHIM_LATE_BOOK", late_book);
        if (kill_at != nullptr) e.emplace_back("TALLENDO_SHIM_KILL", kill_at);
        return e;
    }
};

struct NewBookCase {
    const char* name;
    const char* subfolder;   // below a fresh empty folder, created by the tool; "" for none
    const char* shim_fail;   // nullptr: a file system with hard links
    const char* shim_calls;  // the refused calls the shim must have seen, in order
};

void PrintTo(const NewBookCase& c, std::ostream* os) {
    *os << c.name;
}

class InitToolNewBook : public testing::TestWithParam<NewBookCase> {};

TEST_P(InitToolNewBook, CreatesABookThatTheStoreOpens) {
    const NewBookCase& c = GetParam();
    TempBook root(/*create=*/false);
    const fs::path dir = root.dir() / c.subfolder;
    const ShimRun shim{c.shim_fail};

    const InitRun r = run_init({dir.string()}, shim.env());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(shim.calls(), c.shim_calls);
    expect_only_a_new_book(dir);
}

INSTANTIATE_TEST_SUITE_P(
    InitPlaces, InitToolNewBook,
    testing::Values(
        NewBookCase{"ExistingFolder", "", nullptr, ""},
        NewBookCase{"NewNestedFolders", "a/b/c", nullptr, ""},
        // A FAT stick: the rename that refuses an existing target places it.
        // The workbook then tries its own link and is created exclusively.
        NewBookCase{"NoHardLinks", "", "link", "link\nlink\n"},
        // Nor that rename: a plain rename once the name is seen free.
        NewBookCase{"NoHardLinksNorNoReplaceRename", "", "link,rename", "link\nrenameat2\nlink\n"},
        NewBookCase{"NoHardLinksInNewFolders", "a/b", "link,rename", "link\nrenameat2\nlink\n"}),
    [](const testing::TestParamInfo<NewBookCase>& p) { return std::string(p.param.name); });

struct KillCase {
    const char* name;
    const char* kill_at;     // the call at which the tool is killed
    const char* shim_calls;  // the refused calls and the kill, in order
    bool book_placed;        // whether the book has its name when the tool dies
};

void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class InitToolKilled : public testing::TestWithParam<KillCase> {};

// Without hard links nor a rename that refuses an existing target, a kill
// (or a power cut) at any moment leaves either no Tallendo.db or a whole one,
// never a part of a book that the program would then find.
TEST_P(InitToolKilled, LeavesNoBookOrAWholeOne) {
    const KillCase& c = GetParam();
    TempBook root(/*create=*/false);
    const ShimRun shim{"link,rename", c.kill_at};

    run_init({root.dir().string()}, shim.env());
    EXPECT_EQ(shim.calls(), c.shim_calls);
    const fs::path book = root.dir() / "Tallendo.db";
    ASSERT_EQ(fs::exists(book), c.book_placed);
    if (c.book_placed) expect_a_whole_new_book(book.string());
}

INSTANTIATE_TEST_SUITE_P(
    InitPlaces, InitToolKilled,
    testing::Values(
        // The moment before the book takes its name.
        KillCase{"BeforeTheBookTakesItsName", "rename", "link\nrenameat2\nkill rename\n", false},
        // The first write to a file once the book is built: the book must
        // already be whole if it has its name.
        KillCase{"AtTheFirstWriteAfterTheBookIsBuilt", "write", "link\nrenameat2\nkill write\n",
                 true}),
    [](const testing::TestParamInfo<KillCase>& p) { return std::string(p.param.name); });

// A run killed mid-way leaves its temporary book hidden in the folder; the
// next run there removes it and makes the book as if it had never been.
TEST(InitTool, TheNextRunRemovesWhatAKilledRunLeft) {
    TempBook root(/*create=*/false);
    const ShimRun shim{"link,rename", "rename"};
    run_init({root.dir().string()}, shim.env());
    const Texts left = folder_listing(root.dir());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(left[0].rfind(".Tallendo.db.new-", 0), 0u) << left[0];

    const InitRun next = run_init({root.dir().string()});
    EXPECT_EQ(next.status, 0) << next.output;
    expect_only_a_new_book(root.dir());
}

// The id of a process that has ended and been reaped.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Only the tool's own temporary files of runs that have ended go: a run still
// building its book keeps its file, and a name that merely looks alike, a
// folder or a link is never the tool's.
TEST(InitTool, RemovesOnlyItsOwnTemporaryFilesOfEndedRuns) {
    const std::string ended = std::to_string(ended_process());
    const std::string ended_too = std::to_string(ended_process());
    const std::string running = std::to_string(getpid());  // this test's own
    enum Kind { file, folder, link };
    const struct {
        std::string name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".Tallendo.db.new-" + ended, file, true},
        {".Tallendo.db.new-" + ended + "-journal", file, true},
        {".Tallendo.db.new-" + running, file, false},
        {".Tallendo.db.new-" + running + "-journal", file, false},
        {".Tallendo.db.new-" + ended + "-wal", file, false},
        {".Tallendo.db.new-" + ended + ".bak", file, false},
        {".Tallendo.db.new-0" + ended, file, false},
        {".Tallendo.db.new--" + ended, file, false},
        {".Tallendo.db.new-", file, false},
        {"Tallendo.db.new-" + ended, file, false},
        {".Tallendo.db.new-99999999999999999999", file, false},
        {".Tallendo.db.new-" + ended_too, folder, false},
        {".Tallendo.db.new-" + ended_too + "-journal", link, false},
    };
    TempBook root(/*create=*/false);
    TempBook elsewhere;
    const fs::path target = elsewhere.dir() / "memo.txt";
    std::ofstream(target) << "memo\n";
    Texts expected{"Tallendo.db", "Tallendo.xlsx"};
    for (const auto& c : cases) {
        const fs::path path = root.dir() / c.name;
        if (c.kind == file) std::ofstream(path) << "not a book\n";
        if (c.kind == folder) fs::create_directory(path);
        if (c.kind == link) fs::create_symlink(target, path);
        if (!c.removed) expected.push_back(c.name);
    }
    std::sort(expected.begin(), expected.end());

    const InitRun r = run_init({root.dir().string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(folder_listing(root.dir()), expected);
    EXPECT_EQ(file_bytes(target), "memo\n");
    expect_a_whole_new_book((root.dir() / "Tallendo.db").string());
}

// The last resort places a demo book, many pages long, as whole as a hard
// link does: a page lost or repeated shows as a damaged or different book.
TEST(InitTool, ADemoBookPlacedWithoutHardLinksIsWhole) {
    TempBook direct(/*create=*/false);
    TempBook copied(/*create=*/false);
    const ShimRun shim{"link,rename"};
    ASSERT_EQ(run_init({direct.dir().string(), "--demo"}).status, 0);
    const InitRun r = run_init({copied.dir().string(), "--demo"}, shim.env());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(shim.calls(), "link\nrenameat2\nlink\n");
    EXPECT_EQ(folder_listing(copied.dir()), (Texts{"Tallendo.db", "Tallendo.xlsx"}));
    ASSERT_GT(fs::file_size(copied.db_path()), 65536u);

    SQLite::Database db(copied.db_path(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // Both runs build the same book from today's date (barring a run across midnight).
    const std::string all_items = "SELECT * FROM Items ORDER BY Id";
    SQLite::Database reference(direct.db_path(), SQLite::OPEN_READONLY);
    EXPECT_EQ(book_invariants::rows_as_text(db, all_items),
              book_invariants::rows_as_text(reference, all_items));
}

// The workbook beside a new book opens in an independent reader with one
// empty sheet; a workbook the user put there before is kept byte for byte.
TEST(InitTool, CreatesAnEmptyWorkbookOrKeepsTheUsersOwn) {
    TempBook fresh(/*create=*/false);
    ASSERT_EQ(run_init({fresh.dir().string()}).status, 0);
    const std::string script =
        "import openpyxl\n"
        "wb = openpyxl.load_workbook('" +
        (fresh.dir() / "Tallendo.xlsx").string() +
        "')\n"
        "print([(ws.title, ws.max_row, ws['A1'].value) for ws in wb.worksheets])\n";
    std::ofstream(fresh.dir() / "check.py") << script;
    FILE* p =
        popen(("/usr/bin/python3 " + (fresh.dir() / "check.py").string() + " 2>&1").c_str(), "r");
    char buf[512] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(buf, n), "[('Sheet1', 1, None)]\n");

    TempBook own(/*create=*/false);
    std::ofstream(own.dir() / "Tallendo.xlsx", std::ios::binary) << "the user's own workbook";
    const InitRun r = run_init({own.dir().string()});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(file_bytes(own.dir() / "Tallendo.xlsx"), "the user's own workbook");
}

struct ExistingCase {
    const char* name;
    bool real_book;  // else some other file that happens to have the name
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExistingCase& c, std::ostream* os) {
    *os << c.name;
}

class InitToolExisting : public testing::TestWithParam<ExistingCase> {};

TEST_P(InitToolExisting, RefusesAndLeavesTheFileByteForByte) {
    TempBook folder(GetParam().real_book);
    if (GetParam().real_book) {
        folder.exec("INSERT INTO Sisan VALUES (1, '財布', 1000, 1000)");
    } else {
        std::ofstream(folder.db_path(), std::ios::binary) << "not a book\n";
    }
    const std::string before = file_bytes(folder.db_path());

    for (const auto& args : std::vector<std::vector<std::string>>{
             {folder.dir().string()}, {folder.dir().string(), "--demo"}}) {
        const InitRun r = run_init(args);
        EXPECT_NE(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("はすでにあります"), std::string::npos) << r.output;
    }
    EXPECT_EQ(file_bytes(folder.db_path()), before);
    EXPECT_EQ(folder_listing(folder.dir()), Texts{"Tallendo.db"});
}

INSTANTIATE_TEST_SUITE_P(InitFiles, InitToolExisting,
                         testing::Values(ExistingCase{"Book", true},
                                         ExistingCase{"OtherFile", false}),
                         [](const testing::TestParamInfo<ExistingCase>& p) {
                             return std::string(p.param.name);
                         });

struct PlacingFailsCase {
    const char* name;
    const char* subfolder;  // the tool's folder, below a fresh empty one
    const char* shim_fail;
    bool book_appears;  // another program puts a book there while this one builds its own
    const char* shim_calls;
    const char* message;
    Texts left;  // what the fresh folder above it holds afterwards
};

void PrintTo(const PlacingFailsCase& c, std::ostream* os) {
    *os << c.name;
}

class InitToolPlacingFails : public testing::TestWithParam<PlacingFailsCase> {};

// Without hard links the fallbacks alone stand between the new book and one
// already there, so the book arrives only after the tool has checked.
TEST_P(InitToolPlacingFails, KeepsWhatIsThereAndLeavesNothingOfItsOwn) {
    const PlacingFailsCase& c = GetParam();
    TempBook root(/*create=*/false);
    TempBook other;
    other.exec("INSERT INTO Sisan VALUES (1, '財布', 1000, 1000)");
    const std::string other_bytes = file_bytes(other.db_path());
    const ShimRun shim{c.shim_fail};

    const InitRun r = run_init({(root.dir() / c.subfolder).string()},
                               shim.env(c.book_appears ? other.db_path() : ""));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(shim.calls(), c.shim_calls);
    EXPECT_EQ(folder_listing(root.dir()), c.left);
    if (c.book_appears) {
        EXPECT_EQ(file_bytes(root.dir() / c.subfolder / "Tallendo.db"), other_bytes);
    }
}

const char* const kRefused = "/Tallendo.db はすでにあります。上書きしません。";

INSTANTIATE_TEST_SUITE_P(
    InitPlaces, InitToolPlacingFails,
    testing::Values(
        PlacingFailsCase{
            "BookAppearsNoHardLinks", "", "link", true, "link\n", kRefused, {"Tallendo.db"}},
        PlacingFailsCase{"BookAppearsNoHardLinksNorNoReplaceRename",
                         "",
                         "link,rename",
                         true,
                         "link\nrenameat2\n",
                         kRefused,
                         {"Tallendo.db"}},
        // A full stick while the book is built: the half-built book goes.
        PlacingFailsCase{"StickFullWhileBuilding",
                         "",
                         "link,rename,write",
                         false,
                         "pwrite64\n",
                         "/Tallendo.db を作成できません",
                         {}},
        PlacingFailsCase{"StickFullWhileBuildingInNewFolders",
                         "a/b",
                         "link,rename,write",
                         false,
                         "pwrite64\n",
                         "/Tallendo.db を作成できません",
                         {}}),
    [](const testing::TestParamInfo<PlacingFailsCase>& p) { return std::string(p.param.name); });

// A folder that cannot be made: a regular file in the way.
TEST(InitTool, AFolderUnderARegularFileFailsAndLeavesNothing) {
    TempBook parent(/*create=*/false);
    const fs::path file = parent.dir() / "memo.txt";
    std::ofstream(file, std::ios::binary) << "memo\n";
    const struct {
        fs::path dir;
        const char* message;
    } cases[] = {
        {file, "はフォルダではありません"},
        {file / "kakeibo", "を作成できません"},
        {file / "a" / "b", "を作成できません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        for (const auto& args :
             std::vector<std::vector<std::string>>{{c.dir.string()}, {c.dir.string(), "--demo"}}) {
            const InitRun r = run_init(args);
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        }
    }
    EXPECT_EQ(folder_listing(parent.dir()), Texts{"memo.txt"});
    EXPECT_EQ(file_bytes(file), "memo\n");
}

struct ReasonCase {
    const char* name;
    const char* target;  // the tool's folder below a fresh one
    void (*arrange)(const fs::path& root);
    bool as_ordinary_user;  // an administrator writes into read-only folders
    const char* shim_fail;  // nullptr: the folder's own file system
    const char* output;     // DIR stands for the tool's folder
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class InitToolReasons : public testing::TestWithParam<ReasonCase> {};

// The reasons are the tool's own Japanese, not the system's messages, which
// are English unless Japanese ones are installed.
TEST_P(InitToolReasons, AreGivenInJapanese) {
    const ReasonCase& c = GetParam();
    TempBook root(/*create=*/false);
    chmod(root.dir().c_str(), 0755);
    c.arrange(root.dir());
    const fs::path dir = *c.target == '\0' ? root.dir() : root.dir() / c.target;
    const ShimRun shim{c.shim_fail};
    const auto run = [&] { return run_init({dir.string()}, shim.env()).output; };
    const std::string output = c.as_ordinary_user ? run_as_ordinary_user(run) : run();
    chmod(root.dir().c_str(), 0755);

    std::string expected = c.output;
    expected.replace(expected.find("DIR"), 3, dir.string());
    EXPECT_EQ(output, expected);
}

INSTANTIATE_TEST_SUITE_P(
    InitFailures, InitToolReasons,
    testing::Values(
        ReasonCase{
            "ReadOnlyFolder", "", +[](const fs::path& root) { chmod(root.c_str(), 0555); }, true,
            nullptr,
            "tallendo-init: DIR/Tallendo.db を作成できません: アクセスする権限がありません\n"},
        ReasonCase{"ReadOnlyParent", "kakeibo",
                   +[](const fs::path& root) { chmod(root.c_str(), 0555); }, true, nullptr,
                   "tallendo-init: フォルダ DIR を作成できません: アクセスする権限がありません\n"},
        ReasonCase{"FileInPlaceOfAParent", "memo.txt/kakeibo",
                   +[](const fs::path& root) { std::ofstream(root / "memo.txt") << "memo\n"; },
                   false, nullptr,
                   "tallendo-init: フォルダ DIR を作成できません: フォルダが見つかりません\n"},
        ReasonCase{"FullStick", "", +[](const fs::path&) {}, false, "write",
                   "tallendo-init: DIR/Tallendo.db を作成できません: ディスクの空きが足りません\n"},
        ReasonCase{
            "ExistingBook", "",
            +[](const fs::path& root) { std::ofstream(root / "Tallendo.db") << "the user's book"; },
            false, nullptr, "tallendo-init: DIR/Tallendo.db はすでにあります。上書きしません。\n"}),
    [](const testing::TestParamInfo<ReasonCase>& p) { return std::string(p.param.name); });

TEST(InitTool, ArgumentsItDoesNotKnowMakeNoBook) {
    TempBook folder(/*create=*/false);
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"--demo"}, {folder.dir().string(), "--bogus"}, {folder.dir().string(), "x"}}) {
        const InitRun r = run_init(args);
        EXPECT_NE(r.status, 0) << testing::PrintToString(args);
        EXPECT_FALSE(r.output.empty());
    }
    EXPECT_EQ(folder_listing(folder.dir()), Texts{});
}

class InitToolDemo : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempBook(/*create=*/false);
        run_ = new InitRun(run_init({folder_->dir().string(), "--demo"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete folder_;
    }
    void SetUp() override { ASSERT_EQ(run_->status, 0) << run_->output; }

    static SQLite::Database db() { return folder_->open(); }

    static TempBook* folder_;
    static InitRun* run_;
};

TempBook* InitToolDemo::folder_ = nullptr;
InitRun* InitToolDemo::run_ = nullptr;

TEST_F(InitToolDemo, LeavesOnlyTheBookAndItsWorkbookInTheFolder) {
    EXPECT_EQ(folder_listing(folder_->dir()), (Texts{"Tallendo.db", "Tallendo.xlsx"}));
    TempBook reference;
    EXPECT_EQ(schema_of(folder_->db_path()), schema_of(reference.db_path()));
}

TEST_F(InitToolDemo, HasAssetsAndCategoriesWithSubcategoriesInAConsistentHierarchy) {
    EXPECT_GE(folder_->count("SELECT count(*) FROM Sisan"), 3);
    EXPECT_GE(folder_->count("SELECT count(*) FROM Himoku WHERE Ucount >= 2 AND SyubetuNo = 1"), 3);
    EXPECT_GE(folder_->count("SELECT count(*) FROM Himoku WHERE Ucount >= 2 AND SyubetuNo = 2"), 1);
    SQLite::Database d = db();
    EXPECT_EQ(book_invariants::himoku_hierarchy_violations(d), Texts{});
    // The fixed categories every book starts with are kept.
    EXPECT_EQ(
        book_invariants::rows_as_text(d, "SELECT Id, Namae FROM Himoku WHERE Id <= 4 ORDER BY Id"),
        (Texts{"1 | 雑支出", "2 | その他", "3 | 雑収入", "4 | その他"}));
}

TEST_F(InitToolDemo, CoversTheTwelveMonthsUpToToday) {
    SQLite::Database d = db();
    SQLite::Statement q(
        d,
        "SELECT count(DISTINCT Nen * 12 + Tuki), max(Nen * 12 + Tuki) - min(Nen * 12 + Tuki),"
        " max(Nen * 10000 + Tuki * 100 + Hi) FROM Items");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getInt64(), 12);
    EXPECT_EQ(q.getColumn(1).getInt64(), 11);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int64_t today = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    EXPECT_LE(q.getColumn(2).getInt64(), today);
}

TEST_F(InitToolDemo, StoredValuesHaveTheTypesTheProgramReads) {
    EXPECT_EQ(
        folder_->count(
            "SELECT count(*) FROM Items WHERE typeof(Id) <> 'integer' OR typeof(Hizuke) <> 'text'"
            " OR typeof(Nen) <> 'integer' OR typeof(Tuki) <> 'integer' OR typeof(Hi) <> 'integer'"
            " OR typeof(SisanNo) <> 'integer' OR typeof(SyubetuNo) <> 'integer'"
            " OR typeof(HimokuNo) NOT IN ('integer', 'null')"
            " OR typeof(IdouSisanNo) NOT IN ('integer', 'null') OR typeof(IdouId) <> 'integer'"
            " OR typeof(Kingaku) <> 'integer' OR typeof(Bikou) <> 'text'"
            " OR Hizuke <> Nen || '/' || Tuki || '/' || Hi"),
        0);
    EXPECT_EQ(
        folder_->count("SELECT count(*) FROM Sisan WHERE typeof(Namae) <> 'text'"
                       " OR typeof(SyokiKingaku) <> 'integer' OR typeof(Zankin) <> 'integer'"),
        0);
}

TEST_F(InitToolDemo, EveryBalanceEqualsOpeningAmountPlusIncomingMinusOutgoing) {
    ASSERT_GT(folder_->count("SELECT count(*) FROM Items WHERE SyubetuNo IN (1, 2)"), 0);
    SQLite::Database d = db();
    EXPECT_EQ(book_invariants::balance_violations(d), Texts{});
    // Recomputed by the store itself, nothing moves.
    const std::vector<std::string> before = book_invariants::rows_as_text(d, "SELECT * FROM Sisan");
    FakeStoreUi ui;
    TallendoSQL store(ui, folder_->db_path());
    for (const auto& s : StoreCaches(store).SisanTblValues)
        store.update_sisan_zankin_from_items(s.Id);
    EXPECT_EQ(book_invariants::balance_violations(d), Texts{});
    EXPECT_EQ(book_invariants::rows_as_text(d, "SELECT * FROM Sisan"), before);
}

TEST_F(InitToolDemo, EveryTransferHalfHasAPartnerPointingBack) {
    EXPECT_GE(folder_->count("SELECT count(*) FROM Items WHERE SyubetuNo = 3"), 12);
    EXPECT_EQ(folder_->count("SELECT count(*) FROM Items WHERE SyubetuNo = 3"),
              folder_->count("SELECT count(*) FROM Items WHERE SyubetuNo = 4"));
    SQLite::Database d = db();
    EXPECT_EQ(book_invariants::transfer_pair_violations(d), Texts{});
}

TEST_F(InitToolDemo, EveryExpenseAndIncomeNamesASubcategory) {
    EXPECT_GT(folder_->count("SELECT count(*) FROM Items WHERE SyubetuNo = 2"), 0);
    SQLite::Database d = db();
    EXPECT_EQ(book_invariants::entry_subcategory_violations(d), Texts{});
}

}  // namespace
