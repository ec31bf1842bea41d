// The import itself: every ticked row of a preview written into the book as
// one store action, as the entry form would have written each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "book/import/preview_rows.h"

class TallendoSQL;

namespace csv_import {

struct SkippedRow {
    size_t line = 0;  // the file's line (from 1)
    std::string reason;
};

struct ImportResult {
    size_t written = 0;               // rows of the statement written; a transfer counts once
    std::vector<SkippedRow> skipped;  // the rows not written, in file order, with why
    size_t unreadable = 0, duplicates = 0, not_counted = 0, unticked = 0;  // the skipped, by why
    // Set by ImportSession when the remembered choices could not be saved.
    std::optional<std::string> notice;
    // "12 件を取り込みました。" and, when rows were skipped, how many and why.
    std::string summary() const;
};

// Writes the ticked rows (to import, duplicate or not counted) in one action:
//  - in the order of their dates (a file listed newest first is taken from
//    its end, so entries of one day keep the order they happened in);
//  - each as one entry, or a transfer as the linked pair the entry form
//    writes, numbered from the Id counted inside the action;
//  - the last-used values of each subcategory used, from its latest-dated row;
//  - the balance of the asset and of every other asset of a transfer,
//    each recomputed once.
// A failure or a kill leaves the book as before or with all the rows.
// Throws ActionRefused when the book is held by another program (the usual
// busy notice) or when the asset or a subcategory or asset booked to is no
// longer in the book; nothing is written then. Rows already written stay so.
ImportResult write_import(TallendoSQL& store, int64_t sisan_id, std::vector<PreviewRow>& rows);

}  // namespace csv_import
