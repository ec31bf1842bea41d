// The daily copy of the book: a whole, readable copy under the day's name or
// nothing at all, once a day, the newest ten kept, the user's own files and
// the book left alone, and the book's writes never held up by the copy.
#include <SQLiteCpp/Transaction.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>

#include "store/book_backup.h"
#include "store_test_book.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string integrity(const fs::path& path) {
    SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA integrity_check").getString();
}

// `count` expenses on 財布 written in one transaction: a book of many pages.
void add_entries(const TempBook& book, int count) {
    SQLite::Database db = book.open();
    SQLite::Transaction tx(db);
    SQLite::Statement q(db,
                        "INSERT INTO Items VALUES (?, '2021/7/9', 2021, 7, 9, 1, 1, 12, NULL, -1,"
                        " ?, 'お昼ごはんと夕方の買い物のメモ')");
    for (int i = 0; i < count; ++i) {
        q.reset();
        q.bind(1, int64_t{1000} + i);
        q.bind(2, int64_t{100} + i);
        q.exec();
    }
    tx.commit();
}

// The book with the store open on it, as while the program runs.
class DailyBackupTest : public ::testing::Test {
  protected:
    fs::path folder() const { return on_book.book.dir() / kBackupFolderName; }
    const TempBook& book() const { return on_book.book; }

    // Runs a copy for the day to its end; the error it reported, if any.
    std::optional<std::string> run_copy(int year, int month, int day, BackupPace pace = {}) {
        std::optional<std::string> reported;
        int calls = 0;
        {
            DailyBackup backup(
                book().db_path(), folder(), year, month, day,
                [&](std::optional<std::string> error) {
                    reported = std::move(error);
                    ++calls;
                },
                std::move(pace));
            backup.start();
            backup.wait();
        }
        EXPECT_EQ(calls, 1);
        return reported;
    }

    StoreOnBook on_book;
};

// ---------------------------------------------------------------- the copy

TEST_F(DailyBackupTest, WritesAWholeCopyOfTheBookUnderTheDaysName) {
    add_entries(book(), 500);
    const auto error = run_copy(2024, 3, 9, BackupPace{4, std::chrono::milliseconds(0), {}});
    ASSERT_FALSE(error) << *error;

    const fs::path copy = folder() / "Tallendo-2024-03-09.db";
    EXPECT_THAT(folder_listing(folder()), ElementsAre("Tallendo-2024-03-09.db"));
    EXPECT_EQ(integrity(copy), "ok");
    EXPECT_EQ(dump_rows(copy), dump_rows(book().db_path()));
    EXPECT_EQ(SQLite::Database(copy.string()).execAndGet("SELECT count(*) FROM Items").getInt(),
              501);
}

TEST_F(DailyBackupTest, ASecondStartTheSameDayWritesNothing) {
    ASSERT_FALSE(run_copy(2024, 3, 9));
    const fs::path copy = folder() / "Tallendo-2024-03-09.db";
    const std::string bytes = file_bytes(copy);
    const auto mtime = fs::last_write_time(copy);

    // The book changes, yet today's copy stays as the day's first start made it.
    add_entries(book(), 3);
    EXPECT_FALSE(run_copy(2024, 3, 9));
    EXPECT_EQ(file_bytes(copy), bytes);
    EXPECT_EQ(fs::last_write_time(copy), mtime);
    EXPECT_THAT(folder_listing(folder()), ElementsAre("Tallendo-2024-03-09.db"));

    // The next day has a copy of its own, with the new rows.
    ASSERT_FALSE(run_copy(2024, 3, 10));
    EXPECT_EQ(dump_rows(folder() / "Tallendo-2024-03-10.db"), dump_rows(book().db_path()));
}

// ---------------------------------------------------------------- the importer's choices

