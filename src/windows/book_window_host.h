// What a secondary window needs of the main window, without knowing its class:
// the book they share, a redraw after the book changed, and taking input again.
#pragma once

#include <cstdint>

class TallendoSQL;

class BookWindowHost {
  public:
    // The one store of the program, owned by the main window.
    virtual TallendoSQL& book() = 0;
    // The book changed under the main window's lists: draw them from the book.
    virtual void book_changed() = 0;
    // The secondary window is going: the main window takes input again.
    virtual void secondary_closed() = 0;
    // Takes the main window to an entry: its asset selected, the list
    // scrolled to it, the entry selected and loaded into the form for
    // editing, as the user's clicks would. Nothing when either is gone.
    virtual void show_entry(int64_t sisan_id, int64_t entry_id) = 0;

  protected:
    ~BookWindowHost() = default;
};
