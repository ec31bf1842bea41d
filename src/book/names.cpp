/*
 * Throws when is_blank holds for the name, and otherwise returns without changing anything.
 */
#include "book/names.h"

#include "store/store_errors.h"
#include "text/text_rules.h"

void check_name_given(const std::string& namae) {
    if (is_blank(namae)) {
        throw ActionRefused("名前を入力してください。空白だけの名前は使えません。",
                            "名前がありません");
    }
}
