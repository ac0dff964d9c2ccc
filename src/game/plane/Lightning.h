#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <vector>

namespace engine {
class AudioSource;
}

namespace game {

class Bolt;

// The storm's lightning: during the storm scenario a salvo of bolts flashes every 0.5 … 1 s at
// random places across the sky; a bolt within the strike square around the plane hits it.
class Lightning : public NetworkBehaviour {
public:
    // Strikes in the next step even outside the storm.
    bool force = false;
    std::vector<engine::Ref<Bolt>> lightningObjects;
    float timer = 0.0f;
    std::vector<engine::Vec3> originalPositions;
    engine::Ref<engine::AudioSource> audioThunder;
    // Bolts struck by the last salvo.
    std::vector<int> activeIndices;

    void BeginStorm();
    // Scatters the bolts sideways over ±400 m from their recorded places and hides them.
    void Randomize();
    void InitializePositions();
    void FillBoltArray();
    // A bolt flashing at its place: it hits the plane when inside the strike square.
    void ApplyStrike(Bolt* bolt);
    // One salvo of strikes.
    void Salvo();

    void Spawned() override;
    void FixedUpdateNetwork() override;
};

} // namespace game
