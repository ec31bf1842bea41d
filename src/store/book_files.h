// The files of a book's folder, named once for the program and its tools.
#pragma once

// The book itself, which the program opens and never creates.
inline constexpr const char* kBookFileName = "Tallendo.db";
// The workbook the reports add their sheets to.
inline constexpr const char* kWorkbookFileName = "Tallendo.xlsx";
// The daily copies of the book.
inline constexpr const char* kBackupFolderName = "Tallendo-backups";
// The importer's remembered choices per asset (formats of statements, notes
// booked to subcategories or transfers); never part of the book itself.
inline constexpr const char* kImportChoicesFileName = "Tallendo-import.json";

// The program works in the folder it was started in.
inline constexpr const char* kBookPath = "./Tallendo.db";
inline constexpr const char* kWorkbookPath = "./Tallendo.xlsx";
