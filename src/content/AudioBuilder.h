#pragma once
#include "engine/Scene.h"
#include <span>
#include <string_view>

namespace content {
// Every packaged sound the game plays, by the name of its file in assets/audio.
std::span<const std::string_view> SoundNames();
// The named-sound player with the game's sound list and the music player with its tracks.
void BuildAudio(engine::Scene& scene);
} // namespace content
