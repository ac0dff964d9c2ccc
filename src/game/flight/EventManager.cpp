/*
 * Runs the flight's danger events and its look. Each trigger sets a countdown whose value above
 * zero is the event's flag, and passes the consequences on to the timeline, the economy, the
 * player and the camera. Update counts the timers down while a flight runs, moves the day time on,
 * and picks events itself when no economy flight is active. RPC_ApplyState stores a day time and
 * ChangeTime shows it a moment later, while ApplyEnvironment sets the fog; these two share the fog
 * colour, so their order matters. Awake saves the global render settings and OnDestroy puts them
 * back.
 */
#include "game/flight/EventManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cmath>

namespace game {

namespace {

void Notify(const char* message, float seconds) {
    if (GameManager* gm = GameManager::Instance) gm->Notification(message, seconds);
}

bool GameRunning() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GameStarted() && !gm->GameEnded();
}

// Not the opposite of GameRunning: both are false without a game manager and before the game
// starts.
bool GameHasEnded() {
    GameManager* gm = GameManager::Instance;
    return gm && gm->GameEnded();
}

} // namespace

float EventManager::TurbulenceMagnitude() { return Player::HasPassive(2) ? 0.7f : 1.0f; }

const char* EventManager::DayTimeNotice(int state) {
    switch (state) {
    case 1: return "进入黄昏。";
    case 2: return "进入夜晚。";
    default: return "进入白天。";
    }
}

void EventManager::Awake() {
    Instance = this;
    // Saved before ChangeTime below, which overwrites the sky, fog and ambient colours.
    initialFog = engine::RenderSettings::fog;
    initialFogDensity = engine::RenderSettings::fogDensity;
    initialFogMode = engine::RenderSettings::fogMode;
    initialSky = engine::RenderSettings::skyColor;
    initialFogColor = engine::RenderSettings::fogColor;
    initialAmbient = engine::RenderSettings::ambientLight;
    weatherState = 0;
    transitionTimer = DayTimeSeconds;
    ChangeTime();
}

void EventManager::OnDestroy() {
    // An instance that a later Awake has replaced must not write its saved look over the current
    // one.
    if (Instance != this) return;
    Instance = nullptr;
    engine::RenderSettings::fog = initialFog;
    engine::RenderSettings::fogMode = initialFogMode;
    engine::RenderSettings::fogDensity = initialFogDensity;
    engine::RenderSettings::fogColor = initialFogColor;
    engine::RenderSettings::skyColor = initialSky;
    engine::RenderSettings::ambientLight = initialAmbient;
}

// A missing game manager does not stop the flight, but a missing timeline does. Update relies on
// this when it uses the timeline without a null check.
bool EventManager::FlightRunning() const {
    ScenarioManager* timeline = ScenarioManager::Instance;
    GameManager* gm = GameManager::Instance;
    return timeline && timeline->FlightActive && !timeline->FlightEnded && !(gm && gm->IsExitPaused());
}

// Searches below the camera holder, inactive objects included, and caches the result. While
// nothing is found the cache stays empty, and Update tries again each frame.
engine::CameraShake* EventManager::FindShaker() {
    if (engine::CameraShake* shaker = viewShaker.Get()) return shaker;
    GameManager* gm = GameManager::Instance;
    engine::GameObject* holder = gm ? gm->camHolder.Get() : nullptr;
    if (!holder) return nullptr;
    engine::CameraShake* shaker = holder->GetComponentInChildren<engine::CameraShake>(true);
    viewShaker = shaker;
    return shaker;
}

void EventManager::Shake(float magnitude, float roughness, float fadeOut) {
    if (magnitude <= 0.0f || GameHasEnded()) return;
    if (engine::CameraShake* shaker = FindShaker()) shaker->ShakeOnce(magnitude, roughness, 0.0f, fadeOut);
}

// ---- triggers ----

