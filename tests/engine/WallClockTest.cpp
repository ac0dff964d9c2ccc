#include "engine/WallClock.h"
#include <gtest/gtest.h>

namespace {
// A clock that answers what it is told, as a replay's does.
class FixedClock : public engine::WallClock::Source {
public:
    int64_t now = 0, offset = 0;
    int reads = 0;
    int64_t NowNanoseconds() override {
        ++reads;
        return now;
    }
    int64_t UtcOffsetSeconds(int64_t) override {
        ++reads;
        return offset;
    }
};
} // namespace

TEST(WallClockTest, DatesComeFromTheSourceInUseAndTheLocalDateFromItsZone) {
    struct Case {
        int64_t unixSeconds, offset;
        const char* utc;
        const char* local;
    };
    const Case cases[] = {
        {0, 0, "19700101", "1970-01-01"},
        {1766620799, 0, "20251224", "2025-12-24"},       // the last second of a UTC day
        {1766620799, 3600, "20251224", "2025-12-25"},    // already tomorrow east of Greenwich
        {1766534400, -5 * 3600, "20251224", "2025-12-23"}, // still yesterday west of it
        {1709164800, 0, "20240229", "2024-02-29"},       // a leap day
    };
    FixedClock clock;
    engine::WallClock::SetSource(&clock);
    for (const Case& c : cases) {
        clock.now = c.unixSeconds * 1000000000;
        clock.offset = c.offset;
        const int64_t at = engine::WallClock::NowNanoseconds() / 1000000000;
        EXPECT_EQ(engine::WallClock::UtcDate(at, false), c.utc) << c.unixSeconds;
        EXPECT_EQ(engine::WallClock::LocalDate(at, true), c.local) << c.unixSeconds << " " << c.offset;
        EXPECT_EQ(engine::WallClock::Now().time_since_epoch(), std::chrono::seconds(c.unixSeconds));
    }
    EXPECT_EQ(clock.reads, 15) << "every reading goes through the source";
    engine::WallClock::SetSource(nullptr);
    EXPECT_GT(engine::WallClock::NowNanoseconds(), int64_t{1700000000} * 1000000000) << "the system clock again";
}
