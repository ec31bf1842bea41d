// Temporary folders, real files, and python3-openpyxl as the independent
// reader of what the workbook layer writes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::set<std::string> entries() const;  // hidden files included

  private:
    std::string path_;
};

std::string file_bytes(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Runs `script` with Debian's python (the one with openpyxl) and returns what
// it printed; a failing script fails the test.
std::string run_python(const TempFolder& folder, const std::string& script,
                       const std::vector<std::string>& args);

// Fixtures made by openpyxl and by hand: several.xlsx, no_docprops.xlsx,
// handmade.xlsx (absolute targets, book/main.xml, prefixed XML, app.xml
// listing the sheets, no styles), strict.xlsx (Strict namespaces, date1904).
void make_fixtures(const TempFolder& folder);

// One line per sheet and non-empty cell, as openpyxl reads them:
// "sheet NAME", "A1 int 5", "B2 str 'x'", "width A 20.7109375".
std::vector<std::string> dump_workbook(const TempFolder& folder, const std::string& path);
// Lines of the dump that belong to one sheet.
std::vector<std::string> sheet_lines(const std::vector<std::string>& dump,
                                     const std::string& sheet);
// Entry name → SHA-256 of its uncompressed bytes, as Python's zipfile sees them.
std::map<std::string, std::string> entry_hashes(const TempFolder& folder, const std::string& path);
// Empty when content types, workbook, its relationships and app.xml agree;
// otherwise the problems found.
std::string package_problems(const TempFolder& folder, const std::string& path);

// The entries of a package, name and bytes, in the order they are stored.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;
// Read and written with libzip, so that a test can make a small malformed
// workbook from a sound one by changing a part's text.
ZipEntries read_entries(const std::string& path);
void write_entries(const std::string& path, const ZipEntries& parts);
// The parts of the workbook the program makes on first use, to be changed
// into a small malformed one.
ZipEntries first_use_entries();
// The part named `name`, added empty when there is none.
std::string& entry_text(ZipEntries& parts, const std::string& name);
// `text` with the first `from` replaced by `to`; a test fails when there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to);
// Makes the zip at `path` say, in its directory and in the entry's own
// header, that `part` inflates to `size` bytes, whatever it holds.
void declare_size(const std::string& path, const std::string& part, uint32_t size);

// Exports a sheet with a date cell into the workbook at `path`, as the
// program does; the notice, or "saved".
std::string export_date_sheet(const std::string& path);
// The export into Tallendo.xlsx in `folder` is refused with `notice`, and
// the folder holds that workbook alone, byte for byte as it was.
void expect_refused_untouched(const TempFolder& folder, const std::string& notice);
