/*
 * Seeds an empty book with household categories and twelve months of sample entries. fill inserts
 * four assets, has insert_categories add the category rows, and picks the named subcategory Ids
 * out of the returned lists by position. It then runs fill_month from the oldest month to the
 * current one, because each month's card total is carried into the next month's settlement.
 * Entries pass through DemoEntries, which drops dates after today, to EntryWriter, which numbers
 * the rows and inserts them. Balances are recomputed last, once all rows exist.
 */
#include "demo_book.h"

#include <random>
#include <string>

#include "store/store_sql.h"
#include "text/entry_date.h"
#include "text/transfer_pair.h"

namespace demo_book {
namespace {

// One parent category and its subcategories; kind 1 is an expense and 2 an income.
struct CategoryPlan {
    int64_t kind;
    const char* name;
    std::vector<const char*> koumoku;
};

// The order is part of the contract: DemoSubcategories finds its Ids by counting through the
// subcategories of one kind. 食費 fills expense positions 0 to 3 and 日用品 4 to 6, so 家賃 is 7; a name
// inserted earlier shifts all later positions.
const std::vector<CategoryPlan> kCategories = {
    {1, "食費", {"食料品", "外食", "お菓子", "その他"}},
    {1, "日用品", {"消耗品", "ドラッグストア", "その他"}},
    {1, "住居", {"家賃", "家具・家電", "その他"}},
    {1, "水道・光熱費", {"電気代", "ガス代", "水道代"}},
    {1, "通信費", {"携帯電話", "インターネット"}},
    {1, "交通費", {"電車", "バス", "タクシー"}},
    {1, "趣味・娯楽", {"本", "映画", "旅行"}},
    {1, "医療・保険", {"病院代", "薬代", "生命保険"}},
    {2, "給与", {"給料", "賞与"}},
    {2, "その他の収入", {"利息", "臨時収入"}},
};

}  // namespace

// The insert is prepared once and reused for each row. Ids count from 1 without looking at the
// table, so those Ids must still be free in Items.
EntryWriter::EntryWriter(SQLite::Database& db) : insert_(db, store_sql::kInsertItem) {}

void EntryWriter::write(int y, int m, int d, int64_t sisan, int64_t kind, int64_t himoku,
                        int64_t idou_sisan, int64_t idou_id, int64_t kingaku,
                        const std::string& bikou) {
    rcdItems e;
    e.Id = next_id_++;
    e.Hizuke = hizuke_text(y, m, d);
    e.Nen = y, e.Tuki = m, e.Hi = d;
    e.SisanNo = sisan;
    e.SyubetuNo = kind;
    // Zero means "none" for both optional numbers: the field is then left as rcdItems initialises
    // it, not set to 0.
    if (himoku > 0) e.HimokuNo = himoku;
    if (idou_sisan > 0) e.IdouSisanNo = idou_sisan;
    e.IdouId = idou_id;
    e.Kingaku = kingaku;
    e.Bikou = bikou;
    write_row(e);
}

void EntryWriter::write_transfer(int y, int m, int d, int64_t from, int64_t to, int64_t kingaku,
                                 const std::string& bikou) {
    rcdItems e;
    e.Hizuke = hizuke_text(y, m, d);
    e.Nen = y, e.Tuki = m, e.Hi = d;
    e.SisanNo = from;
    e.SyubetuNo = kind_idou_sisyutu;
    e.IdouSisanNo = to;
    e.Kingaku = kingaku;
    e.Bikou = bikou;
    // Both Ids are handed over together so that the pair can be built at once; with next_id_ at 7
    // the halves get 7 and 8, and the next entry 9.
    const auto [half, other] = make_transfer_pair(std::move(e), next_id_, next_id_ + 1);
    next_id_ += 2;
    write_row(half);
    write_row(other);
}

void EntryWriter::write_row(const rcdItems& e) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the reset
    // comes first.
    insert_.reset();
    store_sql::bind_item(insert_, e, store_sql::ItemStatement::insert);
    insert_.step();
}

