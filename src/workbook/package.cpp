#include "workbook/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <system_error>
#include <vector>

#include "workbook/workbook.h"

namespace workbook_detail {
namespace {

[[noreturn]] void fail_not_workbook(const std::string& name) {
    throw WorkbookError(name + " は Excel のブック（.xlsx）ではありません。");
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 &&
            hex_value(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string folder_of_path(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);  // best effort: the rename is done either way
    close(fd);
}

bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string display_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reason_for(int error_number) {
    switch (error_number) {
        case EACCES:
        case EPERM:
        case EROFS:
            return "ファイルかフォルダが読み取り専用です";
        case ENOSPC:
        case EDQUOT:
            return "ディスクの空きが足りません";
        case EFBIG:
            return "ファイルが大きすぎます";
        case ENOENT:
        case ENOTDIR:
            return "フォルダがありません";
        default:
            return std::strerror(error_number);
    }
}

std::string lower_ascii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

std::string folder_of(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string rels_part_for(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string leaf = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder_of(part) + "_rels/" + leaf + ".rels";
}

std::string resolve_target(const std::string& source_part, const std::string& target) {
    std::string path = percent_decode(target.substr(0, target.find_first_of("#?")));
    if (path.empty()) return {};
    if (path[0] != '/') path = folder_of(source_part) + path;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty()) return {};
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& segment : segments) out += (out.empty() ? "" : "/") + segment;
    return out;
}

// ------------------------------------------------------------ zip sources

// One zip source over the opened file, read with pread so that its position
// is its own, and, while saving, over the temporary file being written.
// libzip reads and writes a few kilobytes at a time; both go through a
// buffer of a megabyte, so carrying a big workbook over costs few calls.
struct FileSource {
    static constexpr size_t kBuffer = size_t{1} << 20;

    int read_fd = -1;  // -1: a new package, nothing to read
    uint64_t read_size = 0;
    uint64_t read_at = 0;
    std::vector<char> read_ahead;
    uint64_t read_ahead_at = 0;  // the file offset of read_ahead's first byte

    int write_fd = -1;          // -1: read only
    uint64_t write_origin = 0;  // where in the file the package being written starts
    std::vector<char> unwritten;

    int system_error = 0;  // errno of the first failed call
    zip_error_t error;

    FileSource() { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    zip_int64_t failed(int zip_code, int errno_value) {
        if (system_error == 0) system_error = errno_value;
        zip_error_set(&error, zip_code, errno_value);
        return -1;
    }

    zip_int64_t read(void* data, uint64_t len) {
        if (read_fd < 0 || read_at >= read_size) return 0;
        const bool cached = read_at >= read_ahead_at && read_at < read_ahead_at + read_ahead.size();
        if (!cached) {
            read_ahead.resize(
                static_cast<size_t>(std::min<uint64_t>(kBuffer, read_size - read_at)));
            size_t got = 0;
            while (got < read_ahead.size()) {
                const ssize_t n = pread(read_fd, read_ahead.data() + got, read_ahead.size() - got,
                                        static_cast<off_t>(read_at + got));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    read_ahead.clear();
                    return failed(ZIP_ER_READ, errno);
                }
                if (n == 0) break;  // the file shrank: what is there is served
                got += static_cast<size_t>(n);
            }
            read_ahead.resize(got);
            read_ahead_at = read_at;
            if (got == 0) return 0;
        }
        const size_t from = static_cast<size_t>(read_at - read_ahead_at);
        const size_t n = static_cast<size_t>(std::min<uint64_t>(len, read_ahead.size() - from));
        std::memcpy(data, read_ahead.data() + from, n);
        read_at += n;
        return static_cast<zip_int64_t>(n);
    }

