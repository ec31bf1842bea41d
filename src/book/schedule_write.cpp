// The due occurrences written or skipped, and the steps the asset and
// category operations take for the schedules that book to what they change.
#include <algorithm>
#include <map>
#include <set>

#include "book/entry_targets.h"
#include "book/last_used.h"
#include "book/schedule_ops.h"
#include "store/TallendoSQL.h"
#include "text/entry_date.h"
#include "text/kinds.h"
#include "text/text_rules.h"
#include "text/transfer_pair.h"

namespace {

const char* const kDueCaption = "記帳の予定";

std::map<int64_t, rcdSchedule> schedules_by_id(TallendoSQL& store) {
    std::map<int64_t, rcdSchedule> by;
    for (rcdSchedule& s : store.read_schedules()) by.emplace(s.Id, std::move(s));
    return by;
}

// Each occurrence once, none kept already: another window or program may
// have written or skipped one since the list was read.
void ensure_still_open(TallendoSQL& store, const std::vector<DueKey>& keys) {
    // An occurrence is known by its schedule and period; the anchor is not compared. Kept rows and
    // requested keys go into the same set, so one failed insert catches both cases: with (4, 7)
    // kept, a request for (4, 7) is refused, and so is a request that names (4, 8) twice.
    std::set<std::pair<int64_t, int64_t>> seen;
    for (const rcdScheduleDone& d : store.read_schedule_done())
        seen.insert({d.ScheduleId, d.Period});
    for (const DueKey& k : keys) {
        if (!seen.insert({k.schedule_id, k.period}).second) {
            throw DueListChanged(
                "記帳の予定が、ほかのウィンドウかプログラムで記帳または見送りされていました。"
                "一覧を読み直しましたので、もう一度確かめてください。何も書き込んでいません。",
                kDueCaption);
        }
    }
}

// The schedule of a row, running, with its asset and target in the book.
const rcdSchedule& due_schedule(TallendoSQL& store, const std::map<int64_t, rcdSchedule>& by,
                                int64_t id) {
    const auto it = by.find(id);
    if (it == by.end() || it->second.State != rcdSchedule::running) {
        throw DueListChanged(
            "定期的な記帳が、ほかのウィンドウかプログラムで削除または停止されていました。"
            "一覧を読み直しました。何も書き込んでいません。",
            kDueCaption);
    }
    const rcdSchedule& s = it->second;
    // An empty target Id is looked up as 0, while an empty asset Id is also tested on its own
    // below, because entry_of dereferences it without asking.
    EntryTargets targets{s.SisanId.value_or(0), {}, {}};
    if (s.SyubetuNo == kind_idou_sisyutu) {
        targets.counterpart_assets.insert(s.IdouSisanId.value_or(0));
    } else {
        targets.subcategories.insert(s.HimokuId.value_or(0));
    }
    if (!s.SisanId || missing_target(store, targets) != MissingTarget::none) {
        throw DueListChanged(
            "資産または計上先が、ほかのプログラムで削除されていました。"
            "一覧を読み直しました。何も書き込んでいません。",
            kDueCaption);
    }
    // The reference points into `by`, so it is good only while the caller keeps that map.
    return s;
}

// Date, amount and note come from the row, where the user may have changed them; asset, kind and
// target come from the stored schedule. The schedule must have passed due_schedule first, since
// its asset Id is dereferenced here.
rcdItems entry_of(const rcdSchedule& s, const DueWrite& row) {
    const DateParts d = date_of_number(row.date);
    // Besides being a real calendar day, the date must have a year of four digits: 1000 and 9999
    // pass, 999 does not.
    if (!is_calendar_date(d.nen, d.tuki, d.hi) || d.nen < 1000 || d.nen > 9999) {
        throw ActionRefused("日付が正しくありません。", "日付");
    }
    const AmountField amount =
        read_amount_field(row.kingaku_text, "数字以外の文字が入っています。");
    if (amount.refusal != nullptr) throw ActionRefused(amount.refusal, "金額");
    if (amount.value < 0) {
        throw ActionRefused("マイナスの金額は記帳できません。0以上の金額を入力してください。",
                            "金額");
    }
    rcdItems e;
    e.Hizuke = hizuke_text(d.nen, d.tuki, d.hi);
    e.Nen = d.nen;
    e.Tuki = d.tuki;
    e.Hi = d.hi;
    e.SisanNo = *s.SisanId;
    e.SyubetuNo = s.SyubetuNo;
    e.Kingaku = amount.value;
    e.Bikou = row.bikou;
    if (s.SyubetuNo == kind_idou_sisyutu) {
        e.IdouSisanNo = s.IdouSisanId;
    } else {
        e.HimokuNo = s.HimokuId;
    }
    return e;
}

// The entries numbered from `id`, transfers as linked pairs.
std::vector<rcdItems> numbered(std::vector<rcdItems> entries, int64_t id) {
    // A transfer uses up two Ids, so the count moves on by two after it. From 50 on, an expense, a
    // transfer and an income become 50, the pair 51 and 52, and 53.
    std::vector<rcdItems> out;
    for (rcdItems& e : entries) {
        if (!is_transfer_kind(e.SyubetuNo)) {
            e.Id = id++;
            out.push_back(std::move(e));
            continue;
        }
        auto [half, partner] = make_transfer_pair(std::move(e), id, id + 1);
        id += 2;
        out.push_back(std::move(half));
        out.push_back(std::move(partner));
    }
    return out;
}

// Each subcategory's last-used values from its latest-dated entry.
void remember_latest(TallendoSQL& store, const std::vector<rcdItems>& entries) {
    // Holds pointers into `entries`, which must therefore stay unchanged until the loop at the end
    // is done. Transfers drop out because entry_of gives them no subcategory.
    std::map<int64_t, const rcdItems*> latest;
    for (const rcdItems& e : entries) {
        if (!e.HimokuNo) continue;
        // The first lookup of a subcategory adds a null pointer, which the test below takes as
        // nothing seen yet; being a reference, an assignment to it updates the map.
        const rcdItems*& seen = latest[*e.HimokuNo];
        // On equal dates the later row wins: 500 and then 800 on the same day leave 800 as the
        // last-used amount.
        if (seen == nullptr ||
            date_number(e.Nen, e.Tuki, e.Hi) >= date_number(seen->Nen, seen->Tuki, seen->Hi)) {
            seen = &e;
        }
    }
    for (const auto& [himoku, e] : latest) {
        remember_last_used(
            store, rcdLastItems{himoku, date_number(e->Nen, e->Tuki, e->Hi), e->Kingaku, e->Bikou});
    }
}

std::vector<DueKey> keys_of(const std::vector<DueWrite>& rows) {
    std::vector<DueKey> keys;
    for (const DueWrite& r : rows) keys.push_back({r.schedule_id, r.period, r.anchor});
    return keys;
}

std::vector<rcdScheduleDone> done_rows(const std::vector<DueKey>& keys, bool skipped) {
    std::vector<rcdScheduleDone> rows;
    for (const DueKey& k : keys) rows.push_back({k.schedule_id, k.period, k.anchor, skipped});
    return rows;
}

}  // namespace

