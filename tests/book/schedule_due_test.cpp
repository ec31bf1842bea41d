// The due list when another program has deleted an asset or a subcategory
// that running schedules name: none of their occurrences is offered, and
// the schedules that name what is still there are offered as before, when
// several schedules share the asset or subcategory.
#include "book/schedule_due.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "book/schedule_ops.h"
#include "himoku_book.h"

namespace {

using ::testing::ElementsAreArray;

ScheduleInput on(const char* bikou, int64_t kind, int64_t sisan, int64_t target) {
    ScheduleInput in;
    in.bikou = bikou;
    in.kind = kind;
    in.sisan_id = sisan;
    in.target_id = target;
    in.kingaku_text = "1000";
    in.rule.day = 5;
    in.rule.start = 20261201;
    return in;
}

class ScheduleDue : public HimokuBookTest {
  protected:
    // A new book each time.
    void arrange() {
        open(kCategoryRows);
        // Two schedules on each asset and on 外食 (11), one moving money
        // from 財布 (1) to 銀行 (2).
        for (const ScheduleInput& s :
             {on("外食 1", 1, 1, 11), on("外食 2", 1, 1, 11), on("家賃", 1, 1, 21),
              on("給料", 2, 2, 31), on("賞与", 2, 2, 32), on("貯金", 3, 1, 2)}) {
            create_schedule(store(), s, 20261201);
        }
    }

    std::set<std::string> offered() {
        std::set<std::string> out;
        for (const DueOccurrence& d : read_due_list(store(), 20261218))
            out.insert(d.schedule.Bikou);
        return out;
    }
};

TEST_F(ScheduleDue, WhatAnotherProgramDeletedIsOfferedNoMore) {
    const struct {
        const char* what;
        const char* sql;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing deleted", "", {"外食 1", "外食 2", "家賃", "給料", "賞与", "貯金"}},
        {"外食 deleted", "DELETE FROM Himoku WHERE Id = 11", {"家賃", "給料", "賞与", "貯金"}},
        {"銀行 deleted", "DELETE FROM Sisan WHERE Id = 2", {"外食 1", "外食 2", "家賃"}},
        {"財布 deleted", "DELETE FROM Sisan WHERE Id = 1", {"給料", "賞与"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        arrange();
        book().open().exec(c.sql);
        EXPECT_THAT(offered(),
                    ElementsAreArray(std::set<std::string>(c.expected.begin(), c.expected.end())));
    }
}

}  // namespace
