// tallendo-init DIR [--demo]: creates the book the program opens,
// DIR/Tallendo.db, empty but for the fixed categories, or with a demo year.
// It never overwrites a book, and a failed run leaves no file behind.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "TallendoSchema.h"
#include "demo_book.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::cerr << "使い方: tallendo-init フォルダ [--demo]\n";
    return 2;
}

// Builds the book under a temporary name beside the target and links it into
// place only when complete; link() refuses to replace an existing file.
int create_book(const fs::path& dir, bool demo) {
    const fs::path target = dir / "Tallendo.db";
    std::error_code ec;
    if (fs::exists(target, ec)) {
        std::cerr << "tallendo-init: " << target.string()
                  << " はすでにあります。上書きしません。\n";
        return 1;
    }
    const fs::path temp = dir / (".Tallendo.db.new-" + std::to_string(::getpid()));
    try {
        {
            SQLite::Database db(temp.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("BEGIN");
            tallendo_schema::create_tables(db);
            tallendo_schema::insert_fixed_categories(db);
            if (demo) {
                const std::time_t now = std::time(nullptr);
                std::tm local{};
                localtime_r(&now, &local);
                demo_book::fill(db, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            }
            db.exec("COMMIT");
        }
        if (::link(temp.c_str(), target.c_str()) != 0) {
            const int err = errno;
            fs::remove(temp, ec);
            if (err == EEXIST) {
                std::cerr << "tallendo-init: " << target.string()
                          << " はすでにあります。上書きしません。\n";
            } else {
                std::cerr << "tallendo-init: " << target.string()
                          << " を作成できません: " << std::strerror(err) << "\n";
            }
            return 1;
        }
        fs::remove(temp, ec);
    } catch (const std::exception& e) {
        fs::remove(temp, ec);
        fs::remove(fs::path(temp.string() + "-journal"), ec);
        std::cerr << "tallendo-init: " << target.string() << " を作成できません: " << e.what()
                  << "\n";
        return 1;
    }
    std::cout << target.string() << " を作成しました。\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo") {
            demo = true;
        } else if (dir.empty() && !arg.empty() && arg[0] != '-') {
            dir = arg;
        } else {
            return usage();
        }
    }
    if (dir.empty()) return usage();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "tallendo-init: フォルダ " << dir << " がありません。\n";
        return 1;
    }
    return create_book(dir, demo);
}
