/*
 * Repeats the system's read, write and copy calls until the whole range is done, as each may
 * handle only part of it or be interrupted by a signal. The two bool functions leave the reason in
 * errno, while copy_range returns it, with 0 for success. Only write_all moves a descriptor's own
 * position.
 */
#include "workbook/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace workbook_detail {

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

bool write_all(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

int copy_range(int from, uint64_t at, uint64_t length, int to, uint64_t to_at) {
    loff_t in = static_cast<loff_t>(at);
    loff_t out = static_cast<loff_t>(to_at);
    while (length > 0) {
        const ssize_t n = copy_file_range(from, &in, to, &out, length, 0);
        if (n < 0 && errno == EINTR) continue;
        // These four mean that the kernel or file system cannot copy this way; other errors, such
        // as a full disk, end the copy.
        if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            return errno;
        if (n <= 0) break;  // not here: copied by hand below
        // The call has moved in and out itself, so after 3 of 10 bytes the loop below goes on with
        // the other 7.
        length -= static_cast<uint64_t>(n);
    }
    std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(length, kIoBuffer)));
    while (length > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        if (!pread_all(from, buffer.data(), chunk, static_cast<uint64_t>(in)))
            return errno ? errno : EIO;
        for (size_t done = 0; done < chunk;) {
            // A short write moves out at once, but in only after the whole chunk.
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

}  // namespace workbook_detail
