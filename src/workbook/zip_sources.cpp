/*
 * Serves libzip's source callbacks from two kinds of data: a whole package in a file, and a single
 * part generated while it is read. libzip sends commands to file_source or stream_source, which
 * hand them to small helpers. Reads of the file go through `read_ahead` and writes collect in
 * `unwritten`, so seeking and committing flush first. A failure returns -1 and leaves its cause in
 * the source's `error`, which libzip fetches with the ERROR command. The FileSource belongs to the
 * caller and must outlive the zip opened on it, while a StreamSource is deleted on the FREE
 * command.
 */
#include "workbook/zip_sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "workbook/file_io.h"
#include "workbook/package.h"

namespace workbook_detail {

// Keeps the first errno, since later failures may just follow from it, while `error` takes the
// latest. An errno_value of 0 leaves `system_error` open for a real failure. Returning -1 lets
// callers report and return in one statement.
zip_int64_t FileSource::failed(int zip_code, int errno_value) {
    if (system_error == 0) system_error = errno_value;
    zip_error_set(&error, zip_code, errno_value);
    return -1;
}

zip_int64_t FileSource::read(void* data, uint64_t len) {
    if (read_fd < 0 || read_at >= read_size) return 0;
    // An empty buffer matches no position, so the first read fills it. Seeking need not discard
    // the buffer, because this test notices when the position has left it.
    const bool cached = read_at >= read_ahead_at && read_at < read_ahead_at + read_ahead.size();
    if (!cached) {
        read_ahead.resize(static_cast<size_t>(std::min<uint64_t>(kIoBuffer, read_size - read_at)));
        size_t got = 0;
        while (got < read_ahead.size()) {
            const ssize_t n = pread(read_fd, read_ahead.data() + got, read_ahead.size() - got,
                                    static_cast<off_t>(read_at + got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // `read_ahead_at` still belongs to the previous contents, which may be partly
                // overwritten by now; emptying the buffer keeps such a mix from being served.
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
    // May give less than `len`: with 500 bytes buffered from offset 1000, a read of 400 at 1200
    // gets 300, and the next call refills from 1500.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(len, read_ahead.size() - from));
    std::memcpy(data, read_ahead.data() + from, n);
    read_at += n;
    return static_cast<zip_int64_t>(n);
}

bool FileSource::flush() {
    if (!write_all(write_fd, unwritten.data(), unwritten.size())) {
        failed(ZIP_ER_WRITE, errno);
        return false;
    }
    // Reached after a successful write, so a failed one keeps its bytes. The result of
    // sync_file_range is ignored because it just starts the writing and guarantees nothing about
    // what is on disk.
    unwritten.clear();
    // Started now, the writing to disk overlaps the compressing of what
    // follows instead of all waiting for the sync at the end.
    sync_file_range(write_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

namespace {

zip_int64_t stat_file(FileSource& s, void* data, zip_uint64_t len) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s.error);
    if (st == nullptr) return -1;
    zip_stat_init(st);
    st->size = s.read_size;
    st->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
}

zip_int64_t seek_reading(FileSource& s, void* data, zip_uint64_t len) {
    const zip_int64_t at =
        zip_source_seek_compute_offset(s.read_at, s.read_size, data, len, &s.error);
    if (at < 0) return -1;
    s.read_at = static_cast<uint64_t>(at);
    return 0;
}

// Writing starts over at write_origin, on beginning and on rolling back.
zip_int64_t start_writing(FileSource& s, bool begin) {
    // Bytes still buffered belong to the abandoned attempt and must not reach the file. What lies
    // before write_origin is kept. ftruncate does not move the file position, so without the lseek
    // the next write could leave a gap of zeros.
    s.unwritten.clear();
    if (ftruncate(s.write_fd, static_cast<off_t>(s.write_origin)) != 0 ||
        lseek(s.write_fd, static_cast<off_t>(s.write_origin), SEEK_SET) < 0)
        return s.failed(ZIP_ER_WRITE, errno);
    if (begin) s.unwritten.reserve(kIoBuffer);
    return 0;
}

zip_int64_t write_buffered(FileSource& s, const void* data, zip_uint64_t len) {
    const char* bytes = static_cast<const char*>(data);
    if (s.unwritten.size() + len > kIoBuffer && !s.flush()) return -1;
    // The buffer is empty here: a block this large on top of even one waiting byte exceeds
    // kIoBuffer and was flushed above. So assign overwrites nothing.
    if (len >= kIoBuffer) {
        s.unwritten.assign(bytes, bytes + len);
        if (!s.flush()) return -1;
    } else {
        s.unwritten.insert(s.unwritten.end(), bytes, bytes + len);
    }
    return static_cast<zip_int64_t>(len);
}

zip_int64_t seek_writing(FileSource& s, void* data, zip_uint64_t len) {
    auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &s.error);
    // Buffered bytes belong at the old position, so they are written before it moves. SEEK_SET
    // counts from the package's start: with write_origin 5000, offset 30 means 5030 in the file.
    // The other modes are relative already.
    if (args == nullptr || !s.flush()) return -1;
    const off_t offset = args->whence == SEEK_SET
                             ? static_cast<off_t>(s.write_origin) + args->offset
                             : static_cast<off_t>(args->offset);
    if (lseek(s.write_fd, offset, args->whence) < 0) return s.failed(ZIP_ER_SEEK, errno);
    return 0;
}

zip_int64_t tell_writing(FileSource& s) {
    const off_t at = lseek(s.write_fd, 0, SEEK_CUR);
    if (at < 0) return s.failed(ZIP_ER_TELL, errno);
    // At file position 9000 with write_origin 5000 and 200 bytes still buffered, libzip is told
    // 4200.
    return at - static_cast<off_t>(s.write_origin) + static_cast<off_t>(s.unwritten.size());
}

zip_int64_t file_commands(const FileSource& s) {
    const zip_int64_t reading = zip_source_make_command_bitmap(
        ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
        ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
        ZIP_SOURCE_ACCEPT_EMPTY, -1);
    // Without the writing commands libzip treats the archive as read-only.
    if (s.write_fd < 0) return reading;
    return reading | zip_source_make_command_bitmap(ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                    ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
                                                    ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                                                    ZIP_SOURCE_REMOVE, -1);
}

zip_int64_t file_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    FileSource& s = *static_cast<FileSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s.read_at = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return s.read(data, len);
        case ZIP_SOURCE_STAT:
            return stat_file(s, data, len);
        case ZIP_SOURCE_SEEK:
            return seek_reading(s, data, len);
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(s.read_at);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
            return start_writing(s, cmd == ZIP_SOURCE_BEGIN_WRITE);
        case ZIP_SOURCE_WRITE:
            return write_buffered(s, data, len);
        case ZIP_SOURCE_SEEK_WRITE:
            return seek_writing(s, data, len);
        case ZIP_SOURCE_TELL_WRITE:
            return tell_writing(s);
        case ZIP_SOURCE_COMMIT_WRITE:  // synced and put in place by the file's owner
            return s.flush() ? 0 : -1;
        // The descriptors are not closed here, since they belong to the file's owner, and REMOVE
        // deletes nothing. For ACCEPT_EMPTY, 0 means that a file without any bytes does not pass
        // for an archive.
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_ACCEPT_EMPTY:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s.error, data, len);
        case ZIP_SOURCE_SUPPORTS:
            return file_commands(s);
        default:
            return s.failed(ZIP_ER_OPNOTSUPP, 0);
    }
}

// A part made while it is written: a sheet is never held as one text.
struct StreamSource {
    // Not owned: FREE deletes the StreamSource but not the stream, which must live until libzip is
    // done with the source.
    PartStream* stream;
    zip_error_t error;
};

zip_int64_t read_stream(StreamSource& s, void* data, zip_uint64_t len) {
    // Nothing may be thrown through libzip, which is C.
    try {
        return static_cast<zip_int64_t>(s.stream->read(static_cast<char*>(data), len));
    } catch (const std::bad_alloc&) {
        zip_error_set(&s.error, ZIP_ER_MEMORY, 0);
        return -1;
    }
}

zip_int64_t stat_stream(StreamSource& s, void* data, zip_uint64_t len) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s.error);
    if (st == nullptr) return -1;
    zip_stat_init(st);
    // Known beforehand, so the entry needs no 64-bit sizes.
    st->size = s.stream->size();
    st->mtime = time(nullptr);
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

zip_int64_t stream_source(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<StreamSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // SEEK is not among the supported commands, so opening again is how libzip gets back
            // to the part's start.
            s->stream->rewind();
            return 0;
        case ZIP_SOURCE_READ:
            return read_stream(*s, data, len);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return stat_stream(*s, data, len);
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

}  // namespace

zip_t* open_zip(FileSource& file, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* zip = nullptr;
    zip_source_t* source = zip_source_function_create(file_source, &file, &error);
    if (source != nullptr) {
        zip = zip_open_from_source(source, flags, &error);
        // A successful open hands the source to the zip; after a failed one it is still ours to
        // free.
        if (zip == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
    return zip;
}

zip_source_t* part_source(zip_t* zip, PartStream* stream) {
    auto* source = new StreamSource{stream, {}};
    zip_error_init(&source->error);
    zip_source_t* made = zip_source_function(zip, stream_source, source);
    // libzip sends no FREE for a source it failed to create, so the StreamSource is deleted here.
    // Otherwise the FREE command does it.
    if (made == nullptr) {
        zip_error_fini(&source->error);
        delete source;
    }
    return made;
}

}  // namespace workbook_detail
