// A running search never keeps the window waiting: a cancel stops it inside
// SQLite's statement and while another program holds the book, a new search
// replaces the one running, and closing the window (the worker's end) waits
// for nothing.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "book/search.h"
#include "book/search_worker.h"
#include "book_rows.h"
#include "temp_book.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Shared by two tests, since the text must be the same whether it comes as SearchFailed from
// search_book or as the worker's `failure`.
const char* const kBusyText =
    "ほかのプログラムが家計簿に書き込んでいるため、検索できませんでした。"
    "しばらくしてから、もう一度検索してください。";

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A book of `n` expenses on asset 1, one a day, every tenth noted コーヒー.
void many_entries(const TempBook& book, int n) {
    BookRows(book).asset(1, "財布", 0, 0);
    SQLite::Database db = book.open();
    // One transaction for all the rows; otherwise each INSERT would commit on its own, which is
    // slow for 20,000 of them.
    db.exec("BEGIN");
    SQLite::Statement q(db,
                        "INSERT INTO Items VALUES (?, '2020/1/1', 2020 + ? / 365, 1, 1, 1, 1, 2,"
                        " NULL, -1, 100, ?)");
    for (int id = 1; id <= n; ++id) {
        // SQLite refuses new bindings on a statement that has been stepped, so the reset has to
        // come before the binds.
        q.reset();
        q.bind(1, id);
        q.bind(2, id);
        // The tests' counts rest on this: 20000 rows give 2000 hits and 1000 rows give 100.
        q.bind(3, id % 10 == 0 ? "コーヒー" : "スーパー");
        q.exec();
    }
    db.exec("COMMIT");
}

// The word is half-width and the notes are full-width, so these hits also depend on the search
// folding width.
SearchCriteria coffee() {
    SearchCriteria c;
    c.words = {"ｺｰﾋｰ"};
    return c;
}

// Holds the book the way another program's write does: no reader gets in
// until it ends.
class WriterLock {
  public:
    // EXCLUSIVE takes the lock at once; a plain BEGIN would take none until its first statement.
    explicit WriterLock(const TempBook& book) : db_(book.open()) { db_.exec("BEGIN EXCLUSIVE"); }
    ~WriterLock() { release(); }
    // May be called more than once. A test releases early and the destructor calls this again;
    // without held_ the second COMMIT would fail with no transaction open and throw out of the
    // destructor.
    void release() {
        if (held_) db_.exec("COMMIT");
        held_ = false;
    }

  private:
    SQLite::Database db_;
    bool held_ = true;
};

TEST(SearchCancel, StopsInsideTheStatementWhenTheFlagIsSet) {
    TempBook book;
    many_entries(book, 20000);
    std::atomic<bool> cancel{false};
    int checks = 0;
    SearchOptions options;
    // Setting the flag from the callback makes the moment of the cancel exact, with no second
    // thread or timing involved.
    options.on_progress = [&] {
        if (++checks == 2) cancel = true;
    };
    EXPECT_THROW(search_book(book.db_path(), coffee(), cancel, options), SearchCancelled);
    EXPECT_EQ(checks, 2);  // SQLite stopped at the check that saw the flag

    // Unhindered, the same search runs to its end.
    std::atomic<bool> go_on{false};
    // `cancel` is still true and the old callback would set it again, so the second run needs a
    // fresh flag, count and callback. More than 2 checks here proves that the first run was cut
    // short.
    checks = 0;
    options.on_progress = [&] { ++checks; };
    EXPECT_EQ(search_book(book.db_path(), coffee(), go_on, options).size(), 2000u);
    EXPECT_GT(checks, 2);
}

TEST(SearchCancel, ASearchCancelledBeforeItBeginsReadsNothing) {
    TempBook book;
    std::atomic<bool> cancel{true};
    SearchOptions options;
    int checks = 0;
    options.on_progress = [&] { ++checks; };
    EXPECT_THROW(search_book(book.db_path(), coffee(), cancel, options), SearchCancelled);
    EXPECT_EQ(checks, 0);
}

TEST(SearchCancel, StopsWaitingForABookAnotherProgramWrites) {
    TempBook book;
    many_entries(book, 100);
    WriterLock writer(book);
    std::atomic<bool> cancel{false};
    SearchOptions options;
    // Far longer than the two seconds allowed below, so the test passes only if the flag ends the
    // wait, not the timeout.
    options.busy_timeout = milliseconds(20000);
    std::thread canceller([&] {
        std::this_thread::sleep_for(milliseconds(100));
        cancel = true;
    });
    const auto t0 = Clock::now();
    EXPECT_THROW(search_book(book.db_path(), coffee(), cancel, options), SearchCancelled);
    EXPECT_LT(ms_since(t0), 2000);
    // The thread holds a reference to `cancel`, and destroying a std::thread that was not joined
    // ends the program.
    canceller.join();
}

