/*
 * Keeps committed actions as steps on two stacks and moves them between the two. The store reports
 * each commit to the Recorder, which passes it to committed(); there the redo stack is emptied,
 * the step is pushed for undo and the limits are applied. undo() and redo() have the store apply
 * the latest step's changes, then move the step to the other stack, or drop it if they were not
 * applied. bytes_ and in_memory_ cover both stacks, so a step that is dropped must pass through
 * forget(), while one that only changes stacks leaves them alone.
 */
#include "book/undo_history.h"

#include <SQLiteCpp/Exception.h>

#include <stdexcept>
#include <utility>

#include "store/TallendoSQL.h"
#include "store/change_file.h"
#include "store/change_session.h"

namespace {

const char* const kUndo = "元に戻す";
const char* const kRedo = "やり直す";

// An action without a label still reads as a command: "元に戻す：変更".
std::string command_text(const char* command, const std::string& label) {
    return std::string(command) + "：" + (label.empty() ? "変更" : label);
}

}  // namespace

class UndoHistory::Recorder : public TallendoSQL::ChangeRecorder {
  public:
    explicit Recorder(UndoHistory& history) : history_(history) {}
    void committed(const std::string& label, RecordedChanges changes) override {
        history_.committed(label, std::move(changes));
    }

  private:
    UndoHistory& history_;
};

UndoHistory::UndoHistory(TallendoSQL& store, size_t max_steps, size_t max_bytes,
                         size_t memory_bytes)
    : store_(store),
      recorder_(std::make_unique<Recorder>(*this)),
      max_steps_(max_steps),
      max_bytes_(max_bytes),
      memory_bytes_(memory_bytes) {
    store_.set_change_recorder(recorder_.get());
}

UndoHistory::~UndoHistory() {
    // The store was given a bare pointer to the recorder, so it is taken back before recorder_ is
    // destroyed. The store must therefore outlive the history.
    store_.set_change_recorder(nullptr);
}

void UndoHistory::committed(const std::string& label, RecordedChanges changes) {
    // A new action makes what was undone impossible to redo.
    clear(redo_);
    // Tests this one action by itself. One of exactly max_bytes_ is kept, and the trimming below
    // then drops older steps to make room for it.
    if (changes.size() > max_bytes_) {
        // Earlier steps cannot be undone past this one either.
        clear(undo_);
        too_large_ = label;
        return;
    }
    too_large_.reset();
    // Both sizes are read before the changes are moved into the step.
    bytes_ += changes.size();
    in_memory_ += changes.in_memory();
    undo_.push_back(Step{label, std::make_unique<RecordedChanges>(std::move(changes))});
    // Trimming comes first, so no step is written to the file only to be dropped.
    drop_oldest_beyond_limits();
    move_to_file_beyond_memory();
}

void UndoHistory::drop_oldest_beyond_limits() {
    // redo_ has just been emptied by committed(), so bytes_ is the sum of undo_ alone. With a
    // limit of 100 steps, the 101st pushes out the first.
    while (!undo_.empty() && (undo_.size() > max_steps_ || bytes_ > max_bytes_)) {
        forget(undo_.front());
        undo_.pop_front();
    }
}

// The oldest steps leave memory first. A file that cannot be written keeps
// them where they are.
void UndoHistory::move_to_file_beyond_memory() {
    for (std::deque<Step>* steps : {&undo_, &redo_}) {
        for (Step& s : *steps) {
            // Checked before each step, so no more is moved than needed: with a limit of 4 MiB and
            // three steps of 2 MiB, only the oldest goes.
            if (in_memory_ <= memory_bytes_) return;
            const size_t held = s.changes->in_memory();
            if (held == 0) continue;
            try {
                // The file is made when first needed and then shared through the store.
                if (!store_.change_file()) store_.change_file() = std::make_shared<ChangeFile>();
                s.changes->move_to(store_.change_file());
            } catch (const SQLite::Exception&) {
                // in_memory_ still counts the step, so the next commit tries again.
                return;
            }
            in_memory_ -= held;
        }
    }
}

// Only adjusts the counts; the caller removes the step, and must call this while the step still
// holds its changes.
void UndoHistory::forget(const Step& step) {
    bytes_ -= step.changes->size();
    in_memory_ -= step.changes->in_memory();
}

void UndoHistory::clear(std::deque<Step>& steps) {
    for (const Step& s : steps) forget(s);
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
    const bool applied =
        store_.apply_recorded_changes(*step.changes, change_session::Direction::inverse);
    Step taken = std::move(step);
    undo_.pop_back();
    // The rows no longer match, so this step is given up; the older ones stay.
    if (!applied) {
        forget(taken);
        return Outcome::changed_elsewhere;
    }
    redo_.push_back(std::move(taken));
    return Outcome::done;
}

UndoHistory::Outcome UndoHistory::redo() {
    if (redo_.empty()) throw std::logic_error("nothing to redo");
    Step& step = redo_.back();
    const bool applied =
        store_.apply_recorded_changes(*step.changes, change_session::Direction::forward);
    Step taken = std::move(step);
    redo_.pop_back();
    if (!applied) {
        forget(taken);
        return Outcome::changed_elsewhere;
    }
    // Pushed directly and not through committed(), which would empty redo_ and lose the steps
    // still to be redone.
    undo_.push_back(std::move(taken));
    return Outcome::done;
}
