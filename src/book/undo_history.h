// Undo and redo of the actions of this run of the program.
//
// Every action that changes the book hands its changes to the history when
// it commits (the store records them with SQLite's session extension). An
// undo applies their inverse, a redo applies them again, each as one action
// of its own; balances, last-used values, counts and display orders come
// back with the entries, as they are rows of the book too. The history lasts
// for this run: its latest steps are kept in memory, the older and the big
// ones in a temporary file that goes when the program ends.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

class RecordedChanges;
class TallendoSQL;

class UndoHistory {
  public:
    static constexpr size_t kMaxSteps = 100;
    static constexpr size_t kMaxBytes = size_t{256} << 20;
    // What the steps may hold in memory in all; beyond it they go to the file.
    static constexpr size_t kMemoryBytes = size_t{4} << 20;

    // Starts recording the store's actions; stops when the history goes.
    explicit UndoHistory(TallendoSQL& store, size_t max_steps = kMaxSteps,
                         size_t max_bytes = kMaxBytes, size_t memory_bytes = kMemoryBytes);
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }

    // The menu commands' texts: "元に戻す：支出の新規作成", or "元に戻す" when
    // there is nothing to undo, or the reason the last action cannot be undone.
    std::string undo_text() const;
    std::string redo_text() const;

    enum class Outcome { done, changed_elsewhere };
    // Undoes the latest action, or redoes the latest undone one. When another
    // program has changed the same rows since, nothing is applied and the step
    // leaves the history (changed_elsewhere). A lock held by another program
    // throws ActionRefused and keeps the step.
    Outcome undo();
    Outcome redo();

    // What the history holds, in bytes of changesets, in memory and in the file.
    size_t bytes() const { return bytes_; }

  private:
    struct Step {
        std::string label;
        std::unique_ptr<RecordedChanges> changes;
    };
    // What the store hands over when an action commits.
    void committed(const std::string& label, RecordedChanges changes);
    void drop_oldest_beyond_limits();
    void move_to_file_beyond_memory();
    void forget(const Step& step);
    void clear(std::deque<Step>& steps);

    // Hands the store's committed actions to committed(); it lives in the
    // implementation, so the windows that hold a history never see the store.
    class Recorder;

    TallendoSQL& store_;
    std::unique_ptr<Recorder> recorder_;
    size_t max_steps_;
    size_t max_bytes_;
    size_t memory_bytes_;
    std::deque<Step> undo_;  // latest at the back
    std::deque<Step> redo_;  // latest undone at the back
    size_t bytes_ = 0;
    size_t in_memory_ = 0;  // of bytes_
    // The last action's label when it was too large to keep.
    std::optional<std::string> too_large_;
};

// The history's notice when a step meets rows another program changed.
struct UndoNotice {
    static constexpr const char* caption = "元に戻せません";
    static constexpr const char* undo_message =
        "この変更のあとで、ほかのプログラムが Tallendo.db の同じデータを変更したため、"
        "元に戻せません。この変更は履歴から外しました。";
    static constexpr const char* redo_message =
        "この変更を取り消したあとで、ほかのプログラムが Tallendo.db の同じデータを変更したため、"
        "やり直せません。この変更は履歴から外しました。";
};
