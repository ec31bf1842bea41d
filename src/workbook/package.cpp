#include "workbook/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "workbook/file_io.h"
#include "workbook/messages.h"
#include "workbook/part_names.h"
#include "workbook/replacement_file.h"
#include "workbook/workbook.h"
#include "workbook/zip_directory.h"
#include "workbook/zip_sources.h"

namespace workbook_detail {

// ------------------------------------------------------------ the opened file

OpenedFile::OpenedFile(const std::string& path, const std::string& name) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) throw WorkbookError(name + " がありません。");
        fail_unreadable(name, errno);
    }
    // Checked before opening: opening a pipe would wait for a writer.
    if (!S_ISREG(info.st_mode)) fail_not_workbook(name);
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail_unreadable(name, errno);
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
    zip_ = open_zip(*source_, ZIP_RDONLY);
    if (zip_ == nullptr) {
        if (source_->system_error != 0) fail_unreadable(name_, source_->system_error);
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

namespace {

// The entry inflated straight into its place. libzip goes on past the size
// the header gave: what comes beyond it is counted, not kept, up to the limit.
std::string inflate_entry(zip_file_t* file, uint64_t declared_size, const std::string& name) {
    std::string out(static_cast<size_t>(declared_size), '\0');
    char beyond[65536];
    uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = total < out.size() ? zip_fread(file, &out[total], out.size() - total)
                                                 : zip_fread(file, beyond, sizeof beyond);
        if (n < 0) fail_not_workbook(name);  // a damaged entry: bad data or checksum
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        if (total > kMaxInflatedBytes) fail_too_large(name);
    }
    if (total != out.size()) fail_not_workbook(name);
    return out;
}

}  // namespace

std::string PackageReader::read(const std::string& part) const {
    const zip_int64_t index = zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) fail_not_workbook(name_);
    zip_stat_t declared;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &declared) != 0 ||
        !(declared.valid & ZIP_STAT_SIZE)) {
        fail_not_workbook(name_);
    }
    if (declared.size > kMaxInflatedBytes) fail_too_large(name_);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file) fail_not_workbook(name_);
    return inflate_entry(file.get(), declared.size, name_);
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

using Entry = ZipDirectory::Entry;

void copy_whole_file(const OpenedFile& from, ReplacementFile& to) {
    if (const int error_number = copy_range(from.fd(), 0, from.size(), to.fd(), 0))
        to.fail(error_number);
}

// Replaces the entry named like `part` whatever its case, or adds one; the
// entry's index, or -1.
zip_int64_t put_entry(zip_t* zip, const std::string& part, zip_source_t* data) {
    const zip_int64_t index = zip_name_locate(zip, part.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
    if (index < 0) return zip_file_add(zip, part.c_str(), data, ZIP_FL_ENC_UTF_8);
    return zip_file_replace(zip, static_cast<zip_uint64_t>(index), data, ZIP_FL_ENC_UTF_8) == 0
               ? index
               : -1;
}

// Hands a new or changed part to libzip, which writes it on closing.
bool add_change(zip_t* zip, const EntryChange& change) {
    zip_source_t* data = change.stream != nullptr
                             ? part_source(zip, change.stream)
                             : zip_source_buffer(zip, change.bytes.data(), change.bytes.size(), 0);
    if (data == nullptr) return false;
    const zip_int64_t written = put_entry(zip, change.part, data);
    if (written < 0) {
        zip_source_free(data);
        return false;
    }
    // libzip compresses at its strongest level unless told otherwise;
    // the level spreadsheet programs use is several times faster on a
    // big sheet for a file a few percent larger.
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(written), ZIP_CM_DEFLATE, 6);
    return true;
}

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
    zip_t* zip = open_zip(file, base != nullptr ? 0 : ZIP_CREATE | ZIP_TRUNCATE);
    if (zip == nullptr) throw WorkbookError(failure);
    const bool added =
        std::all_of(changes.begin(), changes.end(),
                    [zip](const EntryChange& change) { return add_change(zip, change); });
    if (!added || zip_close(zip) != 0) {
        zip_discard(zip);
        if (file.system_error != 0) out.fail(file.system_error);
        throw WorkbookError(failure);
    }
}

// The entries in the order of their places in the file; false when two
// share a place.
bool entries_by_place(const ZipDirectory& dir, std::vector<const Entry*>& by_place) {
    for (const auto& entry : dir.entries) by_place.push_back(&entry);
    std::sort(by_place.begin(), by_place.end(),
              [](auto* a, auto* b) { return a->local_offset < b->local_offset; });
    for (size_t i = 1; i < by_place.size(); ++i) {
        if (by_place[i]->local_offset == by_place[i - 1]->local_offset) return false;
    }
    return true;
}