    bool flush() {
        size_t done = 0;
        while (done < unwritten.size()) {
            const ssize_t n = write(write_fd, unwritten.data() + done, unwritten.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                failed(ZIP_ER_WRITE, errno);
                return false;
            }
            done += static_cast<size_t>(n);
        }
        unwritten.clear();
        // Started now, the writing to disk overlaps the compressing of what
        // follows instead of all waiting for the sync at the end.
        sync_file_range(write_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        return true;
    }
};

namespace {

zip_int64_t file_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    FileSource& s = *static_cast<FileSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s.read_at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return s.read(data, len);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s.error);
            if (st == nullptr) return -1;
            zip_stat_init(st);
            st->size = s.read_size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t at =
                zip_source_seek_compute_offset(s.read_at, s.read_size, data, len, &s.error);
            if (at < 0) return -1;
            s.read_at = static_cast<uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(s.read_at);
        case ZIP_SOURCE_ACCEPT_EMPTY:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
            s.unwritten.clear();
            if (ftruncate(s.write_fd, static_cast<off_t>(s.write_origin)) != 0 ||
                lseek(s.write_fd, static_cast<off_t>(s.write_origin), SEEK_SET) < 0)
                return s.failed(ZIP_ER_WRITE, errno);
            if (cmd == ZIP_SOURCE_BEGIN_WRITE) s.unwritten.reserve(FileSource::kBuffer);
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* bytes = static_cast<const char*>(data);
            if (s.unwritten.size() + len > FileSource::kBuffer && !s.flush()) return -1;
            if (len >= FileSource::kBuffer) {
                s.unwritten.assign(bytes, bytes + len);
                if (!s.flush()) return -1;
            } else {
                s.unwritten.insert(s.unwritten.end(), bytes, bytes + len);
            }
            return static_cast<zip_int64_t>(len);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &s.error);
            if (args == nullptr || !s.flush()) return -1;
            const off_t offset = args->whence == SEEK_SET
                                     ? static_cast<off_t>(s.write_origin) + args->offset
                                     : static_cast<off_t>(args->offset);
            if (lseek(s.write_fd, offset, args->whence) < 0) return s.failed(ZIP_ER_SEEK, errno);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = lseek(s.write_fd, 0, SEEK_CUR);
            if (at < 0) return s.failed(ZIP_ER_TELL, errno);
            return at - static_cast<off_t>(s.write_origin) + static_cast<off_t>(s.unwritten.size());
        }
        case ZIP_SOURCE_COMMIT_WRITE:  // synced and put in place by the file's owner
            return s.flush() ? 0 : -1;
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s.error, data, len);
        case ZIP_SOURCE_SUPPORTS:
            if (s.write_fd < 0) {
                return zip_source_make_command_bitmap(
                    ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                    ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                    ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_ACCEPT_EMPTY, -1);
            }
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_BEGIN_WRITE,
                ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
                ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        default:
            return s.failed(ZIP_ER_OPNOTSUPP, 0);
    }
}

// A part made while it is written: a sheet is never held as one text.
struct StreamSource {
    PartStream* stream;
    zip_error_t error;
};

zip_int64_t stream_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<StreamSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s->stream->rewind();
            return 0;
        case ZIP_SOURCE_READ:
            // Nothing may be thrown through libzip, which is C.
            try {
                return static_cast<zip_int64_t>(s->stream->read(static_cast<char*>(data), len));
            } catch (const std::bad_alloc&) {
                zip_error_set(&s->error, ZIP_ER_MEMORY, 0);
                return -1;
            }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
            if (st == nullptr) return -1;
            zip_stat_init(st);
            // Known beforehand, so the entry needs no 64-bit sizes.
            st->size = s->stream->size();
            st->mtime = time(nullptr);
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s->error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s->error);
            delete s;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

bool pread_all(int fd, char* data, size_t size, uint64_t at) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd, data + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // the file ended early: it changed under us
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Copies `length` bytes from `at` in `from` to `to_at` in `to`, in the
// kernel where it can; 0, or the errno of the failure.
int copy_range(int from, uint64_t at, uint64_t length, int to, uint64_t to_at) {
    loff_t in = static_cast<loff_t>(at);
    loff_t out = static_cast<loff_t>(to_at);
    while (length > 0) {
        const ssize_t n = copy_file_range(from, &in, to, &out, length, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return errno;
        if (n <= 0) break;  // not here: copied by hand below
        length -= static_cast<uint64_t>(n);
    }
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(length, FileSource::kBuffer)));
    while (length > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (!pread_all(from, buffer.data(), chunk, static_cast<uint64_t>(in)))
            return errno ? errno : EIO;
        for (size_t done = 0; done < chunk;) {
            const ssize_t n = pwrite(to, buffer.data() + done, chunk - done, out);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            done += static_cast<size_t>(n);
            out += n;
        }
        in += static_cast<loff_t>(chunk);
        length -= chunk;
    }
    return 0;
}

