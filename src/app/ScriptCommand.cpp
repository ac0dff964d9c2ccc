/*
 * Builds a command's usage line from its name and arguments, with optional ones in brackets.
 */
#include "app/ScriptCommand.h"

namespace app {

std::string ScriptCommand::Usage() const {
    std::string s = name;
    for (const Arg& a : args) {
        s += ' ';
        s += a.optional ? "[" + std::string(a.name) + "]" : std::string(a.name);
    }
    return s;
}

} // namespace app
