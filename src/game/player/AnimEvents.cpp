/*
 * Plays a character's sounds and bucket effect in answer to named animation events, for a player
 * or a bot alike. Awake finds the owner and hooks the animator on the same object;
 * OnAnimationEvent then passes each event to its handler. The extinguisher hiss is separate:
 * Update polls the owner's state for it. Footsteps and the other one-shot sounds share one audio
 * source, so each sets pitch and distances before playing.
 */
#include "game/player/AnimEvents.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/player/CharacterPresentationRules.h"
#include "game/player/Player.h"

namespace game {

using Rules = CharacterPresentationRules;

void AnimEvents::Awake() {
    if (!p) p = GetComponentInParent<Player>();
    if (!b) b = GetComponentInParent<Bot>();
    if (engine::Animator* anim = GetComponent<engine::Animator>()) {
        // The callback captures this, so OnDestroy must clear it or the animator could call into a
        // destroyed component.
        anim->onEventInfo = [this](const engine::Animator::EventInfo& e) { OnAnimationEvent(e); };
        listened = anim;
    }
}

void AnimEvents::OnDestroy() {
    if (engine::Animator* anim = listened.Get()) anim->onEventInfo = nullptr;
}

void AnimEvents::OnAnimationEvent(const engine::Animator::EventInfo& event) {
    // Events with any other name are ignored.
    if (event.function == "OnFootstep") OnFootstep(&event);
    else if (event.function == "Hammer") Hammer();
    else if (event.function == "Interact") Interact();
    else if (event.function == "WaterParticle") WaterParticle();
}

void AnimEvents::Update() {
    engine::AudioSource* hiss = extinguisher.Get();
    if (!hiss) return;
    bool spraying = false;
    // The player is asked first, and the bot only when there is no player. With neither, spraying
    // stays false and a running hiss is stopped.
    if (const Player* player = p.Get()) spraying = player->hasExtinguisher && player->shooting;
    else if (const Bot* bot = b.Get()) spraying = bot->hasExtinguisher && bot->shooting;
    if (spraying) {
        // Play is called only when the sound is not already running; calling it every frame would
        // keep restarting the clip.
        if (!hiss->isPlaying() && hiss->clip) hiss->Play();
    } else if (hiss->isPlaying()) {
        hiss->Stop();
    }
}

void AnimEvents::OnFootstep(const engine::Animator::EventInfo* event) {
    // Drops events from animations blended in too weakly, so a fading clip adds no steps of its
    // own.
    if (!event || event->weight < Rules::MinEventWeight) return;
    engine::AudioSource* source = audio.Get();
    if (!source || FootstepAudioClips.empty()) return;
    const GameManager* gm = GameManager::Instance;
    // Only a bot fills in isBot and knockedDown, and only a player fills in grounded; the rest
    // keep Walker's defaults.
    Rules::Walker w;
    w.controllerPresent = gm != nullptr;
    w.flightEnded = gm && gm->GameEnded();
    if (const Player* player = p.Get()) {
        w.grounded = player->IsGrounded();
        w.groundSpeed = player->GroundSpeed();
        w.sitting = player->isSitting;
    } else if (const Bot* bot = b.Get()) {
        w.isBot = true;
        w.groundSpeed = bot->GroundSpeed;
        w.sitting = bot->isSitting;
        w.knockedDown = bot->isRagdolled;
    } else {
        return;
    }
    if (!Rules::FootstepAllowed(w)) return;
    const float now = engine::Time::GameTime();
    if (!Rules::StepDue(now, lastStepAt)) return;
    // Recorded only for a step that passed both tests, so rejected events do not push back the
    // next one. An empty clip slot still uses up the step.
    lastStepAt = now;
    // Relies on the integer Range excluding its upper bound, since an index equal to the size
    // would be out of range.
    const auto& clip = FootstepAudioClips[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(FootstepAudioClips.size())))];
    if (!clip) return;
    // Undoes the random pitch that Play leaves on the shared source.
    source->pitch = 1.0f;
    source->minDistance = Rules::StepMinDistance;
    source->maxDistance = Rules::StepMaxDistance;
    source->PlayOneShot(clip, Rules::StepVolume);
}

void AnimEvents::Play(const std::shared_ptr<engine::AudioClip>& clip, float volume, float maxDistance) {
    engine::AudioSource* source = audio.Get();
    if (!source || !clip) return;
    // Varies the pitch by up to 20% either way, so repeated hits do not sound identical.
    source->pitch = engine::Random::Range(0.8f, 1.2f);
    source->minDistance = 1.0f;
    source->maxDistance = maxDistance;
    source->PlayOneShot(clip, volume);
}

void AnimEvents::Hammer() { Play(hammer, 0.2f, 20.0f); }
void AnimEvents::Interact() { Play(interact, 1.0f, 10.0f); }

void AnimEvents::WaterParticle() {
    if (engine::ParticleSystem* fx = BucketFX.Get()) fx->Play();
}

} // namespace game
