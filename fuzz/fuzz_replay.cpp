// A replay file comes from anywhere (sent by a player, cut short by a full disk): whatever its
// bytes, reading it must not crash or allocate beyond what the bytes hold, and a recording it
// accepts must write out and read back as the same recording. Inputs that look like a replay are
// also read with their length and checksum made right, so that the fuzzer reaches the body.
#include "app/ReplayFile.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
uint64_t Fnv1a(const std::string& bytes, std::size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

void Put(std::string& bytes, std::size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

void Check(const std::string& bytes) {
    app::ReplayFile file;
    std::string error;
    if (!app::ReplayFile::Decode(bytes, file, error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return;
    }
    app::ReplayFile again;
    if (!app::ReplayFile::Decode(file.Encode(), again, error) || !(again == file)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    const std::size_t magic = app::ReplayFile::Magic.size();
    if (size >= magic + 4 + 8 + 8 && bytes.compare(0, magic, app::ReplayFile::Magic) == 0) {
        Put(bytes, magic, app::ReplayFile::FormatVersion, 4);
        Put(bytes, magic + 4, size, 8);
        Put(bytes, size - 8, Fnv1a(bytes, size - 8), 8);
        Check(bytes);
    }
    return 0;
}
