#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

// The music through the music group: `track` loops in the menus and stops while a flight's
// player character exists; `flightTrack`, when set, loops in its place during a flight until
// the flight ends. Nothing plays while the stored music level is 0.
class MusicManager : public engine::Component {
public:
    // The source on this object when not set.
    engine::Ref<engine::AudioSource> source;
    bool musicEnabled = true;
    std::shared_ptr<engine::AudioClip> track;
    std::shared_ptr<engine::AudioClip> flightTrack;
    float volume = 1.0f;

    void Start() override;
    void Update() override;

private:
    // The menu music: `track`, or the clip the source had when there is no track.
    std::shared_ptr<engine::AudioClip> menuClip;
    std::shared_ptr<engine::AudioClip> none;
};

} // namespace game
