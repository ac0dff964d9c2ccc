#pragma once
#include "app/ScriptArea.h"
#include "app/ScriptCall.h"
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The table of scripted-play commands, gathered from the areas of the game, and the dumped
// state's sections in the same order.
class ScriptRegistry {
public:
    // Throws std::invalid_argument when the table is malformed: an empty or repeated name, a
    // missing handler or help line, a text argument that is not last, a required argument
    // after an optional one.
    explicit ScriptRegistry(std::vector<ScriptArea> areas);
    // The game's own areas.
    static const ScriptRegistry& Default();

    const std::vector<ScriptArea>& Areas() const { return areas; }
    const ScriptCommand* Find(std::string_view name) const;

    // Reads one line (after ${...} expansion). True with no call for a blank line or a comment;
    // false with a message for an unknown command or arguments that do not fit.
    bool Parse(const std::string& line, std::optional<ScriptCall>& call, std::string& error) const;
    // Words of a line: blanks separate them, double quotes keep blanks inside one ("" is an
    // empty word).
    static std::vector<std::string> Split(const std::string& line);

    // The table as --script-help prints it, area by area.
    void PrintHelp(std::ostream& out) const;

private:
    std::vector<ScriptArea> areas;
};

} // namespace app
