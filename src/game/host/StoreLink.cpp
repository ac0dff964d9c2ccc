/*
 * Checks a store address in stages: its characters, its scheme, its authority and last its host,
 * where the first failure sets the reason and ends the check. On success the reason is left as it
 * was.
 */
#include "game/host/StoreLink.h"
#include <cctype>

namespace game {

bool StoreLink::IsAllowed(std::string_view url, std::string& why) {
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F || c == '\\') {
            why = "the address holds a blank, a control character, a backslash or a non-ASCII character";
            return false;
        }
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) {
        why = "not an https address";
        return false;
    }
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) {
            why = "not an https address";
            return false;
        }
    std::string_view rest = url.substr(scheme.size());
    // For "play.google.com/store" the slash is at 15, so the authority is the first 15 characters;
    // with no delimiter, npos makes substr take the whole rest.
    const size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.find_first_of("@:%") != std::string_view::npos) {
        why = "the address names a user, a port or an encoded host";
        return false;
    }
    std::string host(authority);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The host must equal a list entry in full, so a subdomain needs its own entry.
    for (const char* allowed : AllowedHosts)
        if (host == allowed) return true;
    why = "the host '" + host + "' is not one the game opens";
    return false;
}

} // namespace game
