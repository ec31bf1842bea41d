/*
 * Changes budgets, carry ticks and the two calendar settings in the store, with one action around
 * each change made from the budget window. Operations on one row first look that row up in the
 * book again, so an Id that is gone stops the change. A stored budget holds its row's name beside
 * the Id and counts for the row where both match. The drop and merge steps open no action of their
 * own and rely on the caller's.
 */
#include "book/budget_ops.h"

#include <algorithm>
#include <iterator>

#include "book/budget_rules.h"
#include "book/himoku_view.h"
#include "store/TallendoSQL.h"
#include "text/text_rules.h"

namespace {

const char* const kAmountCaption = "予算の金額";

int64_t budget_amount(const std::string& text) {
    const AmountField amount = read_amount_field(text, "数字以外の文字が入っています。");
    if (amount.refusal != nullptr) throw ActionRefused(amount.refusal, kAmountCaption);
    // Zero passes: a budget of 0 is still a budget, unlike a stored row without an amount.
    if (amount.value < 0) {
        throw ActionRefused("予算にマイナスの金額は設定できません。0以上の金額を入力してください。",
                            kAmountCaption);
    }
    return amount.value;
}

// The row as the book holds it now, category or subcategory.
rcdHimoku listed_row(TallendoSQL& store, int64_t himoku_id) {
    // Searches each category and then its subcategories. The throw at the end leaves the caller
    // before its commit().
    const HimokuView view(store);
    for (const rcdHimoku& c : view.categories()) {
        if (c.Id == himoku_id) return c;
        for (const rcdHimoku& s : view.subcategories_of(c.Hno)) {
            if (s.Id == himoku_id) return s;
        }
    }
    throw HimokuChanged();
}

// The row's budgets that belong to it. Those left by a row that had its Id
// before go now: nothing reads them any more.
std::vector<rcdBudget> budgets_of(TallendoSQL& store, const rcdHimoku& row) {
    std::vector<rcdBudget> own;
    bool stale = false;
    for (const rcdBudget& b : store.read_budgets()) {
        if (b.HimokuId != row.Id) continue;
        if (b.Namae == row.Namae) {
            own.push_back(b);
        } else {
            stale = true;
        }
    }
    if (stale) {
        // The deletion goes by Id and cannot tell the names apart, so it takes the row's own
        // budgets as well; they are written back from the copy gathered above.
        store.delete_budgets_from(row.Id, 0);
        for (const rcdBudget& b : own) store.write_budget(b);
    }
    return own;
}

}  // namespace

void set_budget(TallendoSQL& store, int64_t himoku_id, BookMonth month, BudgetScope scope,
                const std::string& amount_text) {
    // The amount is read before the action opens, so a refused text starts no action.
    const int64_t amount = budget_amount(amount_text);
    TallendoSQL::Action action(store, kBudgetActionLabel);
    const rcdHimoku row = listed_row(store, himoku_id);
    // Called for its clearing and not its result: budgets left under this Id with another name
    // must go before the new one is written.
    budgets_of(store, row);
    if (scope == BudgetScope::from_this_month) {
        // Later budgets go first, since a later "from" row would otherwise end the new one early.
        // With 5000 from 202404 and 8000 from 202407, setting 6000 from 202405 leaves 5000 for
        // April and 6000 from May on.
        store.delete_budgets_from(row.Id, month.key());
        store.write_budget({row.Id, month.key(), rcdBudget::from_month, amount, row.Namae});
    } else {
        store.write_budget({row.Id, month.key(), rcdBudget::month_only, amount, row.Namae});
    }
    action.commit();
}

void remove_budget(TallendoSQL& store, int64_t himoku_id, BookMonth month, BudgetScope scope) {
    TallendoSQL::Action action(store, kBudgetActionLabel);
    const rcdHimoku row = listed_row(store, himoku_id);
    const std::vector<rcdBudget> rows = budgets_of(store, row);
    // Looked up in the month before, so that a "from" row starting in this very month, which is
    // about to be deleted, is not taken for an earlier one.
    const rcdBudget* before = from_row_at(rows, shifted(month, -1).key());
    // An earlier row without an amount already ends the budget, so it needs no second end.
    const bool budget_before = before != nullptr && before->Kingaku;
    if (scope == BudgetScope::from_this_month) {
        store.delete_budgets_from(row.Id, month.key());
        // An earlier "from" budget would reach into this month again.
        if (budget_before) {
            store.write_budget({row.Id, month.key(), rcdBudget::from_month, {}, row.Namae});
        }
    } else {
        // While a "from" budget reaches this month, deleting the month's own row would let it show
        // again. A month-only row without an amount hides it for this month and leaves the
        // following months alone.
        const rcdBudget* from = from_row_at(rows, month.key());
        if (from != nullptr && from->Kingaku) {
            store.write_budget({row.Id, month.key(), rcdBudget::month_only, {}, row.Namae});
        } else {
            store.delete_budget(row.Id, month.key(), rcdBudget::month_only);
        }
    }
    action.commit();
}

