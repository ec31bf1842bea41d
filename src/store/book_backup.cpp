#include "store/book_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kReasonFolder = "フォルダ Tallendo-backups を作成できません";
const char* const kReasonFull = "ディスクの空きが足りません";
const char* const kReasonWrite = "フォルダ Tallendo-backups に書き込めません";
const char* const kReasonRead = "家計簿を読み込めません";
const char* const kReasonChoicesRead = "取り込みの設定 Tallendo-import.json を読み込めません";
const char* const kReasonChoicesWrite = "取り込みの設定の写しを Tallendo-backups に書き込めません";

std::string reason_of_errno(int err) {
    return (err == ENOSPC || err == EDQUOT) ? kReasonFull : kReasonWrite;
}

std::string reason_of_sqlite(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return kReasonFull;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return kReasonRead;
        default:
            return kReasonWrite;
    }
}

// Flushes a file or a folder to the disk; the errno on failure, else 0.
int sync_path(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    if (::fsync(fd) != 0) err = errno;
    ::close(fd);
    return err;
}

// Closes what the copy opened, in any state it was left in.
struct CopyHandles {
    sqlite3* source = nullptr;
    sqlite3* dest = nullptr;
    sqlite3_backup* backup = nullptr;

    ~CopyHandles() { close(); }

    // The first error met while closing, else SQLITE_OK.
    int close() {
        int rc = SQLITE_OK;
        if (backup != nullptr) rc = sqlite3_backup_finish(backup);
        backup = nullptr;
        if (dest != nullptr) {
            const int closed = sqlite3_close(dest);
            if (rc == SQLITE_OK) rc = closed;
        }
        dest = nullptr;
        if (source != nullptr) sqlite3_close(source);
        source = nullptr;
        return rc;
    }
};

// `name` is `pattern` with a digit for each '#', nothing more and nothing less.
bool matches(const std::string& name, const std::string& pattern) {
    if (name.size() != pattern.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (pattern[i] == '#') {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        } else if (name[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

constexpr size_t kBookDayAt = 9;      // in Tallendo-YYYY-MM-DD.db
constexpr size_t kChoicesDayAt = 16;  // in Tallendo-import-YYYY-MM-DD.json

bool is_backup_name(const std::string& name) {
    return matches(name, "Tallendo-####-##-##.db");
}

bool is_choices_backup_name(const std::string& name) {
    return matches(name, "Tallendo-import-####-##-##.json");
}

// ".Tallendo-YYYY-MM-DD.db.partial" or its "-journal", or
// ".Tallendo-import-YYYY-MM-DD.json.partial": a copy's temporary name.
bool is_partial_name(const std::string& name) {
    for (const std::string tail : {".partial", ".partial-journal"}) {
        if (name.size() <= tail.size() || name[0] != '.' ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        const std::string copy = name.substr(1, name.size() - 1 - tail.size());
        if (is_backup_name(copy) || (tail == ".partial" && is_choices_backup_name(copy)))
            return true;
    }
    return false;
}

// The names of the regular files in `folder` that `wanted` accepts.
std::vector<std::string> files_named(const fs::path& folder,
                                     bool (*wanted)(const std::string& name)) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (wanted(name) && it->is_regular_file(ec)) names.push_back(name);
    }
    return names;
}

// A copy cut off by a kill or a power loss leaves its temporary file under
// the day it began; a later day's start would never look for it again.
void remove_left_partials(const fs::path& folder) {
    std::error_code ec;
    for (const std::string& name : files_named(folder, is_partial_name)) {
        fs::remove(folder / name, ec);
    }
}

}  // namespace

std::string backup_file_name(int year, int month, int day) {
    char text[32];
    std::snprintf(text, sizeof text, "Tallendo-%04d-%02d-%02d.db", year, month, day);
    return text;
}

std::string choices_backup_file_name(int year, int month, int day) {
    char text[40];
    std::snprintf(text, sizeof text, "Tallendo-import-%04d-%02d-%02d.json", year, month, day);
    return text;
}

void remove_old_backups(const fs::path& folder, std::size_t keep) {
    std::error_code ec;
    std::vector<std::string> names = files_named(folder, is_backup_name);
    if (names.size() <= keep) return;
    // The fixed-width date makes the names sort by date.
    std::sort(names.begin(), names.end(), std::greater<>());
    for (size_t i = keep; i < names.size(); ++i) fs::remove(folder / names[i], ec);
    // "~" sorts after every day: with no copy kept, no choices copy is.
    const std::string oldest_kept = keep == 0 ? "~" : names[keep - 1].substr(kBookDayAt, 10);
    for (const std::string& name : files_named(folder, is_choices_backup_name)) {
        if (name.compare(kChoicesDayAt, 10, oldest_kept) < 0) fs::remove(folder / name, ec);
    }
}

DailyBackup::DailyBackup(std::string book_path, fs::path folder, int year, int month, int day,
                         Done done, BackupPace pace)
    : book_path_(std::move(book_path)),
      folder_(std::move(folder)),
      final_path_(folder_ / backup_file_name(year, month, day)),
      partial_path_(folder_ / ("." + backup_file_name(year, month, day) + ".partial")),
      choices_path_(fs::path(book_path_).parent_path() / kImportChoicesFileName),
      choices_final_path_(folder_ / choices_backup_file_name(year, month, day)),
      choices_partial_path_(folder_ /
                            ("." + choices_backup_file_name(year, month, day) + ".partial")),
      done_(std::move(done)),
      pace_(std::move(pace)) {
    pace_.pages_per_step = std::max(pace_.pages_per_step, 1);
}

DailyBackup::~DailyBackup() {
    {
        std::lock_guard<std::mutex> lock(pause_mutex_);
        stop_ = true;
    }
    pause_cv_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The copying thread removes it when it stops; this covers a thread that
    // ended in between. Once renamed, the temporary name no longer exists.
    remove_partial();
}

void DailyBackup::start() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { run(); });
}

