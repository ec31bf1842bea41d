// The cards' tables of our own: each card's cycle, and the bills already
// paid, kept with the period and amount they were paid for so that a later
// change of the cycle leaves them as they were.
#pragma once

#include <cstdint>
#include <optional>

#include "text/card_cycle.h"

// CardCycle: one row per card asset.
struct rcdCardCycle {
    enum State : int64_t { running = 0, bank_gone = 1 };
    int64_t SisanId = 0;
    CardCycleRule Rule;
    std::optional<int64_t> BankSisanId;  // 引き落とし口座; none once deleted
    int64_t SetOn = 0;                   // the day the cycle was first set, as a date number
    int64_t State = running;
};

// CardBill: a bill paid under an earlier cycle.
struct rcdCardBill {
    int64_t SisanId = 0;
    int64_t PeriodLast = 0;
    int64_t PeriodFirst = 0;
    int64_t PaymentDay = 0;
    int64_t Kingaku = 0;
    int64_t Entries = 0;
};

// One part of a card's entries: those of one calendar month on the days up
// to the closing day (after_closing false) or after it, of one kind.
struct CardSum {
    int64_t Nen = 0;
    int64_t Tuki = 0;
    bool after_closing = false;
    int64_t SyubetuNo = 0;
    int64_t Kingaku = 0;
    int64_t Entries = 0;
};

// A span of dates, both ends included, as date numbers.
struct CardDates {
    int64_t first = 0;
    int64_t last = 0;
};

// A transfer into the card from its bank: a payment.
struct CardPayment {
    int64_t Id = 0;
    int64_t Hizuke = 0;  // date number
    int64_t Kingaku = 0;
};
