// tallendo-launcher: what the desktop menu starts. It takes the book folder
// ($TALLENDO_HOME, or ~/Tallendo), has tallendo-init make an empty book there
// when it holds none, and becomes the program in that folder. The program
// itself still never creates a book.
//
// Nothing of the toolkit is started on the way to the program, so the
// desktop's start-up notice passes to the program's window untouched; only
// a failure brings up the toolkit, to show it in a box, since a menu start
// has no terminal anybody reads.
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "store/book_files.h"
#include "ui_support/wx_text.h"

namespace fs = std::filesystem;

namespace {

const char* const kCaption = "Tallendo を起動できません";

class FailureBox : public wxApp {
  public:
    explicit FailureBox(const std::string& message) : message_(message) {}

    bool OnInit() override {
        // Paths and tallendo-init's words may hold bytes that are not UTF-8.
        wxMessageBox(to_wx(message_), u8(kCaption), wxOK | wxICON_ERROR);
        return false;  // the box was all there was to do
    }

  private:
    std::string message_;
};

// Tells the failure on the terminal too, for a start from one and for a
// desktop without a display; returns the launcher's exit status.
int fail(const std::string& message) {
    std::cerr << "tallendo-launcher: " << message << "\n";
    wxApp::SetInstance(new FailureBox(message));
    int argc = 1;
    char name[] = "tallendo-launcher";
    char* argv[] = {name, nullptr};
    wxEntry(argc, argv);
    return 1;
}

std::string error_text(int err) {
    return std::strerror(err);
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    const passwd* pw = getpwuid(getuid());
    if (pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "";
}

struct RunResult {
    bool started;
    int status;          // the wait status when started, else the errno
    std::string errors;  // what it wrote to its standard error
};

// Everything the fd gives until its end.
std::string read_all(int fd) {
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

// In the child: standard error into the pipe, then the program; a failed
// exec is told through the second pipe.
[[noreturn]] void exec_child(const fs::path& program, const fs::path& folder, int errors_fd,
                             int exec_fd) {
    dup2(errors_fd, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    const int err = errno;
    if (write(exec_fd, &err, sizeof err) < 0) _exit(127);
    _exit(127);
}

// Runs `program folder` and keeps its standard error for the box; its
// standard output goes where the launcher's goes.
RunResult run_capturing_errors(const fs::path& program, const fs::path& folder) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {false, errno, ""};
    // A failed exec is told through this second pipe, which closes unused
    // when the exec succeeds.
    int exec_fds[2];
    if (pipe2(exec_fds, O_CLOEXEC) != 0) {
        const int err = errno;
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return {false, err, ""};
    }
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        for (int fd : {pipe_fds[0], pipe_fds[1], exec_fds[0], exec_fds[1]}) close(fd);
        return {false, err, ""};
    }
    if (child == 0) exec_child(program, folder, pipe_fds[1], exec_fds[1]);
    close(pipe_fds[1]);
    close(exec_fds[1]);
    RunResult result{true, 0, read_all(pipe_fds[0])};
    close(pipe_fds[0]);
    int exec_error = 0;
    if (read(exec_fds[0], &exec_error, sizeof exec_error) == sizeof exec_error) {
        result.started = false;
    }
    close(exec_fds[0]);
    while (waitpid(child, &result.status, 0) < 0 && errno == EINTR) {
    }
    if (!result.started) result.status = exec_error;
    return result;
}

std::string how_it_ended(int status) {
    if (WIFEXITED(status)) return "終了コード " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "シグナル " + std::to_string(WTERMSIG(status));
    return "不明な終了";
}

// The book's folder: $TALLENDO_HOME when set, else ~/Tallendo, made
// absolute; or why there is none.
std::variant<fs::path, std::string> book_folder() {
    const char* chosen = std::getenv("TALLENDO_HOME");
    fs::path folder;
    if (chosen != nullptr && *chosen != '\0') {
        folder = chosen;
    } else {
        const std::string home = home_folder();
        if (home.empty()) {
            return std::string(
                "ホームフォルダがわかりません。\n環境変数 TALLENDO_HOME "
                "に帳簿のフォルダを指定してください。");
        }
        folder = fs::path(home) / "Tallendo";
    }
    std::error_code ec;
    folder = fs::absolute(folder, ec);
    if (ec) return "帳簿のフォルダの場所がわかりません: " + ec.message();
    return folder;
}

// Has tallendo-init make the first book in `folder`; why not, if it could not.
std::optional<std::string> make_first_book(const fs::path& init_program, const fs::path& folder) {
    const RunResult init = run_capturing_errors(init_program, folder);
    if (!init.started) {
        return init_program.string() + " を実行できません: " + error_text(init.status);
    }
    if (WIFEXITED(init.status) && WEXITSTATUS(init.status) == 0) return std::nullopt;
    std::string message =
        "帳簿のフォルダ " + folder.string() + " に新しい帳簿を作成できませんでした。";
    // tallendo-init says why; only when it said nothing, how it ended.
    std::string errors = init.errors;
    while (!errors.empty() && errors.back() == '\n') errors.pop_back();
    message +=
        errors.empty() ? "\n(tallendo-init の" + how_it_ended(init.status) + ")" : "\n\n" + errors;
    return message;
}

}  // namespace

int main() {
    // The programs come from the launcher's own folder, so an installed
    // launcher never starts another copy found on the PATH.
    std::error_code ec;
    const fs::path own = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("自分自身の場所がわかりません: " + ec.message());
    const fs::path init_program = own.parent_path() / "tallendo-init";
    const fs::path program = own.parent_path() / "tallendo";

    const std::variant<fs::path, std::string> found = book_folder();
    if (const auto* why = std::get_if<std::string>(&found)) return fail(*why);
    const fs::path folder = std::get<fs::path>(found);
    if (!fs::exists(folder / kBookFileName, ec)) {
        if (const std::optional<std::string> why = make_first_book(init_program, folder)) {
            return fail(*why);
        }
    }
    if (chdir(folder.c_str()) != 0) {
        return fail("帳簿のフォルダ " + folder.string() +
                    " に移動できません: " + error_text(errno));
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    return fail(program.string() + " を起動できません: " + error_text(errno));
}
