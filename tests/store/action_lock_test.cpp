// Another program reading the book while a long action runs: the action
// waits for it once, however many statements and pages it has, and is then
// refused with nothing written.
#include <gtest/gtest.h>

#include "store_test_book.h"

namespace {

// 60,000 entries on one asset: far more changed pages than the connection's
// cache holds, so the deletion asks for the book's exclusive lock many times.
const char* const kBigAsset =
    "INSERT INTO Sisan VALUES (1, '財布', 0, -6000000), (2, '銀行', 0, 0);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000)"
    " INSERT INTO Items SELECT i, '2021/7/1', 2021, 7, 1, 1, 1, 2, NULL, -1, 100,"
    " 'メモ' || i FROM n;";

TEST(ActionLock, AReaderMakesALongActionWaitOnceAndThenRefuseIt) {
    StoreOnBook s(kBigAsset);
    s.store->set_busy_timeout(100);
    SQLite::Database reader = s.book.open();
    reader.exec("BEGIN");
    EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM Items").getInt64(), 60000);

    EXPECT_THROW(
        {
            TallendoSQL::Action action(*s.store);
            s.store->delete_sisan(1);
            action.commit();
        },
        ActionRefused);
    EXPECT_EQ(s.store->lock_waits(), 1);
    reader.exec("COMMIT");
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), 60000);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Sisan"), 2);

    // Once the reader is done, the same action goes through without waiting.
    TallendoSQL::Action action(*s.store);
    s.store->delete_sisan(1);
    action.commit();
    EXPECT_EQ(s.store->lock_waits(), 0);
    EXPECT_EQ(s.book.count("SELECT count(*) FROM Items"), 0);
}

}  // namespace
