/*
 * Polls the chosen effect once a frame and turns its state into starts and stops of one audio
 * source, whose references Awake fills from the object or its children when they are unset.
 */
#include "game/audio/SoundManagerr.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void SoundManagerr::Awake() {
    if (!emitSound) emitSound = GetComponent<engine::AudioSource>();
    if (!particleSystemRef) particleSystemRef = GetComponentInChildren<engine::ParticleSystem>(true);
    if (!meshRend) meshRend = GetComponentInChildren<engine::MeshRenderer>(true);
}

void SoundManagerr::Update() {
    engine::AudioSource* source = emitSound.Get();
    if (!source || !source->IsActiveAndEnabled()) return;
    bool on = false;
    if (useMeshRend) {
        const engine::MeshRenderer* mesh = meshRend.Get();
        on = mesh && mesh->enabled();
    } else {
        const engine::ParticleSystem* particles = particleSystemRef.Get();
        on = particles && particles->IsPlaying();
    }
    // Play runs again whenever the effect still shows but the clip has ended, so a non-looping
    // clip repeats with a new pitch.
    if (on && !source->isPlaying() && source->clip) {
        source->pitch = engine::Random::Range(0.8f, 1.0f);
        source->Play();
    } else if (!on && source->isPlaying()) {
        source->Stop();
    }
}

} // namespace game
