// The zip package under a workbook: the file as it was opened, reading its
// parts, and saving it with new and changed parts without risking the file
// already there.
#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace workbook_detail {

// The workbook file as it was opened, held open: every save carries the
// untouched parts over from these bytes, even after an earlier save put a
// new file in its place. Nothing of it is read into memory as a whole.
class OpenedFile {
  public:
    OpenedFile(const std::string& path, const std::string& name);  // throws WorkbookError
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    int fd() const { return fd_; }
    uint64_t size() const { return size_; }
    // False when another program has rewritten the file in place since it
    // was opened: what was read of it no longer matches its bytes.
    bool unchanged() const;

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
    int64_t modified_seconds_ = 0;
    int64_t modified_nanoseconds_ = 0;
};

struct FileSource;

// What is read of a part to be parsed, by its header and by what it
// inflates to: a household's workbook stays far below it, and a zip bomb
// stops there instead of taking the machine's memory for minutes.
inline constexpr uint64_t kMaxInflatedBytes = uint64_t{64} << 20;

// The zip package of an opened file, read-only.
class PackageReader {
  public:
    PackageReader(const OpenedFile& file, const std::string& name);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    bool has(const std::string& part) const;
    // The entry's name as stored, found ignoring ASCII case; empty if absent.
    std::string stored_name(const std::string& part) const;
    // Throws when absent, damaged, or beyond kMaxInflatedBytes.
    std::string read(const std::string& part) const;
    std::vector<std::string> names() const;

  private:
    std::unique_ptr<FileSource> source_;  // outlives zip_, which reads through it
    zip_t* zip_ = nullptr;
    std::string name_;
};

// A part whose bytes are made while the package is being written.
class PartStream {
  public:
    virtual ~PartStream() = default;
    virtual uint64_t size() const = 0;
    virtual void rewind() = 0;
    virtual size_t read(char* buffer, size_t capacity) = 0;  // 0 at the end
};

// A part to replace or add: its bytes, or the stream that makes them.
struct EntryChange {
    std::string part;
    std::string bytes;
    PartStream* stream = nullptr;
};

// Writes the package `base` (nullptr for a new one) with the changes made
// into a temporary file beside `path`; untouched entries are copied as they
// are, without being compressed again. The file is synced, then renamed over
// `path` (replace) or linked to it only if nothing is there yet. On failure
// `path` is as it was and no temporary file remains.
void save_package(const OpenedFile* base, const std::vector<EntryChange>& changes,
                  const std::string& path, bool replace);

}  // namespace workbook_detail
