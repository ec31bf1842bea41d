/*
 * Gives the workbook tests scratch folders, sample workbooks and a second opinion on what was
 * saved. Embedded Python scripts, run through run_python, build the fixtures and read saved files
 * back as text, so a result is not judged only by the code that wrote it. Other helpers use libzip
 * to split a package into named entries, which a test can edit as text and write back, or patch
 * the raw archive headers directly. A failing script or archive call is recorded as a test failure
 * instead of being thrown, so the test goes on with whatever the helper returned.
 */
#include "workbook_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "workbook/workbook.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tallendo-workbook-XXXXXX").string();
    // `mkdtemp` replaces the six X characters inside `pattern` itself, so the string holds the
    // real folder name only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // Reachable by the unprivileged child of the read-only tests.
    chmod(path_.c_str(), 0777);
}

// A test may have left the folder read-only, which would stop its files from being deleted, so the
// owner's rights are added back first. Both calls take an error code because a destructor must not
// throw.
TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

// Lists the bare names directly inside the folder, links included even when they lead nowhere.
// Tests compare the whole set, so a leftover temporary file shows up as an extra name.
std::set<std::string> TempFolder::entries() const {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(path_)) {
        out.insert(entry.path().filename().string());
    }
    return out;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncates and rewrites an existing file in place instead of replacing it, and follows a link to
// its target.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Writes the script to a file beside the folder, runs it with `args` and returns everything it
// printed. The command goes through a shell with each argument in single quotes, so no path or
// argument may contain a single quote. When the script fails, the test is marked failed and the
// output is still returned.
std::string run_python(const TempFolder& folder, const std::string& script,
                       const std::vector<std::string>& args) {
    // Helpers live outside the folder under test so they never show up in it.
    const std::string helper = folder.path() + ".py";
    write_file(helper, script);
    std::string command = "/usr/bin/python3 '" + helper + "'";
    for (const auto& arg : args) command += " '" + arg + "'";
    // Error output joins normal output, so a Python traceback appears in the failure message
    // below.
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    std::remove(helper.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "python helper failed:\n" << output;
    }
    return output;
}

namespace {

// A final newline adds no empty line at the end, and empty text gives an empty list.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Builds every fixture in the folder given as its argument and needs openpyxl. several.xlsx must
// come first, because streamed.xlsx and zip64.xlsx are made from it. In zip64.xlsx the plain end
// record holds only filler values, so a reader has to use the 64-bit record. handmade.xlsx keeps
// its main part under book/, prefixes its elements with x:, and gives its sheets the ids 7 and 3,
// so the last id is not the largest. strict.xlsx uses the strict namespaces and the 1904 date
// system.
const char* kFixtureScript = R"PY(
import datetime, io, sys, zipfile
import openpyxl
from openpyxl.workbook.defined_name import DefinedName

out = sys.argv[1]

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "収入"
ws.append(["日付", "項目", "金額"])
ws.append([datetime.date(2024, 2, 29), "給与", 250000])
ws.append([datetime.date(2024, 3, 1), "賞与", 1234567890123])
data = wb.create_sheet("Data")
for i in range(1, 6):
    data.append([i, i * i, "row %d" % i])
wb.create_sheet("Empty")
wb.defined_names.append(DefinedName("Total", attr_text="Data!$B$1:$B$5"))
wb.save(out + "/several.xlsx")

# The same workbook as a streaming writer makes it (sizes in descriptors
# after the data), and with the 64-bit end records some writers always add.
class Unseekable(io.RawIOBase):
    def __init__(self, f):
        self.f = f
    def writable(self):
        return True
    def write(self, b):
        return self.f.write(b)

src = zipfile.ZipFile(out + "/several.xlsx")
with open(out + "/streamed.xlsx", "wb") as f:
    with zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as z:
        for info in src.infolist():
            z.writestr(info.filename, src.read(info.filename))

import struct
raw = open(out + "/several.xlsx", "rb").read()
end = raw.rindex(b"PK\x05\x06")
_, _, _, _, count, size, offset, _ = struct.unpack("<IHHHHIIH", raw[end:end + 22])
zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, offset)
locator = struct.pack("<IIQI", 0x07064B50, 0, end, 1)
plain_end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
open(out + "/zip64.xlsx", "wb").write(raw[:end] + zip64_end + locator + plain_end)

