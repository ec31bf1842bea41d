// tallendo-init DIR [--demo]: creates the book the program opens,
// DIR/Tallendo.db, empty but for the fixed categories, or with a demo year.
// DIR and its parents are created when missing. It never overwrites a book,
// and a failed run leaves no file behind.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "demo_book.h"
#include "store/book_files.h"
#include "store/book_schema.h"
#include "text/system_reason.h"
#include "workbook/workbook.h"

namespace fs = std::filesystem;

namespace {

// A run builds its book under this name followed by its process id, hidden
// beside the target until the book is whole.
const std::string kTempBookPrefix = ".Tallendo.db.new-";

int usage() {
    std::cerr << "使い方: tallendo-init フォルダ [--demo]\n";
    return 2;
}

int refuse_existing(const fs::path& target) {
    std::cerr << "tallendo-init: " << target.string() << " はすでにあります。上書きしません。\n";
    return 1;
}

int cannot_create(const fs::path& target, const std::string& why) {
    std::cerr << "tallendo-init: " << target.string() << " を作成できません: " << why << "\n";
    return 1;
}

// What placing the finished book under its name came to: 0 when placed,
// otherwise the errno (EEXIST when a book is already there).
using PlaceResult = int;

// link() failing this way means the folder's file system has no hard links
// (a FAT-formatted USB stick), not that anything is wrong with the book.
bool no_hard_links(int err) {
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == EXDEV || err == ENOSYS;
}

// A rename that refuses an existing target is missing from this kernel or
// file system, or forbidden to the process.
bool no_noreplace_rename(int err) {
    return err == EINVAL || err == ENOSYS || err == EPERM || err == ENOTSUP || err == EOPNOTSUPP;
}

// The last resort, where the file system has neither. The book is already
// whole under its temporary name (SQLite synced it when the build committed),
// and a rename moves it onto its name in one step, so a kill or a power cut
// at any moment leaves no book there or a whole one; an exclusive create
// would put an empty or half-copied book under the name first. A rename
// replaces, so it is made only once the name is seen free: only a book put
// there in the instant between the look and the rename is not refused.
PlaceResult rename_onto_free_name(const fs::path& temp, const fs::path& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// Puts the finished temporary book under its name without replacing a file
// that has it: a hard link where the file system has them, else a rename that
// refuses an existing target, else a rename once the name is seen free.
PlaceResult place_book(const fs::path& temp, const fs::path& target) {
    if (::link(temp.c_str(), target.c_str()) == 0) return 0;
    if (!no_hard_links(errno)) return errno;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (!no_noreplace_rename(errno)) return errno;
    return rename_onto_free_name(temp, target);
}

// The tables and fixed categories, and a demo year if asked, in one
// transaction.
void fill_book(SQLite::Database& db, bool demo) {
    db.exec("BEGIN");
    tallendo_schema::create_tables(db);
    tallendo_schema::insert_fixed_categories(db);
    if (demo) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        demo_book::fill(db, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    db.exec("COMMIT");
}

// Builds the book in a new file `temp`; why it could not, if it could not.
// The file is made here rather than by SQLite: a folder that refuses it then
// gives the system's error number, which the user is told in words.
std::optional<std::string> build_book(const fs::path& temp, bool demo) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return system_reason(errno);
    ::close(fd);
    try {
        SQLite::Database db(temp.string(), SQLite::OPEN_READWRITE);
        try {
            fill_book(db, demo);
        } catch (const SQLite::Exception& e) {
            // SQLite keeps the system's number for I/O errors only; a full
            // disk it reports as its own code.
            const int err =
                e.getErrorCode() == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(db.getHandle());
            return err != 0 ? system_reason(err) : e.what();
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

// Builds the book under a temporary name beside the target and places it
// only when complete; the temporary file is always removed.
int create_book(const fs::path& dir, bool demo) {
    const fs::path target = dir / kBookFileName;
    std::error_code ec;
    if (fs::exists(target, ec)) return refuse_existing(target);
    const fs::path temp = dir / (kTempBookPrefix + std::to_string(::getpid()));
    if (const std::optional<std::string> why = build_book(temp, demo)) {
        fs::remove(temp, ec);
        fs::remove(fs::path(temp.string() + "-journal"), ec);
        return cannot_create(target, *why);
    }
    const PlaceResult placed = place_book(temp, target);
    fs::remove(temp, ec);
    if (placed == EEXIST) return refuse_existing(target);
    if (placed != 0) return cannot_create(target, system_reason(placed));
    std::cout << target.string() << " を作成しました。\n";
    return 0;
}

// The process whose temporary book (or its journal) `name` is, if it is one.
std::optional<pid_t> temp_book_owner(const std::string& name) {
    if (name.compare(0, kTempBookPrefix.size(), kTempBookPrefix) != 0) return std::nullopt;
    const char* const first = name.data() + kTempBookPrefix.size();
    const char* const last = name.data() + name.size();
    if (first == last || *first < '1' || *first > '9') return std::nullopt;
    long long pid = 0;
    const auto [end, error] = std::from_chars(first, last, pid);
    if (error != std::errc{} || pid > INT_MAX) return std::nullopt;
    if (end != last && std::string(end, last) != "-journal") return std::nullopt;
    return static_cast<pid_t>(pid);
}

// A run killed mid-way leaves its temporary book behind. Such files are
// removed once their process has ended; a run still building its book in
// the same folder keeps its own, and nothing else is touched.
void remove_abandoned_temp_books(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::optional<pid_t> owner = temp_book_owner(entry.path().filename().string());
        if (!owner || entry.symlink_status(ec).type() != fs::file_type::regular) continue;
        if (::kill(*owner, 0) == -1 && errno == ESRCH) fs::remove(entry.path(), ec);
    }
}

// The folders of `dir` that do not exist yet, deepest first.
std::vector<fs::path> missing_folders(const fs::path& dir) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = dir;
         !p.empty() && fs::symlink_status(p, ec).type() == fs::file_type::not_found;
         p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    return missing;
}

}  // namespace

// The workbook the reports write into, so that a new user can export at
// once; one that is there already is the user's and is kept as it is.
int create_workbook(const fs::path& dir) {
    const fs::path workbook = dir / kWorkbookFileName;
    std::error_code ec;
    if (fs::exists(workbook, ec)) {
        std::cout << workbook.string() << " はすでにあるので、そのまま使います。\n";
        return 0;
    }
    try {
        create_empty_workbook(workbook.string());
    } catch (const WorkbookError& e) {
        std::cerr << "tallendo-init: " << e.what() << "\n";
        return 1;
    }
    std::cout << workbook.string() << " を作成しました。\n";
    return 0;
}

int main(int argc, char** argv) {
    std::string dir;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
        } else if (dir.empty() && !arg.empty() && arg[0] != '-') {
            dir = arg;
        } else {
            return usage();
        }
    }
    if (dir.empty()) return usage();

    const std::vector<fs::path> made = missing_folders(dir);
    std::error_code ec;
    if (!made.empty() && !fs::create_directories(dir, ec) && ec) {
        std::cerr << "tallendo-init: フォルダ " << dir
                  << " を作成できません: " << system_reason(ec.value()) << "\n";
        // Whatever part of the chain was made before the failure goes again.
        for (const auto& p : made) ::rmdir(p.c_str());
        return 1;
    }
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "tallendo-init: " << dir << " はフォルダではありません。\n";
        return 1;
    }
    remove_abandoned_temp_books(dir);
    int status = create_book(dir, demo);
    if (status == 0) status = create_workbook(dir);
    // A run that made no book leaves no new folders either; rmdir removes
    // only empty ones, so nothing that was put there meanwhile is lost.
    if (status != 0) {
        for (const auto& p : made) ::rmdir(p.c_str());
    }
    return status;
}
