#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

// The two-language text table ("My/lang"): one line per text, key "=" Chinese "=" English.
class LanguageTable {
public:
    using Map = std::unordered_map<std::string, std::string>;
    struct Table {
        Map dic1;    // key → Chinese
        Map dic2;    // key → English
        Map phrases; // Chinese text → English text, for texts the game writes in code
        size_t longestPhrase = 0; // bytes of the longest Chinese text of `phrases`
    };

    // Reads the table. A leading byte-order mark is dropped, a carriage return before the line
    // feed is not part of the English text, a line with fewer than two "=" is skipped, fields
    // after the third are ignored and of two lines with one key the later wins.
    static Table Parse(std::string_view text);

    // The English form of a Chinese text: the whole text when the table has it, else line by line,
    // else each run of non-ASCII characters as the longest phrases it starts with (digits, Latin
    // letters and blanks stay). Characters the table lacks stay as they are. Writes into `out`.
    static void Translate(const Table& table, std::string_view text, std::string& out);
};

} // namespace game