wb = openpyxl.Workbook()
wb.active.title = "Only"
wb.active["A1"] = "shared text"
wb.active["B1"] = 7
buf = io.BytesIO()
wb.save(buf)
src = zipfile.ZipFile(buf)
with zipfile.ZipFile(out + "/no_docprops.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    for info in src.infolist():
        if info.filename.startswith("docProps/"):
            continue
        data_bytes = src.read(info.filename)
        if info.filename in ("[Content_Types].xml", "_rels/.rels"):
            text = data_bytes.decode()
            import re
            text = re.sub(r'<Override PartName="/docProps/[^"]*"[^>]*/>', "", text)
            text = re.sub(r'<Relationship[^>]*Target="/?docProps/[^"]*"[^>]*/>', "", text)
            data_bytes = text.encode()
        z.writestr(info.filename, data_bytes)

def write_package(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts:
            z.writestr(name, text)

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
WS_CT = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"

def sheet(ns, cells):
    return ('<?xml version="1.0" encoding="UTF-8"?><x:worksheet xmlns:x="%s"><x:sheetData>%s'
            '</x:sheetData></x:worksheet>' % (ns, cells))

write_package(out + "/handmade.xlsx", [
    ("[Content_Types].xml",
     '<?xml version="1.0" encoding="UTF-8"?>'
     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
     '<Default Extension="xml" ContentType="application/xml"/>'
     '<Override PartName="/book/main.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
     '<Override PartName="/book/worksheets/sheet1.xml" ContentType="%s"/>'
     '<Override PartName="/book/worksheets/Sheet2.xml" ContentType="%s"/>'
     '<Override PartName="/props/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
     '</Types>' % (WS_CT, WS_CT)),
    ("_rels/.rels",
     '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
     '<Relationship Id="Rbook" Type="%s/officeDocument" Target="/book/main.xml"/>'
     '<Relationship Id="Rapp" Type="%s/extended-properties" Target="/props/app.xml"/>'
     '</Relationships>' % (PKG, REL, REL)),
    ("book/main.xml",
     '<?xml version="1.0" encoding="UTF-8"?><x:workbook xmlns:x="%s"><x:sheets>'
     '<x:sheet xmlns:rr="%s" name="Alpha" sheetId="7" rr:id="Rdata"/>'
     '<x:sheet xmlns:rr="%s" name="Beta" sheetId="3" rr:id="rId1"/>'
     '</x:sheets><x:definedNames><x:definedName name="Pick">Alpha!$A$1</x:definedName>'
     '</x:definedNames></x:workbook>' % (MAIN, REL, REL)),
    ("book/_rels/main.xml.rels",
     '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
     '<Relationship Id="Rdata" Type="%s/worksheet" Target="/book/worksheets/sheet1.xml"/>'
     '<Relationship Id="rId1" Type="%s/worksheet" Target="/book/worksheets/Sheet2.xml"/>'
     '</Relationships>' % (PKG, REL, REL)),
    ("book/worksheets/sheet1.xml",
     sheet(MAIN, '<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>alpha</x:t></x:is></x:c>'
                 '<x:c r="B1"><x:v>11</x:v></x:c></x:row>')),
    ("book/worksheets/Sheet2.xml",
     sheet(MAIN, '<x:row r="2"><x:c r="C2"><x:v>-5</x:v></x:c></x:row>')),
    ("props/app.xml",
     '<?xml version="1.0" encoding="UTF-8"?><Properties '
     'xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
     'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
     '<HeadingPairs><vt:vector size="4" baseType="variant">'
     '<vt:variant><vt:lpstr>ワークシート</vt:lpstr></vt:variant><vt:variant><vt:i4>2</vt:i4></vt:variant>'
     '<vt:variant><vt:lpstr>名前付き一覧</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant>'
     '</vt:vector></HeadingPairs><TitlesOfParts><vt:vector size="3" baseType="lpstr">'
     '<vt:lpstr>Alpha</vt:lpstr><vt:lpstr>Beta</vt:lpstr><vt:lpstr>Pick</vt:lpstr>'
     '</vt:vector></TitlesOfParts></Properties>'),
])

SMAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
SREL = "http://purl.oclc.org/ooxml/officeDocument/relationships"
write_package(out + "/strict.xlsx", [
    ("[Content_Types].xml",
     '<?xml version="1.0" encoding="UTF-8"?>'
     '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
     '<Default Extension="xml" ContentType="application/xml"/>'
     '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
     '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%s"/>'
     '</Types>' % WS_CT),
    ("_rels/.rels",
     '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
     '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
     '</Relationships>' % (PKG, SREL)),
    ("xl/workbook.xml",
     '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">'
     '<workbookPr date1904="true"/><sheets><sheet name="厳格" sheetId="1" r:id="rId1"/></sheets>'
     '</workbook>' % (SMAIN, SREL)),
    ("xl/_rels/workbook.xml.rels",
     '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
     '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
     '</Relationships>' % (PKG, SREL)),
    ("xl/worksheets/sheet1.xml", sheet(SMAIN, "")),
])
)PY";

// Prints a "sheet" line for each worksheet, then its non-empty cells, then its custom column
// widths. A cell B1 holding 7 becomes "B1 int 7". `repr` escapes line breaks inside a text, which
// keeps each cell on one line as sheet_lines and the tests expect.
const char* kDumpScript = R"PY(
import sys, openpyxl
from openpyxl.utils.escape import unescape
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print("sheet", ws.title)
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                # Read _xHHHH_ escapes the way spreadsheet programs do.
                value = unescape(c.value) if isinstance(c.value, str) else c.value
                print(c.coordinate, type(value).__name__, repr(value))
    for key, dim in sorted(ws.column_dimensions.items()):
        if dim.customWidth:
            print("width", key, repr(dim.width))
)PY";

