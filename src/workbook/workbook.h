// The .xlsx layer: opens an existing workbook, appends worksheets with text,
// integer and date cells, and saves it without ever leaving a half-written
// file in place of the user's. Plain C++ over libzip and pugixml, no toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbook/chart_plan.h"

// The one failure the windows catch: what() is the Japanese text they show.
class WorkbookError : public std::runtime_error {
    using runtime_error::runtime_error;
};

class Workbook {
  public:
    explicit Workbook(const std::string& path);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    std::vector<std::string> sheet_names() const;

    // Appends an empty worksheet; later writes go to it. An unusable name is
    // replaced by a valid, unique one derived from it, which is returned.
    std::string add_sheet(const std::string& name);

    void set_column_width(const std::string& column_letters, double width);
    void write_text(int column, int row, const std::string& text);  // 1-based
    void write_integer(int column, int row, int64_t value);
    void write_date(int column, int row, int year, int month, int day);
    // A real number, for what is no whole number (a share in percent).
    void write_number(int column, int row, double value);

    // Puts a chart over cells of the sheet last added, at most one per sheet.
    void add_chart(const ChartPlan& chart);

    // Replaces `path` only once the complete workbook is on disk; on failure
    // the file is as it was and no temporary file remains.
    void save(const std::string& path);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A new workbook with one empty sheet "Sheet1"; an existing file is never replaced.
void create_empty_workbook(const std::string& path);