// Names that differ only in case: which one a change replaces is left to
// libzip's own rule.
bool has_case_twins(const ZipDirectory& dir) {
    std::set<std::string> names;
    for (const auto& entry : dir.entries) {
        if (!names.insert(lower_ascii(entry.name)).second) return true;
    }
    return false;
}

// Where the entries that stay go in the saved file.
struct KeptEntries {
    struct Run {
        uint64_t from, length, to;
    };
    std::vector<Run> runs;  // each copied as one
    std::map<const Entry*, uint64_t> moved_to;
    uint64_t end = 0;  // where the copies end and libzip writes the rest
};

// Each kept entry reaches from its local header to the next entry or the
// directory, descriptor included; kept entries side by side are one run.
KeptEntries plan_kept_entries(const ZipDirectory& original,
                              const std::vector<const Entry*>& by_place,
                              const std::vector<EntryChange>& changes) {
    std::set<std::string> changed;
    for (const auto& change : changes) changed.insert(lower_ascii(change.part));
    const auto is_kept = [&](size_t i) { return !changed.count(lower_ascii(by_place[i]->name)); };
    KeptEntries kept;
    for (size_t i = 0; i < by_place.size();) {
        if (!is_kept(i)) {
            ++i;
            continue;
        }
        const uint64_t start = by_place[i]->local_offset;
        size_t j = i;
        for (; j < by_place.size() && is_kept(j); ++j) {
            kept.moved_to[by_place[j]] = kept.end + (by_place[j]->local_offset - start);
        }
        const uint64_t stop =
            j < by_place.size() ? by_place[j]->local_offset : original.directory_offset;
        kept.runs.push_back({start, stop - start, kept.end});
        kept.end += stop - start;
        i = j;
    }
    return kept;
}

// 0, or the errno of the failure.
int copy_kept(const OpenedFile& base, const KeptEntries& kept, int to) {
    for (const auto& run : kept.runs) {
        const int error_number = copy_range(base.fd(), run.from, run.length, to, run.to);
        if (error_number != 0) return error_number;
    }
    sync_file_range(to, 0, static_cast<off_t>(kept.end), SYNC_FILE_RANGE_WRITE);
    return 0;
}

// The kept entries are copied beside the compressing of the new sheets,
// which writes after them; the disk starts on the copied bytes at once,
// so the sync before the rename has little left to wait for. Leaving
// this function, even by an exception, waits for the copy.
void copy_beside_libzip(const OpenedFile& base, const KeptEntries& kept,
                        const std::vector<EntryChange>& changes, ReplacementFile& out,
                        const std::string& failure) {
    const auto copy = [&base, &kept, &out] { return copy_kept(base, kept, out.fd()); };
    std::future<int> copying;
    try {
        copying = std::async(std::launch::async, copy);
    } catch (const std::system_error&) {
        // No thread to be had: the copy is made first instead.
        if (const int error_number = copy(); error_number != 0) out.fail(error_number);
    }
    write_with_libzip(nullptr, changes, out, kept.end, failure);
    if (copying.valid()) {
        if (const int error_number = copying.get(); error_number != 0) out.fail(error_number);
    }
}

// Puts `directory` at `offset`, over libzip's own, and ends the file there.
void put_directory(ReplacementFile& out, uint64_t offset, const std::string& directory) {
    if (lseek(out.fd(), static_cast<off_t>(offset), SEEK_SET) < 0 ||
        !write_all(out.fd(), directory.data(), directory.size()) ||
        ftruncate(out.fd(), static_cast<off_t>(offset + directory.size())) != 0) {
        out.fail(errno);
    }
}

// The entries that stay are copied from the opened file as they are, in the
// kernel, rather than through libzip, which would read and write every byte
// of them; libzip then writes the new and changed parts after them, and the
// two directories are joined. False, with nothing decided, for a zip this
// does not handle: the whole package is then written by libzip.
bool write_by_copying(const OpenedFile& base, const std::vector<EntryChange>& changes,
                      ReplacementFile& out, const std::string& failure) {
    ZipDirectory original;
    std::vector<const Entry*> by_place;
    if (!read_zip_directory(base.fd(), 0, base.size(), original) ||
        !entries_by_place(original, by_place) || has_case_twins(original)) {
        return false;
    }
    const KeptEntries kept = plan_kept_entries(original, by_place, changes);
    copy_beside_libzip(base, kept, changes, out, failure);

    const off_t file_end = lseek(out.fd(), 0, SEEK_END);
    ZipDirectory fresh;
    std::string directory;
    if (file_end < 0 ||
        !read_zip_directory(out.fd(), kept.end, static_cast<uint64_t>(file_end) - kept.end,
                            fresh) ||
        !join_directories(original, kept.moved_to, fresh, kept.end, directory)) {
        return false;
    }
    put_directory(out, kept.end + fresh.directory_offset, directory);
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
