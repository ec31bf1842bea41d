// What the importer remembers per asset, in Tallendo-import.json beside the
// book (never in the book's tables): the format of its statements and the
// notes booked to subcategories or transfers. The file is written to a
// temporary name and renamed; a damaged or unreadable one is set aside
// under another name with a notice and never stops an import.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "book/import/import_format.h"
#include "book/import/preview_rows.h"

namespace csv_import {

// A format as remembered: besides the positions, the header's text of each
// role's column, so that a statement whose title lines differ is still read.
struct RememberedFormat {
    ImportFormat format;
    std::string date_name, note_name, amount_name, withdrawal_name, deposit_name;
    std::string note_fallback_name, counted_name;
};

struct AssetChoices {
    std::optional<RememberedFormat> format;
    NoteBookings notes;
};

// The remembered format as it fits this file: its encoding (unless the file
// has a UTF-8 byte order mark, or does not decode in it), its separator,
// and its header found again by the columns' names among the first records.
// None when the file does not fit it.
std::optional<ImportFormat> fit_remembered(std::string_view bytes, const RememberedFormat& r);

// The format with the header's names of its columns, to be remembered.
RememberedFormat remembered_format(const ImportFormat& format, const StatementTable& table);

class ImportMemory {
  public:
    // Reads kImportChoicesFileName in `folder`. No file: nothing remembered
    // yet. A file that cannot be read or understood is renamed aside, and
    // notice() says so.
    explicit ImportMemory(std::filesystem::path folder);

    // The choices for the asset; empty when none were remembered.
    const AssetChoices& of(int64_t sisan_id) const;
    void set(int64_t sisan_id, AssetChoices choices);

    // Writes every asset's choices: a temporary file, flushed, renamed over
    // the file. None when written, else a notice for the user.
    std::optional<std::string> save() const;

    // What happened to the file when it was read, for the user; none when
    // it was read or absent.
    const std::optional<std::string>& notice() const { return notice_; }
    std::filesystem::path path() const;

  private:
    void load();
    void set_aside(const std::string& why);

    std::filesystem::path folder_;
    std::map<int64_t, AssetChoices> assets_;
    std::optional<std::string> notice_;
    bool may_write_ = true;  // false: a file that could not be set aside is kept as it is
};

}  // namespace csv_import
