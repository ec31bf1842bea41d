// The search on a thread of its own, so that the search window never waits
// for it: a new search cancels the one still running, and so does closing
// the window (destroying the worker).
//
// The window owns one SearchWorker for its life. Its done callback runs on
// the worker's thread, so it must only hand the outcome over to the window's
// thread (wxEvtHandler::CallAfter with a copy of the outcome) and return;
// there the window shows the outcome only if its ticket is the one its last
// start() returned: an outcome that was handed over just before a newer
// search began is thus dropped. Toolkit-free: the book layer includes no wx.
//
//   worker_ = std::make_unique<SearchWorker>(kBookPath, [this](SearchOutcome o) {
//       CallAfter([this, o] { show_outcome(o); });  // on the window's thread
//   });
//   results_.reset();                                // on 検索 or Enter: the list
//   ticket_ = worker_->start(criteria);              //   empties, 検索中 is shown
//   void show_outcome(const SearchOutcome& o) { if (o.ticket != ticket_) return; … }
//   worker_.reset();                                 // first thing on close
//
// Letting go of the shown results when a new search starts keeps two results
// from being held at once (search.h, SearchResults). Resetting the worker
// first on close cancels the search and waits for its thread, so nothing is
// handed over to a window that is going.
//
// The window's own store connection is never touched: each search opens the
// book read-only through a connection of its own (search.h says what is safe
// and why). While the search window is open the main window is disabled, so
// the program itself does not write the book meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "book/search.h"

// How one search ended, for the window.
struct SearchOutcome {
    uint64_t ticket = 0;                           // as start() returned it
    std::shared_ptr<const SearchResults> results;  // null when the search failed
    std::string failure;                           // why, for the user; empty with results
};

class SearchWorker {
  public:
    using Done = std::function<void(SearchOutcome outcome)>;

    // Searches the book at `book_path`; `done` is called once for each search
    // that ends neither cancelled nor superseded, on the worker's thread. It
    // must not throw.
    SearchWorker(std::string book_path, Done done, SearchOptions options = {});
    // Cancels the running search and waits for its thread (a few
    // milliseconds: SQLite is stopped within a few thousand of its steps).
    // `done` is not called afterwards.
    ~SearchWorker();
    SearchWorker(const SearchWorker&) = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Cancels the running search, if any, and starts this one. Returns its
    // ticket, greater than every ticket returned before.
    uint64_t start(SearchCriteria criteria);
    // Cancels the running search, if any, and waits for its thread. Once it
    // returns, `done` runs for no search started before.
    void cancel();

  private:
    void run(uint64_t ticket, const SearchCriteria& criteria);

    std::string book_path_;
    Done done_;
    SearchOptions options_;
    uint64_t last_ticket_ = 0;
    // Set to stop the running search; cleared only when no thread runs.
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};
