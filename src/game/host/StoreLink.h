#pragma once
#include <string>
#include <string_view>

namespace game {

// Which store addresses from the version document the game may open: https only, to a host of a
// built-in list, with no user part, port or odd characters in the address.
class StoreLink {
public:
    static constexpr const char* AllowedHosts[] = {"play.google.com", "apps.apple.com", "skycrew.game",
                                                   "www.skycrew.game"};

    // True when the address may be opened; otherwise `why` says what was wrong.
    static bool IsAllowed(std::string_view url, std::string& why);
};

} // namespace game
