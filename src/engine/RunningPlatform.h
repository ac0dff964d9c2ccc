#pragma once

namespace engine {

// The system the program was built for, as the compiler saw it (not a layout or input mode).
class RunningPlatform {
public:
    enum class Kind { Linux, Android, IPhone, Other };
    static Kind Current();
    static bool IsIPhone() { return Current() == Kind::IPhone; }
};

} // namespace engine
