// The encodings a statement can be in, how the importer guesses which one a
// file uses, and the decoding of its fields into the UTF-8 the book stores.
// A field that is not valid in the chosen encoding is never cut or mended:
// its decoding fails, and the row that needs it is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace csv_import {

enum class Encoding {
    utf8,   // with or without a byte order mark
    cp932,  // Shift_JIS as Windows writes it (Microsoft's code page 932)
};

// How the window names an encoding: "UTF-8", "Shift_JIS".
const char* encoding_name(Encoding e);

// UTF-8 when the file starts with its byte order mark or is well-formed
// UTF-8 throughout (plain ASCII included), else Shift_JIS.
Encoding guess_encoding(std::string_view bytes);

// Whether every byte of `bytes` decodes in the encoding.
bool decodes_cleanly(std::string_view bytes, Encoding e);

// The bytes after a UTF-8 byte order mark, if there is one.
std::string_view without_bom(std::string_view bytes);

// The text of `bytes` in UTF-8; none when a byte sequence is not valid in
// the encoding.
std::optional<std::string> decode(std::string_view bytes, Encoding e);
// Appends the UTF-8 of `bytes` to `out`; false (with `out` as it was) when a
// byte sequence is not valid.
bool decode_into(std::string_view bytes, Encoding e, std::string& out);

// For showing only: each invalid byte becomes U+FFFD, so the user sees
// where it is.
std::string decode_for_display(std::string_view bytes, Encoding e);

}  // namespace csv_import
