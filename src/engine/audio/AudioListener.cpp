/*
 * Keeps the enabled listeners in one process-wide registry, joined on enable and left on disable,
 * from which Main returns the front entry.
 */
#include "engine/audio/AudioListener.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<AudioListener>& listeners() {
    static Registry<AudioListener> r;
    return r;
}
} // namespace

void AudioListener::OnEnable() { listeners().Add(this); }
void AudioListener::OnDisable() { listeners().Remove(this); }

AudioListener* AudioListener::Main() {
    const auto& all = listeners().All();
    return all.empty() ? nullptr : all.front();
}

} // namespace engine
