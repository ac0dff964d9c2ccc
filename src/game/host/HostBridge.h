#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// The host activity the game runs inside. On Android an implementation calls the activity's
// methods by name; on the desktop `DesktopHost` stands in and has no activity to call.
class HostBridge {
public:
    using Arg = std::variant<int, float, std::string>;

    virtual ~HostBridge() = default;
    // True when a real host activity answers the calls.
    virtual bool OnAndroid() const = 0;
    // Each call returns none when it failed (no such method, an error, a null text); `error`
    // then says why.
    virtual bool Call(std::string_view method, const std::vector<Arg>& args, std::string& error) = 0;
    virtual std::optional<bool> CallBool(std::string_view method, std::string& error) = 0;
    virtual std::optional<int> CallInt(std::string_view method, std::string& error) = 0;
    virtual std::optional<std::string> CallString(std::string_view method, std::string& error) = 0;
    // Ends the application (the test-mode exit).
    virtual void QuitApplication() = 0;
};

} // namespace game
