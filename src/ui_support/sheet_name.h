// The name of a sheet the reports add to the workbook.
#pragma once

#include <wx/string.h>

#include <string>

// The field's text without white space around it, U+3000 included.
wxString trim_sheet_name(const wxString& text);

// Why a spreadsheet program would refuse the name, in the program's words;
// empty when it is usable. An empty name is the caller's own case.
std::string sheet_name_problem(const std::string& name);
