/*
 * Lists the packaged sounds and wires them into a scene. BuildAudio() makes two objects: one whose
 * AudioManager holds the sounds played by name, copied from the Played table, and one whose
 * MusicManager gets a source and two tracks. AddEffectSound() serves the other sounds, giving an
 * object a source of its own that stays silent until told to play.
 */
#include "content/AudioBuilder.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicManager.h"
#include <array>
#include <string>

namespace content {

namespace {
// The count must match the list: a name too many fails to compile, while a name too few leaves an
// empty view at the end that SoundNames() would hand out.
constexpr std::array<std::string_view, 25> Names = {
    "Click",     "Camera",    "Coins",        "Alarm",    "Footstep1",  "Footstep2",     "Footstep3",
    "Footstep4", "Hammer",    "Interact",     "Extinguisher", "Splash", "Explosion",     "Impact",
    "Thunder",   "Engine",    "Helicopter",   "Gunfire",  "BirdCaw",    "PassengerGasp", "PassengerYelp",
    "PassengerGrumble", "Eating", "MenuMusic", "FlightMusic",
};

// The sounds played by name; the others belong to the sources of the objects that make them.
struct NamedSound {
    const char* name;
    float volume;
    float pitchVariance;
    bool loop;
};
constexpr std::array<NamedSound, 7> Played = {{
    {"Click", 0.8f, 0.0f, false},
    {"Camera", 1.0f, 0.0f, false},
    // The sounds that answer play draw nothing from the shared generator (no spread), so that
    // hearing them leaves a seeded flight as it was.
    {"Coins", 0.8f, 0.0f, false},
    {"Splash", 0.9f, 0.0f, false},
    {"Impact", 0.9f, 0.0f, false},
    {"Alarm", 0.6f, 0.0f, true},
    {"Explosion", 1.0f, 0.2f, false},
}};
} // namespace

std::span<const std::string_view> SoundNames() { return Names; }

engine::AudioSource* AddEffectSound(engine::GameObject* on, std::string_view sound, bool loop, float volume,
                                    float maxDistance) {
    auto* s = on->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = engine::AudioClip::Load(sound);
    s->loop = loop;
    s->volume = volume;
    s->outputAudioMixerGroup = game::GameAudio::EffectsGroup();
    // At 0 or below this block is skipped, so the source keeps the blend and range it was created
    // with.
    if (maxDistance > 0.0f) {
        s->spatialBlend = 1.0f;
        s->maxDistance = maxDistance;
    }
    return s;
}

void BuildAudio(engine::Scene& scene) {
    // Everything down to EndBatch() belongs to one batch; a return added in between would leave it
    // open.
    scene.BeginBatch();
    engine::GameObject* managerObject = scene.CreateObject("AudioManager");
    auto* manager = managerObject->AddComponent<game::AudioManager>();
    managerObject->AddComponent<game::GameSounds>();
    for (const NamedSound& n : Played) {
        game::Sound s;
        s.name = n.name;
        s.clip = engine::AudioClip::Load(n.name);
        s.volume = n.volume;
        s.pitchVariance = n.pitchVariance;
        s.loop = n.loop;
        manager->sounds.push_back(std::move(s));
    }

    engine::GameObject* musicObject = scene.CreateObject("MusicManager");
    auto* source = musicObject->AddComponent<engine::AudioSource>();
    // The source gets no clip here: both tracks go to MusicManager, which is handed this source to
    // use.
    source->playOnAwake = false;
    auto* music = musicObject->AddComponent<game::MusicManager>();
    music->source = source;
    music->track = engine::AudioClip::Load("MenuMusic");
    music->flightTrack = engine::AudioClip::Load("FlightMusic");
    music->volume = 0.7f;
    scene.EndBatch();
}

} // namespace content
