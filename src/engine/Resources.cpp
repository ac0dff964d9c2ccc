/*
 * Finds packaged files under one root folder and reads them as text. LoadText relies on Locate,
 * which checks the path and then tries it under Root. The root is worked out again on each call,
 * so a later SetRoot takes effect at once.
 */
#include "engine/Resources.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path& overrideRoot() {
    static fs::path p;
    return p;
}

fs::path exeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// Keeps a resource path inside the root: no absolute paths, no "..".
bool safeRelative(std::string_view path) {
    fs::path p(path);
    if (p.empty() || p.is_absolute()) return false;
    // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

void Resources::SetRoot(const fs::path& root) { overrideRoot() = root; }

fs::path Resources::Root() {
    if (!overrideRoot().empty()) return overrideRoot();
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("SKYCREW_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path beside = exeDir() / "assets";
    if (fs::is_directory(beside, ec)) return beside;
    return SKYCREW_ASSET_DIR;
}

std::optional<fs::path> Resources::Locate(std::string_view path) {
    if (!safeRelative(path)) return std::nullopt;
    const fs::path root = Root();
    std::error_code ec;
    // The bare name goes first, so "My/lang" wins over "My/lang.json". A folder of that name is
    // passed over.
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = root / (std::string(path) + ext);
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace engine
