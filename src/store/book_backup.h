// The daily copy of the book: once a day a consistent copy of Tallendo.db is
// written into a folder beside it, and the newest copies are kept.
//
// The copy reads the book through a read-only connection of its own, a few
// pages at a time, so the book's own connection can write between the steps.
// A copy is written under a hidden temporary name and renamed only when it is
// complete and on disk: a name of the form Tallendo-YYYY-MM-DD.db always
// holds a whole book. Each start first removes the temporary files, of any
// day, that a copy cut off by a kill or a power loss left behind.
//
// The importer's choices beside the book (Tallendo-import.json) are copied
// the same way after the book, as Tallendo-import-YYYY-MM-DD.json: the book's
// copy is on disk under its name before the choices are touched, so a
// choices copy that fails never costs the book's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "store/book_files.h"

// How fast the copy goes: pages per step and the pause after each step, short
// enough for a write to wait little. `after_step` runs on the copying thread
// after each step, with no lock on the book held; tests use it to act while a
// copy is half done.
struct BackupPace {
    int pages_per_step = 256;
    std::chrono::milliseconds pause{5};
    std::function<void()> after_step;
};

class DailyBackup {
  public:
    // Called once on the copying thread when the copy ends: no error when
    // today's copies are on disk (written now or earlier today; the choices'
    // only when there are choices), else why one could not be made, in words
    // for the user. Not called when the copy is stopped by the destructor.
    using Done = std::function<void(std::optional<std::string> error)>;

    DailyBackup(std::string book_path, std::filesystem::path folder, int year, int month, int day,
                Done done, BackupPace pace = {});
    // Stops a copy still running, waits for its thread and removes its
    // temporary file: nothing is left under a copy's final name half written.
    ~DailyBackup();
    DailyBackup(const DailyBackup&) = delete;
    DailyBackup& operator=(const DailyBackup&) = delete;

    // Starts the copy on a thread of its own; a second call does nothing.
    void start();
    // Waits until the copy has ended (after `done` has run).
    void wait();

    const std::filesystem::path& final_path() const { return final_path_; }
    const std::filesystem::path& partial_path() const { return partial_path_; }

  private:
    void run();
    std::optional<std::string> copy();
    std::optional<std::string> copy_book();
    std::optional<std::string> copy_choices();
    bool stopping() const { return stop_.load(); }
    void pause();
    void remove_partial() const;

    std::string book_path_;
    std::filesystem::path folder_;
    std::filesystem::path final_path_;
    std::filesystem::path partial_path_;
    std::filesystem::path choices_path_;  // the importer's, beside the book
    std::filesystem::path choices_final_path_;
    std::filesystem::path choices_partial_path_;
    Done done_;
    BackupPace pace_;

    std::atomic<bool> stop_{false};
    std::mutex pause_mutex_;
    std::condition_variable pause_cv_;
    std::thread worker_;
};

// "Tallendo-2024-03-09.db"
std::string backup_file_name(int year, int month, int day);
// "Tallendo-import-2024-03-09.json"
std::string choices_backup_file_name(int year, int month, int day);

// Removes all but the `keep` newest copies in `folder`, by the date in their
// names, and the choices copies older than the oldest copy kept. Only files
// named exactly Tallendo-YYYY-MM-DD.db are counted, and only those and
// Tallendo-import-YYYY-MM-DD.json removed; anything else in the folder is
// the user's and stays.
void remove_old_backups(const std::filesystem::path& folder, std::size_t keep = 10);
