// Today's copy of the book as the main window makes it: beside the book, on
// the fixed day, and a copy that cannot be made told once in a notice, the
// window going on.
#include <SQLiteCpp/Database.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "main_window_fixture.h"
#include "store/book_backup.h"
#include "test_files.h"
#include "ui_support/wx_store_ui.h"

namespace {

namespace fs = std::filesystem;

using DailyBackupWindowTest = MainWindowTest;

TEST_F(DailyBackupWindowTest, TodaysCopyIsWrittenBesideTheBookWithoutANotice) {
    rows.asset(1, "財布", 1000, 1000);
    open_window().start_daily_backup();
    form().daily_backup_->wait();
    wxTheApp->ProcessPendingEvents();  // a notice here would fail the test

    const fs::path copy = book.dir() / "Tallendo-backups" / "Tallendo-2021-07-19.db";
    ASSERT_TRUE(fs::is_regular_file(copy));
    SQLite::Database db(copy.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(db.execAndGet("SELECT Namae FROM Sisan WHERE Id = 1").getString(), "財布");
}

TEST_F(DailyBackupWindowTest, TheImportChoicesAreCopiedBesideTheBooksCopy) {
    const std::string choices = "{\"assets\": {}}\n";
    std::ofstream(book.dir() / "Tallendo-import.json", std::ios::binary) << choices;
    open_window().start_daily_backup();
    form().daily_backup_->wait();
    wxTheApp->ProcessPendingEvents();  // a notice here would fail the test

    const fs::path backups = book.dir() / "Tallendo-backups";
    EXPECT_TRUE(fs::is_regular_file(backups / "Tallendo-2021-07-19.db"));
    EXPECT_EQ(file_bytes(backups / "Tallendo-import-2021-07-19.json"), choices);
}

// The book's copy is made first: a choices file that cannot be copied is
// told, and the book's copy of the day stays.
TEST_F(DailyBackupWindowTest, ChoicesThatCannotBeCopiedAreToldAndTheBooksCopyStays) {
    rows.asset(1, "財布", 1000, 1000);
    fs::create_directory(book.dir() / "Tallendo-import.json");
    open_window().start_daily_backup();
    form().daily_backup_->wait();
    wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(),
                  ExpectBox::notice("今日のバックアップを作成できませんでした（取り込みの設定 "
                                    "Tallendo-import.json "
                                    "を読み込めません）。家計簿はそのまま使えます。",
                                    "バックアップ"));
    const fs::path copy = book.dir() / "Tallendo-backups" / "Tallendo-2021-07-19.db";
    ASSERT_TRUE(fs::is_regular_file(copy));
    SQLite::Database db(copy.string(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT Namae FROM Sisan WHERE Id = 1").getString(), "財布");
}

TEST_F(DailyBackupWindowTest, ACopyThatCannotBeMadeIsToldAndTheWindowGoesOn) {
    rows.asset(1, "財布", 1000, 1000);
    std::ofstream(book.dir() / "Tallendo-backups") << "not a folder";
    open_window().start_daily_backup();
    form().daily_backup_->wait();
    wxTEST_DIALOG(
        wxTheApp->ProcessPendingEvents(),
        ExpectBox::notice("今日のバックアップを作成できませんでした（フォルダ "
                          "Tallendo-backups を作成できません）。家計簿はそのまま使えます。",
                          "バックアップ"));

    // The window still records entries.
    select_asset(0);
    choose(form().rbtnBtype, 0);
    pick(form().cmbHimoku, 0);
    form().txtKingaku->SetValue("300");
    click(form().btnDataOk);
    EXPECT_EQ(rows.zankin(1), 700);
}

// A failure that ends the program closes the windows first: a copy that is
// half done stops, and its partial file goes with it.
TEST(DailyBackupDeathTest, TheFatalPathStopsTheCopyAndRemovesItsPartialFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SharedDeathFolder folder(/*with_book=*/true);
    const fs::path backups = folder.dir() / "Tallendo-backups";
    EXPECT_EXIT(
        {
            WorkingDir here(folder.dir());
            auto* form = new MainFormProbe();
            std::atomic<bool> copying{false};
            BackupPace pace;
            pace.pages_per_step = 1;
            pace.pause = std::chrono::seconds(30);
            pace.after_step = [&] { copying = true; };
            form->start_daily_backup(pace);
            while (!copying) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wxTEST_DIALOG(
                {
                    try {
                        throw StoreFailure("Items テーブルの読み込みエラー", "from Tallendo");
                    } catch (...) {
                        handle_current_exception();
                    }
                },
                PrintBox());
        },
        ::testing::ExitedWithCode(1), "box caption: from Tallendo");
    if (folder.in_child()) return;
    ASSERT_TRUE(fs::is_directory(backups));
    for (const auto& entry : fs::directory_iterator(backups)) {
        ADD_FAILURE() << "left behind: " << entry.path().filename();
    }
}

}  // namespace
