// Scripted play reads `expect PATH OP VALUE` lines from files: any path, operator and value
// against any state document must answer without crashing.
#include "app/ScriptRunner.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t a = input.find('\n');
    size_t b = a == std::string::npos ? a : input.find('\n', a + 1);
    if (b == std::string::npos) return 0;
    auto doc = nlohmann::json::parse(input.substr(b + 1), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::string path = input.substr(0, a), op = input.substr(a + 1, b - a - 1), error;
    if (const nlohmann::json* v = app::ScriptRunner::Lookup(doc, path))
        app::ScriptRunner::Compare(*v, op, "1", error);
    app::ScriptRunner::Expand(path);
    return 0;
}