// What the importer learned lies beside the book, not in it: the day's copy
// takes it along under the day's name, once, and a book without one is
// copied alone.
TEST_F(DailyBackupTest, TheImportChoicesAreCopiedBesideTheDaysCopy) {
    const std::string choices = "{\"assets\": {\"財布\": {\"format\": \"card\"}}}\n";
    const struct {
        const char* what;
        bool choices_file;          // Tallendo-import.json beside the book
        const char* earlier_today;  // what today's start found in the folder, "" nothing
        const char* earlier_text;   // its content
        const char* expected;       // today's choices copy afterwards; nullptr: none
    } cases[] = {
        {"the first start of the day", true, "", "", choices.c_str()},
        {"no choices learned yet", false, "", "", nullptr},
        {"the book copied earlier today, the choices not", true, "Tallendo-2024-03-09.db",
         "today's copy", choices.c_str()},
        {"both copied earlier today", true, "Tallendo-import-2024-03-09.json", "earlier choices",
         "earlier choices"},
    };
    const fs::path source = book().dir() / kImportChoicesFileName;
    const fs::path copy = folder() / "Tallendo-import-2024-03-09.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        fs::remove(source);
        if (c.choices_file) write_file(source, choices);
        if (*c.earlier_today) {
            fs::create_directories(folder());
            write_file(folder() / c.earlier_today, c.earlier_text);
        }
        const auto error = run_copy(2024, 3, 9);
        ASSERT_FALSE(error) << *error;
        ASSERT_TRUE(fs::is_regular_file(folder() / "Tallendo-2024-03-09.db"));
        if (c.expected == nullptr) {
            EXPECT_FALSE(fs::exists(copy));
        } else {
            EXPECT_EQ(file_bytes(copy), c.expected);
        }
        std::vector<std::string> expected = {"Tallendo-2024-03-09.db"};
        if (c.expected) expected.push_back("Tallendo-import-2024-03-09.json");
        EXPECT_EQ(folder_listing(folder()), expected);
        if (c.choices_file) {
            EXPECT_EQ(file_bytes(source), choices);
        }
    }
}

// A choices copy that cannot be made is told, and costs nothing else: the
// book's copy of the day is already whole under its name, and nothing of
// the choices copy is left.
TEST_F(DailyBackupTest, AChoicesCopyThatFailsKeepsTheBooksCopy) {
    const struct {
        const char* what;
        std::function<void(const fs::path& book_dir, const fs::path& backups)> spoil;
        const char* reason;
        std::vector<std::string> listing;  // of the backups folder afterwards
    } cases[] = {
        {"the choices cannot be read",
         [](const fs::path& dir, const fs::path&) {
             fs::create_directory(dir / kImportChoicesFileName);
         },
         "取り込みの設定 Tallendo-import.json を読み込めません",
         {"Tallendo-2024-03-09.db"}},
        {"the temporary name cannot be written",
         [](const fs::path& dir, const fs::path& backups) {
             write_file(dir / kImportChoicesFileName, "{}");
             // A folder of the user's under that name is no partial copy to remove.
             fs::create_directories(backups / ".Tallendo-import-2024-03-09.json.partial" / "x");
         },
         "取り込みの設定の写しを Tallendo-backups に書き込めません",
         {".Tallendo-import-2024-03-09.json.partial", "Tallendo-2024-03-09.db"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder());
        fs::remove_all(book().dir() / kImportChoicesFileName);
        c.spoil(book().dir(), folder());
        const auto error = run_copy(2024, 3, 9);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, c.reason);
        const fs::path copy = folder() / "Tallendo-2024-03-09.db";
        ASSERT_TRUE(fs::is_regular_file(copy));
        EXPECT_EQ(integrity(copy), "ok");
        EXPECT_EQ(dump_rows(copy), dump_rows(book().db_path()));
        EXPECT_EQ(folder_listing(folder()), c.listing);
    }
}

// ---------------------------------------------------------------- rotation

// Copies dated 2023-01-01 .. 2023-12-01, and files that only look like copies.
void fill_with_old_copies(const fs::path& folder) {
    fs::create_directories(folder);
    for (int month = 1; month <= 12; ++month) {
        write_file(folder / backup_file_name(2023, month, 1), "old copy");
    }
    for (const char* foreign : {"notes.txt", "Tallendo-2024-01-01.db.bak", "Tallendo-2020-1-1.db",
                                "Tallendo-2019-01-01.db.partial", "tallendo-2019-01-01.db"}) {
        write_file(folder / foreign, "the user's");
    }
    fs::create_directory(folder / "Tallendo-2018-01-01.db");  // a folder, not a copy
}

