/*
 * Keeps the importer's choices per asset in a JSON file, and fits a remembered statement format to
 * a new file. Loading happens once, in the constructor, and fills the map that of() and set() work
 * on; nothing reaches the disk until save() writes the whole map. The JSON helpers come in pairs,
 * one writing and one reading the same keys, and a reader throws on a word it does not know, which
 * load() turns into setting the file aside. The flag may_write_ links load() and save(): once it
 * is false, the file on disk is left alone.
 */
#include "book/import/import_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "store/book_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace csv_import {
namespace {

// load() takes a lower number as damage and a higher one as a newer program's file, so raising
// this sets existing files aside unless load() also learns the old form. A new role does not need
// it, since format_from() accepts a missing role key.
constexpr int kVersion = 1;
// A file written before a role was known has no key for it: no such column.
const char* const kRoleKeys[] = {"date",    "note",          "amount", "withdrawal",
                                 "deposit", "note_fallback", "counted"};

// Gives the member for a role number, so that loops can treat the roles alike. The order must be
// that of kRoleKeys and name_of(): role 3 is the withdrawal in all three. A different order in one
// of them would store a column under another role's key.
int* column_of(ColumnRoles& c, int role) {
    int* slots[] = {&c.date,    &c.note,          &c.amount, &c.withdrawal,
                    &c.deposit, &c.note_fallback, &c.counted};
    return slots[role];
}
std::string* name_of(RememberedFormat& r, int role) {
    std::string* names[] = {&r.date_name,       &r.note_name,    &r.amount_name,
                            &r.withdrawal_name, &r.deposit_name, &r.note_fallback_name,
                            &r.counted_name};
    return names[role];
}
// Must equal the length of the three role arrays above: a larger number would index past their
// ends, a smaller one would drop the last roles from the file.
constexpr int kRoles = 7;

// The words must stay those that format_from() accepts, or a file written here would be taken as
// damaged when next read. The return after the switch serves signed_amount.
const char* layout_key(AmountLayout l) {
    switch (l) {
        case AmountLayout::withdrawal_deposit:
            return "withdrawal_deposit";
        case AmountLayout::card:
            return "card";
        case AmountLayout::signed_amount:
            break;
    }
    return "signed_amount";
}

// A value the file should not hold: the file is taken as damaged.
struct Damaged : std::runtime_error {
    Damaged() : std::runtime_error("unexpected value") {}
};
// Being noreturn lets pick() and booking_from() end in this call without returning a value.
[[noreturn]] void damaged() {
    throw Damaged();
}

// Compares the stored word with the choices in turn. A word not among them, or a value that is no
// string, throws, and load() then sets the whole file aside.
template <class E>
E pick(const json& v, std::initializer_list<std::pair<const char*, E>> choices) {
    const std::string s = v.get<std::string>();
    for (const auto& [key, e] : choices) {
        if (s == key) return e;
    }
    damaged();
}

// The key tells the type of target and the value is its id: a transfer to asset 7 becomes an
// object with the key transfer and the value 7.
json booking_json(const Booking& b) {
    return json{{b.is_transfer() ? "transfer" : "subcategory", b.id}};
}

Booking booking_from(const json& v) {
    if (v.contains("subcategory")) return Booking::subcategory(v.at("subcategory").get<int64_t>());
    if (v.contains("transfer")) return Booking::transfer(v.at("transfer").get<int64_t>());
    damaged();
}

// Roles without a column are left out rather than written as -1. This matches format_from(), where
// a missing key leaves kNoColumn and a negative index counts as damage.
json format_json(const RememberedFormat& r) {
    const ImportFormat& f = r.format;
    json columns = json::object();
    RememberedFormat copy = r;  // the role helpers hand out members to change
    ImportFormat fc = f;
    for (int role = 0; role < kRoles; ++role) {
        const int col = *column_of(fc.columns, role);
        if (col == kNoColumn) continue;
        columns[kRoleKeys[role]] = {{"index", col}, {"name", *name_of(copy, role)}};
    }
    return {
        {"encoding", f.encoding == Encoding::utf8 ? "utf8" : "cp932"},
        {"separator", f.separator == Separator::tab         ? "tab"
                      : f.separator == Separator::semicolon ? "semicolon"
                                                            : "comma"},
        {"header_record", f.header_record},
        {"columns", columns},
        {"layout", layout_key(f.layout)},
        {"sign_rule",
         f.sign_rule == SignRule::plus_is_expense ? "plus_is_expense" : "minus_is_expense"},
        {"century", f.century ? json(*f.century) : json(nullptr)},
    };
}

// Missing keys need no check of their own: at() throws for them, as get() does for a value of the
// wrong type, and load() catches both. Of the keys read here only the roles may be absent; century
// must be there, if only as null.
RememberedFormat format_from(const json& v) {
    RememberedFormat r;
    ImportFormat& f = r.format;
    f.encoding =
        pick<Encoding>(v.at("encoding"), {{"utf8", Encoding::utf8}, {"cp932", Encoding::cp932}});
    f.separator = pick<Separator>(v.at("separator"), {{"comma", Separator::comma},
                                                      {"tab", Separator::tab},
                                                      {"semicolon", Separator::semicolon}});
    f.header_record = v.at("header_record").get<int>();
    // kNoHeader, -1, is a valid value, so this refuses -2 and below.
    if (f.header_record < kNoHeader) damaged();
    for (int role = 0; role < kRoles; ++role) {
        const json& columns = v.at("columns");
        if (!columns.contains(kRoleKeys[role])) continue;
        const json& c = columns.at(kRoleKeys[role]);
        *column_of(f.columns, role) = c.at("index").get<int>();
        if (*column_of(f.columns, role) < 0) damaged();
        *name_of(r, role) = c.at("name").get<std::string>();
    }
    f.layout = pick<AmountLayout>(v.at("layout"),
                                  {{"signed_amount", AmountLayout::signed_amount},
                                   {"withdrawal_deposit", AmountLayout::withdrawal_deposit},
                                   {"card", AmountLayout::card}});
    f.sign_rule =
        pick<SignRule>(v.at("sign_rule"), {{"minus_is_expense", SignRule::minus_is_expense},
                                           {"plus_is_expense", SignRule::plus_is_expense}});
    if (!v.at("century").is_null()) {
        const int century = v.at("century").get<int>();
        if (century != 1900 && century != 2000) damaged();
        f.century = century;
    }
    return r;
}

// Local time as eight digits, a hyphen and six digits: 15 characters for a four-digit year, which
// fit the buffer together with the closing zero.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// Flushes a file or a folder to the disk; false when it could not be.
bool sync_path(const fs::path& path, bool folder) {
    // A folder can be opened only for reading, hence the two modes; O_DIRECTORY makes the call
    // fail when the path is no folder.
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------- formats

std::optional<ImportFormat> fit_remembered(std::string_view bytes, const RememberedFormat& r) {
    ImportFormat f = r.format;
    // A byte order mark outweighs the remembered encoding: for an asset remembered as cp932, a new
    // file that starts with the mark is read as UTF-8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") f.encoding = Encoding::utf8;
    const std::string_view body = statement_body(bytes, f.encoding);
    if (!decodes_cleanly(body, f.encoding)) return std::nullopt;
    constexpr size_t kHeaderSearch = 30;
    const CsvTable t = parse_csv(body, f.separator, kHeaderSearch);
    RememberedFormat names = r;
    if (f.header_record == kNoHeader) {
        // Without a header only the positions tell: the first record must reach them.
        const int needed = f.columns.last_used() + 1;
        // With columns 0, 2 and 4 in use, needed is 5, and a first record of 4 fields does not
        // fit.
        if (t.record_count() == 0 || t.field_count(0) < static_cast<size_t>(needed)) {
            return std::nullopt;
        }
        return f;
    }
    // Takes the first record that holds the names of all roles in use, wherever they stand in it.
    // If 日付 and 金額 were remembered in columns 0 and 3, and record 2 of the new file has them in 1
    // and 4, the result has header_record 2 and columns 1 and 4.
    for (size_t rec = 0; rec < t.record_count(); ++rec) {
        std::vector<std::string> cells;
        for (size_t c = 0; c < t.field_count(rec); ++c) {
            cells.push_back(decode_for_display(t.field(rec, c), f.encoding));
        }
        // Fresh for each record, so that positions from a record that matched only in part do not
        // carry over. Roles the remembered format does not use stay kNoColumn.
        ColumnRoles found;
        bool all = true;
        for (int role = 0; role < kRoles && all; ++role) {
            if (*column_of(f.columns, role) == kNoColumn) continue;
            const std::string& name = *name_of(names, role);
            const auto it = std::find(cells.begin(), cells.end(), name);
            all = it != cells.end() && !name.empty();
            if (all) *column_of(found, role) = static_cast<int>(it - cells.begin());
        }
        if (all) {
            f.header_record = static_cast<int>(rec);
            f.columns = found;
            return f;
        }
    }
    return std::nullopt;
}

// The table must have been read with this same format, since its names are looked up by the
// format's positions. A column beyond the table's names keeps an empty name, which
// fit_remembered() refuses when the format has a header.
RememberedFormat remembered_format(const ImportFormat& format, const StatementTable& table) {
    RememberedFormat r;
    r.format = format;
    ImportFormat f = format;
    for (int role = 0; role < kRoles; ++role) {
        const int col = *column_of(f.columns, role);
        if (col != kNoColumn && static_cast<size_t>(col) < table.column_names.size()) {
            *name_of(r, role) = table.column_names[static_cast<size_t>(col)];
        }
    }
    return r;
}

// ---------------------------------------------------------------- the file

ImportMemory::ImportMemory(fs::path folder) : folder_(std::move(folder)) {
    load();
}

fs::path ImportMemory::path() const {
    return folder_ / kImportChoicesFileName;
}

// The shared empty object allows a reference to be returned for an unknown asset without adding an
// entry that save() would then write. A reference to a known asset shows later set() calls for it,
// so copy it before changing it.
const AssetChoices& ImportMemory::of(int64_t sisan_id) const {
    static const AssetChoices none;
    const auto it = assets_.find(sisan_id);
    return it == assets_.end() ? none : it->second;
}

void ImportMemory::set(int64_t sisan_id, AssetChoices choices) {
    assets_[sisan_id] = std::move(choices);
}

// Forgets the choices and renames the file, so that the next save() starts a new one while the old
// contents stay for the user. If the rename fails, may_write_ turns false, because save() would
// otherwise replace the very file that could not be kept.
void ImportMemory::set_aside(const std::string& why) {
    assets_.clear();
    const fs::path from = path();
    fs::path aside;
    std::error_code ec;
    // Two files set aside within one second would get the same name, so the second try adds -2 and
    // the third -3, until a name is not in use.
    for (int n = 1; n < 100; ++n) {
        aside = folder_ / (std::string(kImportChoicesFileName) + ".damaged-" + timestamp() +
                           (n == 1 ? "" : "-" + std::to_string(n)));
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(from, aside, ec);
    if (ec) {
        may_write_ = false;
        notice_ = std::string("取り込みの設定ファイル ") + kImportChoicesFileName + " " + why +
                  "。名前を変えて残すこともできなかったため、今回の設定は保存しません。"
                  "取り込みはこれまでの設定なしで続けられます。";
        return;
    }
    notice_ = std::string("取り込みの設定ファイル ") + kImportChoicesFileName + " " + why + "。" +
              aside.filename().string() + " に名前を変えて残し、これまでの設定なしで続けます。";
}

namespace {

// One asset's remembered layout and bookings of notes.
AssetChoices choices_from(const json& v) {
    AssetChoices c;
    if (v.contains("format")) c.format = format_from(v.at("format"));
    if (!v.contains("notes")) return c;
    const json& notes = v.at("notes");
    // These pairs of kind and key must match those in save(); swapped in one place, expense notes
    // would come back as income.
    for (const auto& [kind, name] :
         {std::pair{kind_sisyutu, "expense"}, std::pair{kind_syuunyuu, "income"}}) {
        if (!notes.contains(name)) continue;
        for (const auto& [note, b] : notes.at(name).items())
            c.notes.of(kind)[note] = booking_from(b);
    }
    return c;
}

}  // namespace

void ImportMemory::load() {
    std::error_code ec;
    if (!fs::exists(path(), ec)) return;
    std::ifstream in(path(), std::ios::binary);
    std::ostringstream text;
    // Inserting an empty stream buffer sets the fail bit, so a file of zero bytes is also handled
    // here, as one that could not be read.
    if (!in || !(text << in.rdbuf())) {
        set_aside("を読み込めませんでした");
        return;
    }
    try {
        const json doc = json::parse(text.str());
        if (!doc.is_object()) damaged();
        const int version = doc.at("version").get<int>();
        // Must come before the test for inequality, which would have a newer file renamed as
        // damaged. With kVersion 1, version 2 stops here and version 0 goes on to damaged().
        if (version > kVersion) {
            // A newer Tallendo's file: kept as it is, for that Tallendo.
            may_write_ = false;
            notice_ = std::string("取り込みの設定ファイル ") + kImportChoicesFileName +
                      " は新しい版の Tallendo で作られたため、使わずにそのまま残します。";
            return;
        }
        if (version != kVersion) damaged();
        // Filled apart from assets_ and moved in at the end, so the member takes nothing from a
        // file that proves damaged halfway.
        std::map<int64_t, AssetChoices> assets;
        for (const auto& [key, v] : doc.at("assets").items()) {
            // stoll() stops at the first character that is no digit: the key 12x would give asset
            // 12 with used at 2, and comparing that with the key's length of 3 refuses it.
            size_t used = 0;
            const int64_t id = std::stoll(key, &used);
            if (used != key.size()) damaged();
            assets[id] = choices_from(v);
        }
        assets_ = std::move(assets);
    } catch (const std::exception&) {
        // json's own errors, and stoll's for an asset that is no number.
        set_aside("が壊れていました");
    }
}

std::optional<std::string> ImportMemory::save() const {
    if (!may_write_) return std::nullopt;  // the notice at reading said so
    json assets = json::object();
    for (const auto& [id, c] : assets_) {
        json a = json::object();
        if (c.format) a["format"] = format_json(*c.format);
        json notes = json::object();
        for (const auto& [kind, name] :
             {std::pair{kind_sisyutu, "expense"}, std::pair{kind_syuunyuu, "income"}}) {
            json n = json::object();
            for (const auto& [note, b] : c.notes.of(kind)) n[note] = booking_json(b);
            notes[name] = n;
        }
        a["notes"] = notes;
        assets[std::to_string(id)] = a;
    }
    const std::string text = json{{"version", kVersion}, {"assets", assets}}.dump(2) + "\n";

    // In the same folder as the final file, because a rename can replace a file in one step only
    // within one file system.
    const fs::path temp = folder_ / ("." + std::string(kImportChoicesFileName) + ".partial");
    std::error_code ec;
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        ok = static_cast<bool>(out << text) && static_cast<bool>(out.flush());
    }
    // The contents must be on the disk before the rename. In the other order, a power failure
    // could leave the final name on a file whose contents were not yet written.
    ok = ok && sync_path(temp, false);
    if (ok) fs::rename(temp, path(), ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return std::string("取り込みの設定を ") + kImportChoicesFileName +
               " に保存できませんでした。取り込んだ記録はそのまま家計簿にあります。";
    }
    // Makes the rename itself last through a power failure. The result is not reported, since the
    // new file is already in place under its name.
    sync_path(folder_, true);
    return std::nullopt;
}

}  // namespace csv_import
