#pragma once
#include "app/ScriptCommand.h"
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Scene;
}

namespace app {

class GameSession;

// One line of scripted play, read against its command's arguments, and what its handler may
// use: the arguments by name, the game session and the output the user asked for.
class ScriptCall {
public:
    // Reads the words after the command's name by the command's argument kinds; none with a
    // message (naming the argument and showing the usage) when they do not fit.
    static std::optional<ScriptCall> Parse(const ScriptCommand& command, const std::vector<std::string>& words,
                                           std::string& error);

    // Hands the call the session it acts on and the stream for what the user asked to see.
    void Attach(GameSession& session, std::ostream& out);

    const ScriptCommand& Command() const { return *command; }
    // Arguments by the names the command gives them; asking for a name the command does not
    // have is a fault of the handler (std::logic_error).
    bool Has(std::string_view arg) const;
    const std::string& Text(std::string_view arg) const;
    int Int(std::string_view arg) const;
    float Number(std::string_view arg) const;
    bool Bool(std::string_view arg) const;

    GameSession& Session() const;
    engine::Scene* Scene() const;
    std::ostream& Out() const;
    // Plays n frames at the scripted frame time.
    void Frames(int n) const;

    // Records why the command could not be carried out; returns false for the handler to return.
    bool Fail(std::string message);
    const std::string& Error() const { return error; }

private:
    struct Value {
        bool present = false;
        std::string text;
        double number = 0;
    };
    explicit ScriptCall(const ScriptCommand& c) : command(&c) {}
    const Value& Get(std::string_view arg) const;

    const ScriptCommand* command;
    std::vector<Value> values;
    GameSession* session = nullptr;
    std::ostream* out = nullptr;
    std::string error;
};

} // namespace app
