// A statement file read once into memory, within limits, and refused with a
// reason in the program's words when it cannot be a statement: empty, binary,
// too big, or gone. Everything after this works on the bytes read here, so
// the file changing or disappearing later changes nothing that was previewed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace csv_import {

// A file, or a choice for it, that cannot be imported at all. The window shows
// `message` under `caption`; nothing was written.
class ImportRefused : public std::runtime_error {
  public:
    ImportRefused(std::string message_text, std::string caption_text = "CSVの取り込み")
        : std::runtime_error(caption_text + ": " + message_text),
          message(std::move(message_text)),
          caption(std::move(caption_text)) {}
    std::string message;
    std::string caption;
};

struct FileLimits {
    uint64_t max_bytes = 50ull * 1024 * 1024;
    size_t max_lines = 1'000'000;
};

struct StatementFile {
    std::filesystem::path path;
    std::string bytes;  // the whole file as read, byte for byte
};

// Reads the whole file in one go. Throws ImportRefused when it cannot be
// opened or read, is over a limit, is empty (nothing but white space and a
// byte order mark), or is not text.
StatementFile read_statement_file(const std::filesystem::path& path, const FileLimits& limits = {});

// The same checks for bytes already in memory (the line limit and the
// content; the size was checked when reading).
void check_statement_bytes(std::string_view bytes, const FileLimits& limits = {});

}  // namespace csv_import
