#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/flight/FlightEvent.h"
#include <array>
#include <set>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class AudioSource;
class Animator;
class Rigidbody;
} // namespace engine

namespace game {

class Passenger;
class Volcano;
class BirdFlockManager;
class CanyonSpawn;
class IceSpaw;
class Lightning;

// The flight timeline: clock and distance, the plane's stability, the damage tasks (four hull
// parts, fire slots, wing-ice slots), the crash and its tilting cabin, the alarm lights and the
// departure guide. Route scenarios run on the same component.
class ScenarioManager : public engine::Component {
public:
    static inline ScenarioManager* Instance = nullptr;
    static constexpr int HullCount = 4;

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> GunnerRightPlayerPos, GunnerLeftPlayerPos;
    engine::Ref<engine::MeshRenderer> hull1, hull2, hull3, hull4;
    engine::Ref<engine::ParticleSystem> hull1Explosion, hull2Explosion, hull3Explosion, hull4Explosion;
    // Breach sound; also played by pranks.
    engine::Ref<engine::AudioSource> explosion;
    // Passengers seated near each hull part.
    std::vector<engine::Ref<Passenger>> p1, p2, p3, p4;
    // Fires shown while the plane falls after a crash.
    std::vector<engine::Ref<engine::ParticleSystem>> endFires;
    // Wing-ice patches, one per ice slot.
    std::vector<engine::Ref<engine::MeshRenderer>> iceObj;
    // Cabin fires, one per fire slot.
    std::vector<engine::Ref<engine::ParticleSystem>> fireParticles;
    // Alarm lights; bool parameter "Red".
    engine::Ref<engine::Animator> lights;
    // Engine drone during the flight.
    engine::Ref<engine::AudioSource> flightSound;
    engine::Ref<engine::GameObject> volcanoParent, birdFlockParent, birdSpawn, buildingSpawnAndParent;
    engine::Ref<engine::Animator> stormAnim;
    // Departure guide: arrows leading to the cockpit.
    engine::Ref<engine::GameObject> arrowParticles;

    // ---- run-time state ----
    // Flight time at which the stand-alone scheduler may start the next route scenario.
    float NextScenarioAt = 0.0f;
    bool FlightActive = false;
    // The flight has crashed (cleared by a start or a revive).
    bool FlightEnded = false;
    float FlightTime = 0.0f;
    float Stability = 1.0f;
    float flightMetresPerSecond = 15.0f;
    std::vector<bool> Fires;
    std::vector<bool> IceBools;
    int CurrentScenario = -1;
    int ScenariosStarted = 0;
    // Each grows by one when its task kind goes from no open task to at least one.
    int HullTaskVersion = 0, FireTaskVersion = 0, IceTaskVersion = 0;
    float scenarioEndsAt = 0.0f;
    // Strength of the crash pull, 0 … 60.
    float crashForce = 0.0f;
    // While set, fixing a task counts as cancelled and pays nothing.
    bool suppressTaskRewards = false;
    std::set<int> brokenHulls;

    float DistanceMetres() const { return FlightTime * flightMetresPerSecond; }
    std::array<engine::MeshRenderer*, HullCount> Hulls() const;
    std::array<engine::ParticleSystem*, HullCount> BreachParticles() const;
    std::array<const std::vector<engine::Ref<Passenger>>*, HullCount> HullPassengers() const;

    void StartFlight();
    // Turns the flight into a crash; acts once.
    void FinishFlight();
    // Stops the flight quietly after the player parachuted out.
    void StopForEscape();
    // Restarts the flight after a revive.
    void ResumeFlight();
    // One-off stability loss from a strike.
    void ApplyRouteImpact(float damage);

    void BreakHull(int index);
    void BreakHullParts(int count);
    void BreakTutorialHull();
    void RepairHullPart(int index);
    void TriggerFire(int index);
    void TriggerRandomFires(int count);
    void PutOffFire(int index);
    void TriggerRandomIce(int count);
    void BreakIce(int index);

    bool IsHullBroken(int index) const;
    bool HasHullsBroken() const { return !brokenHulls.empty(); }
    bool HasFires() const;
    bool HasIce() const;
    bool HasAnyDisaster() const { return HasHullsBroken() || HasFires() || HasIce(); }
    int CountBrokenHullParts() const { return static_cast<int>(brokenHulls.size()); }

    // The crash pull on one rigid body, called every physics step after a crash.
    void ApplyCrashForce(engine::Rigidbody* body);
    // Holds the stability at 1 while the tutorial runs.
    void SetTutorialStability();
    // Shows the cockpit arrows exactly while the player has boarded and not yet pulled the lever.
    void RefreshDepartureGuide();
    void DebugCompleteTasks();
    void DebugSetStabilityZero();

    // ---- route scenarios ----
    // Starts scenario 0 … 4 for 15 … 25 s when the flight runs and none is current.
    void StartRouteScenario(int index);
    // Makes a scenario current; −1 ends the current one.
    void SetScenario(int index, float duration);
    // Ends the scenario and rewards it, unless the request is stale.
    void CompleteScenario(int index, int run);
    bool Volcano() const { return CurrentScenario == 0; }
    bool Storm() const { return CurrentScenario == 1; }
    bool BirdFlock() const { return CurrentScenario == 2; }
    bool Buildings() const { return CurrentScenario == 3; }
    bool Canyons() const { return CurrentScenario == 4; }
    bool Ice() const { return CurrentScenario == 5; }
    // The notification that starts a scenario ("" for none).
    static const char* ScenarioNotice(int index);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Wear of the route over the Wings durability while a route is paid, else 1.
    float WearFactor() const;
    void WriteGauge();
    void ReportTask(FlightEvent kind, int index, int outcome);
    void SizeSlots();
    void UpdateStability();
    void UpdateScenarios();

    // Free slots while picking random ones; reserved once so strikes allocate nothing.
    std::vector<int> scratch;
    // The outside hazards' spawners and the volcano animations, found once at start.
    std::vector<engine::Ref<game::Volcano>> volcanoes;
    std::vector<engine::Ref<BirdFlockManager>> birdFlockManagers;
    std::vector<engine::Ref<CanyonSpawn>> canyonSpawns;
    std::vector<engine::Ref<IceSpaw>> iceSpawns;
    std::vector<engine::Ref<Lightning>> lightnings;
    std::vector<engine::Ref<engine::Animator>> volcanoAnims;
    void CacheHazards();
    void StartHazards(int index);
    // Passengers found at take-off.
    std::vector<Passenger*> passengerScratch;
};

} // namespace game