TEST(SearchCancel, TellsWhenAnotherProgramHoldsTheBookTooLong) {
    TempBook book;
    many_entries(book, 100);
    WriterLock writer(book);
    std::atomic<bool> cancel{false};
    SearchOptions options;
    options.busy_timeout = milliseconds(50);
    // The text is checked as well as the type, hence try and catch. Reaching the line after the
    // search means nothing was thrown, which must fail too.
    try {
        search_book(book.db_path(), coffee(), cancel, options);
        ADD_FAILURE() << "searched a locked book";
    } catch (const SearchFailed& e) {
        EXPECT_STREQ(e.what(), kBusyText);
    }
}

TEST(SearchCancel, TellsWhenThereIsNoBookToSearch) {
    TempBook folder(false);
    std::atomic<bool> cancel{false};
    try {
        search_book(folder.db_path(), coffee(), cancel);
        ADD_FAILURE() << "searched a missing book";
    } catch (const SearchFailed& e) {
        EXPECT_STREQ(e.what(), "家計簿を読み込めないため、検索できませんでした。");
    }
}

// What the worker hands over, gathered across its thread.
class Outcomes {
  public:
    // The callback keeps `this`, so an Outcomes has to outlive the worker that calls it. Each test
    // declares it before the worker, which is therefore destroyed first.
    SearchWorker::Done done() {
        return [this](SearchOutcome o) {
            std::lock_guard<std::mutex> lock(mutex_);
            outcomes_.push_back(std::move(o));
            cv_.notify_all();
        };
    }
    // Waits for `n` outcomes, `limit` at most.
    std::vector<SearchOutcome> wait_for(size_t n, milliseconds limit = milliseconds(10000)) {
        // Returns a copy made under the lock, so a test can read it while the worker goes on. On a
        // timeout it simply holds fewer than `n`, which is why the callers check the size.
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait_for(lock, limit, [&] { return outcomes_.size() >= n; });
        return outcomes_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<SearchOutcome> outcomes_;
};

TEST(SearchWorker, HandsOverTheResultsWithTheSearchsTicket) {
    TempBook book;
    many_entries(book, 1000);
    Outcomes outcomes;
    SearchWorker worker(book.db_path(), outcomes.done());
    const uint64_t ticket = worker.start(coffee());
    const std::vector<SearchOutcome> got = outcomes.wait_for(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ticket, ticket);
    ASSERT_NE(got[0].results, nullptr);
    EXPECT_EQ(got[0].results->size(), 100u);
    EXPECT_EQ(got[0].failure, "");
}

TEST(SearchWorker, ANewSearchCancelsTheRunningOne) {
    TempBook book;
    many_entries(book, 1000);
    Outcomes outcomes;
    SearchWorker worker(book.db_path(), outcomes.done());
    WriterLock writer(book);
    // Empty criteria would find all 1000 entries, so the 100 results expected at the end can only
    // be the second search's.
    const uint64_t first = worker.start(SearchCriteria());
    std::this_thread::sleep_for(milliseconds(100));  // the first waits for the writer

    const auto t0 = Clock::now();
    const uint64_t second = worker.start(coffee());
    EXPECT_LT(ms_since(t0), 1000);  // not the five seconds the first would wait
    EXPECT_GT(second, first);
    writer.release();

    const std::vector<SearchOutcome> got = outcomes.wait_for(1);
    // Cancelling first and then waiting briefly for a second outcome shows that the replaced
    // search reported nothing, not even a failure.
    worker.cancel();  // no outcome can follow
    ASSERT_EQ(outcomes.wait_for(2, milliseconds(200)).size(), 1u);
    EXPECT_EQ(got[0].ticket, second);
    ASSERT_NE(got[0].results, nullptr);
    EXPECT_EQ(got[0].results->size(), 100u);
}

TEST(SearchWorker, ClosingCancelsTheRunningSearchAtOnce) {
    TempBook book;
    many_entries(book, 1000);
    Outcomes outcomes;
    WriterLock writer(book);
    auto worker = std::make_unique<SearchWorker>(book.db_path(), outcomes.done());
    worker->start(coffee());
    std::this_thread::sleep_for(milliseconds(100));  // it waits for the writer
    const auto t0 = Clock::now();
    // The writer still holds the book here, so the worker cannot have ended quickly by finishing
    // its search. The lock is released only after the time is taken.
    worker.reset();  // as when the window closes
    const double closing_ms = ms_since(t0);
    EXPECT_LT(closing_ms, 1000);
    writer.release();
    EXPECT_TRUE(outcomes.wait_for(1, milliseconds(200)).empty());
}

TEST(SearchWorker, HandsOverWhyTheBookCouldNotBeSearched) {
    TempBook book;
    many_entries(book, 100);
    Outcomes outcomes;
    SearchOptions options;
    options.busy_timeout = milliseconds(50);
    SearchWorker worker(book.db_path(), outcomes.done(), options);
    // Taken before start(), so that the search is sure to meet the lock. The 50 ms timeout then
    // brings the failure well within the ten seconds wait_for allows.
    WriterLock writer(book);
    const uint64_t ticket = worker.start(coffee());
    const std::vector<SearchOutcome> got = outcomes.wait_for(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].ticket, ticket);
    EXPECT_EQ(got[0].results, nullptr);
    EXPECT_EQ(got[0].failure, kBusyText);
}

}  // namespace
