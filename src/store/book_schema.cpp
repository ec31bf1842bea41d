#include "store/book_schema.h"

namespace tallendo_schema {

void create_tables(SQLite::Database& db, bool with_indexes) {
    // Column order is the file format: the store reads and inserts rows by position.
    db.exec(
        "CREATE TABLE Himoku (Id INTEGER PRIMARY KEY, SyubetuNo INTEGER, Namae TEXT,"
        " Hno INTEGER, Ucount INTEGER, HVorder INTEGER, KVorder INTEGER);"
        "CREATE TABLE Items (Id INTEGER PRIMARY KEY, Hizuke TEXT, Nen INTEGER, Tuki INTEGER,"
        " Hi INTEGER, SisanNo INTEGER, SyubetuNo INTEGER, HimokuNo INTEGER,"
        " IdouSisanNo INTEGER, IdouId INTEGER, Kingaku INTEGER, Bikou TEXT);"
        "CREATE TABLE LastItems (Id INTEGER PRIMARY KEY, Hizuke INTEGER, Kingaku INTEGER,"
        " Bikou TEXT);"
        "CREATE TABLE Sisan (Id INTEGER PRIMARY KEY, Namae TEXT, SyokiKingaku INTEGER,"
        " Zankin INTEGER);");
    if (with_indexes) create_indexes(db);
}

void create_indexes(SQLite::Database& db) {
    db.exec(
        // An asset's entries in list order.
        "CREATE INDEX Items_Sisan_Date ON Items (SisanNo, Nen, Tuki, Hi);"
        // An asset's balance: the totals per kind are read from the index alone.
        "CREATE INDEX Items_Sisan_Kind ON Items (SisanNo, SyubetuNo, Kingaku);"
        // Deleting and merging the entries of a subcategory.
        "CREATE INDEX Items_Himoku ON Items (HimokuNo);"
        // Deleting an asset: the other halves of its transfers, on other assets.
        "CREATE INDEX Items_Idou_Sisan ON Items (IdouSisanNo, SisanNo) WHERE IdouSisanNo IS NOT "
        "NULL;"
        // The yearly report: sums per subcategory and month, from the index alone.
        "CREATE INDEX Items_Year_Kind ON Items (Nen, SyubetuNo, HimokuNo, Tuki, Kingaku);"
        // Categories in display order.
        "CREATE INDEX Himoku_Order ON Himoku (HVorder, KVorder);");
}

void insert_fixed_categories(SQLite::Database& db) {
    db.exec(
        "INSERT INTO Himoku (Id, SyubetuNo, Namae, Hno, Ucount, HVorder, KVorder) VALUES"
        " (1, 1, '雑支出', 1, 1, 1, 0),"
        " (2, 1, 'その他', 1, 0, 1, 1),"
        " (3, 2, '雑収入', 3, 1, 2, 0),"
        " (4, 2, 'その他', 3, 0, 2, 1);");
}

}  // namespace tallendo_schema
