// The due list "記帳の予定" as its window shows it: the schedules'
// occurrences and the cards' closed, unpaid bills, one row each on its own
// date, oldest first, with the names of its asset and of what it books to.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "book/card_bills.h"
#include "book/schedule_due.h"
#include "book/schedule_ops.h"

class TallendoSQL;

struct DueRow {
    std::variant<DueOccurrence, DueCardBill> item;
    int64_t date = 0;
    std::string bikou;
    std::string asset;   // 資産: a bill's bank
    std::string target;  // 計上先: a bill's card
    int64_t kingaku = 0;
    bool ticked = false;  // a bill is, once due by today

    const DueCardBill* bill() const { return std::get_if<DueCardBill>(&item); }
    const DueOccurrence* occurrence() const { return std::get_if<DueOccurrence>(&item); }
};

// The occurrences and the bills due by `today` plus the book's days ahead.
std::vector<DueRow> read_due_rows(TallendoSQL& store, int64_t today);
// Whether the list has a row, without naming anything: asked at start.
bool anything_due(TallendoSQL& store, int64_t today);

// A ticked row as the user left it.
struct DueRowWrite {
    DueRow row;
    int64_t date = 0;
    std::string kingaku_text;
    std::string bikou;
};
// Writes the rows as typed: the occurrences in one action (undone as
// "定期的な記帳"), then each bill's payment in one of its own ("カードの
// 支払い"), so each keeps its own undo step. Every value is checked and
// every bill is seen unpaid before anything is written: a refused value
// (ActionRefused) or a list the book left behind (DueListChanged) writes
// nothing.
void write_due_rows(TallendoSQL& store, const std::vector<DueRowWrite>& rows, int64_t today);

// The keys of the occurrences among the rows. A bill has none: paid or not
// is read from the book, so it stays listed until its payment is written.
std::vector<DueKey> skip_keys(const std::vector<DueRow>& rows);
