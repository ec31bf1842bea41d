// Where recorded changes are kept: the bytes of a changeset in memory, or a
// stretch of a temporary file.
// Big actions write their changes straight to the file, and the undo history
// moves its older steps there, so that neither grows the program's memory
// with the size of the book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A temporary file with no name, readable by this user only, in TMPDIR or
// else /var/tmp: a folder on disk (/tmp may be held in memory), and not the
// book's folder, which another program or a copy may read. It has no name,
// so nothing of the book's data stays behind when the program ends, even by
// a kill. Space given back is released to the file system.
class ChangeFile {
  public:
    ChangeFile();
    ~ChangeFile();
    ChangeFile(const ChangeFile&) = delete;
    ChangeFile& operator=(const ChangeFile&) = delete;

    // Appends at the end; returns where the bytes begin.
    uint64_t append(const char* data, size_t size);
    void read(uint64_t offset, char* data, size_t size) const;
    void release(uint64_t offset, uint64_t size);

  private:
    int fd_ = -1;
    uint64_t end_ = 0;
};

// One action's changeset: bytes in memory, or a stretch of a ChangeFile
// that is given back to the file when the changes go.
class RecordedChanges {
  public:
    RecordedChanges() = default;
    explicit RecordedChanges(std::string bytes) : memory_(std::move(bytes)) {}
    RecordedChanges(std::shared_ptr<ChangeFile> file, uint64_t offset, uint64_t size);
    ~RecordedChanges();
    RecordedChanges(RecordedChanges&& other) noexcept;
    RecordedChanges& operator=(RecordedChanges&& other) noexcept;
    RecordedChanges(const RecordedChanges&) = delete;
    RecordedChanges& operator=(const RecordedChanges&) = delete;

    size_t size() const { return static_cast<size_t>(file_size_) + memory_.size(); }
    size_t in_memory() const { return memory_.size(); }
    bool empty() const { return size() == 0; }

    // Moves bytes held in memory to the end of `file`.
    void move_to(const std::shared_ptr<ChangeFile>& file);

    // Reads the changeset from the start, as SQLite's streaming calls ask.
    class Reader {
      public:
        explicit Reader(const RecordedChanges& changes) : changes_(changes) {}
        // Fills up to `size` bytes; 0 at the end.
        size_t read(char* data, size_t size);

      private:
        const RecordedChanges& changes_;
        uint64_t position_ = 0;
    };

  private:
    void release();

    std::shared_ptr<ChangeFile> file_;
    uint64_t file_offset_ = 0;
    uint64_t file_size_ = 0;
    std::string memory_;
};

// Collects one action's changeset: in memory while it is small, all of it in
// one stretch of the file once it passes a megabyte.
class ChangeWriter {
  public:
    static constexpr size_t kMemoryBytes = size_t{1} << 20;

    // `file` is made when first needed.
    explicit ChangeWriter(std::shared_ptr<ChangeFile>& file) : file_(file) {}
    ~ChangeWriter();
    ChangeWriter(const ChangeWriter&) = delete;
    ChangeWriter& operator=(const ChangeWriter&) = delete;

    void write(const char* data, size_t size);
    size_t size() const { return static_cast<size_t>(written_) + buffer_.size(); }
    // What was written, handed on; the writer is empty afterwards.
    RecordedChanges finish();

  private:
    void flush();

    std::shared_ptr<ChangeFile>& file_;
    std::shared_ptr<ChangeFile> used_;
    uint64_t offset_ = 0;
    uint64_t written_ = 0;
    std::string buffer_;
};
