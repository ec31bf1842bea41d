/*
 * Reads a file into one string, or refuses it by throwing ImportRefused with a message for the
 * user. read_statement_file tests the size twice, from fstat before the buffer is allocated and
 * again after reading, then hands the bytes to check_statement_bytes, which judges the content and
 * the line count. A UTF-8 byte order mark is skipped for those checks alone and stays in the bytes
 * returned.
 */
#include "book/import/statement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/text_rules.h"

namespace csv_import {
namespace {

std::string grouped(uint64_t n) {
    return grouped_amount(static_cast<int64_t>(n));
}

// Closes the descriptor on every path out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Bytes that never stand in a text file of any encoding the importer reads.
// Tab, line feed, vertical tab, form feed, carriage return and the old end of
// file mark (0x1A) are text.
bool is_binary_byte(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1A;
}

}  // namespace

void check_statement_bytes(std::string_view bytes, const FileLimits& limits) {
    std::string_view body = bytes;
    if (starts_with(body, "\xEF\xBB\xBF")) body.remove_prefix(3);
    // UTF-16 and the ZIP signature come before the binary test: the signature's own bytes 3 and 4
    // would fail it, and the user would get the vaguer message.
    if (starts_with(body, "\xFF\xFE") || starts_with(body, "\xFE\xFF")) {
        throw ImportRefused(
            "このファイルは UTF-16 で書かれています。UTF-8 か Shift_JIS の CSV ファイルを選んで"
            "ください。");
    }
    if (starts_with(body, "PK\x03\x04")) {
        throw ImportRefused(
            "このファイルは Excel などの表計算ファイルです。CSV 形式で保存したファイルを選んで"
            "ください。");
    }
    if (std::any_of(body.begin(), body.end(),
                    [](char c) { return is_binary_byte(static_cast<unsigned char>(c)); })) {
        throw ImportRefused(
            "このファイルは CSV ではありません（文字ではないデータが含まれています）。");
    }
    // True for an empty body as well, so body.back() below has a byte to read.
    if (std::all_of(body.begin(), body.end(), [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
                   c == 0x1A;
        })) {
        throw ImportRefused("ファイルが空です。");
    }
    // A last line without a line feed counts too: "a\nb" and "a\nb\n" are both two lines.
    size_t lines = static_cast<size_t>(std::count(body.begin(), body.end(), '\n'));
    if (body.back() != '\n') ++lines;
    if (lines > limits.max_lines) {
        throw ImportRefused("ファイルの行数が多すぎます。" + grouped(limits.max_lines) +
                            " 行までのファイルを選んでください。");
    }
}

StatementFile read_statement_file(const std::filesystem::path& path, const FileLimits& limits) {
    const std::string name = path.filename().string();
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        // errno still belongs to the open or fstat that failed, as nothing has run in between.
        const bool gone = errno == ENOENT;
        throw ImportRefused(gone ? "ファイル " + name + " が見つかりません。"
                                 : "ファイル " + name + " を開けません。");
    }
    // Opening a directory with O_RDONLY succeeds, so the kind of file has to be tested here.
    if (!S_ISREG(st.st_mode)) throw ImportRefused(name + " はファイルではありません。");
    const uint64_t limit_mb = limits.max_bytes / (1024 * 1024);
    auto too_big = [&] {
        return ImportRefused("ファイルが大きすぎます。" + grouped(limit_mb) +
                             " MB までのファイルを選んでください。");
    };
    if (static_cast<uint64_t>(st.st_size) > limits.max_bytes) throw too_big();

    StatementFile out{path, std::string()};
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // Read to the end, not to the size seen: a file that grows while it is
    // read is still refused beyond the limit.
    for (;;) {
        // A full buffer does not prove the end, a read of 0 does. A 10-byte file fills its 10
        // bytes, the buffer grows to 65546, the next read gives 0 and the last resize cuts it back
        // to 10.
        if (done == out.bytes.size()) {
            // One byte past the limit is enough to prove the file too big, so the buffer never
            // grows beyond that.
            if (out.bytes.size() >= limits.max_bytes + 1) break;
            out.bytes.resize(std::min<uint64_t>(limits.max_bytes + 1, done + 65536));
        }
        const ssize_t n = ::read(file.fd, out.bytes.data() + done, out.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ImportRefused("ファイル " + name + " を読み込めません。");
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.bytes.resize(done);
    if (done > limits.max_bytes) throw too_big();
    check_statement_bytes(out.bytes, limits);
    return out;
}

}  // namespace csv_import
