#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
class MeshRenderer;
class ParticleSystem;
} // namespace engine

namespace game {

// Makes an object sound while its effect shows: its particle system plays or, with useMeshRend,
// its mesh renderer is enabled. The pitch is drawn anew in 0.8 … 1 at each start.
class SoundManagerr : public engine::Component {
public:
    bool useMeshRend = false;
    engine::Ref<engine::AudioSource> emitSound;
    engine::Ref<engine::ParticleSystem> particleSystemRef;
    engine::Ref<engine::MeshRenderer> meshRend;

    void Awake() override;
    void Update() override;
};

} // namespace game
