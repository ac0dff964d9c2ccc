#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// The calendar clock the game reads (daily rewards, analytics dates): the system's, unless a
// recording or a replay stands in for it so that a replayed run reads what the recorded one read.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Where the readings come from; the app installs one for recording and replay.
    class Source {
    public:
        virtual ~Source() = default;
        // Nanoseconds since 1970-01-01 UTC.
        virtual int64_t NowNanoseconds() = 0;
        // The local time zone's offset from UTC at that moment, in seconds (east of Greenwich > 0).
        virtual int64_t UtcOffsetSeconds(int64_t unixSeconds) = 0;
    };

    static TimePoint Now();
    static int64_t NowNanoseconds();
    static int64_t UtcOffsetSeconds(int64_t unixSeconds);
    // The local calendar date of a moment as "yyyy-MM-dd" (with separators) or "yyyyMMdd".
    static std::string LocalDate(int64_t unixSeconds, bool separators);
    static std::string UtcDate(int64_t unixSeconds, bool separators);

    // Null puts the system clock back.
    static void SetSource(Source* source) { current = source; }
    static Source* CurrentSource() { return current; }
    static int64_t SystemNowNanoseconds();
    static int64_t SystemUtcOffsetSeconds(int64_t unixSeconds);

private:
    static inline Source* current = nullptr;
};

} // namespace engine