const std::vector<std::string> kForeign{"Tallendo-2018-01-01.db",
                                        "Tallendo-2019-01-01.db.partial",
                                        "Tallendo-2020-1-1.db",
                                        "Tallendo-2024-01-01.db.bak",
                                        "notes.txt",
                                        "tallendo-2019-01-01.db"};

std::vector<std::string> with_foreign(std::vector<std::string> copies) {
    copies.insert(copies.end(), kForeign.begin(), kForeign.end());
    std::sort(copies.begin(), copies.end());
    return copies;
}

TEST_F(DailyBackupTest, RotationKeepsTheTenNewestCopiesAndNothingElseIsTouched) {
    fill_with_old_copies(folder());
    remove_old_backups(folder());
    EXPECT_THAT(folder_listing(folder()),
                ElementsAreArray(with_foreign(
                    {"Tallendo-2023-03-01.db", "Tallendo-2023-04-01.db", "Tallendo-2023-05-01.db",
                     "Tallendo-2023-06-01.db", "Tallendo-2023-07-01.db", "Tallendo-2023-08-01.db",
                     "Tallendo-2023-09-01.db", "Tallendo-2023-10-01.db", "Tallendo-2023-11-01.db",
                     "Tallendo-2023-12-01.db"})));
    for (const auto& name : kForeign) {
        if (name != "Tallendo-2018-01-01.db") {
            EXPECT_EQ(file_bytes(folder() / name), "the user's");
        }
    }
}

TEST_F(DailyBackupTest, ANewCopyPushesOutTheOldestOnceItIsComplete) {
    fill_with_old_copies(folder());
    ASSERT_FALSE(run_copy(2024, 2, 1));
    EXPECT_THAT(folder_listing(folder()),
                ElementsAreArray(with_foreign(
                    {"Tallendo-2023-04-01.db", "Tallendo-2023-05-01.db", "Tallendo-2023-06-01.db",
                     "Tallendo-2023-07-01.db", "Tallendo-2023-08-01.db", "Tallendo-2023-09-01.db",
                     "Tallendo-2023-10-01.db", "Tallendo-2023-11-01.db", "Tallendo-2023-12-01.db",
                     "Tallendo-2024-02-01.db"})));
    EXPECT_EQ(integrity(folder() / "Tallendo-2024-02-01.db"), "ok");
}

// The choices copies go with the book's copies of their days: none outlives
// the oldest book copy kept, and look-alikes stay.
TEST_F(DailyBackupTest, RotationTakesTheChoicesCopiesOfTheDaysItRemoves) {
    const auto old_choices_copy = [](int month) {
        return "Tallendo-import-2023-" + std::string(month < 10 ? "0" : "") +
               std::to_string(month) + "-01.json";
    };
    fill_with_old_copies(folder());
    for (int month = 1; month <= 12; ++month) {
        write_file(folder() / old_choices_copy(month), "old choices");
    }
    for (const char* foreign : {"Tallendo-import-2019-01-01.json.bak", "Tallendo-import.json",
                                "Tallendo-import-2019-1-1.json"}) {
        write_file(folder() / foreign, "the user's");
    }
    ASSERT_FALSE(run_copy(2024, 2, 1));
    std::vector<std::string> expected =
        with_foreign({"Tallendo-2023-04-01.db", "Tallendo-2023-05-01.db", "Tallendo-2023-06-01.db",
                      "Tallendo-2023-07-01.db", "Tallendo-2023-08-01.db", "Tallendo-2023-09-01.db",
                      "Tallendo-2023-10-01.db", "Tallendo-2023-11-01.db", "Tallendo-2023-12-01.db",
                      "Tallendo-2024-02-01.db"});
    for (int month = 4; month <= 12; ++month) {
        expected.push_back(old_choices_copy(month));
    }
    for (const char* foreign : {"Tallendo-import-2019-01-01.json.bak", "Tallendo-import.json",
                                "Tallendo-import-2019-1-1.json"}) {
        expected.push_back(foreign);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_listing(folder()), expected);
}

