// The day stamp that paces the rate prompt.

#include <ctime>

#include "engine/storage/KeyValueStore.h"
#include "state/GameManage.h"

CalendarDay GameManage::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool GameManage::checkChoujiangTime() const {
    return checkChoujiangTime(today());
}

// Field by field, not a calendar comparison: a stamp of 15 March read on 20 February answers
// true because 15 < 20. The prompt only needs "not already answered today", and this never
// answers false on a later day.
bool GameManage::checkChoujiangTime(const CalendarDay& now) const {
    auto& store = store_;
    int year = store.getIntegerForKey("choujiangyear", 0);
    int month = store.getIntegerForKey("choujiangmonth", 0);
    int day = store.getIntegerForKey("choujiangday", 0);
    return year < now.year || month < now.month || day < now.day;
}

void GameManage::writeChoujiangTime() {
    writeChoujiangTime(today());
}

void GameManage::writeChoujiangTime(const CalendarDay& now) {
    auto& store = store_;
    store.setIntegerForKey("choujiangyear", now.year);
    store.setIntegerForKey("choujiangmonth", now.month);
    store.setIntegerForKey("choujiangday", now.day);
    store.setIntegerForKey("choujiangstep", 0);
}
