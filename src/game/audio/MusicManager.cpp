/*
 * Picks the clip that fits the game state each frame and starts, switches or stops the one music
 * source to match. Start must run first, as it remembers the menu clip before Update replaces the
 * clip on the source.
 */
#include "game/audio/MusicManager.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/GameAudio.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

namespace game {

void MusicManager::Start() {
    if (!source) source = GetComponent<engine::AudioSource>();
    engine::AudioSource* s = source.Get();
    if (!s) return;
    if (track) s->clip = track;
    menuClip = s->clip;
    s->loop = true;
    s->playOnAwake = false;
    s->outputAudioMixerGroup = GameAudio::MusicGroup();
    s->volume = volume;
}

void MusicManager::Update() {
    engine::AudioSource* s = source.Get();
    if (!s) return;
    const GameManager* gm = GameManager::Instance;
    // The local player's existence marks a flight. A null choice, from an ended flight or an unset
    // flight track, leads to the stop branch below.
    const bool inFlight = gm && gm->localPlayer.Get();
    // The menu track belongs to the menus; the flight track, when there is one, to a running flight.
    const std::shared_ptr<engine::AudioClip>& wanted = inFlight ? (gm->GameEnded() ? none : flightTrack) : menuClip;
    const bool audible = GameAudio::StoredVolume(GameAudio::MusicKey) > GameAudio::SilentVolume;
    if (musicEnabled && audible && wanted && s->IsActiveAndEnabled()) {
        // Stopping before the swap makes the check below start the new clip, while a track already
        // playing is left to run on.
        if (s->clip != wanted) {
            s->Stop();
            s->clip = wanted;
        }
        if (!s->isPlaying()) s->Play();
    } else if (s->isPlaying()) {
        s->Stop();
    }
    // Set every frame, so a changed volume field takes effect while the music plays.
    s->volume = volume;
}

} // namespace game