// Hashes the unpacked contents, so an entry that was merely compressed again keeps its hash.
const char* kHashScript = R"PY(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        print(info.filename, hashlib.sha256(z.read(info)).hexdigest())
)PY";

// Checks the cross references spreadsheet programs check before offering a repair.
const char* kConsistencyScript = R"PY(
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET
from urllib.parse import unquote

z = zipfile.ZipFile(sys.argv[1])
names = {n.lower(): n for n in z.namelist()}
problems = []

def part(name):
    return ET.fromstring(z.read(names[name.lower()]))

def resolve(source, target):
    target = unquote(target)
    if target.startswith("/"):
        return target[1:]
    return posixpath.normpath(posixpath.join(posixpath.dirname(source), target))

def rels_of(source):
    name = posixpath.join(posixpath.dirname(source), "_rels", posixpath.basename(source) + ".rels")
    if name.lower() not in names:
        return {}
    return {r.get("Id"): r for r in part(name)}

types = part("[Content_Types].xml")
overrides = {}
for o in types.findall("{*}Override"):
    key = o.get("PartName").lower()
    if key in overrides:
        problems.append("override twice " + key)
    overrides[key] = o.get("ContentType")
for key in overrides:
    if key[1:] not in names:
        problems.append("override for missing part " + key)

book = None
app = None
for r in rels_of("").values():
    if r.get("Type").endswith("/officeDocument"):
        book = resolve("", r.get("Target"))
    if r.get("Type").endswith("/extended-properties") or r.get("Type").endswith("/extendedProperties"):
        app = resolve("", r.get("Target"))
wb = part(book)
rels = rels_of(book)
ids = [r.get("Id").lower() for r in rels.values()]
seen_ids, seen_names = set(), set()
sheet_names = []
for s in wb.find("{*}sheets"):
    rid = [v for k, v in s.attrib.items() if k.endswith("}id")][0]
    sid = s.get("sheetId")
    if sid in seen_ids or not 1 <= int(sid) <= 65534:
        problems.append("bad sheetId " + sid)
    seen_ids.add(sid)
    if s.get("name").lower() in seen_names:
        problems.append("duplicate name " + s.get("name"))
    seen_names.add(s.get("name").lower())
    sheet_names.append(s.get("name"))
    target = resolve(book, rels[rid].get("Target"))
    if target.lower() not in names:
        problems.append("sheet part missing " + target)
    if overrides.get("/" + target.lower()) != "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml":
        problems.append("no worksheet content type for " + target)
