#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

// The attack helicopter beside the plane: it rises into view, hops between random points round
// the plane with its gun turned on it, and every few seconds charges (3 s) and fires a shot that
// strikes the plane. Door-gun hits take 20 of its 100 hit points; a rocket destroys it outright.
// Destroyed, it pays the helicopter reward, bursts into an explosion and its object goes inactive;
// the next activation starts a fresh attack.
class AIHelicopter : public NetworkBehaviour {
public:
    static constexpr int MaxHP = 100;
    static constexpr int GunDamage = 20;
    static constexpr int RocketDamage = 200;
    static constexpr float ChargeSeconds = 3.0f;
    static constexpr const char* TargetName = "PlaneCol";
    static constexpr const char* GunName = "GunLookat";
    static constexpr const char* TracerName = "FX_Gunshot_Sniper_Line_01";
    static constexpr const char* ChargeName = "FX_PowerDraw_01";

    // What it aims at (the plane's "PlaneCol", else the respawn point) and what it circles.
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> moveTarget;
    float moveSpeed = 30.0f;
    // Horizontal radius of the waypoints and of the appearance point.
    float randomness = 70.0f;
    float minTravelTime = 1.5f;
    // Height of the appearance point relative to moveTarget.
    float spawnYOffset = -50.0f;
    // The turning gun; shots leave along its forward axis.
    engine::Ref<engine::Transform> gun;
    engine::Ref<engine::ParticleSystem> gunParticle;
    engine::Ref<engine::ParticleSystem> gunParticleCharge;
    engine::Ref<engine::ParticleSystem> blowUpParticle;
    // Mean seconds between shots.
    float fireInterval = 12.0f;
    // What its shots strike; empty means the game controller's plane layers.
    uint32_t planeLayerMask = 0;

    engine::Vec3 targetPosition{0.0f};
    // Seconds to the next charge, counted at the crisis frequency.
    float fireTimer = 0.0f;
    bool isCharging = false;
    int HP = MaxHP;
    engine::Vec3 tripStartPos{0.0f}, tripEndPos{0.0f};
    float tripStartTime = 0.0f, tripDuration = 0.0f;
    bool tripActive = false;
    bool initialised = false;
    bool dead = false;
    // Shots fired since the object was made.
    int ShotsFired = 0;
    // The explosion last played on a death.
    engine::Ref<engine::ParticleSystem> LastDeathEffect;

    bool IsDead() const { return dead; }

    AIHelicopter();
    ~AIHelicopter() override;
    // Every helicopter that exists, in any scene, in the order they were made: the per-frame
    // question whether one is attacking asks these instead of searching the whole scene.
    static const std::vector<AIHelicopter*>& Existing() { return existing; }
    // Counts every helicopter made or gone: a search of the scene's helicopters finds the same
    // ones as the last while this stays the same and none of those is being destroyed.
    static uint64_t ExistingChanges() { return existingChanges; }

    // (Re)starts an attack at full health from below the plane.
    void BeginAttack();
    // A door-gun hit.
    void RPC_TakeDamage() { TakeDamage(GunDamage); }
    // The rocket skill.
    void RPC_Die() { TakeDamage(RocketDamage); }
    void TakeDamage(int amount);
    void SetTarget(engine::Transform* newTarget);
    void StartCharge();
    void StopCharge();
    void Shoot();
    void RequestNewWaypoint();
    void UpdateTrip();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Spawned() override;
    void Update() override;

private:
    void ResolveReferences();
    uint32_t PlaneMask() const;
    // A shot struck the plane: a strike (explosion) or an engine fire.
    static void StrikePlane(bool explosion);
    void PlayDeathEffect();
    static inline std::vector<AIHelicopter*> existing;
    static inline uint64_t existingChanges = 0;
};

} // namespace game
