// What the store throws. A StoreFailure ends the program (the application
// object shows its box and exits with status 1); an ActionRefused has been
// rolled back and is told to the user, and the program goes on.
#pragma once

#include <stdexcept>
#include <string>

// A database error: the message and caption of the box that reports it.
class StoreFailure : public std::runtime_error {
  public:
    StoreFailure(std::string message_text, std::string caption_text)
        : std::runtime_error(caption_text + ": " + message_text),
          message(std::move(message_text)),
          caption(std::move(caption_text)) {}
    std::string message;
    std::string caption;
};

// An action the book could not take as it stands (another program holds the
// book, a balance beyond what the book can hold, an entry changed since it
// was listed). Nothing of the action was written.
class ActionRefused : public std::runtime_error {
  public:
    ActionRefused(std::string message_text, std::string caption_text)
        : std::runtime_error(caption_text + ": " + message_text),
          message(std::move(message_text)),
          caption(std::move(caption_text)) {}
    std::string message;
    std::string caption;
};

// An edit or deletion whose entry is no longer stored as it was listed.
class EntryChanged : public ActionRefused {
  public:
    using ActionRefused::ActionRefused;
};