TEST_F(DailyBackupTest, AFailedCopyRemovesNoOldCopy) {
    fill_with_old_copies(folder());
    const std::vector<std::string> before = folder_listing(folder());
    // A book file that is not a database cannot be copied.
    on_book.store.reset();
    write_file(book().db_path(), std::string(8192, 'x'));

    const auto error = run_copy(2024, 2, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "家計簿を読み込めません");
    EXPECT_EQ(folder_listing(folder()), before);
}

// ---------------------------------------------------------------- what a kill left

// A copy cut off by a kill or a power loss leaves its temporary file, of the
// day it was started. Every start clears such files, of any day, before the
// day's copy, even when that copy was made earlier the same day.
class LeftPartials : public DailyBackupTest, public testing::WithParamInterface<bool> {};

TEST_P(LeftPartials, AreRemovedAtStartAndNothingElseIs) {
    const bool copied_earlier_today = GetParam();
    fs::create_directories(folder());
    const std::vector<std::string> left = {
        ".Tallendo-2023-12-31.db.partial", ".Tallendo-2024-03-08.db.partial",
        ".Tallendo-2024-03-08.db.partial-journal", ".Tallendo-2024-03-09.db.partial",
        ".Tallendo-import-2024-03-08.json.partial"};
    const std::vector<std::string> others = {".Tallendo-2024-03-08.db",
                                             ".Tallendo-2024-03-08.db.partial.txt",
                                             ".Tallendo-2024-3-8.db.partial",
                                             "Tallendo-2024-03-08.db.partial",
                                             "notes.txt",
                                             ".Tallendo-import-2024-03-08.json.partial.txt"};
    for (const auto& name : left) write_file(folder() / name, "half a copy");
    for (const auto& name : others) write_file(folder() / name, "the user's");
    fs::create_directory(folder() / ".Tallendo-2024-03-07.db.partial");  // a folder, not a copy
    if (copied_earlier_today) write_file(folder() / "Tallendo-2024-03-09.db", "today's copy");

    ASSERT_FALSE(run_copy(2024, 3, 9));

    std::vector<std::string> expected = others;
    expected.push_back(".Tallendo-2024-03-07.db.partial");
    expected.push_back("Tallendo-2024-03-09.db");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_listing(folder()), expected);
    for (const auto& name : others) EXPECT_EQ(file_bytes(folder() / name), "the user's");
    if (copied_earlier_today) {
        EXPECT_EQ(file_bytes(folder() / "Tallendo-2024-03-09.db"), "today's copy");
    } else {
        EXPECT_EQ(integrity(folder() / "Tallendo-2024-03-09.db"), "ok");
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, LeftPartials, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "CopiedEarlierToday" : "FirstStartToday");
                         });

// ---------------------------------------------------------------- failures

TEST_F(DailyBackupTest, AFolderThatCannotBeMadeIsReportedAndTheBookIsUntouched) {
    on_book.store.reset();  // nothing of the program's writes to the book meanwhile
    const std::string book_before = file_bytes(book().db_path());
    write_file(folder(), "a file where the folder should be");

    const auto error = run_copy(2024, 3, 9);
    ASSERT_TRUE(error);
    EXPECT_THAT(*error, HasSubstr("Tallendo-backups"));
    EXPECT_EQ(file_bytes(book().db_path()), book_before);
    EXPECT_EQ(file_bytes(folder()), "a file where the folder should be");
    EXPECT_THAT(folder_listing(book().dir()), ElementsAre("Tallendo-backups", "Tallendo.db"));
}

