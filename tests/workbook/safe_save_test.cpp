// Saving never costs the user the workbook they had, and first use never
// overwrites one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "workbook/workbook.h"
#include "workbook_test_support.h"

using ::testing::ElementsAre;

namespace {

// Runs `body` in a child and returns what it reported. An administrator
// writes anywhere, so with `unprivileged` the child becomes an ordinary user.
std::string in_child(const std::function<std::string()>& body, bool unprivileged) {
    // Nothing the child changes in its own memory reaches the parent, so its answer comes back
    // through this pipe as text.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group goes first, because a process that has given up the administrator's user id
        // may no longer change its group. A run by an ordinary user skips the switch, and a failed
        // switch ends the child with a status that the parent turns into "child failed".
        if (unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("unexpected: ") + e.what();
        }
        if (write(fds[1], result.data(), result.size()) < 0) _exit(4);
        // The child must end here. Returning would unwind its copy of the calling test, and the
        // TempFolder destructor there would delete the folder the parent still has to check.
        _exit(0);
    }
    // The parent closes its own write end, or `read` would never see the end of the answer. The
    // pipe is drained before `waitpid`, so a long answer cannot leave both processes waiting.
    close(fds[1]);
    std::string out;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return out;
}

// The outcome is returned as text, "saved" or the error's message, so that it can travel through
// the pipe of in_child. Exceptions other than WorkbookError pass through to the caller.
std::string append_and_save(const std::string& path) {
    try {
        Workbook book(path);
        book.add_sheet("保存");
        for (int row = 1; row <= 2000; ++row) book.write_text(1, row, "行" + std::to_string(row));
        book.save(path);
        return "saved";
    } catch (const WorkbookError& e) {
        return e.what();
    }
}

TEST(WorkbookSafeSave, AFailedSaveLeavesTheOriginalAndNoTemporaryFile) {
    TempFolder fixtures;
    make_fixtures(fixtures);
    const std::string original = file_bytes(fixtures.file("several.xlsx"));
    const std::string read_only =
        "Tallendo.xlsx に保存できませんでした（ファイルかフォルダが読み取り専用です）。";
    // The read-only file lies in a folder open to everyone, where the system would allow replacing
    // it, so that case passes only if the save respects the mode of the file itself.
    const struct {
        const char* label;
        mode_t folder_mode;
        mode_t file_mode;
        bool unprivileged;
        rlim_t size_limit;  // 0: none
        std::string expected;
    } cases[] = {
        {"read-only folder", 0555, 0666, true, 0, read_only},
        {"read-only file", 0777, 0444, true, 0, read_only},
        {"disk full mid-write", 0777, 0666, false, original.size(),
         "Tallendo.xlsx に保存できませんでした（ファイルが大きすぎます）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string path = folder.file("Tallendo.xlsx");
        write_file(path, original);
        chmod(path.c_str(), c.file_mode);
        chmod(folder.path().c_str(), c.folder_mode);
        const std::string result = in_child(
            [&] {
                if (c.size_limit != 0) {
                    // By default this signal kills the process when a write passes the size limit.
                    // Ignored, it leaves the write to fail with an error that the save can report.
                    // The limit binds the child alone, so the parent's own files are not affected.
                    signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{c.size_limit, c.size_limit};
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                return append_and_save(path);
            },
            c.unprivileged);
        chmod(folder.path().c_str(), 0777);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(file_bytes(path), original);
        EXPECT_EQ(folder.entries(), std::set<std::string>{"Tallendo.xlsx"});
    }
}

// Another program rewriting the workbook in place while it is open: what
// was read of it is stale, so nothing is saved over that program's bytes.
TEST(WorkbookSafeSave, AWorkbookRewrittenMeanwhileIsNotSavedOver) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");
    const std::string theirs = file_bytes(folder.file("strict.xlsx"));
    // The book has to be opened before the rewrite below, so that what it read no longer matches
    // the file when it is saved.
    Workbook book(path);
    book.add_sheet("保存");
    write_file(path, theirs);  // truncates and writes the same file
    try {
        book.save(path);
        ADD_FAILURE() << "saved over a file changed meanwhile";
    } catch (const WorkbookError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "several.xlsx が書き出しの間にほかのプログラムで変更されました。"
                  "もう一度書き出してください。");
    }
    EXPECT_EQ(file_bytes(path), theirs);
}

// Saved with nothing added, a workbook keeps its bytes, in the new place too.
TEST(WorkbookSafeSave, ASaveWithNothingAddedKeepsTheBytes) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string path = folder.file("several.xlsx");
    const std::string original = file_bytes(path);
    {
        // One book is saved twice on purpose: saving to its own path must not count as a change by
        // another program when the second save follows.
        Workbook book(path);
        book.save(path);
        book.save(folder.file("copy.xlsx"));
    }
    EXPECT_EQ(file_bytes(path), original);
    EXPECT_EQ(file_bytes(folder.file("copy.xlsx")), original);
}

// The user's link stays a link; the workbook it points to gets the sheet.
TEST(WorkbookSafeSave, SavingThroughALinkReplacesTheFileItNames) {
    TempFolder folder;
    make_fixtures(folder);
    const std::string link = folder.file("Tallendo.xlsx");
    ASSERT_EQ(symlink("several.xlsx", link.c_str()), 0);
    chmod(folder.file("several.xlsx").c_str(), 0640);
    EXPECT_EQ(append_and_save(link), "saved");
    struct stat info;
    // `lstat` looks at the link itself, while the later `stat` follows it to the workbook, whose
    // mode must still be the 0640 set above.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(link.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_THAT(Workbook(folder.file("several.xlsx")).sheet_names(),
                ElementsAre("収入", "Data", "Empty", "保存"));
}

TEST(WorkbookCreate, MakesAWorkbookOthersOpenAndNeverReplacesOne) {
    TempFolder folder;
    const std::string path = folder.file("Tallendo.xlsx");
    create_empty_workbook(path);
    EXPECT_THAT(dump_workbook(folder, path), ElementsAre("sheet Sheet1"));
    EXPECT_EQ(package_problems(folder, path), "");
    EXPECT_EQ(folder.entries(), std::set<std::string>{"Tallendo.xlsx"});

    const std::string made = file_bytes(path);
    // The name is taken although the file it points to does not exist, so a check that follows
    // links would wrongly find it free.
    const std::string dangling = folder.file("Dangling.xlsx");
    ASSERT_EQ(symlink("nowhere.xlsx", dangling.c_str()), 0);
    const struct {
        std::string path;
        std::string message;
    } refusals[] = {
        {path, "Tallendo.xlsx はすでにあります。"},
        {dangling, "Dangling.xlsx はすでにあります。"},
        {folder.file("missing/Tallendo.xlsx"),
         "Tallendo.xlsx に保存できませんでした（フォルダがありません）。"},
    };
    for (const auto& r : refusals) {
        try {
            create_empty_workbook(r.path);
            ADD_FAILURE() << "created " << r.path;
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.what(), r.message);
        }
    }
    EXPECT_EQ(file_bytes(path), made);
    // The listing would also show a "nowhere.xlsx" if the workbook had been created through the
    // dangling link.
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"Tallendo.xlsx", "Dangling.xlsx"}));

    // The first-use workbook then takes the program's sheets like any other.
    EXPECT_EQ(append_and_save(path), "saved");
    EXPECT_EQ(package_problems(folder, path), "");
    const auto dump = dump_workbook(folder, path);
    // The sheet's heading line in the dump plus one line for each of the 2000 rows.
    EXPECT_EQ(sheet_lines(dump, "保存").size(), 2001u);
}

}  // namespace
