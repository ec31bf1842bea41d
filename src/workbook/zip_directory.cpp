/*
 * Parses the central directory at the end of a zip into entries that keep their raw records, and
 * merges two parsed directories into one. Reading starts from the back: the end record is found in
 * the zip's last bytes, and its count, size and offset then say where the records lie and must
 * stop. Merging copies each record unchanged apart from its local header offset, so names, sizes
 * and checksums carry over.
 */
#include "workbook/zip_directory.h"

#include <algorithm>
#include <cstring>

#include "workbook/file_io.h"
#include "workbook/part_names.h"

namespace workbook_detail {
namespace {

constexpr size_t kEndRecord = 22;  // without its comment
constexpr size_t kRecord = 46;     // a directory record without its name, extra and comment

// Goes from the highest byte down, so the bytes 34 12 give 0x1234. Without the cast to unsigned
// char, a byte from 0x80 up could be sign-extended into the result.
uint32_t get_le(const char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void put_le(char* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Where in `last`, the zip's last bytes, the end record starts that closes
// them, its comment included; npos when none does.
size_t find_end_record(const std::string& last) {
    // Needs at least kEndRecord bytes, or the start index would wrap; read_end_record checks that.
    // The stored comment length must reach exactly to the end, so a signature inside a comment is
    // passed over unless its own length happens to fit.
    for (size_t i = last.size() - kEndRecord + 1; i-- > 0;) {
        if (last.compare(i, 4, "PK\x05\x06", 4) == 0 &&
            i + kEndRecord + get_le(&last[i + 20], 2) == last.size()) {
            return i;
        }
    }
    return std::string::npos;
}

// Reads the end record into `dir`'s offset and comment, and the number and
// size of the directory records.
bool read_end_record(int fd, uint64_t origin, uint64_t size, ZipDirectory& dir, uint32_t& count,
                     uint32_t& directory_size) {
    if (size < kEndRecord) return false;
    // A comment's length is stored in two bytes, so the end record starts within the last 22 +
    // 65535 = 65557 bytes.
    const size_t tail = static_cast<size_t>(std::min<uint64_t>(size, kEndRecord + 0xFFFF));
    std::string last(tail, '\0');
    if (!pread_all(fd, last.data(), tail, origin + size - tail)) return false;
    const size_t end = find_end_record(last);
    if (end == std::string::npos) return false;
    const char* e = &last[end];
    count = get_le(e + 10, 2);
    directory_size = get_le(e + 12, 4);
    const uint32_t directory_offset = get_le(e + 16, 4);
    // Counted from the zip's start: size 100000 has a tail of 65557, and a record at 65535 in it
    // gives 34443 + 65535 = 99978. The directory must end exactly there.
    const uint64_t end_offset = size - tail + end;
    // Several disks, or the 64-bit records: left to libzip.
    if (get_le(e + 4, 2) != 0 || get_le(e + 6, 2) != 0 || get_le(e + 8, 2) != count ||
        count == 0xFFFF || directory_size == 0xFFFFFFFF || directory_offset == 0xFFFFFFFF ||
        uint64_t{directory_offset} + directory_size != end_offset ||
        (end >= 20 && last.compare(end - 20, 4, "PK\x06\x07", 4) == 0)) {
        return false;
    }
    dir.comment.assign(e + kEndRecord, get_le(e + 20, 2));
    dir.directory_offset = directory_offset;
    return true;
}

// Reads the `count` records that must fill the directory exactly.
bool read_records(int fd, uint64_t origin, uint32_t count, uint32_t directory_size,
                  ZipDirectory& dir) {
    std::string records(directory_size, '\0');
    if (!pread_all(fd, records.data(), directory_size, origin + dir.directory_offset)) return false;
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kRecord > records.size() || records.compare(at, 4, "PK\x01\x02", 4) != 0)
            return false;
        const char* r = &records[at];
        const size_t length = kRecord + get_le(r + 28, 2) + get_le(r + 30, 2) + get_le(r + 32, 2);
        // Another disk, or 64-bit sizes or offset: left to libzip.
        if (at + length > records.size() || get_le(r + 34, 2) != 0 ||
            get_le(r + 20, 4) == 0xFFFFFFFF || get_le(r + 24, 4) == 0xFFFFFFFF ||
            get_le(r + 42, 4) >= dir.directory_offset) {
            return false;
        }
        dir.entries.push_back({records.substr(at + kRecord, get_le(r + 28, 2)), get_le(r + 42, 4),
                               records.substr(at, length)});
        at += length;
    }
    return at == records.size();
}

// The records of a joined directory, each pointing at its entry's new place.
struct JoinedRecords {
    std::string bytes;
    uint32_t count = 0;