// The temporary file a save is written to, beside the file it replaces.
class ReplacementFile {
  public:
    ReplacementFile(const std::string& path, bool replace);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int fd() const { return fd_; }
    [[noreturn]] void fail(int error_number) const {
        throw WorkbookError(name_ + " に保存できませんでした（" + reason_for(error_number) +
                            "）。");
    }
    // Syncs the file and puts it in place.
    void commit();

  private:
    std::string name_;
    std::string target_;
    std::string temp_;
    bool replace_;
    mode_t mode_ = 0;
    int fd_ = -1;
};

ReplacementFile::ReplacementFile(const std::string& path, bool replace)
    : name_(display_name(path)), target_(path), replace_(replace) {
    // A link is followed so that the file it names is replaced, not the link.
    char resolved[PATH_MAX];
    struct stat existing;
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (replace && exists && S_ISLNK(existing.st_mode) && realpath(path.c_str(), resolved)) {
        target_ = resolved;
    }
    struct stat info;
    const bool target_exists = stat(target_.c_str(), &info) == 0;
    if (!replace && exists) throw WorkbookError(name_ + " はすでにあります。");
    if (target_exists && !S_ISREG(info.st_mode)) fail(EISDIR);
    // A rename would silently replace a file the user made read-only.
    if (target_exists && access(target_.c_str(), W_OK) != 0) fail(errno);

    temp_ = folder_of_path(target_) + "/." + display_name(target_) + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) fail(errno);
    if (target_exists) {
        mode_ = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    if (fchmod(fd_, mode_) != 0) {
        const int error_number = errno;
        close(fd_);
        fd_ = -1;
        unlink(temp_.c_str());
        fail(error_number);
    }
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
}

void ReplacementFile::commit() {
    if (fsync(fd_) != 0) fail(errno);
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) fail(errno);
    if (replace_) {
        if (rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
        temp_.clear();
    } else if (link(temp_.c_str(), target_.c_str()) != 0) {
        // link() never replaces: a file made meanwhile by someone else wins.
        const int error_number = errno;
        if (error_number == EEXIST) throw WorkbookError(name_ + " はすでにあります。");
        if (error_number != EPERM && error_number != EOPNOTSUPP && error_number != EMLINK) {
            fail(error_number);
        }
        // A file system without hard links: the file is claimed exclusively
        // and the bytes copied into it.
        const int claimed = open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
        if (claimed < 0) {
            if (errno == EEXIST) throw WorkbookError(name_ + " はすでにあります。");
            fail(errno);
        }
        const int from = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        const bool copied =
            from >= 0 && fstat(from, &info) == 0 &&
            (errno = copy_range(from, 0, static_cast<uint64_t>(info.st_size), claimed, 0)) == 0 &&
            fsync(claimed) == 0;
        const int copy_error = errno;
        if (from >= 0) close(from);
        if (close(claimed) != 0 || !copied) {
            unlink(target_.c_str());
            fail(copied ? errno : copy_error);
        }
    }
    sync_folder(folder_of_path(target_));
}

void copy_whole_file(const OpenedFile& from, ReplacementFile& to) {
    if (const int error_number = copy_range(from.fd(), 0, from.size(), to.fd(), 0))
        to.fail(error_number);
}

}  // namespace

// ------------------------------------------------------------ the opened file

OpenedFile::OpenedFile(const std::string& path, const std::string& name) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw WorkbookError(name + " がありません。");
        throw WorkbookError(name + " を読み込めませんでした（" + reason_for(errno) + "）。");
    }
    // Checked before opening: opening a pipe would wait for a writer.
    if (!S_ISREG(info.st_mode)) fail_not_workbook(name);
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw WorkbookError(name + " を読み込めませんでした（" + reason_for(errno) + "）。");
    }
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd_);
        fail_not_workbook(name);
    }
    size_ = static_cast<uint64_t>(info.st_size);
    modified_seconds_ = info.st_mtim.tv_sec;
    modified_nanoseconds_ = info.st_mtim.tv_nsec;
}

OpenedFile::~OpenedFile() {
    if (fd_ >= 0) close(fd_);
}

bool OpenedFile::unchanged() const {
    struct stat info;
    return fstat(fd_, &info) == 0 && static_cast<uint64_t>(info.st_size) == size_ &&
           info.st_mtim.tv_sec == modified_seconds_ &&
           info.st_mtim.tv_nsec == modified_nanoseconds_;
}

// ------------------------------------------------------------ reading