void write_due(TallendoSQL& store, const std::vector<DueWrite>& rows) {
    if (rows.empty()) return;
    TallendoSQL::Action action(store, kScheduleWriteLabel);
    const std::vector<DueKey> keys = keys_of(rows);
    // Checked inside the action and ahead of everything else, so the kept rows it reads belong to
    // the same action that adds the new ones.
    ensure_still_open(store, keys);
    const std::map<int64_t, rcdSchedule> by = schedules_by_id(store);
    // Every row is checked and turned into an entry before the first write, so a bad last row is
    // refused while nothing has been stored yet.
    std::vector<rcdItems> entries;
    // A set, so an asset named by several rows has its balance worked out once; a transfer adds
    // both of its assets.
    std::set<int64_t> affected;
    for (const DueWrite& row : rows) {
        const rcdSchedule& s = due_schedule(store, by, row.schedule_id);
        entries.push_back(entry_of(s, row));
        affected.insert(*s.SisanId);
        if (s.IdouSisanId && s.SyubetuNo == kind_idou_sisyutu) affected.insert(*s.IdouSisanId);
    }
    // Has to come before the insert, which moves `entries` away, and it wants the entries as they
    // are before transfers are split into pairs.
    remember_latest(store, entries);
    store.insert_items_bulk(numbered(std::move(entries), store.next_id(items_tbl_idx)));
    // Follows the insert because the balances are worked out from the stored items, which must
    // already include the new ones.
    for (int64_t sisan : affected) store.update_sisan_zankin_from_items(sisan);
    store.write_schedule_done(done_rows(keys, false));
    action.commit();
}

