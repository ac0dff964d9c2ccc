// Sound files are read from the assets folder, which a player can replace: any bytes must either
// load as a clip or be refused, never crash.
#include "engine/audio/AudioClip.h"
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (auto clip = engine::AudioClip::FromWav("fuzz", bytes)) (void)clip->samples();
    return 0;
}
