#pragma once
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace test_support {

// A string literal of the game's sources (unescaped), with where it stands.
struct SourceText {
    std::string text;
    std::string where; // "src/.../File.cpp:12"
};

// Every string literal of the game's code that may reach the screen: the sources under src/ of
// the game, the content, the app and the shell, without the lines that only log.
inline std::vector<SourceText> ShownSourceTexts(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<SourceText> out;
    for (const char* dir : {"src/game", "src/content", "src/app", "src/platform"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                if (line.find("Log::") != std::string::npos) continue;
                const size_t comment = line.find("//");
                const bool codeBeforeComment = comment != std::string::npos && line.substr(0, comment).find('"') != std::string::npos;
                for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
                    if (comment != std::string::npos && !codeBeforeComment && static_cast<size_t>(m->position()) > comment)
                        continue;
                    std::string text;
                    const std::string raw = (*m)[1].str();
                    for (size_t i = 0; i < raw.size(); ++i) {
                        if (raw[i] == '\\' && i + 1 < raw.size()) {
                            ++i;
                            text.push_back(raw[i] == 'n' ? '\n' : raw[i]);
                        } else {
                            text.push_back(raw[i]);
                        }
                    }
                    out.push_back({std::move(text), fs::relative(entry.path(), root).string() + ":" + std::to_string(number)});
                }
            }
        }
    }
    return out;
}

} // namespace test_support