for r in rels.values():
    if r.get("Type").endswith("/styles"):
        target = resolve(book, r.get("Target"))
        if target.lower() not in names:
            problems.append("styles part missing")
        styles = part(target)
        xfs = styles.find("{*}cellXfs")
        if xfs is not None and xfs.get("count") is not None and int(xfs.get("count")) != len(xfs):
            problems.append("cellXfs count")
if len(set(ids)) != len(ids):
    problems.append("relationship ids collide")
if app and app.lower() in names:
    props = part(app)
    pairs = props.find("{*}HeadingPairs/{*}vector")
    titles = props.find("{*}TitlesOfParts/{*}vector")
    if pairs is not None and titles is not None:
        counts = [int(v[0].text) for v in list(pairs)[1::2]]
        if sum(counts) != len(titles) or int(titles.get("size")) != len(titles) or int(pairs.get("size")) != len(pairs):
            problems.append("app.xml counts disagree")
        if not any(sheet_names == [t.text for t in titles][sum(counts[:i]):sum(counts[:i + 1])] for i in range(len(counts))):
            problems.append("app.xml does not list the sheets")
print("\n".join(problems))
)PY";

}  // namespace

// Tests that use a fixture by name must call this first, and a test that lists the folder
// afterwards will find all the fixtures in it.
void make_fixtures(const TempFolder& folder) {
    run_python(folder, kFixtureScript, {folder.path()});
}

// `folder` only decides where the helper script is placed; the workbook at `path` may lie
// elsewhere.
std::vector<std::string> dump_workbook(const TempFolder& folder, const std::string& path) {
    return lines_of(run_python(folder, kDumpScript, {path}));
}

// Returns the heading line of the sheet and the lines up to the next heading, or nothing if the
// sheet is not in the dump. The heading counts towards the size, so a sheet with three filled
// cells and no custom widths gives four lines.
std::vector<std::string> sheet_lines(const std::vector<std::string>& dump,
                                     const std::string& sheet) {
    std::vector<std::string> out;
    bool inside = false;
    for (const auto& line : dump) {
        // Each heading switches the copying on or off. The whole line is compared, so asking for
        // "Sheet" does not also collect "Sheet (2)".
        if (line.rfind("sheet ", 0) == 0) inside = line == "sheet " + sheet;
        if (inside) out.push_back(line);
    }
    return out;
}

