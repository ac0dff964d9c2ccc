/*
 * Turns the text of a language table into lookup maps, and uses the phrase map to put Chinese text
 * into English. Parse fills the maps and measures the longest phrase, which later bounds the
 * search. Translate tries the whole text, then each line, and hands a line without a match to
 * AppendRuns, which passes its non-ASCII stretches to AppendWide. The functions keep no state, so
 * a parsed table can serve many translations.
 */
#include "game/menus/LanguageTable.h"
#include <algorithm>

namespace game {

namespace {

// The byte length of a UTF-8 character by its first byte: 0xE6 gives 3. A stray continuation byte
// counts as 1, so malformed text still moves the caller on.
size_t CodePointLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// A run of non-ASCII text: the longest phrase of the table at each point, else one character
// as it is.
void AppendWide(const LanguageTable::Map& phrases, std::string_view run, size_t longest, std::string& out) {
    std::string probe;
    size_t i = 0;
    while (i < run.size()) {
        size_t best = 0;
        const std::string* english = nullptr;
        // Grows the prefix one character at a time and keeps the last match, so the longest wins:
        // with phrases of 6 and 12 bytes, the 12-byte one is taken if the text goes on that far.
        for (size_t end = i; end < run.size() && end - i < longest;) {
            end += CodePointLength(static_cast<unsigned char>(run[end]));
            if (end > run.size() || end - i > longest) break;
            probe.assign(run.substr(i, end - i));
            if (auto it = phrases.find(probe); it != phrases.end()) {
                best = end - i;
                english = &it->second;
            }
        }
        if (english) {
            out.append(*english);
            i += best;
        } else {
            // The limit keeps a character cut off at the end of the run from moving past it.
            const size_t step = std::min(CodePointLength(static_cast<unsigned char>(run[i])), run.size() - i);
            out.append(run.substr(i, step));
            i += step;
        }
    }
}

// Each run is wholly ASCII or wholly non-ASCII, so a phrase that mixes both is found only by the
// whole-text or whole-line lookups of Translate.
void AppendRuns(const LanguageTable::Map& phrases, std::string_view line, size_t longest, std::string& out) {
    size_t i = 0;
    while (i < line.size()) {
        const bool wide = static_cast<unsigned char>(line[i]) >= 0x80;
        size_t end = i;
        while (end < line.size() && (static_cast<unsigned char>(line[end]) >= 0x80) == wide) ++end;
        const std::string_view run = line.substr(i, end - i);
        if (wide) AppendWide(phrases, run, longest, out);
        else out.append(run);
        i = end;
    }
}

} // namespace

LanguageTable::Table LanguageTable::Parse(std::string_view text) {
    Table table;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find('=');
        if (first == std::string_view::npos) continue;
        const size_t second = line.find('=', first + 1);
        if (second == std::string_view::npos) continue;
        size_t third = line.find('=', second + 1);
        if (third == std::string_view::npos) third = line.size();
        std::string key(line.substr(0, first));
        std::string zh(line.substr(first + 1, second - first - 1));
        std::string en(line.substr(second + 1, third - second - 1));
        // The earlier Chinese text of a repeated key stops being a phrase. This comes before the
        // insert, as erasing afterwards would lose the entry when both lines have the same
        // Chinese.
        if (auto old = table.dic1.find(key); old != table.dic1.end()) table.phrases.erase(old->second);
        // An empty Chinese text never becomes a phrase, so blank lines find no match in Translate.
        if (!zh.empty()) table.phrases[zh] = en;
        table.dic1[key] = std::move(zh);
        table.dic2[std::move(key)] = std::move(en);
    }
    for (const auto& [chinese, english] : table.phrases) table.longestPhrase = std::max(table.longestPhrase, chinese.size());
    return table;
}

void LanguageTable::Translate(const Table& table, std::string_view text, std::string& out) {
    out.clear();
    const Map& phrases = table.phrases;
    const size_t longest = table.longestPhrase;
    if (auto it = phrases.find(std::string(text)); it != phrases.end()) {
        out.append(it->second);
        return;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (auto it = phrases.find(std::string(line)); it != phrases.end()) out.append(it->second);
        else AppendRuns(phrases, line, longest, out);
        // Only line feeds present in the text are written back, so the number of lines stays the
        // same.
        if (end < text.size()) out.push_back('\n');
        start = end + 1;
    }
}

} // namespace game
