// The temporary file a save is written to, beside the file it replaces, and
// how it is put in that file's place.
#pragma once

#include <sys/types.h>

#include <string>

namespace workbook_detail {

class ReplacementFile {
  public:
    // Refuses a target that is a folder or read-only, and, without
    // `replace`, one that already exists.
    ReplacementFile(const std::string& path, bool replace);  // throws WorkbookError
    // Removes the temporary file unless it was put in place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int fd() const { return fd_; }
    [[noreturn]] void fail(int error_number) const;
    // Syncs the file and puts it in place: renamed over the target, or,
    // without `replace`, linked to it only if nothing is there yet.
    void commit();

  private:
    [[noreturn]] void already_there() const;
    void link_in_place() const;
    void copy_in_place() const;

    std::string name_;
    std::string target_;
    std::string temp_;
    bool replace_;
    mode_t mode_ = 0;
    int fd_ = -1;
};

}  // namespace workbook_detail
