#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/CameraShake.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace game {

// The event announcer: turns a moment of danger (a strike, an engine fire, an ice shard, the
// helicopter's arrival, turbulence) into its consequences — a camera shake, a notification, the
// damage passed to the timeline and the cabin actions — keeps the short-lived event flags, runs
// the day, dusk and night cycle of a flight and sets the fog of the route scenarios.
class EventManager : public engine::Component {
public:
    static inline EventManager* Instance = nullptr;

    static constexpr const char* StrikeText = "飞机发生撞击！检查机身破损！";
    static constexpr const char* EngineFireText = "发动机起火！快使用灭火器！";
    static constexpr const char* HelicopterText = "直升机来袭！使用机枪反击！";
    static constexpr const char* TurbulenceText = "遇到气流颠簸！快找座位！";
    static constexpr float DayTimeSeconds = 120.0f;
    static constexpr float StormFogDensity = 0.004f;
    static constexpr float CanyonFogDensity = 0.012f;

    // ---- scene references (each optional) ----
    // The attack helicopter on each side; activating one sends it in.
    engine::Ref<engine::GameObject> heliEnable, heliEnable2;
    engine::Ref<engine::ParticleSystem> snowParticle;
    // Per day time (day, dusk, night): the sky's look (colour: sky and fog colour; emissive: the
    // ambient light it casts) and the clouds' look.
    std::vector<engine::Material> skyboxMaterials, cloudMaterials;
    // The cloud layer: it and every renderer below it take the cloud look.
    engine::Ref<engine::MeshRenderer> cloudMeshRenderer;
    // One light rig per day time; only the current one is active.
    std::vector<engine::Ref<engine::GameObject>> environmentLights;
    // Normal-air scenery; kept active.
    engine::Ref<engine::GameObject> normalAir;

    // ---- tunables ----
    float timeSnow = 15.0f;
    float timeTurbulence = 10.0f;
    float impactShakeMagnitude = 30.0f;
    bool enableImpactLossOfControl = true;
    // The fog's colour in the storm and in the canyon (otherwise the sky's).
    engine::Vec4 stormFogColor{0.3f, 0.32f, 0.38f, 1.0f};
    engine::Vec4 canyonFogColor{0.72f, 0.6f, 0.5f, 1.0f};

    // ---- run-time state ----
    float turbulenceTimer = 0.0f, winterWeatherTimer = 0.0f, iceShardTimer = 0.0f, explosionTimer = 0.0f,
          engineFireTimer = 0.0f;
    float transitionTimer = DayTimeSeconds;
    // Day time currently shown (0 day, 1 dusk, 2 night; −1 before the first is shown).
    int localstate = -1;
    float NextPickAt = 0.0f;
    int EventsStarted = 0;
    int helicopterSide = 0;
    // Route scenario whose fog is applied; −1 none.
    int environmentState = -1;
    engine::CameraShake::Handle turbulenceShake;
    engine::Ref<engine::CameraShake> viewShaker;
    bool initialFog = false;
    float initialFogDensity = 0.0f;

    bool Turbulence() const { return turbulenceTimer > 0.0f; }
    bool WinterWeather() const { return winterWeatherTimer > 0.0f; }
    bool Snowing() const { return WinterWeather(); }
    bool EngineFire() const { return engineFireTimer > 0.0f; }
    bool Explosion() const { return explosionTimer > 0.0f; }
    bool IceShard() const { return iceShardTimer > 0.0f; }
    // True only while TriggerHelicopter(true) runs.
    bool Helicopter() const { return helicopterCalling; }
    // Day time: 0 day, 1 dusk, 2 night.
    int CurrentWeatherState() const { return weatherState; }
    // Strength of turbulence shakes: 0.7 with the steady-footed passive, else 1.
    static float TurbulenceMagnitude();
    // The message shown when the flight enters a day time.
    static const char* DayTimeNotice(int state);

    // A strike on the plane (all strikers pass 2 s).
    void TriggerExplosion(float seconds);
    void TriggerEngineFire(float seconds);
    void TriggerIceShard();
    void TriggerHelicopter(bool active);
    void TriggerTurbulence(float seconds);
    void TriggerSnow(float seconds);
    void ResetFlight();
    void ResumeFlight();
    void ClearEvents();
    // Fog of a route scenario (−1: the scene's own fog).
    void ApplyEnvironment(int state);
    void Shake(float magnitude, float roughness, float fadeOut);
    // Moves to a day time (taken modulo 3); shown a moment later under the transition overlay.
    void RPC_ApplyState(int state);
    // Shows the stored day time: sky, clouds, lights, view distance, with its notice.
    void ChangeTime();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool FlightRunning() const;
    engine::CameraShake* FindShaker();
    void FadeTurbulenceShake();
    void UpdateSnow();
    void PickStandAloneEvent(float flightTime);
    int weatherState = 0;
    bool helicopterCalling = false;
    // The cloud layer's renderers, gathered once (they live as long as the layer).
    std::vector<engine::Ref<engine::MeshRenderer>> cloudPuffs;
    engine::RenderSettings::FogMode initialFogMode = engine::RenderSettings::FogMode::Linear;
    // The scene's look when the announcer was made, given back when it goes (the render settings
    // outlive the scene).
    engine::Vec4 initialSky{0.0f}, initialFogColor{0.0f};
    engine::Vec3 initialAmbient{0.0f};
};

} // namespace game