void EventManager::TriggerExplosion(float seconds) {
    // A strike during a running one is dropped whole: no second damage, and the timer is not
    // extended.
    if (Explosion()) return;
    if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->Impact();
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->ApplyRouteImpact(0.06f);
    explosionTimer = seconds;
    ++EventsStarted;
    Shake(impactShakeMagnitude, 10.0f, 1.0f);
    // The damage comes first: the hull part's own notice would otherwise replace the strike's
    // message in the same frame.
    if (!Tutorial::Running())
        if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->BreakHullParts(1);
    Notify(StrikeText, 2.0f);
    if (GameRunning()) {
        // The vertical part is at least 0.1, so the push has an upward component. For example
        // (0.6, 0.3, -0.2) has length 0.7 and becomes about (0.86, 0.43, -0.29), which times 12 is
        // a force of about (10.3, 5.1, -3.4).
        engine::Vec3 direction(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(0.1f, 0.4f),
                               engine::Random::Range(-1.0f, 1.0f));
        float length = glm::length(direction);
        direction = length < 0.00001f ? engine::Vec3(0.0f) : direction / length;
        Player::ExplosionForceToAll(direction * 12.0f);
        // Not null here, since GameRunning has just checked it.
        GameManager* gm = GameManager::Instance;
        if (Player* player = gm->localPlayer.Get(); player && enableImpactLossOfControl) player->ApplyImpact(direction * 20.0f);
    }
}

void EventManager::TriggerEngineFire(float seconds) {
    if (EngineFire()) return;
    if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->Impact();
    engineFireTimer = seconds;
    ++EventsStarted;
    Shake(15.0f, 10.0f, 1.0f);
    // The tutorial gets the shake and the notice but no fires. The upper limit of the integer
    // range is excluded, so one or two are requested.
    if (!Tutorial::Running())
        if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->TriggerRandomFires(engine::Random::Range(1, 3));
    Notify(EngineFireText, 2.0f);
}

void EventManager::TriggerIceShard() {
    if (IceShard()) return;
    iceShardTimer = 2.0f;
    ++EventsStarted;
    Shake(15.0f, 10.0f, 1.0f);
    // Ice is requested during the tutorial as well, and no notice is shown here.
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->TriggerRandomIce(1);
}

void EventManager::TriggerHelicopter(bool active) {
    if (!active) {
        // Switching off covers both sides, whichever one was chosen last.
        for (engine::GameObject* heli : {heliEnable.Get(), heliEnable2.Get()})
            if (heli && heli->activeSelf()) heli->SetActive(false);
        return;
    }
    // The flag and the side are set before activation, so whatever runs inside SetActive already
    // sees them.
    helicopterCalling = true;
    helicopterSide = engine::Random::Range(0, 2);
    ++EventsStarted;
    // The helicopter itself arrives with its own component; without one only the warning shows.
    if (engine::GameObject* heli = (helicopterSide == 0 ? heliEnable : heliEnable2).Get(); heli && !heli->activeSelf())
        heli->SetActive(true);
    Notify(HelicopterText, 2.0f);
    helicopterCalling = false;
}

void EventManager::TriggerTurbulence(float seconds) {
    // Zero or a negative length means the default. A repeated call restarts the countdown rather
    // than adding to it.
    turbulenceTimer = seconds > 0.0f ? seconds : timeTurbulence;
    ++EventsStarted;
    Shake(TurbulenceMagnitude(), 10.0f, 0.5f);
    engine::CameraShake* shaker = FindShaker();
    // One lasting shake runs at a time. Turbulence that is renewed keeps the existing handle, and
    // Update fades it out when the timer reaches zero.
    if (shaker && !turbulenceShake && !GameHasEnded()) {
        turbulenceShake = shaker->StartShake(1.0f, 10.0f, 0.1f);
        turbulenceShake->ScaleMagnitude = TurbulenceMagnitude();
    }
    Notify(TurbulenceText, 2.0f);
}

// Only the timer is set; UpdateSnow starts the particles on the next running frame.
void EventManager::TriggerSnow(float seconds) { winterWeatherTimer = seconds > 0.0f ? seconds : timeSnow; }

// ---- lifecycle ----