Categories insert_categories(SQLite::Database& db) {
    Categories out;
    SQLite::Statement q(db,
                        "INSERT INTO Himoku (Id, SyubetuNo, Namae, Hno, Ucount, HVorder, KVorder)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?)");
    auto insert = [&](int64_t id, int64_t kind, const std::string& name, int64_t hno,
                      int64_t ucount, int64_t hvorder, int64_t kvorder) {
        q.reset();
        q.bind(1, id);
        q.bind(2, kind);
        q.bind(3, name);
        q.bind(4, hno);
        q.bind(5, ucount);
        q.bind(6, hvorder);
        q.bind(7, kvorder);
        q.exec();
    };
    // Numbering continues after the rows already there, and coalesce makes it start at 1 in an
    // empty table. With Ids 1 to 4 taken, 食費 becomes 5, its four subcategories 6 to 9, and 日用品 10.
    SQLite::Statement max_id(db,
                             "SELECT coalesce(MAX(Id), 0), coalesce(MAX(HVorder), 0) FROM Himoku");
    max_id.executeStep();
    int64_t next_id = max_id.getColumn(0).getInt64() + 1;
    int64_t hvorder = max_id.getColumn(1).getInt64() + 1;
    for (const auto& c : kCategories) {
        const int64_t category_id = next_id++;
        // A parent row carries its own Id as Hno, its subcategory count and KVorder 0. Its
        // subcategories carry the parent's Id as Hno, share its HVorder and number KVorder from 1.
        insert(category_id, c.kind, c.name, category_id, static_cast<int64_t>(c.koumoku.size()),
               hvorder, 0);
        int64_t kvorder = 1;
        for (const char* k : c.koumoku) {
            const int64_t id = next_id++;
            insert(id, c.kind, k, category_id, 0, hvorder, kvorder++);
            (c.kind == 1 ? out.expense_koumoku : out.income_koumoku).push_back(id);
            // The conversion to std::string makes this compare text; two const char* would compare
            // addresses.
            if (std::string(k) == "給料") out.salary = id;
        }
        ++hvorder;
    }
    return out;
}

// Writes the demo's entries up to the book's today, and keeps what the card
// spends in a month for its settlement the next.
class DemoEntries {
  public:
    DemoEntries(SQLite::Database& db, int year, int month, int day)
        : rows_(db), today_(date_number(year, month, day)) {}

    void entry(int y, int m, int d, int64_t sisan, int64_t kind, int64_t himoku, int64_t idou_sisan,
               int64_t idou_id, int64_t kingaku, const std::string& bikou) {
        // An entry dated today is kept. The caller has already drawn any random amount, so a
        // skipped entry still advances the generator.
        if (date_number(y, m, d) > today_) return;  // not yet
        // Counted after the date check, so the settlement covers only card (asset 3) expenses that
        // were really written.
        if (sisan == 3 && kind == 1) card_spent += kingaku;
        rows_.write(y, m, d, sisan, kind, himoku, idou_sisan, idou_id, kingaku, bikou);
    }
    void expense(int y, int m, int d, int64_t sisan, int64_t himoku, int64_t kingaku,
                 const std::string& bikou = "") {
        entry(y, m, d, sisan, 1, himoku, 0, -1, kingaku, bikou);
    }
    void income(int y, int m, int d, int64_t sisan, int64_t himoku, int64_t kingaku) {
        entry(y, m, d, sisan, 2, himoku, 0, -1, kingaku, "");
    }
    void transfer(int y, int m, int d, int64_t from, int64_t to, int64_t kingaku,
                  const std::string& bikou) {
        if (date_number(y, m, d) > today_) return;
        rows_.write_transfer(y, m, d, from, to, kingaku, bikou);
    }
    // A random amount from low to high in steps, the same every run.
    int64_t yen(int low, int high, int step) {
        // Draws a whole number of steps with both ends included: yen(4000, 9000, 10) picks 400 to
        // 900 and multiplies by 10.
        return static_cast<int64_t>(
            std::uniform_int_distribution<int>(low / step, high / step)(rng_) * step);
    }

    int64_t card_spent = 0;  // this month's card expenses, settled next month

  private:
    EntryWriter rows_;
    int today_;
    std::mt19937 rng_{20240401};
};

