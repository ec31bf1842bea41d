#include "workbook/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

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

PackageReader::PackageReader(const std::string& bytes, const std::string& name) : name_(name) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (zip_ == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (zip_ == nullptr) fail_not_workbook(name_);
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
    zip_stat_t stat;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        fail_not_workbook(name_);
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

std::string rebuild_package(const std::string& base, const std::vector<EntryChange>& changes,
                            const std::string& name) {
    const std::string failure = name + " に保存できませんでした（ブックを組み立てられません）。";
    zip_error_t error;
    zip_error_init(&error);
    // libzip frees the buffer it started from once it has written the new
    // archive, so it gets a copy of its own from malloc. The source is kept
    // past zip_close to read that new archive back.
    void* copy = base.empty() ? nullptr : std::malloc(base.size());
    if (!base.empty() && copy == nullptr) throw WorkbookError(failure);
    if (copy != nullptr) std::memcpy(copy, base.data(), base.size());
    zip_source_t* source = zip_source_buffer_create(copy, base.size(), 1, &error);
    if (source == nullptr) {
        std::free(copy);
        zip_error_fini(&error);
        throw WorkbookError(failure);
    }
    zip_source_keep(source);
    zip_t* zip = zip_open_from_source(source, base.empty() ? ZIP_TRUNCATE : 0, &error);
    zip_error_fini(&error);
    if (zip == nullptr) {
        zip_source_free(source);
        throw WorkbookError(failure);
    }
    bool ok = true;
    for (const auto& change : changes) {
        zip_source_t* data = zip_source_buffer(zip, change.bytes.data(), change.bytes.size(), 0);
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
        zip_source_free(source);
        throw WorkbookError(failure);
    }
    std::string out;
    if (zip_source_open(source) == 0) {
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_source_read(source, buffer, sizeof buffer)) > 0) {
            out.append(buffer, static_cast<size_t>(n));
        }
        zip_source_close(source);
        if (n < 0) ok = false;
    } else {
        ok = false;
    }
    zip_source_free(source);
    if (!ok) throw WorkbookError(failure);
    return out;
}

void write_file_safely(const std::string& path, const std::string& bytes, bool replace) {
    const std::string name = display_name(path);
    const auto fail = [&](int error_number) {
        throw WorkbookError(name + " に保存できませんでした（" + reason_for(error_number) + "）。");
    };

    // A link is followed so that the file it names is replaced, not the link.
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat existing;
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (replace && exists && S_ISLNK(existing.st_mode) && realpath(path.c_str(), resolved)) {
        target = resolved;
    }
    struct stat info;
    const bool target_exists = stat(target.c_str(), &info) == 0;
    if (!replace && exists) {
        throw WorkbookError(name + " はすでにあります。");
    }
    if (target_exists && !S_ISREG(info.st_mode)) fail(EISDIR);
    // A rename would silently replace a file the user made read-only.
    if (target_exists && access(target.c_str(), W_OK) != 0) fail(errno);

    const std::string folder = folder_of_path(target);
    std::string temp = folder + "/." + display_name(target) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) fail(errno);
    const auto abandon = [&](int error_number) {
        close(fd);
        unlink(temp.c_str());
        fail(error_number);
    };

    mode_t mode = 0;
    if (target_exists) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) abandon(errno);
    if (!write_all(fd, bytes)) abandon(errno);
    if (fsync(fd) != 0) abandon(errno);
    if (close(fd) != 0) {
        const int error_number = errno;
        unlink(temp.c_str());
        fail(error_number);
    }

    if (replace) {
        if (rename(temp.c_str(), target.c_str()) != 0) {
            const int error_number = errno;
            unlink(temp.c_str());
            fail(error_number);
        }
    } else {
        // link() never replaces: a file made meanwhile by someone else wins.
        if (link(temp.c_str(), target.c_str()) != 0) {
            const int error_number = errno;
            if (error_number == EEXIST) {
                unlink(temp.c_str());
                throw WorkbookError(name + " はすでにあります。");
            }
            if (error_number != EPERM && error_number != EOPNOTSUPP && error_number != EMLINK) {
                unlink(temp.c_str());
                fail(error_number);
            }
            // A file system without hard links: create exclusively instead.
            unlink(temp.c_str());
            const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
            if (out < 0) {
                const int open_error = errno;
                if (open_error == EEXIST) throw WorkbookError(name + " はすでにあります。");
                fail(open_error);
            }
            if (!write_all(out, bytes) || fsync(out) != 0) {
                const int write_error = errno;
                close(out);
                unlink(target.c_str());
                fail(write_error);
            }
            if (close(out) != 0) {
                const int close_error = errno;
                unlink(target.c_str());
                fail(close_error);
            }
        } else {
            unlink(temp.c_str());
        }
    }
    sync_folder(folder);
}

}  // namespace workbook_detail
