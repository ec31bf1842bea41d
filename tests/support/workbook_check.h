// Workbooks in tests: made and read back by openpyxl, an independent
// reader, through Debian's python3.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

// Runs a Python script with Debian's python3, where openpyxl is installed,
// and returns what it printed.
inline std::string python(const std::filesystem::path& dir, const std::string& script) {
    const std::filesystem::path file = dir / "check.py";
    std::ofstream(file) << script;
    const std::string command = "cd '" + dir.string() + "' && /usr/bin/python3 check.py 2>&1";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

// Each sheet of the workbook in `dir` as "name:" and its rows, every cell as
// its type name and value; then the widths of columns A to G of the last sheet.
inline std::string dump_sheets(const std::filesystem::path& dir) {
    return python(dir, R"(
import openpyxl
wb = openpyxl.load_workbook('Tallendo.xlsx')
for ws in wb.worksheets:
    print(ws.title + ':')
    for row in ws.iter_rows():
        cells = [type(c.value).__name__ + '=' + str(c.value) for c in row if c.value is not None]
        if cells:
            print(' ', row[0].row, ' | '.join(cells))
ws = wb.worksheets[-1]
print('widths', ' '.join('%s=%.2f' % (k, ws.column_dimensions[k].width) for k in 'ABCDEFG' if k in ws.column_dimensions))
)");
}

// The names of the workbook's sheets in `dir`, in order.
inline std::vector<std::string> sheet_titles(const std::filesystem::path& dir) {
    const std::string out = python(dir, R"(
import openpyxl
for ws in openpyxl.load_workbook('Tallendo.xlsx').worksheets:
    print(ws.title)
)");
    std::vector<std::string> titles;
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        titles.push_back(out.substr(at, end - at));
    }
    return titles;
}
