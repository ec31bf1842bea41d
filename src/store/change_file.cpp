#include "store/change_file.h"

#include <SQLiteCpp/Exception.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A failure of the temporary file fails the action as a failed write of the
// book would: it is rolled back and the user is told.
[[noreturn]] void fail(const char* what) {
    throw SQLite::Exception(std::string(what) + ": " + std::strerror(errno), SQLITE_IOERR);
}

}  // namespace

ChangeFile::ChangeFile() {
    const char* dir = std::getenv("TMPDIR");
    // O_TMPFILE: the file never has a name, so no kill can leave it behind.
    fd_ =
        open(dir != nullptr && *dir != '\0' ? dir : "/var/tmp", O_TMPFILE | O_RDWR | O_EXCL, 0600);
    if (fd_ >= 0) return;
    // A file system without O_TMPFILE: the C library's, named only a moment.
    std::FILE* f = std::tmpfile();
    if (f == nullptr) fail("temporary file for undo");
    fd_ = dup(fileno(f));
    std::fclose(f);
    if (fd_ < 0) fail("temporary file for undo");
}

ChangeFile::~ChangeFile() {
    close(fd_);
}

uint64_t ChangeFile::append(const char* data, size_t size) {
    const uint64_t start = end_;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(end_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write of the undo file");
        done += static_cast<size_t>(n);
    }
    end_ += size;
    return start;
}

void ChangeFile::read(uint64_t offset, char* data, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("read of the undo file");
        done += static_cast<size_t>(n);
    }
}

void ChangeFile::release(uint64_t offset, uint64_t size) {
    // Where holes cannot be punched the space stays taken until the program
    // ends; nothing else depends on it.
    fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
              static_cast<off_t>(size));
}

// ---------------------------------------------------------------- RecordedChanges

RecordedChanges::RecordedChanges(std::shared_ptr<ChangeFile> file, uint64_t offset, uint64_t size)
    : file_(std::move(file)), file_offset_(offset), file_size_(size) {}

RecordedChanges::~RecordedChanges() {
    release();
}

RecordedChanges::RecordedChanges(RecordedChanges&& other) noexcept
    : file_(std::move(other.file_)),
      file_offset_(other.file_offset_),
      file_size_(std::exchange(other.file_size_, 0)),
      memory_(std::move(other.memory_)) {
    other.memory_.clear();
}

RecordedChanges& RecordedChanges::operator=(RecordedChanges&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        file_offset_ = other.file_offset_;
        file_size_ = std::exchange(other.file_size_, 0);
        memory_ = std::move(other.memory_);
        other.memory_.clear();
    }
    return *this;
}

void RecordedChanges::release() {
    if (file_ && file_size_ > 0) file_->release(file_offset_, file_size_);
    file_.reset();
    file_size_ = 0;
}

void RecordedChanges::move_to(const std::shared_ptr<ChangeFile>& file) {
    if (memory_.empty()) return;
    file_offset_ = file->append(memory_.data(), memory_.size());
    file_ = file;
    file_size_ = memory_.size();
    std::string().swap(memory_);
}

size_t RecordedChanges::Reader::read(char* data, size_t size) {
    size_t done = 0;
    const uint64_t in_file = changes_.file_size_;
    if (position_ < in_file) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, in_file - position_));
        changes_.file_->read(changes_.file_offset_ + position_, data, n);
        done = n;
        position_ += n;
    }
    if (done < size && position_ >= in_file) {
        const size_t from = static_cast<size_t>(position_ - in_file);
        const size_t n = std::min(size - done, changes_.memory_.size() - from);
        std::memcpy(data + done, changes_.memory_.data() + from, n);
        done += n;
        position_ += n;
    }
    return done;
}

// ---------------------------------------------------------------- ChangeWriter

ChangeWriter::~ChangeWriter() {
    // Not finished: the action was rolled back, and its stretch is given back.
    if (used_ && written_ > 0) used_->release(offset_, written_);
}

void ChangeWriter::write(const char* data, size_t size) {
    buffer_.append(data, size);
    if (buffer_.size() >= kMemoryBytes) flush();
}

void ChangeWriter::flush() {
    if (!used_) {
        if (!file_) file_ = std::make_shared<ChangeFile>();
        used_ = file_;
    }
    const uint64_t at = used_->append(buffer_.data(), buffer_.size());
    if (written_ == 0) offset_ = at;
    // One action writes at a time, so its stretch stays in one piece.
    written_ += buffer_.size();
    buffer_.clear();
}

RecordedChanges ChangeWriter::finish() {
    // Once in the file, all of it goes there: a changeset is either in
    // memory or in one stretch of the file.
    if (written_ > 0 && !buffer_.empty()) flush();
    RecordedChanges done = written_ > 0 ? RecordedChanges(used_, offset_, written_)
                                        : RecordedChanges(std::move(buffer_));
    used_.reset();
    written_ = 0;
    buffer_.clear();
    return done;
}