    // False when the entry's local header lies beyond what 32 bits reach.
    bool add(const ZipDirectory::Entry& entry, uint64_t offset) {
        // 0xFFFFFFFF marks a 64-bit offset, so 0xFFFFFFFE is the last value that can be stored.
        if (offset > 0xFFFFFFFEu) return false;
        std::string record = entry.record;
        put_le(&record[42], static_cast<uint32_t>(offset), 4);
        bytes += record;
        ++count;
        return true;
    }
};

// The disk numbers stay zero from the fill. The casts do not check for overflow: join_directories
// has compared count, size and offset with their limits before.
std::string end_record(const JoinedRecords& records, uint64_t directory_offset,
                       const std::string& comment) {
    std::string end(kEndRecord, '\0');
    std::memcpy(&end[0], "PK\x05\x06", 4);
    put_le(&end[8], records.count, 2);
    put_le(&end[10], records.count, 2);
    put_le(&end[12], static_cast<uint32_t>(records.bytes.size()), 4);
    put_le(&end[16], static_cast<uint32_t>(directory_offset), 4);
    put_le(&end[20], static_cast<uint32_t>(comment.size()), 2);
    return end + comment;
}

}  // namespace

// The end record comes first because read_records needs the offset it puts in `dir`. Entries are
// appended, so `dir` should arrive empty, and on false it may be left partly filled.
bool read_zip_directory(int fd, uint64_t origin, uint64_t size, ZipDirectory& dir) {
    uint32_t count = 0;
    uint32_t directory_size = 0;
    return read_end_record(fd, origin, size, dir, count, directory_size) &&
           read_records(fd, origin, count, directory_size, dir);
}

bool join_directories(const ZipDirectory& original,
                      const std::map<const ZipDirectory::Entry*, uint64_t>& moved_to,
                      const ZipDirectory& fresh, uint64_t fresh_origin, std::string& joined) {
    std::map<std::string, const ZipDirectory::Entry*> fresh_by_name;
    for (const auto& entry : fresh.entries) fresh_by_name[lower_ascii(entry.name)] = &entry;
    // With A, B, C in the original, A and C in `moved_to`, and B and D in `fresh`, the result is
    // A, new B, C, D.
    JoinedRecords records;
    for (const auto& entry : original.entries) {
        // Looked up by address: the keys must point into this very `entries` vector, not into a
        // copy of it.
        const auto kept = moved_to.find(&entry);
        if (kept != moved_to.end()) {
            if (!records.add(entry, kept->second)) return false;
            continue;
        }
        const auto replacement = fresh_by_name.find(lower_ascii(entry.name));
        if (replacement == fresh_by_name.end()) continue;  // already placed
        const ZipDirectory::Entry& changed = *replacement->second;
        if (!records.add(changed, fresh_origin + changed.local_offset)) return false;
        // What stays in the map after this loop is new to the package, and the next loop appends
        // it in `fresh` order.
        fresh_by_name.erase(replacement);
    }
    for (const auto& entry : fresh.entries) {
        if (fresh_by_name.count(lower_ascii(entry.name)) &&
            !records.add(entry, fresh_origin + entry.local_offset)) {
            return false;
        }
    }
    // The place where the directory of `fresh` starts. The joined one has to be written at that
    // same place, or the offset in its end record would be wrong.
    const uint64_t directory_offset = fresh_origin + fresh.directory_offset;
    if (records.count >= 0xFFFF || records.bytes.size() >= 0xFFFFFFFFu ||
        directory_offset >= 0xFFFFFFFFu) {
        return false;
    }
    joined = records.bytes + end_record(records, directory_offset, original.comment);
    return true;
}

}  // namespace workbook_detail