void skip_due(TallendoSQL& store, const std::vector<DueKey>& keys) {
    if (keys.empty()) return;
    TallendoSQL::Action action(store, kScheduleSkipLabel);
    ensure_still_open(store, keys);
    const std::map<int64_t, rcdSchedule> by = schedules_by_id(store);
    // Only the schedule's existence is asked here. Unlike a write, a skip goes through for a
    // schedule that is paused or whose asset is gone, since it books nothing.
    for (const DueKey& k : keys) {
        if (by.count(k.schedule_id) == 0) {
            throw DueListChanged(
                "定期的な記帳が、ほかのウィンドウかプログラムで削除されていました。"
                "一覧を読み直しました。何も書き込んでいません。",
                kDueCaption);
        }
    }
    store.write_schedule_done(done_rows(keys, true));
    action.commit();
}

// Opens no action of its own and relies on the caller's, as do the two functions below.
void pause_schedules_of_asset(TallendoSQL& store, int64_t sisan_id) {
    for (rcdSchedule s : store.read_schedules()) {
        // An empty Id equals no number, so schedules that have already lost their asset are passed
        // over.
        const bool own = s.SisanId == sisan_id;
        // The other asset counts only for transfers; for the other kinds that field is ignored.
        const bool other = s.SyubetuNo == kind_idou_sisyutu && s.IdouSisanId == sisan_id;
        if (!own && !other) continue;
        if (own) s.SisanId.reset();
        if (other) s.IdouSisanId.reset();
        // When both sides match, the schedule's own asset decides the state.
        s.State = own ? rcdSchedule::asset_gone : rcdSchedule::target_gone;
        store.write_schedule(s);
    }
}

void pause_schedules_of_subcategories(TallendoSQL& store, const std::vector<int64_t>& himoku_ids) {
    for (rcdSchedule s : store.read_schedules()) {
        // Schedules without a subcategory and transfers are left alone, so a state set earlier is
        // not overwritten for them.
        if (!s.HimokuId || s.SyubetuNo == kind_idou_sisyutu ||
            std::find(himoku_ids.begin(), himoku_ids.end(), *s.HimokuId) == himoku_ids.end()) {
            continue;
        }
        s.HimokuId.reset();
        s.State = rcdSchedule::target_gone;
        store.write_schedule(s);
    }
}

void move_schedules_to_subcategory(TallendoSQL& store, int64_t source_id, int64_t target_id,
                                   int64_t target_kind) {
    for (rcdSchedule s : store.read_schedules()) {
        if (s.SyubetuNo == kind_idou_sisyutu || s.HimokuId != source_id) continue;
        // The kind is set along with the subcategory so that the two agree, while the state stays
        // as it is: a paused schedule is moved but not resumed.
        s.HimokuId = target_id;
        s.SyubetuNo = target_kind;
        store.write_schedule(s);
    }
}