std::map<std::string, std::string> entry_hashes(const TempFolder& folder, const std::string& path) {
    std::map<std::string, std::string> out;
    for (const auto& line : lines_of(run_python(folder, kHashScript, {path}))) {
        // Split at the last space, because an entry name may contain spaces and a hexadecimal hash
        // cannot.
        const auto space = line.rfind(' ');
        if (space != std::string::npos) out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

// Returns one problem per line, or an empty string when the script finds none. The script prints a
// line break even for an empty list, so trailing breaks are stripped to let tests compare with "".
std::string package_problems(const TempFolder& folder, const std::string& path) {
    std::string out = run_python(folder, kConsistencyScript, {path});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Keeps the entries in archive order, with their contents unpacked. If the archive cannot be
// opened the list is empty, and if an entry cannot be read the list ends before it.
ZipEntries read_entries(const std::string& path) {
    ZipEntries out;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (zip == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t info;
        zip_file_t* file = zip_fopen_index(zip, index, 0);
        if (zip_stat_index(zip, index, 0, &info) != 0 || file == nullptr) {
            ADD_FAILURE() << "cannot read entry " << i << " of " << path;
            break;
        }
        std::string bytes(info.size, '\0');
        // A short read marks the test failed but still adds the entry, at its declared size with
        // zero bytes for the rest.
        if (zip_fread(file, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(info.size))
            ADD_FAILURE() << "short entry " << info.name;
        zip_fclose(file);
        out.emplace_back(info.name, bytes);
    }
    // Closes the archive without writing anything, which suits one opened only for reading.
    zip_discard(zip);
    return out;
}

// Replaces whatever was at `path` with an archive of exactly these entries. A failed ASSERT leaves
// only this function, so the calling test continues.
void write_entries(const std::string& path, const ZipEntries& parts) {
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(zip, nullptr) << path;
    for (const auto& [name, bytes] : parts) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only when the archive
        // is closed. `parts` must therefore stay alive and unchanged until `zip_close` returns.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        // Without the overwrite flag, adding a name that is already in the archive fails, so
        // duplicate names stop the test helper at the check below.
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        // The fastest level: some fixtures hold tens of megabytes.
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // The compressing and writing happen here, so disk errors also appear here. After a failed
    // close the handle is still valid, which is why its message can be read.
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Yields the parts of a freshly created workbook as a base for tests to edit. They are copied into
// memory before the scratch folder is deleted.
ZipEntries first_use_entries() {
    TempFolder scratch;
    create_empty_workbook(scratch.file("Tallendo.xlsx"));
    return read_entries(scratch.file("Tallendo.xlsx"));
}

// Returns a reference into `parts`, so assigning to it edits the package. An unknown name is
// appended as an empty entry, which may move the others, so do not keep an earlier reference
// across such a call.
std::string& entry_text(ZipEntries& parts, const std::string& name) {
    for (auto& [entry, bytes] : parts) {
        if (entry == name) return bytes;
    }
    return parts.emplace_back(name, std::string()).second;
}

// Changes the first occurrence only. If `from` is missing the test is marked failed and the text
// comes back unchanged, so a changed template cannot turn an edit into a silent no-op.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << from << " in " << text.substr(0, 200);
        return text;
    }
    return text.replace(at, from.size(), to);
}

namespace {

// Reads `size` bytes, at most four, with the lowest byte first: the bytes 34 12 give 0x1234. The
// cast to unsigned char keeps a byte of 0x80 or more from filling the higher bits with ones.
uint32_t get_le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void put_le32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

// Changes only the unpacked size that the archive states for `part`, leaving the compressed data
// as it is. The headers are edited as raw bytes because libzip would write the true size. It works
// on archives whose offsets fit the ordinary 32-bit fields.
void declare_size(const std::string& path, const std::string& part, uint32_t size) {
    std::string bytes = file_bytes(path);
    const size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    bool found = false;
    // Walks the central directory, whose start is stored 16 bytes into the end record. Each record
    // is 46 fixed bytes followed by a name, an extra field and a comment of stated lengths, so one
    // with a 19-byte name and nothing else takes 65 bytes. The walk stops at the first bytes that
    // are not such a record, normally the end record.
    for (size_t at = get_le(bytes, end + 16, 4); bytes.compare(at, 4, "PK\x01\x02") == 0;
         at +=
         46 + get_le(bytes, at + 28, 2) + get_le(bytes, at + 30, 2) + get_le(bytes, at + 32, 2)) {
        if (bytes.compare(at + 46, get_le(bytes, at + 28, 2), part) != 0) continue;
        put_le32(bytes, at + 24, size);
        // The size is stated twice, so the copy in the entry's local header, found through the
        // offset at byte 42, is changed to agree with the directory.
        put_le32(bytes, get_le(bytes, at + 42, 4) + 22, size);
        found = true;
    }
    ASSERT_TRUE(found) << part;
    write_file(path, bytes);
}

// Runs a small export, one new sheet with one date, over the workbook at `path`. It returns
// "saved" or the error's message, so a test can compare success and refusal alike.
std::string export_date_sheet(const std::string& path) {
    try {
        Workbook book(path);
        book.add_sheet("日付");
        book.write_date(1, 1, 2024, 5, 1);
        book.save(path);
        return "saved";
    } catch (const WorkbookError& e) {
        return e.what();
    }
}

// Expects an export to be refused with exactly `notice` and to leave no trace. The folder must
// hold Tallendo.xlsx and nothing else beforehand, because the final check compares the full
// listing.
void expect_refused_untouched(const TempFolder& folder, const std::string& notice) {
    const std::string path = folder.file("Tallendo.xlsx");
    const std::string before = file_bytes(path);
    EXPECT_EQ(export_date_sheet(path), notice);
    // Compared as a plain truth value, so a mismatch does not print two whole archives.
    EXPECT_TRUE(file_bytes(path) == before) << "the workbook was changed";
    EXPECT_EQ(folder.entries(), std::set<std::string>{"Tallendo.xlsx"});
}
