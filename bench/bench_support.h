// What both benchmarks share: the clock, waiting for the toolkit, the
// figures' series and the process's memory.
#pragma once

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_timing.h"

inline void settle() {
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// Waits until the list's row area has been painted at least once more.
class PaintWatch {
  public:
    explicit PaintWatch(wxListCtrl* list) {
        // The row area is the tallest child; the header is the other one.
        wxWindow* rows = nullptr;
        for (wxWindow* child : list->GetChildren()) {
            if (!rows || child->GetSize().y > rows->GetSize().y) rows = child;
        }
        rows_ = rows;
        rows_->Bind(wxEVT_PAINT, &PaintWatch::on_paint, this);
    }
    ~PaintWatch() {
        if (rows_) rows_->Unbind(wxEVT_PAINT, &PaintWatch::on_paint, this);
    }
    void arm() { painted_ = false; }
    void wait() {
        rows_->Update();
        const auto t0 = Clock::now();
        while (!painted_ && ms_since(t0) < 5000) {
            wxTheApp->ProcessPendingEvents();
            wxYield();
            if (!painted_) wxMilliSleep(0);
        }
        if (!painted_) std::cerr << "warning: no paint seen\n";
    }

  private:
    void on_paint(wxPaintEvent& e) {
        painted_ = true;
        e.Skip();
    }
    wxWeakRef<wxWindow> rows_;  // the window may go before the watch
    bool painted_ = false;
};

struct Series {
    std::vector<double> v;
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n == 0 ? 0 : (n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2);
    }
    double min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

// A field of /proc/self/status in KiB (VmHWM: the peak resident memory).
inline long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}
