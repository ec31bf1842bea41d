#include "book/search_worker.h"

#include <utility>

SearchWorker::SearchWorker(std::string book_path, Done done, SearchOptions options)
    : book_path_(std::move(book_path)), done_(std::move(done)), options_(std::move(options)) {}

SearchWorker::~SearchWorker() {
    cancel();
}

void SearchWorker::cancel() {
    cancel_.store(true);
    if (thread_.joinable()) thread_.join();
}

uint64_t SearchWorker::start(SearchCriteria criteria) {
    cancel();
    const uint64_t ticket = ++last_ticket_;
    // The previous thread has ended, so no search sees the flag go back.
    cancel_.store(false);
    thread_ =
        std::thread([this, ticket, criteria = std::move(criteria)] { run(ticket, criteria); });
    return ticket;
}

void SearchWorker::run(uint64_t ticket, const SearchCriteria& criteria) {
    SearchOutcome outcome;
    outcome.ticket = ticket;
    try {
        outcome.results = std::make_shared<const SearchResults>(
            search_book(book_path_, criteria, cancel_, options_));
    } catch (const SearchCancelled&) {
        return;
    } catch (const SearchFailed& e) {
        outcome.failure = e.what();
    } catch (const std::exception&) {
        // Thrown by none of the search's own steps; the thread must not end
        // the program for it.
        outcome.failure = "検索できませんでした。";
    }
    if (cancel_.load()) return;
    if (done_) done_(std::move(outcome));
}
