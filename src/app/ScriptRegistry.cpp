/*
 * Holds the table of scripted-play commands, refuses a malformed one while it is being built, and
 * turns a line of text into a call. Parse cuts the line into words with Split, looks up the first
 * with Find and hands the others to ScriptCall::Parse. The constructor's checks are what the later
 * steps lean on: names stay unique across the areas, so the first match in Find is the sole one,
 * and each help text fits on the row PrintHelp gives it.
 */
#include "app/ScriptRegistry.h"
#include "app/ScriptAreas.h"
#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>

namespace app {

ScriptRegistry::ScriptRegistry(std::vector<ScriptArea> list) : areas(std::move(list)) {
    // Declared outside the area loop, so two areas cannot share a name either.
    std::set<std::string, std::less<>> names;
    for (const ScriptArea& area : areas) {
        for (const ScriptCommand& c : area.commands) {
            auto refuse = [&](const std::string& why) {
                throw std::invalid_argument(std::string("script command '") + c.name + "' (" + area.name + "): " + why);
            };
            // These characters mean something to Split and Parse: blanks part words, quotes are
            // dropped and a leading # makes the line a comment.
            if (c.name.empty() || c.name.find_first_of(" \t\"#") != std::string::npos)
                refuse("a name is one word");
            if (!names.insert(c.name).second) refuse("the name is taken");
            if (!c.run) refuse("no handler");
            if (c.help.empty() || c.help.find_first_of("\n|") != std::string::npos) refuse("the help is one line");
            bool optionalSeen = false;
            for (size_t i = 0; i < c.args.size(); ++i) {
                if (c.args[i].kind == ScriptCommand::Kind::Text && i + 1 != c.args.size())
                    refuse("a text argument comes last");
                // With arguments required, optional, required, the flag is set at i = 1 and the
                // table is refused at i = 2.
                if (optionalSeen && !c.args[i].optional) refuse("a required argument follows an optional one");
                optionalSeen = optionalSeen || c.args[i].optional;
            }
        }
    }
}

const ScriptRegistry& ScriptRegistry::Default() {
    // Built on the first call and kept until the program ends. The order here is the order in
    // which PrintHelp lists the areas.
    static const ScriptRegistry registry({
        script_areas::Session(),
        script_areas::Input(),
        script_areas::Screens(),
        script_areas::Player(),
        script_areas::Flight(),
        script_areas::Progression(),
        script_areas::Dangers(),
        script_areas::Cabin(),
        script_areas::Passengers(),
        script_areas::End(),
        script_areas::Weapons(),
        script_areas::Shop(),
        script_areas::Tutorial(),
        script_areas::Crew(),
        script_areas::Audio(),
    });
    return registry;
}

// The pointer leads into this registry's own table, so it must not outlive the registry.
const ScriptCommand* ScriptRegistry::Find(std::string_view name) const {
    for (const ScriptArea& area : areas)
        for (const ScriptCommand& c : area.commands)
            if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> ScriptRegistry::Split(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false;
    bool hadQuotes = false; // "" is an empty word, not none
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            hadQuotes = true;
            continue;
        }
        // Blanks end a word just outside quotes, and a quote itself does not: a"b c"d gives the
        // one word ab cd.
        if (!quoted && (ch == ' ' || ch == '\t')) {
            if (!cur.empty() || hadQuotes) words.push_back(std::move(cur));
            // A moved-from string has no promised content, so it is emptied before the next word.
            cur.clear();
            hadQuotes = false;
        } else {
            cur += ch;
        }
    }
    if (!cur.empty() || hadQuotes) words.push_back(std::move(cur));
    return words;
}

bool ScriptRegistry::Parse(const std::string& line, std::optional<ScriptCall>& call, std::string& error) const {
    // A blank line must not leave the caller with the call of an earlier line.
    call.reset();
    std::vector<std::string> words = Split(line);
    // Tested after splitting, so a comment may be indented; a # in a later word is ordinary text.
    if (words.empty() || words[0].starts_with("#")) return true;
    const ScriptCommand* command = Find(words[0]);
    if (!command) {
        error = "unknown command '" + words[0] + "' (skycrew --script-help lists them)";
        return false;
    }
    words.erase(words.begin());
    call = ScriptCall::Parse(*command, words, error);
    return call.has_value();
}

void ScriptRegistry::PrintHelp(std::ostream& out) const {
    // Measured over the whole table, so the help column lines up from area to area.
    size_t width = 0;
    for (const ScriptArea& area : areas)
        for (const ScriptCommand& c : area.commands) width = std::max(width, c.Usage().size());
    out << "Scripted play (skycrew --script FILE): one command a line. \"#\" starts a comment;\n"
           "${today} and ${yesterday} expand to UTC dates (yyyyMMdd). A line that cannot be carried\n"
           "out stops the run with file:line and a non-zero exit.\n";
    for (const ScriptArea& area : areas) {
        if (area.commands.empty()) continue;
        out << '\n' << area.name << '\n';
        for (const ScriptCommand& c : area.commands) {
            const std::string usage = c.Usage();
            // No usage is longer than width, so the subtraction cannot wrap. With width 20, a
            // usage of 12 gets 10 spaces.
            out << "  " << usage << std::string(width - usage.size() + 2, ' ') << c.help << '\n';
        }
    }
}

} // namespace app
