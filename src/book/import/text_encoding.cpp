#include "book/import/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <vector>

#include "text/text_rules.h"

namespace csv_import {
namespace {

// Shift_JIS through glibc's own CP932 converter, asked once for every
// possible byte and byte pair: decoding is then a table look-up that agrees
// with iconv code by code, and a file is never handed to iconv in pieces
// that could cut a character.
class Cp932Table {
  public:
    static const Cp932Table& get() {
        static const Cp932Table table;
        return table;
    }

    // 0 marks a byte or pair that is not a character.
    char32_t single(unsigned char b) const { return single_[b]; }
    bool is_lead(unsigned char b) const { return lead_[b]; }
    char32_t pair(unsigned char lead, unsigned char trail) const {
        return pairs_[static_cast<size_t>(lead) << 8 | trail];
    }

  private:
    Cp932Table() : pairs_(256 * 256, 0) {
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) return;  // every non-ASCII byte then fails
        auto convert = [&](const char* in, size_t n) -> char32_t {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char* src = const_cast<char*>(in);
            size_t left = n;
            std::array<unsigned char, 8> buf{};
            char* dst = reinterpret_cast<char*>(buf.data());
            size_t room = buf.size();
            if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0 ||
                room != 4) {
                return 0;
            }
            return static_cast<char32_t>(buf[0] | buf[1] << 8 | buf[2] << 16 |
                                         static_cast<uint32_t>(buf[3]) << 24);
        };
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            single_[b] = b < 0x80 ? static_cast<char32_t>(b) : convert(&c, 1);
            lead_[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        }
        single_[0] = 0;  // NUL is never text here; the file check refused it already
        for (int lead = 0; lead < 256; ++lead) {
            if (!lead_[lead]) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs_[static_cast<size_t>(lead) << 8 | trail] = convert(two, 2);
            }
        }
        iconv_close(cd);
    }

    std::array<char32_t, 256> single_{};
    std::array<bool, 256> lead_{};
    std::vector<char32_t> pairs_;
};

// Decodes Shift_JIS onto `out`. An invalid byte becomes U+FFFD when
// `replace`, else it ends the decoding with false.
bool decode_cp932(std::string_view bytes, std::string& out, bool replace) {
    const Cp932Table& table = Cp932Table::get();
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 && b != 0) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t c = 0;
        size_t n = 1;
        if (table.is_lead(b)) {
            if (i + 1 < bytes.size()) {
                c = table.pair(b, static_cast<unsigned char>(bytes[i + 1]));
                n = 2;
            }
        } else {
            c = table.single(b);
        }
        if (c == 0) {
            if (!replace) return false;
            c = 0xFFFD;
            n = 1;
        }
        append_utf8(out, c);
        i += n;
    }
    return true;
}

}  // namespace

const char* encoding_name(Encoding e) {
    return e == Encoding::utf8 ? "UTF-8" : "Shift_JIS";
}

std::string_view without_bom(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return bytes;
}

Encoding guess_encoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::utf8;
    return is_valid_utf8(bytes) ? Encoding::utf8 : Encoding::cp932;
}

bool decodes_cleanly(std::string_view bytes, Encoding e) {
    if (e == Encoding::utf8) return is_valid_utf8(bytes);
    std::string scratch;
    scratch.reserve(bytes.size() * 3 / 2);
    return decode_cp932(bytes, scratch, /*replace=*/false);
}

bool decode_into(std::string_view bytes, Encoding e, std::string& out) {
    if (e == Encoding::utf8) {
        if (!is_valid_utf8(bytes)) return false;
        out.append(bytes);
        return true;
    }
    const size_t before = out.size();
    if (decode_cp932(bytes, out, /*replace=*/false)) return true;
    out.resize(before);
    return false;
}

std::optional<std::string> decode(std::string_view bytes, Encoding e) {
    std::string out;
    if (!decode_into(bytes, e, out)) return std::nullopt;
    return out;
}

std::string decode_for_display(std::string_view bytes, Encoding e) {
    if (e == Encoding::utf8) return encode_utf8(decode_utf8(bytes));
    std::string out;
    decode_cp932(bytes, out, /*replace=*/true);
    return out;
}

}  // namespace csv_import
