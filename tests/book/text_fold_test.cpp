// The fold the search compares texts in: NFKC with case folding, so that
// width, letter case and invisible code points make no difference, and
// bytes that are not UTF-8 stand as U+FFFD.
#include "text/text_fold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FoldCase {
    const char* what;
    std::string text;
    std::string folded;
};

const FoldCase kFoldCases[] = {
    {"empty", "", ""},
    {"half-width katakana", "ｺｰﾋｰ", "コーヒー"},
    {"a half-width voiced mark joins its letter", "ﾋﾞｰﾙ", "ビール"},
    {"a combining voiced mark joins its letter", "ヒ\u3099ール", "ビール"},
    {"full-width letters", "ｃｏｆｆｅｅ", "coffee"},
    {"letter case", "Coffee", "coffee"},
    {"full-width capitals", "ＣＯＦＦＥＥ", "coffee"},
    {"full-width digits and signs", "１００％", "100%"},
    {"the full-width space becomes a space", "A\u3000B", "a b"},
    {"full case folding", "Straße", "strasse"},
    {"compatibility letters", "㍻①", "平成1"},
    {"a zero-width space is ignored", "コー\u200Bヒー", "コーヒー"},
    {"kana of the other script stay apart", "こーひー", "こーひー"},
    {"ASCII punctuation as it is", "a_b%'\"\\", "a_b%'\"\\"},
    {"a byte that is not UTF-8", "ｺｰﾋｰ\xff", "コーヒー\uFFFD"},
    {"a sequence cut short", "\xe3\x82", "\uFFFD\uFFFD"},
};

TEST(SearchFold, FoldsWidthCaseAndInvisibleCodePointsAway) {
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fold_for_search(c.text), c.folded);
    }
}

TEST(SearchFold, AFolderGivesTheSameAsTheFunctionTextAfterText) {
    SearchFolder folder;
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(folder.fold(c.text)), c.folded);
    }
}

// Folding a folded text changes nothing: the words typed and the book's
// texts meet in one form whichever side was folded first.
TEST(SearchFold, FoldingTwiceChangesNothing) {
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fold_for_search(c.folded), c.folded);
    }
}

// A long compatibility expansion grows the text beyond the folder's first
// buffer.
TEST(SearchFold, ATextThatGrowsWhenFoldedIsFoldedWhole) {
    std::string text;
    std::string folded;
    for (int i = 0; i < 50; ++i) {
        text += "\uFDFA";  // one code point, eighteen when decomposed
    }
    folded = fold_for_search("\uFDFA");
    ASSERT_GT(folded.size(), 3u * 10);
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += folded;
    EXPECT_EQ(fold_for_search(text), expected);
}

}  // namespace
