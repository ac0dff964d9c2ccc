// The language table is a text resource: any text must read into a table, and translating any
// text with it must stay within its input's characters and the table's phrases.
#include "game/menus/LanguageTable.h"
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find('\0');
    const game::LanguageTable::Table table = game::LanguageTable::Parse(text.substr(0, cut));
    if (table.dic1.size() != table.dic2.size()) __builtin_trap();
    std::string out;
    game::LanguageTable::Translate(table, cut == std::string_view::npos ? text : text.substr(cut + 1), out);
    return 0;
}
