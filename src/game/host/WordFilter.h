#pragma once
#include <string>
#include <string_view>

namespace game {

// Masks the blocked words in a name: every match, in any letter case, becomes as many asterisks
// as the word has letters. Masking masked text changes nothing.
class WordFilter {
public:
    static constexpr const char* BlockedWords[] = {"admin", "moderator", "fuck", "shit"};

    static std::string Clean(std::string_view value);
};

} // namespace game
