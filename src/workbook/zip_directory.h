// The central directory of a zip, read from the file, and the one a save
// writes when it joins the kept entries to those libzip wrote after them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace workbook_detail {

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
bool read_zip_directory(int fd, uint64_t origin, uint64_t size, ZipDirectory& dir);

// The directory, end record included, of the original's entries at the
// offsets in `moved_to`, with the entries of `fresh`, a zip written at
// `fresh_origin` in the same file after them: the entries in their old
// order, a changed one in the place of the one it replaces, then the parts
// that are new, and the original's comment. False when it would need
// 64-bit fields.
bool join_directories(const ZipDirectory& original,
                      const std::map<const ZipDirectory::Entry*, uint64_t>& moved_to,
                      const ZipDirectory& fresh, uint64_t fresh_origin, std::string& joined);

}  // namespace workbook_detail