PackageReader::PackageReader(const OpenedFile& file, const std::string& name)
    : source_(std::make_unique<FileSource>()), name_(name) {
    source_->read_fd = file.fd();
    source_->read_size = file.size();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(file_source, source_.get(), &error);
    if (source != nullptr) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (zip_ == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (zip_ == nullptr) {
        if (source_->system_error != 0) {
            throw WorkbookError(name_ + " を読み込めませんでした（" +
                                reason_for(source_->system_error) + "）。");
        }
        fail_not_workbook(name_);
    }
}

PackageReader::~PackageReader() {
    zip_discard(zip_);
}

std::string PackageReader::stored_name(const std::string& part) const {
    const zip_int64_t index = zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) return {};
    const char* stored = zip_get_name(zip_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    return stored ? stored : std::string();
}

bool PackageReader::has(const std::string& part) const {
    return !stored_name(part).empty();
}

std::string PackageReader::read(const std::string& part) const {
    const zip_int64_t index = zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) fail_not_workbook(name_);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file) fail_not_workbook(name_);
    std::string out;
    char buffer[65536];
    zip_int64_t n = 0;
    while ((n = zip_fread(file.get(), buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    if (n < 0) fail_not_workbook(name_);  // a damaged entry: bad data or checksum
    return out;
}

std::vector<std::string> PackageReader::names() const {
    std::vector<std::string> out;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name) out.emplace_back(name);
    }
    return out;
}

// ------------------------------------------------------------ saving

