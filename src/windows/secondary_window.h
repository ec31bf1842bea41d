// What every secondary window does with the main window: the main window
// takes no input while it is open, gets it back when it closes (after
// redrawing its lists from the book, when the window may have changed it),
// and a window that cannot read the book is not opened at all: the user is
// told why and the main window takes input again.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include "ui_support/boxes.h"
#include "windows/book_window_host.h"

// `Form` is the window's layout class; the window's logic class derives from
// SecondaryWindow<Form>.
template <class Form>
class SecondaryWindow : public Form {
  public:
    // Whether the book may have changed while the window was open.
    enum class Closing { redraws_main, reads_only };

  protected:
    SecondaryWindow(wxWindow* parent, BookWindowHost& host, Closing closing)
        : Form(parent), pobj(&host), closing_(closing) {
        this->Bind(wxEVT_CLOSE_WINDOW, &SecondaryWindow::on_close, this);
    }

    // Before the main window is given back (a window's own work to stop).
    virtual void before_hand_back() {}
    // Once the main window takes input again.
    virtual void after_hand_back() {}

    BookWindowHost* pobj;

  private:
    void on_close(wxCloseEvent& event) {
        before_hand_back();
        if (closing_ == Closing::redraws_main) pobj->book_changed();
        pobj->secondary_closed();
        after_hand_back();
        event.Skip();
    }

    Closing closing_;
};

// Opens a secondary window as the menu commands do. It is built anew each
// time; a refusal while it reads the book leaves no window whose close would
// give the main window back, so it is given back here.
template <class Window>
void open_secondary_window(wxWindow& main, BookWindowHost& host) {
    main.Disable();
    try {
        auto* window = new Window(&main, host);
        window->Show();
    } catch (const ActionRefused& refused) {
        main.Enable();
        show_refusal(refused);
    }
}
