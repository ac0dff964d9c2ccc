#include "game/host/WordFilter.h"
#include <cctype>
#include <cstring>

namespace game {

namespace {
bool MatchesAt(const std::string& text, size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}
} // namespace

std::string WordFilter::Clean(std::string_view value) {
    std::string text(value);
    // Word by word in list order, as a left-to-right scan that does not overlap its own matches.
    for (const char* blocked : BlockedWords) {
        const std::string_view word(blocked, std::strlen(blocked));
        for (size_t at = 0; at + word.size() <= text.size();) {
            if (MatchesAt(text, at, word)) {
                text.replace(at, word.size(), word.size(), '*');
                at += word.size();
            } else {
                ++at;
            }
        }
    }
    return text;
}

} // namespace game