// Ids of the named subcategories, in the order kCategories lists them.
struct DemoSubcategories {
    // Positions follow kCategories, and operator[] checks no bounds, so the table needs at least
    // 19 expense and 3 income subcategories.
    explicit DemoSubcategories(const Categories& cats)
        : groceries(cats.expense_koumoku[0]),
          eating_out(cats.expense_koumoku[1]),
          sweets(cats.expense_koumoku[2]),
          supplies(cats.expense_koumoku[4]),
          rent(cats.expense_koumoku[7]),
          electricity(cats.expense_koumoku[10]),
          gas(cats.expense_koumoku[11]),
          water(cats.expense_koumoku[12]),
          phone(cats.expense_koumoku[13]),
          internet(cats.expense_koumoku[14]),
          train(cats.expense_koumoku[15]),
          books(cats.expense_koumoku[18]),
          salary(cats.salary),
          bonus(cats.income_koumoku[1]),
          interest(cats.income_koumoku[2]) {}
    int64_t groceries, eating_out, sweets, supplies, rent, electricity, gas, water, phone, internet,
        train, books, salary, bonus, interest;
};

// One month of a household: salary and rent, bills, daily shopping on the
// wallet and the card, and twice a year a bonus put aside.
void fill_month(DemoEntries& e, const DemoSubcategories& k, int y, int m) {
    // The card is settled from the bank account early in the month.
    if (e.card_spent > 0) e.transfer(y, m, 4, 2, 3, e.card_spent, "カード引き落とし");
    // Cleared between the settlement and this month's card purchases, which build the total up
    // again.
    e.card_spent = 0;
    // The calls are not in date order, so Ids within a month do not rise with the date.
    e.income(y, m, 25, 2, k.salary, 250000);
    e.expense(y, m, 27, 2, k.rent, 92000);
    e.transfer(y, m, 26, 2, 1, 40000, "生活費の引き出し");
    e.expense(y, m, 10, 2, k.electricity, e.yen(4000, 9000, 10));
    e.expense(y, m, 12, 2, k.gas, e.yen(3000, 7000, 10));
    if (m % 2 == 0) e.expense(y, m, 15, 2, k.water, e.yen(5000, 6500, 10), "2か月分");
    e.expense(y, m, 20, 3, k.phone, 3278);
    e.expense(y, m, 20, 3, k.internet, 5280, "光回線");
    const int last = days_in_month(y, m);
    for (int d = 1; d <= last; d += 3)
        e.expense(y, m, d, 1, k.groceries, e.yen(800, 4500, 10), "スーパー");
    // The days are 2, 9, 16, 23 and 30 where the month has them; odd ones are paid from the
    // wallet, even ones by card.
    for (int d = 2; d <= last; d += 7)
        e.expense(y, m, d, d % 2 ? 1 : 3, k.eating_out, e.yen(900, 6000, 10));
    e.expense(y, m, 5, 1, k.sweets, e.yen(200, 900, 10));
    e.expense(y, m, 8, 3, k.supplies, e.yen(1000, 4000, 10), "洗剤, 歯ブラシ");
    e.expense(y, m, 18, 1, k.train, e.yen(300, 2000, 10));
    e.expense(y, m, 22, 3, k.books, e.yen(700, 3500, 10));
    if (m == 6 || m == 12) {
        e.income(y, m, 10, 2, k.bonus, 450000);
        e.transfer(y, m, 11, 2, 4, 200000, "ボーナス分を定期へ");
    }
    if (m == 3 || m == 9) e.income(y, m, 30, 4, k.interest, 20);
}

void fill(SQLite::Database& db, int year, int month, int day) {
    // There is no column list, so the values depend on the column order of Sisan. The entries
    // above use Ids 1 to 4 as literals.
    db.exec(
        "INSERT INTO Sisan VALUES"
        " (1, '財布', 20000, 20000),"
        " (2, '銀行口座', 350000, 350000),"
        " (3, 'クレジットカード', 0, 0),"
        " (4, '定期預金', 1000000, 1000000);");
    const DemoSubcategories k(insert_categories(db));
    DemoEntries e(db, year, month, day);
    // The twelve months up to today's, oldest first.
    int y = month == 12 ? year : year - 1;
    // For May 2024 the run starts at June 2023 and ends with May 2024; for December it is January
    // to December of the same year.
    int m = month == 12 ? 1 : month + 1;
    for (int n = 0; n < 12; ++n) {
        fill_month(e, k, y, m);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    store_sql::recompute_all_balances(db);
}

}  // namespace demo_book
