// Stored preferences come from a file anyone can edit: whatever is in it, opening must not crash,
// and whatever the store then saves (with a key and a text made of the same bytes) must read back
// as it was, without the file being taken for a bad one.
#include "engine/Log.h"
#include "engine/Prefs.h"
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool HasAsideCopy(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.json.bad-")) return true;
    return false;
}
void Empty(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = fs::temp_directory_path() / ("skycrew-fuzz-prefs-" + std::to_string(::getpid()));
    static const bool quiet = [] {
        engine::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    fs::create_directories(dir);
    Empty(dir);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;
    engine::Prefs::Open(dir);
    engine::Prefs::GetInt("PlayerMoney");
    engine::Prefs::GetFloat("MusicVolume", 1.0f);

    const std::string key = bytes.substr(0, bytes.size() / 2), text = bytes.substr(bytes.size() / 2);
    {
        engine::Prefs::Batch batch;
        engine::Prefs::SetString("fuzz.text", text);
        engine::Prefs::SetInt(key, static_cast<int>(size));
        engine::Prefs::Save();
    }
    const std::string stored = engine::Prefs::GetString("fuzz.text");
    const std::string lang = engine::Prefs::GetString("lang");
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "prefs.json") fs::remove_all(e.path());

    engine::Prefs::Open(dir);
    if (HasAsideCopy(dir)) std::abort(); // the store could not read its own file
    if (engine::Prefs::GetString("fuzz.text") != stored || engine::Prefs::GetString("lang") != lang) std::abort();
    engine::Prefs::CloseWithoutSaving();
    return 0;
}
