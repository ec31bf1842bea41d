// The search window: reads the criteria, checks them in the book layer,
// searches on a thread of its own and lists what it found; a double-click or
// Enter on a row closes it and takes the main window to that entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "book/search_worker.h"
#include "forms/search_form.h"
#include "windows/secondary_window.h"

class TallendofrmSearch : public SecondaryWindow<frmSearch> {
  public:
    TallendofrmSearch(wxWindow* parent, BookWindowHost& host);
    ~TallendofrmSearch() override;

  protected:
    void btn_searchOnButtonClick(wxCommandEvent& event) override;
    void txtOnTextEnter(wxCommandEvent& event) override;
    void chk_dateOnCheckBox(wxCommandEvent& event) override;
    void ltbl_foundOnListItemActivated(wxListEvent& event) override;

    // Whether a search is running: its results have not come back yet.
    bool searching() const { return searching_; }

  private:
    void before_hand_back() override;
    void after_hand_back() override;

    SearchFormInput read_search_form() const;
    void start_search();
    void show_outcome(const SearchOutcome& outcome);
    void show_results();
    wxString found_cell_text(long row, long column) const;

    std::vector<int64_t> sisan_ids_;  // the asset choice's ids, after "すべての資産"
    std::unique_ptr<SearchWorker> worker_;
    uint64_t ticket_ = 0;
    bool searching_ = false;
    std::shared_ptr<const SearchResults> results_;
    // The entry chosen in the list, for the main window to show once closed.
    std::optional<std::pair<int64_t, int64_t>> chosen_;
};