// A folder the program may not write into: the copy is refused with a
// reason, once, and the book stays as it was. An administrator writes
// anyway, so the copy runs in a child as an ordinary user.
TEST_F(DailyBackupTest, AReadOnlyFolderIsReportedOnceAndTheBookIsUntouched) {
    on_book.store.reset();
    fs::create_directory(folder());
    chmod(book().dir().c_str(), 0755);
    chmod(book().db_path().c_str(), 0644);
    chmod(folder().c_str(), 0555);
    const std::string book_before = file_bytes(book().db_path());

    const std::string out = run_as_ordinary_user([&] {
        std::string result;
        int calls = 0;
        {
            DailyBackup backup(book().db_path(), folder(), 2024, 3, 9,
                               [&](std::optional<std::string> error) {
                                   ++calls;
                                   result = error ? "error:" + *error : "written";
                               });
            backup.start();
            backup.wait();
        }
        return std::to_string(calls) + " " + result;
    });
    chmod(folder().c_str(), 0755);

    EXPECT_THAT(out, testing::StartsWith("1 error:"));
    EXPECT_EQ(file_bytes(book().db_path()), book_before);
    EXPECT_THAT(folder_listing(folder()), ElementsAre());
}

// ---------------------------------------------------------------- never in the way

TEST_F(DailyBackupTest, ClosingDuringACopyLeavesNeitherAPartialNorAFinalFile) {
    add_entries(book(), 20000);
    std::promise<void> first_step;
    std::atomic<bool> signalled{false};
    std::atomic<int> done_calls{0};
    auto backup = std::make_unique<DailyBackup>(
        book().db_path(), folder(), 2024, 3, 9, [&](std::optional<std::string>) { ++done_calls; },
        BackupPace{1, std::chrono::milliseconds(20), [&] {
                       if (!signalled.exchange(true)) first_step.set_value();
                   }});
    backup->start();
    // Only a guard against a hang: the first step comes at once.
    ASSERT_EQ(first_step.get_future().wait_for(std::chrono::seconds(10)),
              std::future_status::ready);
    EXPECT_TRUE(fs::exists(backup->partial_path()));

    backup.reset();  // as the program's closing does
    EXPECT_EQ(done_calls, 0);
    EXPECT_THAT(folder_listing(folder()), ElementsAre());
}

TEST_F(DailyBackupTest, TheBookIsWrittenWhileACopyRuns) {
    add_entries(book(), 2000);
    std::promise<void> first_step;
    std::promise<void> written;
    std::shared_future<void> written_f = written.get_future().share();
    std::atomic<bool> signalled{false};
    std::future<void> first_step_f = first_step.get_future();
    std::optional<std::string> reported{"not called"};

    DailyBackup backup(
        book().db_path(), folder(), 2024, 3, 9,
        [&](std::optional<std::string> error) { reported = std::move(error); },
        BackupPace{1, std::chrono::milliseconds(0), [&] {
                       // Half way through the copy, the copy waits for the write.
                       if (!signalled.exchange(true)) {
                           first_step.set_value();
                           written_f.wait();
                       }
                   }});
    backup.start();
    ASSERT_EQ(first_step_f.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // Another program's write, with a short busy timeout.
    std::string write_error;
    try {
        SQLite::Database db(book().db_path(), SQLite::OPEN_READWRITE);
        db.setBusyTimeout(1000);
        db.exec(
            "INSERT INTO Items VALUES (99999, '2024/3/9', 2024, 3, 9, 1, 1, 12, NULL, -1, 777,"
            " '')");
    } catch (const std::exception& e) {
        write_error = e.what();
    }
    written.set_value();
    backup.wait();

    EXPECT_EQ(write_error, "");
    ASSERT_FALSE(reported) << *reported;
    // The copy started over after the write and holds the book as it now is.
    const fs::path copy = backup.final_path();
    EXPECT_EQ(integrity(copy), "ok");
    EXPECT_EQ(dump_rows(copy), dump_rows(book().db_path()));
    EXPECT_EQ(SQLite::Database(copy.string())
                  .execAndGet("SELECT count(*) FROM Items WHERE Id = 99999")
                  .getInt(),
              1);
}

}  // namespace
