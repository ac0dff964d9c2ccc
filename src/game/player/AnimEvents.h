#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/animation/Animator.h"
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
} // namespace engine

namespace game {

class Bot;
class Player;

// Sounds and effects a character's animations call at their authored frames: footsteps, the
// hammer blow, the interaction, the bucket's splash; and the extinguisher's hiss while spraying.
class AnimEvents : public engine::Component {
public:
    // The owner, found in the parents at creation.
    engine::Ref<Player> p;
    engine::Ref<Bot> b;
    // Plays the one-shot sounds.
    engine::Ref<engine::AudioSource> audio;
    engine::Ref<engine::AudioSource> extinguisher;
    std::shared_ptr<engine::AudioClip> hammer;
    std::shared_ptr<engine::AudioClip> interact;
    std::vector<std::shared_ptr<engine::AudioClip>> FootstepAudioClips;
    engine::Ref<engine::ParticleSystem> BucketFX;
    // Game time of the last footstep sound.
    float lastStepAt = -10.0f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // A footstep of the animation playing the event; null: no event, nothing plays.
    void OnFootstep(const engine::Animator::EventInfo* event);
    void Hammer();
    void Interact();
    void WaterParticle();
    // Once, with a random pitch in 0.8 … 1.2, audible from 1 m (full) to maxDistance.
    void Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float maxDistance);

private:
    void OnAnimationEvent(const engine::Animator::EventInfo& event);
    engine::Ref<engine::Animator> listened;
};

} // namespace game
