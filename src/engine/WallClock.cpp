/*
 * Reads the calendar time and the zone offset from the installed source, or from the system when
 * there is none, and turns moments into dates. Now and LocalDate go through that choice, while
 * UtcDate is plain arithmetic on the seconds it is given.
 */
#include "engine/WallClock.h"
#include <cstdio>
#include <ctime>

namespace engine {

int64_t WallClock::SystemNowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t WallClock::SystemUtcOffsetSeconds(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff);
}

int64_t WallClock::NowNanoseconds() { return current ? current->NowNanoseconds() : SystemNowNanoseconds(); }

int64_t WallClock::UtcOffsetSeconds(int64_t unixSeconds) {
    return current ? current->UtcOffsetSeconds(unixSeconds) : SystemUtcOffsetSeconds(unixSeconds);
}

WallClock::TimePoint WallClock::Now() {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(NowNanoseconds())));
}

std::string WallClock::UtcDate(int64_t unixSeconds, bool separators) {
    // Rounds towards the past, so second -1 falls on 1969-12-31; a truncating cast would put it on
    // 1970-01-01.
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(unixSeconds)));
    const std::chrono::year_month_day date{days};
    char buf[24];
    std::snprintf(buf, sizeof buf, separators ? "%04d-%02u-%02u" : "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return buf;
}

std::string WallClock::LocalDate(int64_t unixSeconds, bool separators) {
    // Shifts the moment by the offset and formats it as if it were UTC: at +3600, 23:30 UTC gives
    // the next day's date.
    return UtcDate(unixSeconds + UtcOffsetSeconds(unixSeconds), separators);
}

} // namespace engine
