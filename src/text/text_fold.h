// The form in which the search compares texts, so that the way a text was
// typed makes no difference: full-width and half-width forms ("ｺｰﾋｰ" and
// "コーヒー", "ｃｏｆｆｅｅ" and "coffee"), letter case ("Coffee") and
// invisible code points (a zero-width space, a soft hyphen).
//
// The fold is Unicode's NFKC with case folding and the default-ignorable code
// points removed (NFKC_Casefold, through utf8proc). Both sides of a
// comparison, the words typed and the texts of the book, are folded the same
// way; a word is then found in a text when its folded bytes occur in the
// text's folded bytes. Bytes that are not UTF-8 are first read as
// decode_utf8 reads them, each as U+FFFD, so the well-formed parts around
// them fold and are found as usual.
//
// Its own small library (tallendo_fold), so that only what searches links utf8proc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Folds one text after another, reusing its buffers: after the first few
// texts, folding allocates nothing. One per thread; not shared.
class SearchFolder {
  public:
    // `text` folded, always valid UTF-8. The view stays valid until the next
    // call on this folder.
    std::string_view fold(std::string_view text);

  private:
    std::string repaired_;
    std::vector<int32_t> code_points_;
    std::string folded_;
};

// `text` folded, as SearchFolder::fold gives it.
std::string fold_for_search(std::string_view text);
