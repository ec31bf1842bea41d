/*
 * Writes a file under a temporary name and gives it its final name only once its bytes are synced.
 * The constructor settles the target and creates the temporary file, the caller writes through its
 * descriptor, and commit() puts it in place by rename, or by link when nothing may be replaced.
 * Without a commit the destructor removes the temporary file and the target is left alone.
 */
#include "workbook/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "workbook/file_io.h"
#include "workbook/messages.h"
#include "workbook/workbook.h"

namespace workbook_detail {
namespace {

std::string folder_of_path(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);  // best effort: the rename is done either way
    close(fd);
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& path, bool replace)
    : name_(display_name(path)), target_(path), replace_(replace) {
    // A link is followed so that the file it names is replaced, not the link.
    char resolved[PATH_MAX];
    struct stat existing;
    // lstat sees the link itself, so even a link that leads nowhere counts as existing.
    const bool exists = lstat(path.c_str(), &existing) == 0;
    if (replace && exists && S_ISLNK(existing.st_mode) && realpath(path.c_str(), resolved)) {
        target_ = resolved;
    }
    struct stat info;
    const bool target_exists = stat(target_.c_str(), &info) == 0;
    if (!replace && exists) already_there();
    if (target_exists && !S_ISREG(info.st_mode)) fail(EISDIR);
    // A rename would silently replace a file the user made read-only.
    if (target_exists && access(target_.c_str(), W_OK) != 0) fail(errno);

    // Kept in the target's folder because neither rename nor link works across file systems.
    temp_ = folder_of_path(target_) + "/." + display_name(target_) + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) fail(errno);
    if (target_exists) {
        mode_ = info.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    // mkstemp makes the file private to its owner, hence the change of mode. The destructor does
    // not run when a constructor throws, so the cleanup is done here.
    if (fchmod(fd_, mode_) != 0) {
        const int error_number = errno;
        close(fd_);
        fd_ = -1;
        unlink(temp_.c_str());
        fail(error_number);
    }
}

ReplacementFile::~ReplacementFile() {
    if (fd_ >= 0) close(fd_);
    // After a rename temp_ is empty. After a link this removes only the spare name, and the file
    // stays under its target.
    if (!temp_.empty()) unlink(temp_.c_str());
}

void ReplacementFile::fail(int error_number) const {
    throw WorkbookError(name_ + " に保存できませんでした（" + reason_for(error_number) + "）。");
}

void ReplacementFile::already_there() const {
    throw WorkbookError(name_ + " はすでにあります。");
}

void ReplacementFile::commit() {
    // Synced before it gets its name, so a crash cannot leave the target naming unwritten data.
    if (fsync(fd_) != 0) fail(errno);
    const int closed = close(fd_);
    // Cleared even if close failed, so the destructor does not close the number again.
    fd_ = -1;
    if (closed != 0) fail(errno);
    if (replace_) {
        if (rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
        temp_.clear();
    } else {
        link_in_place();
    }
    sync_folder(folder_of_path(target_));
}

// link() never replaces: a file made meanwhile by someone else wins.
void ReplacementFile::link_in_place() const {
    if (link(temp_.c_str(), target_.c_str()) == 0) return;
    const int error_number = errno;
    if (error_number == EEXIST) already_there();
    if (error_number != EPERM && error_number != EOPNOTSUPP && error_number != EMLINK) {
        fail(error_number);
    }
    copy_in_place();
}

// A file system without hard links: the file is claimed exclusively and the
// bytes copied into it.
void ReplacementFile::copy_in_place() const {
    const int claimed = open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
    if (claimed < 0) {
        if (errno == EEXIST) already_there();
        fail(errno);
    }
    const int from = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    // copy_range returns its error, which is put in errno so that each step here reports failure
    // the same way.
    const bool copied =
        from >= 0 && fstat(from, &info) == 0 &&
        (errno = copy_range(from, 0, static_cast<uint64_t>(info.st_size), claimed, 0)) == 0 &&
        fsync(claimed) == 0;
    const int copy_error = errno;
    if (from >= 0) close(from);
    // The target was created by this function, so a partial copy can be removed without losing
    // anyone's file.
    if (close(claimed) != 0 || !copied) {
        unlink(target_.c_str());
        fail(copied ? errno : copy_error);
    }
}

}  // namespace workbook_detail