void EventManager::FadeTurbulenceShake() {
    // The handle is dropped as soon as the fade begins, so new turbulence starts a shake of its
    // own instead of reusing a fading one.
    if (turbulenceShake) turbulenceShake->StartFadeOut(0.5f);
    turbulenceShake.reset();
}

void EventManager::ClearEvents() {
    // The timers are cleared first, because UpdateSnow at the end reads the winter timer to decide
    // whether to stop the snow.
    turbulenceTimer = winterWeatherTimer = iceShardTimer = explosionTimer = engineFireTimer = 0.0f;
    helicopterCalling = false;
    FadeTurbulenceShake();
    TriggerHelicopter(false);
    UpdateSnow();
}

void EventManager::ResetFlight() {
    ClearEvents();
    NextPickAt = static_cast<float>(engine::Random::Range(10, 50));
    EventsStarted = 0;
    // Must come before ChangeTime, which leaves the fog colour alone while storm or canyon fog is
    // applied.
    ApplyEnvironment(-1);
    weatherState = 0;
    transitionTimer = DayTimeSeconds;
    // Drops a change still waiting from the last flight, since the first day time is shown
    // directly below.
    CancelInvoke("ChangeTime");
    ChangeTime();
}

// Unlike ResetFlight, this keeps the day time, the fog and the event count. The next pick counts
// from the current flight time: at 200 s a draw of 30 gives 230.
void EventManager::ResumeFlight() {
    ClearEvents();
    ScenarioManager* timeline = ScenarioManager::Instance;
    NextPickAt = (timeline ? timeline->FlightTime : 0.0f) + static_cast<float>(engine::Random::Range(10, 50));
}

void EventManager::UpdateSnow() {
    engine::ParticleSystem* snow = snowParticle.Get();
    if (!snow) return;
    // Play and Stop are called only on a change, so falling snow is not restarted each frame.
    if (Snowing() && !snow->IsPlaying()) snow->Play();
    else if (!Snowing() && snow->IsPlaying()) snow->Stop();
}

// ---- every frame ----

void EventManager::Update() {
    // Returning here holds the day time and all event timers while the exit pause is on.
    if (!FlightRunning()) return;
    FindShaker();
    const float dt = engine::Time::DeltaTime();
    transitionTimer -= dt;
    if (transitionTimer <= 0.0f) RPC_ApplyState((weatherState + 1) % 3);

    // The timers run before the turbulence check below, so the shake starts to fade in the same
    // frame its timer reaches zero.
    for (float* timer : {&turbulenceTimer, &winterWeatherTimer, &iceShardTimer, &explosionTimer, &engineFireTimer})
        if (*timer > 0.0f) *timer = std::max(0.0f, *timer - dt);

    if (turbulenceShake) {
        if (!Turbulence()) FadeTurbulenceShake();
        else turbulenceShake->ScaleMagnitude = TurbulenceMagnitude();
    }

    ScenarioManager* timeline = ScenarioManager::Instance;
    FlightEconomy* ledger = FlightEconomy::Instance;
    // With an economy flight active, FlightEconomy dispatches the events, so picking here too
    // would double them.
    if (!Tutorial::Running() && (!ledger || !ledger->Active) && timeline->FlightTime >= NextPickAt)
        PickStandAloneEvent(timeline->FlightTime);
    UpdateSnow();
}

void EventManager::PickStandAloneEvent(float flightTime) {
    // The draw is 0 to 3, and 3 lands in the default case.
    switch (engine::Random::Range(0, 4)) {
    case 0: TriggerTurbulence(engine::Random::Range(3.0f, 6.0f)); break;
    case 1: TriggerHelicopter(true); break;
    case 2: TriggerEngineFire(2.0f); break;
    default: TriggerIceShard(); break;
    }
    // Picks come 11 … 51 s apart at first, exactly 11 s at 8 minutes and 1 … 11 s from 10 minutes.
    const float b = std::clamp(50.0f * (1.0f - flightTime / 600.0f), 0.0f, 50.0f);
    // The two limits are ordered with min and max because b falls below 10 after 480 s. At 300 s b
    // is 25, so the gap is 11 to 26 s; at 540 s b is 5 and the gap is 6 to 11 s.
    NextPickAt = flightTime + engine::Random::Range(std::min(b, 10.0f), std::max(b, 10.0f)) + 1.0f;
}

