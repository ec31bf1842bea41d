#include "book/undo_history.h"

#include <stdexcept>
#include <utility>

#include "store/TallendoSQL.h"
#include "store/change_session.h"

namespace {

const char* const kUndo = "元に戻す";
const char* const kRedo = "やり直す";

std::string command_text(const char* command, const std::string& label) {
    return std::string(command) + "：" + (label.empty() ? "変更" : label);
}

}  // namespace

class UndoHistory::Recorder : public TallendoSQL::ChangeRecorder {
  public:
    explicit Recorder(UndoHistory& history) : history_(history) {}
    void committed(const std::string& label, std::string changeset) override {
        history_.committed(label, std::move(changeset));
    }

  private:
    UndoHistory& history_;
};

UndoHistory::UndoHistory(TallendoSQL& store, size_t max_steps, size_t max_bytes)
    : store_(store),
      recorder_(std::make_unique<Recorder>(*this)),
      max_steps_(max_steps),
      max_bytes_(max_bytes) {
    store_.set_change_recorder(recorder_.get());
}

UndoHistory::~UndoHistory() {
    store_.set_change_recorder(nullptr);
}

void UndoHistory::committed(const std::string& label, std::string changeset) {
    // A new action makes what was undone impossible to redo.
    clear(redo_);
    if (changeset.size() > max_bytes_) {
        // Earlier steps cannot be undone past this one either.
        clear(undo_);
        too_large_ = label;
        return;
    }
    too_large_.reset();
    bytes_ += changeset.size();
    undo_.push_back(Step{label, std::move(changeset)});
    drop_oldest_beyond_limits();
}

void UndoHistory::drop_oldest_beyond_limits() {
    while (!undo_.empty() && (undo_.size() > max_steps_ || bytes_ > max_bytes_)) {
        bytes_ -= undo_.front().changeset.size();
        undo_.pop_front();
    }
}

void UndoHistory::clear(std::deque<Step>& steps) {
    for (const Step& s : steps) bytes_ -= s.changeset.size();
    steps.clear();
}

std::string UndoHistory::undo_text() const {
    if (too_large_) {
        return command_text(kUndo, *too_large_) + "（変更が大きすぎるため元に戻せません）";
    }
    return undo_.empty() ? kUndo : command_text(kUndo, undo_.back().label);
}

std::string UndoHistory::redo_text() const {
    return redo_.empty() ? kRedo : command_text(kRedo, redo_.back().label);
}

UndoHistory::Outcome UndoHistory::undo() {
    if (undo_.empty()) throw std::logic_error("nothing to undo");
    Step& step = undo_.back();
    // The step stays where it is until the book has taken it: a refusal
    // (ActionRefused) leaves the history as it was.
    const bool applied = store_.apply_recorded_changes(change_session::inverted(step.changeset));
    Step taken = std::move(step);
    undo_.pop_back();
    if (!applied) {
        bytes_ -= taken.changeset.size();
        return Outcome::changed_elsewhere;
    }
    redo_.push_back(std::move(taken));
    return Outcome::done;
}

UndoHistory::Outcome UndoHistory::redo() {
    if (redo_.empty()) throw std::logic_error("nothing to redo");
    Step& step = redo_.back();
    const bool applied = store_.apply_recorded_changes(step.changeset);
    Step taken = std::move(step);
    redo_.pop_back();
    if (!applied) {
        bytes_ -= taken.changeset.size();
        return Outcome::changed_elsewhere;
    }
    undo_.push_back(std::move(taken));
    return Outcome::done;
}
