// The mixer layout is a JSON resource: any text must parse into a mixer or be refused.
#include "engine/audio/AudioMixer.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto mixer = engine::AudioMixer::Parse(text)) {
        mixer->SetFloat("MusicVolume", -10.0f);
        float value = 0.0f;
        mixer->GetFloat("MusicVolume", value);
    }
    return 0;
}