// ---- day time ----

void EventManager::RPC_ApplyState(int state) {
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again: -1 gives 2, and 4 gives 1.
    const int next = ((state % 3) + 3) % 3;
    // Asking for the current day time changes nothing, not even the countdown to the next one.
    if (next == weatherState) return;
    weatherState = next;
    transitionTimer = DayTimeSeconds;
    CancelInvoke("ChangeTime");
    GameManager* gm = GameManager::Instance;
    // Layer 2 exists only when there are at least three layers.
    if (engine::Animator* overlay = gm ? gm->ScoreAnimation.Get() : nullptr; overlay && overlay->LayerCount() > 2)
        overlay->Play("Transition", 2, 0.01f);
    // The number is already new, but the look follows after 0.25 s. Cancelling the earlier call
    // above means that two quick changes show only the last one.
    Invoke("ChangeTime", 0.25f, [this] { ChangeTime(); });
}

void EventManager::ChangeTime() {
    const int state = weatherState;
    GameManager* gm = GameManager::Instance;
    // The notice appears only when the day time differs from the one last shown, so ResetFlight is
    // silent if day is already showing.
    if (localstate != state && gm && gm->GameStarted()) Notify(DayTimeNotice(state), 3.0f);
    localstate = state;
    const auto index = static_cast<size_t>(state);
    if (index < skyboxMaterials.size()) {
        const engine::Material& sky = skyboxMaterials[index];
        engine::RenderSettings::skyColor = sky.color;
        // Storm (1) and canyon (4) keep their own fog colour; ApplyEnvironment takes up the
        // current sky colour when they end.
        if (environmentState != 1 && environmentState != 4) engine::RenderSettings::fogColor = sky.color;
        engine::RenderSettings::ambientLight = sky.emissive;
    }
    if (index < cloudMaterials.size())
        if (engine::MeshRenderer* layer = cloudMeshRenderer.Get()) {
            if (cloudPuffs.empty()) {
                std::vector<engine::MeshRenderer*> found;
                layer->gameObject()->GetComponentsInChildren(found, true);
                cloudPuffs.assign(found.begin(), found.end());
            }
            for (const auto& ref : cloudPuffs)
                if (engine::MeshRenderer* puff = ref.Get()) puff->material = cloudMaterials[index];
        }
    for (size_t i = 0; i < environmentLights.size(); ++i)
        if (engine::GameObject* rig = environmentLights[i].Get(); rig && rig->activeSelf() != (i == index))
            rig->SetActive(i == index);
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    engine::Camera* view = player && player->cam ? player->cam.Get() : engine::Camera::Main();
    // At night the view distance is halved.
    if (view) view->farClipPlane = state == 2 ? 1000.0f : 2000.0f;
    if (engine::GameObject* air = normalAir.Get(); air && !air->activeSelf()) air->SetActive(true);
}

// ---- fog of the route scenarios ----

void EventManager::ApplyEnvironment(int state) {
    if (state == environmentState) return;
    environmentState = state;
    if (engine::GameObject* air = normalAir.Get(); air && !air->activeSelf()) air->SetActive(true);
    const bool foggy = state == 1 || state == 4;
    engine::RenderSettings::fog = foggy || initialFog;
    engine::RenderSettings::fogMode = foggy ? engine::RenderSettings::FogMode::Exponential : initialFogMode;
    engine::RenderSettings::fogDensity = state == 1 ? StormFogDensity : state == 4 ? CanyonFogDensity : initialFogDensity;
    // Without scenario fog the colour follows the present sky rather than the saved fog colour,
    // because the day time may have changed since Awake.
    engine::RenderSettings::fogColor = state == 1 ? stormFogColor : state == 4 ? canyonFogColor : engine::RenderSettings::skyColor;
}

} // namespace game
