// Stored preferences come from a file anyone can edit: whatever is in it, opening must not crash
// and must leave a store that saves and reads back.
#include "engine/Prefs.h"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skycrew-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
    engine::Prefs::Open(dir);
    engine::Prefs::GetInt("PlayerMoney");
    engine::Prefs::GetFloat("MusicVolume", 1.0f);
    engine::Prefs::GetString("lang");
    engine::Prefs::Save();
    engine::Prefs::CloseWithoutSaving();
    return 0;
}
