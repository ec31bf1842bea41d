// Reads, writes and copies between open files that go on through
// interruptions and short counts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace workbook_detail {

// Reads and writes go through a megabyte at a time, so carrying a big
// workbook over costs few calls.
inline constexpr size_t kIoBuffer = size_t{1} << 20;

// Reads exactly `size` bytes at `at`; false with errno set otherwise.
bool pread_all(int fd, char* data, size_t size, uint64_t at);
// Writes all `size` bytes at the file's position; false with errno set otherwise.
bool write_all(int fd, const char* data, size_t size);
// Copies `length` bytes from `at` in `from` to `to_at` in `to`, in the
// kernel where it can; 0, or the errno of the failure.
int copy_range(int from, uint64_t at, uint64_t length, int to, uint64_t to_at);

}  // namespace workbook_detail
