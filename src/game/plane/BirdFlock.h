#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

namespace game {

// A flock of birds flying past the plane along world −z; a flock that meets the plane strikes it
// (three times in ten) or sets an engine on fire, and is gone.
class BirdFlock : public NetworkBehaviour {
public:
    static constexpr const char* HitboxName = "Hitbox";
    // Chance that a hit is a strike rather than an engine fire.
    static constexpr float StrikeShare = 0.3f;

    float lifetime = 15.0f;
    engine::Ref<engine::GameObject> birdBox;
    float timer = 0.0f;
    int speed = 20;
    engine::Vec3 spawnPosOffset{0.0f};
    engine::Ref<engine::AudioSource> audio;
    float cawtimer = 0.0f;
    bool hashit = false;
    bool hasPrevious = false;
    engine::Vec3 previousCentre{0.0f};

    // The periodic hit test.
    void Checker();

    void Spawned() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartChecks(float firstDelay);
};

} // namespace game