void copy_previous_month(TallendoSQL& store, BookMonth month) {
    TallendoSQL::Action action(store, kBudgetActionLabel);
    const HimokuView view(store);
    const std::vector<rcdBudget> stored = store.read_budgets();
    const int64_t previous = shifted(month, -1).key();
    for (const rcdHimoku& c : view.categories()) {
        std::vector<rcdHimoku> rows = view.subcategories_of(c.Hno);
        rows.insert(rows.begin(), c);
        for (const rcdHimoku& row : rows) {
            std::vector<rcdBudget> budgets;
            // Filtered here by Id and name instead of through budgets_of, so this copy leaves
            // stale rows where they are.
            std::copy_if(
                stored.begin(), stored.end(), std::back_inserter(budgets),
                [&](const rcdBudget& b) { return b.HimokuId == row.Id && b.Namae == row.Namae; });
            const std::optional<int64_t> before = budget_in(budgets, previous);
            // A "from" budget of the earlier month usually reaches this one too, and then nothing
            // is copied. A month-only 3000 in 202412 is copied to 202501 when that month has no
            // amount.
            if (!before || budget_in(budgets, month.key())) continue;
            store.write_budget({row.Id, month.key(), rcdBudget::month_only, before, row.Namae});
        }
    }
    action.commit();
}

void set_carry(TallendoSQL& store, int64_t himoku_id, BookMonth month, bool carry) {
    TallendoSQL::Action action(store, kBudgetActionLabel);
    const rcdHimoku row = listed_row(store, himoku_id);
    // The name is stored with the tick, as it is with a budget.
    store.write_budget_carry({row.Id, month.key(), carry, row.Namae});
    action.commit();
}

void set_start_day(TallendoSQL& store, int64_t day) {
    // Checked before the action opens, so a refused day starts none.
    if (!is_start_day(day)) {
        throw ActionRefused("月の開始日は1日から28日までの中から選んでください。", "月の開始日");
    }
    TallendoSQL::Action action(store, kBudgetActionLabel);
    store.write_book_setting(kSettingStartDay, day);
    action.commit();
}

void set_year_start(TallendoSQL& store, int64_t month) {
    if (!is_year_start(month)) {
        throw ActionRefused("年の始まりは1月か4月を選んでください。", "年の始まり");
    }
    TallendoSQL::Action action(store, kBudgetActionLabel);
    store.write_book_setting(kSettingYearStart, month);
    action.commit();
}

void drop_budgets(TallendoSQL& store, const std::vector<int64_t>& himoku_ids) {
    store.delete_budgets_of(himoku_ids);
}

void merge_budgets(TallendoSQL& store, const rcdHimoku& source, const rcdHimoku& target) {
    const std::vector<rcdBudget> from = budgets_of(store, source);
    // With nothing to add, the target's rows stay as they are; the deletion still runs for the
    // ticks the source may have.
    if (from.empty()) {
        store.delete_budgets_of({source.Id});
        return;
    }
    // Both lists must be in memory before the deletions below, because the merged rows are
    // computed from them and replace all of the target's budgets.
    const std::vector<rcdBudget> into = budgets_of(store, target);
    store.delete_budgets_of({source.Id});
    store.delete_budgets_from(target.Id, 0);
    for (const rcdBudget& b : merged_budgets(from, into, target.Id, target.Namae)) {
        store.write_budget(b);
    }
}

void merge_category_budgets(TallendoSQL& store, const rcdHimoku& source,
                            const std::vector<rcdHimoku>& source_subcategories,
                            const rcdHimoku& target,
                            const std::vector<rcdHimoku>& target_subcategories) {
    // Keeps a category's own budgets apart from its subcategories', since the merge rule treats
    // them differently.
    const auto budgets_with = [&](const rcdHimoku& c, const std::vector<rcdHimoku>& subs) {
        CategoryBudgets b{budgets_of(store, c), {}};
        for (const rcdHimoku& s : subs) b.subcategories.push_back(budgets_of(store, s));
        return b;
    };
    const CategoryBudgets from = budgets_with(source, source_subcategories);
    const CategoryBudgets into = budgets_with(target, target_subcategories);
    store.delete_budgets_of({source.Id});
    // With no budget of its own on either side the target needs no row: its figure is the sum of
    // its subcategories, which the source's are about to join.
    if (from.own.empty() && into.own.empty()) return;
    store.delete_budgets_from(target.Id, 0);
    for (const rcdBudget& b : merged_category_budgets(from, into, target.Id, target.Namae)) {
        store.write_budget(b);
    }
}
