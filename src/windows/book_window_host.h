// What a secondary window needs of the main window, without knowing its class:
// the book they share, a redraw after the book changed, and taking input again.
#pragma once

class TallendoSQL;

class BookWindowHost {
  public:
    // The one store of the program, owned by the main window.
    virtual TallendoSQL& book() = 0;
    // The book changed under the main window's lists: draw them from the book.
    virtual void book_changed() = 0;
    // The secondary window is going: the main window takes input again.
    virtual void secondary_closed() = 0;

  protected:
    ~BookWindowHost() = default;
};
