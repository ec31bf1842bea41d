// The store's messages as message boxes.
#pragma once

#include "StoreUi.h"

class WxStoreUi : public StoreUi {
public:
    bool ask_yes_no(const std::string& message, const std::string& caption) override;
    [[noreturn]] void fatal(const std::string& message, const std::string& caption) override;
};
