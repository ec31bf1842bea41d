// What libzip reads and writes through: the opened file, the temporary file
// a save is written to, and a part made while it is read.
#pragma once

#include <zip.h>

#include <cstdint>
#include <vector>

namespace workbook_detail {

class PartStream;

// One zip source over the opened file, read with pread so that its position
// is its own, and, while saving, over the temporary file being written.
// libzip reads and writes a few kilobytes at a time; both go through a
// buffer of a megabyte.
struct FileSource {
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

    zip_int64_t failed(int zip_code, int errno_value);
    zip_int64_t read(void* data, uint64_t len);
    bool flush();
};

// The package over `file`, opened with libzip's `flags`; nullptr when it
// cannot be, the reason then in file.system_error if a system call failed.
zip_t* open_zip(FileSource& file, int flags);

// A source for `zip` that reads the part from `stream` as it is written;
// nullptr when libzip has no room for it.
zip_source_t* part_source(zip_t* zip, PartStream* stream);

}  // namespace workbook_detail