void DailyBackup::wait() {
    if (worker_.joinable()) worker_.join();
}

void DailyBackup::pause() {
    std::unique_lock<std::mutex> lock(pause_mutex_);
    pause_cv_.wait_for(lock, pace_.pause, [this] { return stopping(); });
}

void DailyBackup::remove_partial() const {
    std::error_code ec;
    fs::remove(partial_path_, ec);
    fs::remove(fs::path(partial_path_.string() + "-journal"), ec);
}

void DailyBackup::run() {
    std::optional<std::string> error;
    try {
        error = copy();
    } catch (const std::exception&) {
        // A file system call that threw (out of memory, a path it refused).
        error = kReasonWrite;
    }
    if (stopping()) {
        remove_partial();
        return;
    }
    if (error) remove_partial();
    if (done_) done_(std::move(error));
}

namespace {

// Opens the book read-only and the partial copy, ready for the steps.
std::optional<std::string> open_copy(const std::string& book_path, const fs::path& partial_path,
                                     CopyHandles& h) {
    // A connection of its own: the store's connection and its lock on the
    // book are never touched, and read-only it cannot change the book.
    if (sqlite3_open_v2(book_path.c_str(), &h.source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        return kReasonRead;
    }
    int rc = sqlite3_open_v2(partial_path.c_str(), &h.dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return reason_of_sqlite(rc);
    // The temporary file is thrown away on any failure, so it needs no journal;
    // it is flushed once, whole, before it is renamed.
    rc = sqlite3_exec(h.dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr,
                      nullptr);
    if (rc != SQLITE_OK) return reason_of_sqlite(rc);

    h.backup = sqlite3_backup_init(h.dest, "main", h.source, "main");
    if (h.backup == nullptr) return reason_of_sqlite(sqlite3_errcode(h.dest));
    return std::nullopt;
}

// The finished copy takes today's name, durably, and the oldest copies go.
std::optional<std::string> publish(const fs::path& partial_path, const fs::path& final_path,
                                   const fs::path& folder) {
    if (const int err = sync_path(partial_path, false)) return reason_of_errno(err);
    if (::rename(partial_path.c_str(), final_path.c_str()) != 0) return reason_of_errno(errno);
    // The rename itself is made durable before old copies go.
    if (const int err = sync_path(folder, true)) return reason_of_errno(err);
    remove_old_backups(folder);
    return std::nullopt;
}

}  // namespace

// Each of today's copies is made once; a later start the same day leaves it
// be, and makes one that is missing. The book's comes first and is on disk
// under its name before the choices are read.
std::optional<std::string> DailyBackup::copy() {
    std::error_code ec;
    remove_left_partials(folder_);
    if (!fs::exists(final_path_, ec)) {
        if (auto error = copy_book()) return error;
    }
    if (stopping()) return std::nullopt;
    return copy_choices();
}

std::optional<std::string> DailyBackup::copy_book() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_, ec)) return kReasonFolder;

    CopyHandles h;
    if (auto error = open_copy(book_path_, partial_path_, h)) return error;

    // The book is read-locked only inside a step, so the user's writes wait
    // at most one step; a write between steps makes the copy start over.
    int rc = SQLITE_OK;
    for (;;) {
        if (stopping()) return std::nullopt;
        rc = sqlite3_backup_step(h.backup, pace_.pages_per_step);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            return reason_of_sqlite(rc);
        }
        if (pace_.after_step) pace_.after_step();
        pause();
    }
    rc = h.close();
    if (rc != SQLITE_OK) return reason_of_sqlite(rc);
    if (stopping()) return std::nullopt;

    return publish(partial_path_, final_path_, folder_);
}