namespace {

// Writes the package with libzip from `origin` on in the file: the whole
// package, or with base nullptr only the new and changed parts.
void write_with_libzip(const OpenedFile* base, const std::vector<EntryChange>& changes,
                       ReplacementFile& out, uint64_t origin, const std::string& failure) {
    FileSource file;
    if (base != nullptr) {
        file.read_fd = base->fd();
        file.read_size = base->size();
    }
    file.write_fd = out.fd();
    file.write_origin = origin;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(file_source, &file, &error);
    zip_t* zip = nullptr;
    if (source != nullptr) {
        zip = zip_open_from_source(source, base != nullptr ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (zip == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (zip == nullptr) throw WorkbookError(failure);

    bool ok = true;
    for (const auto& change : changes) {
        zip_source_t* data = nullptr;
        if (change.stream != nullptr) {
            auto* stream = new StreamSource{change.stream, {}};
            zip_error_init(&stream->error);
            data = zip_source_function(zip, stream_source, stream);
            if (data == nullptr) {
                zip_error_fini(&stream->error);
                delete stream;
            }
        } else {
            data = zip_source_buffer(zip, change.bytes.data(), change.bytes.size(), 0);
        }
        if (data == nullptr) {
            ok = false;
            break;
        }
        const zip_int64_t index =
            zip_name_locate(zip, change.part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
        const zip_int64_t written =
            index >= 0 ? (zip_file_replace(zip, static_cast<zip_uint64_t>(index), data,
                                           ZIP_FL_ENC_UTF_8) == 0
                              ? index
                              : -1)
                       : zip_file_add(zip, change.part.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (written < 0) {
            zip_source_free(data);
            ok = false;
            break;
        }
        // libzip compresses at its strongest level unless told otherwise;
        // the level spreadsheet programs use is several times faster on a
        // big sheet for a file a few percent larger.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(written), ZIP_CM_DEFLATE, 6);
    }
    if (!ok || zip_close(zip) != 0) {
        zip_discard(zip);
        if (file.system_error != 0) out.fail(file.system_error);
        throw WorkbookError(failure);
    }
}

uint32_t get_le(const char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void put_le(char* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The central directory of a zip on one disk without 64-bit fields, which
// is what workbooks are: enough to carry entries over as bytes.
struct ZipDirectory {
    struct Entry {
        std::string name;
        uint64_t local_offset;
        std::string record;  // the directory record, as stored
    };
    std::vector<Entry> entries;  // in directory order
    uint64_t directory_offset = 0;
    std::string comment;
};

// False when the zip at [origin, origin + size) of `fd` is not such a zip.
bool read_zip_directory(int fd, uint64_t origin, uint64_t size, ZipDirectory& dir) {
    constexpr size_t kEnd = 22;
    if (size < kEnd) return false;
    const size_t tail = static_cast<size_t>(std::min<uint64_t>(size, kEnd + 0xFFFF));
    std::string last(tail, '\0');
    if (!pread_all(fd, last.data(), tail, origin + size - tail)) return false;
    size_t end = std::string::npos;
    for (size_t i = tail - kEnd + 1; i-- > 0;) {
        if (last.compare(i, 4, "PK\x05\x06", 4) == 0 &&
            i + kEnd + get_le(&last[i + 20], 2) == tail) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos) return false;
    const char* e = &last[end];
    const uint32_t count = get_le(e + 10, 2);
    const uint32_t directory_size = get_le(e + 12, 4);
    const uint32_t directory_offset = get_le(e + 16, 4);
    const uint64_t end_offset = size - tail + end;
    // Several disks, or the 64-bit records: left to libzip.
    if (get_le(e + 4, 2) != 0 || get_le(e + 6, 2) != 0 || get_le(e + 8, 2) != count ||
        count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF ||
        uint64_t{directory_offset} + directory_size != end_offset ||
        (end >= 20 && last.compare(end - 20, 4, "PK\x06\x07", 4) == 0)) {
        return false;
    }
    dir.comment.assign(e + kEnd, get_le(e + 20, 2));
    dir.directory_offset = directory_offset;
    std::string records(directory_size, '\0');
    if (!pread_all(fd, records.data(), directory_size, origin + directory_offset)) return false;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > records.size() || records.compare(at, 4, "PK\x01\x02", 4) != 0) return false;
        const char* r = &records[at];
        const size_t length = 46 + get_le(r + 28, 2) + get_le(r + 30, 2) + get_le(r + 32, 2);
        if (at + length > records.size() || get_le(r + 34, 2) != 0 ||
            get_le(r + 20, 4) == 0xFFFFFFFF || get_le(r + 24, 4) == 0xFFFFFFFF ||
            get_le(r + 42, 4) >= directory_offset) {
            return false;
        }
        dir.entries.push_back({records.substr(at + 46, get_le(r + 28, 2)), get_le(r + 42, 4),
                               records.substr(at, length)});
        at += length;
    }
    return at == records.size();
}

// The entries that stay are copied from the opened file as they are, in the
// kernel, rather than through libzip, which would read and write every byte
// of them; libzip then writes the new and changed parts after them, and the
// two directories are joined. False, with nothing decided, for a zip this
// does not handle: the whole package is then written by libzip.
bool write_by_copying(const OpenedFile& base, const std::vector<EntryChange>& changes,
                      ReplacementFile& out, const std::string& failure) {
    ZipDirectory original;
    if (!read_zip_directory(base.fd(), 0, base.size(), original)) return false;
    std::set<std::string> changed;
    for (const auto& change : changes) changed.insert(lower_ascii(change.part));

    // Each kept entry reaches from its local header to the next entry or
    // the directory, descriptor included.
    std::vector<const ZipDirectory::Entry*> by_place;
    for (const auto& entry : original.entries) by_place.push_back(&entry);
    std::sort(by_place.begin(), by_place.end(),
              [](auto* a, auto* b) { return a->local_offset < b->local_offset; });
    for (size_t i = 1; i < by_place.size(); ++i) {
        if (by_place[i]->local_offset == by_place[i - 1]->local_offset) return false;
    }
    // Names that differ only in case: which one a change replaces is left to
    // libzip's own rule.
    std::set<std::string> names;
    for (const auto& entry : original.entries) {
        if (!names.insert(lower_ascii(entry.name)).second) return false;
    }
    struct Run {
        uint64_t from, length, to;
    };
    std::vector<Run> runs;
    std::map<const ZipDirectory::Entry*, uint64_t> moved_to;
    uint64_t written = 0;
    for (size_t i = 0; i < by_place.size();) {
        if (changed.count(lower_ascii(by_place[i]->name))) {
            ++i;
            continue;
        }
        // A run of kept entries side by side is one copy.
        const uint64_t start = by_place[i]->local_offset;
        size_t j = i;
        while (j < by_place.size() && !changed.count(lower_ascii(by_place[j]->name))) {
            moved_to[by_place[j]] = written + (by_place[j]->local_offset - start);
            ++j;
        }
        const uint64_t stop =
            j < by_place.size() ? by_place[j]->local_offset : original.directory_offset;
        runs.push_back({start, stop - start, written});
        written += stop - start;
        i = j;
    }
    // The kept entries are copied beside the compressing of the new sheets,
    // which writes after them; the disk starts on the copied bytes at once,
    // so the sync before the rename has little left to wait for. Leaving
    // this scope, even by an exception, waits for the copy.
    const auto copy_kept = [&runs, &base, &out, written] {
        for (const Run& run : runs) {
            const int error_number = copy_range(base.fd(), run.from, run.length, out.fd(), run.to);
            if (error_number != 0) return error_number;
        }
        sync_file_range(out.fd(), 0, static_cast<off_t>(written), SYNC_FILE_RANGE_WRITE);
        return 0;
    };
    std::future<int> copying;
    try {
        copying = std::async(std::launch::async, copy_kept);
    } catch (const std::system_error&) {
        // No thread to be had: the copy is made first instead.
        if (const int error_number = copy_kept(); error_number != 0) out.fail(error_number);
    }
    write_with_libzip(nullptr, changes, out, written, failure);
    if (copying.valid()) {
        if (const int error_number = copying.get(); error_number != 0) out.fail(error_number);
    }
    const off_t file_end = lseek(out.fd(), 0, SEEK_END);
    ZipDirectory fresh;
    if (file_end < 0 ||
        !read_zip_directory(out.fd(), written, static_cast<uint64_t>(file_end) - written, fresh)) {
        return false;
    }

    // The joined directory: the entries in their old order, a changed one
    // in the place of the one it replaces, then the parts that are new.
    std::map<std::string, const ZipDirectory::Entry*> fresh_by_name;
    for (const auto& entry : fresh.entries) fresh_by_name[lower_ascii(entry.name)] = &entry;
    std::string directory;
    uint32_t count = 0;
    const auto add = [&](const ZipDirectory::Entry& entry, uint64_t offset) {
        if (offset > 0xFFFFFFFEu) return false;
        std::string record = entry.record;
        put_le(&record[42], static_cast<uint32_t>(offset), 4);
        directory += record;
        ++count;
        return true;
    };
    bool fits = true;
    for (const auto& entry : original.entries) {
        const auto kept = moved_to.find(&entry);
        if (kept != moved_to.end()) {
            fits = fits && add(entry, kept->second);
            continue;
        }
        const auto replacement = fresh_by_name.find(lower_ascii(entry.name));
        if (replacement == fresh_by_name.end()) continue;  // already placed
        fits = fits && add(*replacement->second, written + replacement->second->local_offset);
        fresh_by_name.erase(replacement);
    }
    for (const auto& entry : fresh.entries) {
        if (fresh_by_name.count(lower_ascii(entry.name)))
            fits = fits && add(entry, written + entry.local_offset);
    }
    const uint64_t directory_offset = written + fresh.directory_offset;
    if (!fits || count >= 0xFFFF || directory.size() >= 0xFFFFFFFFu ||
        directory_offset >= 0xFFFFFFFFu) {
        return false;
    }
    std::string end(22, '\0');
    std::memcpy(&end[0], "PK\x05\x06", 4);
    put_le(&end[8], count, 2);
    put_le(&end[10], count, 2);
    put_le(&end[12], static_cast<uint32_t>(directory.size()), 4);
    put_le(&end[16], static_cast<uint32_t>(directory_offset), 4);
    put_le(&end[20], static_cast<uint32_t>(original.comment.size()), 2);
    directory += end + original.comment;
    if (lseek(out.fd(), static_cast<off_t>(directory_offset), SEEK_SET) < 0 ||
        !write_all(out.fd(), directory) ||
        ftruncate(out.fd(), static_cast<off_t>(directory_offset + directory.size())) != 0) {
        out.fail(errno);
    }
    return true;
}

}  // namespace

void save_package(const OpenedFile* base, const std::vector<EntryChange>& changes,
                  const std::string& path, bool replace) {
    if (base != nullptr && !base->unchanged()) {
        throw WorkbookError(display_name(path) +
                            " が書き出しの間にほかのプログラムで変更されました。"
                            "もう一度書き出してください。");
    }
    ReplacementFile out(path, replace);
    if (changes.empty() && base != nullptr) {
        copy_whole_file(*base, out);
        out.commit();
        return;
    }
    const std::string failure =
        display_name(path) + " に保存できませんでした（ブックを組み立てられません）。";
    if (base == nullptr || !write_by_copying(*base, changes, out, failure)) {
        write_with_libzip(base, changes, out, 0, failure);
    }
    out.commit();
}

}  // namespace workbook_detail
