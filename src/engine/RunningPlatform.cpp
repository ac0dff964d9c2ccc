/*
 * Picks the platform at compile time; Android comes before Linux because its compilers define
 * __linux__ too.
 */
#include "engine/RunningPlatform.h"
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

RunningPlatform::Kind RunningPlatform::Current() {
#if defined(__ANDROID__)
    return Kind::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return Kind::IPhone;
#elif defined(__linux__)
    return Kind::Linux;
#else
    return Kind::Other;
#endif
}

} // namespace engine
