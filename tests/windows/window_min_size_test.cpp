// Shrunk as far as the user can, every secondary window keeps its controls
// whole: none falls off its edge, none lies over another, a grid wider than
// the window scrolls, and the asset report's heading keeps its two lines.
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "main_window_fixture.h"

namespace {

// The controls a user sees: containers are walked into, controls are leaves.
void shown_controls(wxWindow* parent, std::vector<wxWindow*>& out) {
    for (wxWindow* child : parent->GetChildren()) {
        // Other windows opened from this one are among its children too, so they are skipped. A
        // hidden child is skipped with its whole subtree, which is why a notebook yields just the
        // controls of the page that is shown.
        if (child->IsTopLevel() || !child->IsShown()) continue;
        out.push_back(child);
        // The container is already in the list, so its own edges are checked as well. The inner
        // windows of other controls, a grid's for one, are not walked into.
        if (dynamic_cast<wxPanel*>(child) != nullptr ||
            dynamic_cast<wxNotebook*>(child) != nullptr) {
            shown_controls(child, out);
        }
    }
}

std::string describe(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    return u8s(w->GetClassInfo()->GetClassName()) + " '" + u8s(w->GetLabel()) + "' at " +
           std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Rectangles are compared in screen coordinates, because controls inside panels have positions
// relative to different parents. The ASSERT on an empty list keeps a window without controls from
// passing unnoticed; it leaves just this function, and the caller goes on.
void expect_controls_whole(wxTopLevelWindow* window) {
    const wxRect client(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    std::vector<wxWindow*> controls;
    shown_controls(window, controls);
    ASSERT_FALSE(controls.empty());
    for (wxWindow* c : controls) {
        EXPECT_TRUE(client.Contains(c->GetScreenRect())) << describe(c) << " leaves the window";
        for (wxWindow* other : controls) {
            // Siblings alone are compared: a panel and the controls inside it overlap by nature.
            // Each pair comes up twice, so an overlap is reported from both sides.
            if (other == c || other->GetParent() != c->GetParent()) continue;
            EXPECT_FALSE(c->GetScreenRect().Intersects(other->GetScreenRect()))
                << describe(c) << " lies over " << describe(other);
        }
    }
}

// Resizing reaches the controls through events, so sizes read straight after SetSize could still
// be the old ones. Five rounds give the toolkit at least 50 ms to deliver them.
void settle() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

class WindowMinSizeTest : public MainWindowTest {
  protected:
    // Opens a window by its menu command and shrinks it as far as it goes.
    wxTopLevelWindow* open_shrunk(wxMenuItem* item) {
        wxCommandEvent ev(wxEVT_MENU, item->GetId());
        ev.SetEventObject(&form());
        form().ProcessWindowEvent(ev);
        // The first top-level child found is taken for the new window, so an earlier one must be
        // gone before the next is opened; close() sees to that.
        for (wxWindow* child : form().GetChildren()) {
            if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(child)) {
                settle();
                // Far less than the controls need, so the window's own minimum decides the size
                // that results.
                tlw->SetSize(60, 60);
                settle();
                return tlw;
            }
        }
        ADD_FAILURE() << "no window opened";
        return nullptr;
    }

    static void close(wxTopLevelWindow* window) {
        window->Close();
        // Close only schedules a top-level window for deletion; the idle pass carries it out and
        // removes it from the form's children.
        wxTheApp->ProcessIdle();
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        rows.asset(1, "財布", 1000, 1000);
        rows.expense(1, 2021, 7, 1, 1, kExpenseOther, 10);
    }
};

TEST_F(WindowMinSizeTest, ShrunkWindowsKeepEveryControlWhole) {
    MainFormProbe& f = open_window();
    for (wxMenuItem* item :
         {f.mnuImport, f.mnuSisanSet, f.mnuReportSisan, f.mnuReportBalance, f.mnuReportChart}) {
        SCOPED_TRACE(u8s(item->GetItemLabelText()));
        wxTopLevelWindow* window = open_shrunk(item);
        ASSERT_NE(window, nullptr);
        expect_controls_whole(window);
        close(window);
    }
}

TEST_F(WindowMinSizeTest, BothPagesOfTheShrunkCategoryWindowKeepTheirControlsWhole) {
    MainFormProbe& f = open_window();
    wxTopLevelWindow* window = open_shrunk(f.mnuHimokuSet);
    ASSERT_NE(window, nullptr);
    auto* notebook = dynamic_cast<wxNotebook*>(window->GetChildren().front());
    ASSERT_NE(notebook, nullptr);
    // Only the selected page is shown, so each is selected and checked in turn.
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        SCOPED_TRACE(page);
        notebook->SetSelection(page);
        settle();
        expect_controls_whole(window);
    }
    close(window);
}

TEST_F(WindowMinSizeTest, TheYearlyGridScrollsWhatTheShrunkWindowCannotShow) {
    MainFormProbe& f = open_window();
    wxTopLevelWindow* window = open_shrunk(f.mnuReportBalance);
    ASSERT_NE(window, nullptr);
    wxGrid* grid = nullptr;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* g = dynamic_cast<wxGrid*>(child)) grid = g;
    }
    ASSERT_NE(grid, nullptr);
    std::vector<wxWindow*> controls;
    shown_controls(window, controls);
    for (wxWindow* c : controls) {
        // Choosing the year of the entry made in SetUp fills the grid with rows.
        if (auto* years = dynamic_cast<wxComboBox*>(c)) pick(years, years->FindString("2021"));
    }
    settle();
    ASSERT_GT(grid->GetNumberRows(), 0);
    const int last_column = grid->GetNumberCols() - 1;
    int columns_width = 0;
    for (int c = 0; c <= last_column; ++c) columns_width += grid->GetColSize(c);
    // Without columns wider than the view there would be nothing to scroll, and the checks below
    // would prove nothing.
    ASSERT_GT(columns_width, grid->GetGridWindow()->GetClientSize().x);
    EXPECT_TRUE(grid->IsScrollbarShown(wxHORIZONTAL));
    // The last column can be scrolled into view.
    grid->MakeCellVisible(0, last_column);
    settle();
    int view_x = 0, view_y = 0;
    grid->GetViewStart(&view_x, &view_y);
    // The view start counts scroll units, not pixels, so it is compared with zero alone.
    EXPECT_GT(view_x, 0);
    close(window);
}

// Narrow or wide, the heading is the two lines as written, shown in full.
TEST_F(WindowMinSizeTest, TheAssetReportHeadingKeepsItsTwoLinesAtEveryWidth) {
    MainFormProbe& f = open_window();
    wxTopLevelWindow* window = open_shrunk(f.mnuReportSisan);
    ASSERT_NE(window, nullptr);
    wxStaticText* heading = nullptr;
    for (wxWindow* child : window->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text != nullptr && u8s(text->GetLabel()).rfind("資産の収支明細", 0) == 0)
            heading = text;
    }
    ASSERT_NE(heading, nullptr);
    for (int width : {60, 595, 900, 1500}) {
        SCOPED_TRACE(width);
        window->SetSize(width, 469);
        settle();
        // One line break means two lines; wrapping the label to a narrow width would add more.
        EXPECT_EQ(heading->GetLabel().Freq('\n'), 1u);
        EXPECT_GE(heading->GetSize().x, heading->GetBestSize().x);
        EXPECT_GE(heading->GetSize().y, heading->GetBestSize().y);
    }
    close(window);
}

}  // namespace
