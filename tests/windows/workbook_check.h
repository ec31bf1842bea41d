// Workbooks in window tests: made and read back by openpyxl, an independent
// reader, through Debian's python3.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
