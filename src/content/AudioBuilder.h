#pragma once
#include "engine/Scene.h"

namespace engine {
class AudioSource;
}
#include <span>
#include <string_view>

namespace content {
// Every packaged sound the game plays, by the name of its file in assets/audio.
std::span<const std::string_view> SoundNames();
// A source of the packaged sound on the object, routed to the effects group, not playing on its
// own; heard in 3D up to maxDistance, or everywhere alike when maxDistance is 0.
engine::AudioSource* AddEffectSound(engine::GameObject* on, std::string_view sound, bool loop, float volume,
                                    float maxDistance);
// The named-sound player with the game's sound list and the music player with its tracks.
void BuildAudio(engine::Scene& scene);
} // namespace content