namespace {

// The whole of a small file, or the errno of the failure.
int read_whole(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return 0;
        if (n < 0 && errno != EINTR) return errno;
        if (n > 0) bytes.append(buffer, static_cast<size_t>(n));
    }
}

// Writes `bytes` into a new file at `path` with the mode `mode` and flushes
// it; the errno of the failure, else 0. A file it made is removed on failure;
// one already there (never a copy's, those went at the start) is left.
int write_whole(const fs::path& path, const std::string& bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    int err = 0;
    for (size_t at = 0; err == 0 && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno != EINTR) err = errno;
        if (n > 0) at += static_cast<size_t>(n);
    }
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) ::unlink(path.c_str());
    return err;
}

std::string reason_of_choices_errno(int err) {
    return (err == ENOSPC || err == EDQUOT) ? kReasonFull : kReasonChoicesWrite;
}

}  // namespace

// No choices learned yet: nothing to copy, and nothing wrong.
std::optional<std::string> DailyBackup::copy_choices() {
    std::error_code ec;
    if (fs::exists(choices_final_path_, ec)) return std::nullopt;
    // Without waiting on a pipe: only a regular file is read.
    const int in = ::open(choices_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return errno == ENOENT ? std::nullopt : std::optional<std::string>(kReasonChoicesRead);
    std::string bytes;
    struct stat info {};
    const bool read =
        ::fstat(in, &info) == 0 && S_ISREG(info.st_mode) && read_whole(in, bytes) == 0;
    ::close(in);
    if (!read) return kReasonChoicesRead;

    // The copy keeps the file's own permissions: the choices name the user's assets.
    if (const int err = write_whole(choices_partial_path_, bytes, info.st_mode & 0777)) {
        return reason_of_choices_errno(err);
    }
    if (::rename(choices_partial_path_.c_str(), choices_final_path_.c_str()) != 0) {
        const int err = errno;
        fs::remove(choices_partial_path_, ec);
        return reason_of_choices_errno(err);
    }
    if (const int err = sync_path(folder_, true)) return reason_of_choices_errno(err);
    return std::nullopt;
}
