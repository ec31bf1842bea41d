// The zip package under a workbook: part names, reading parts, and putting
// finished bytes on disk without risking the file already there.
#pragma once

#include <zip.h>

#include <string>
#include <vector>

namespace workbook_detail {

// The file name as the user knows it, for messages.
std::string display_name(const std::string& path);
// A short Japanese reason for a failed system call.
std::string reason_for(int error_number);

std::string lower_ascii(std::string s);
std::string folder_of(const std::string& part);  // "xl/workbook.xml" → "xl/"
std::string rels_part_for(const std::string& part);
// Resolves a relationship target, relative or absolute, to a part name
// without a leading slash; empty when it escapes the package.
std::string resolve_target(const std::string& source_part, const std::string& target);

// A zip opened read-only over bytes held in memory.
class PackageReader {
  public:
    PackageReader(const std::string& bytes, const std::string& name);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    bool has(const std::string& part) const;
    // The entry's name as stored, found ignoring ASCII case; empty if absent.
    std::string stored_name(const std::string& part) const;
    std::string read(const std::string& part) const;  // throws when absent or damaged
    std::vector<std::string> names() const;

  private:
    zip_t* zip_ = nullptr;
    std::string name_;
};

// Builds a zip from `base` (may be empty for a new package) with some parts
// replaced and some added; untouched entries are copied as they are.
struct EntryChange {
    std::string part;
    std::string bytes;
};
std::string rebuild_package(const std::string& base, const std::vector<EntryChange>& changes,
                            const std::string& name);

// Writes into a temporary file beside `path`, syncs it, then renames it over
// `path` (replace) or links it to `path` only if nothing is there yet.
void write_file_safely(const std::string& path, const std::string& bytes, bool replace);

}  // namespace workbook_detail
