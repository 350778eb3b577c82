// The sound switches read from the store, and the day stamp that paces the rate prompt.

#include <optional>

#include "game/state/GameStateFixture.h"

namespace {

using Switches = GameStateFixture;
using RateStamp = GameStateFixture;

struct SwitchCase {
    std::optional<int> stored;  // nullopt: key absent
    bool on;
};

// Only 1 means on; absent reads as 1.
TEST_F(Switches, OnOnlyWhenTheStoredValueIsOne) {
    // Pairing the five cases with themselves gives 25 combinations, so a switch that read the
    // other one's key would show up.
    const SwitchCase cases[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& sound : cases) {
        for (const auto& music : cases) {
            // 999 only labels an absent key in the trace; it is not stored.
            SCOPED_TRACE(::testing::Message() << "sound " << sound.stored.value_or(999) << " music "
                                              << music.stored.value_or(999));
            // The absent cases write nothing, so they depend on the previous pair's keys being
            // gone.
            reopenFresh();
            if (sound.stored)
                eng::KeyValueStore::instance().setIntegerForKey("soundeffect", *sound.stored);
            if (music.stored)
                eng::KeyValueStore::instance().setIntegerForKey("soundmusic", *music.stored);
            // Both switches start opposite to the expected result, so a load that left one
            // untouched would fail.
            game().SoundOn = !sound.on;
            game().MusicOn = !music.on;

            game().loadSwitches();

            EXPECT_EQ(game().SoundOn, sound.on);
            EXPECT_EQ(game().MusicOn, music.on);
        }
    }
}

// The current day is passed in as today, so the result does not hang on the clock.
struct StampCase {
    const char* name;
    std::optional<CalendarDay> stamp;  // nullopt: never stamped
    CalendarDay today;
    bool due;
};

// Each field is compared on its own, not as a date.
TEST_F(RateStamp, DueWhenAnyFieldOfTheStampIsBelowToday) {
    // For 15 March read on 20 February, the month 3 is not below 2, but the day 15 is below 20, so
    // it is due although the stamp is the later date. In the last case 2027, 6 and 30 all exceed
    // 2026, 5 and 29, so nothing is due.
    const StampCase cases[] = {
        {"never stamped", std::nullopt, {2026, 12, 23}, true},
        {"stamped today", CalendarDay{2026, 12, 20}, {2026, 12, 20}, false},
        {"stamped yesterday", CalendarDay{2026, 12, 20}, {2026, 12, 21}, true},
        {"15 March read on 20 February", CalendarDay{2026, 3, 15}, {2026, 2, 20}, true},
        {"31 January read on 1 February", CalendarDay{2026, 1, 31}, {2026, 2, 1}, true},
        {"last year, later day and month", CalendarDay{2025, 12, 31}, {2026, 1, 1}, true},
        {"stamp ahead in every field", CalendarDay{2027, 6, 30}, {2026, 5, 29}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopenFresh();
        if (c.stamp) game().writeChoujiangTime(*c.stamp);
        EXPECT_EQ(game().checkChoujiangTime(c.today), c.due);
    }
}

TEST_F(RateStamp, WritingStampsTheDayAndStepWithoutFlushing) {
    auto& store = eng::KeyValueStore::instance();
    // A non-zero start, so the 0 read below can only come from the stamping.
    store.setIntegerForKey("choujiangstep", 5);
    int flushes = 0;
    // Hooked up after the 5 is stored, so the count leaves that write out.
    store.setFlushListener([&] { ++flushes; });

    game().writeChoujiangTime(CalendarDay{2026, 7, 4});

    // The default of -1 differs from each expected value, so a key left unwritten fails here.
    EXPECT_EQ(store.getIntegerForKey("choujiangyear", -1), 2026);
    EXPECT_EQ(store.getIntegerForKey("choujiangmonth", -1), 7);
    EXPECT_EQ(store.getIntegerForKey("choujiangday", -1), 4);
    EXPECT_EQ(store.getIntegerForKey("choujiangstep", -1), 0);
    EXPECT_EQ(flushes, 0);
}

}  // namespace
