/*
 * Runs the flight's clock, the plane's stability and its troubles: broken hull parts, fires, wing
 * ice and outside scenarios. StartFlight resets them, then Update advances FlightTime, drains
 * Stability and, outside the tutorial, ends and starts scenarios; at zero Stability GameManager is
 * asked to finish the game. Hull, fire and ice each have a method that sets the flag, effect and
 * report, and one that undoes them and pays through FlightEconomy unless suppressTaskRewards is
 * set. Scenarios change through SetScenario, where -1 means none. FlightActive and FlightEnded
 * decide what may run, and after FinishFlight the crash gravity in FixedUpdate takes over.
 */
#include "game/flight/ScenarioManager.h"
#include "game/plane/PlaneView.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightRules.h"
#include "game/flow/GameManager.h"
#include "game/plane/BirdFlockManager.h"
#include "game/plane/CanyonSpawn.h"
#include "game/plane/IceSpaw.h"
#include "game/plane/Lightning.h"
#include "game/plane/Volcano.h"
#include "game/passengers/Passenger.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>

namespace game {

namespace {

// Cancelled marks a trouble that was cleared without a reward, as in a reset.
enum TaskOutcome { Started, Completed, Cancelled };

// At 5 per second the force needs 60 / 5 = 12 s to reach its limit.
constexpr float CrashForceLimit = 60.0f;
constexpr float CrashForceRate = 5.0f;

// Scenario start notifications, by scenario index.
constexpr const char* ScenarioNotices[] = {"火山！", "暴风雨！", "鸟群！", "避开摩天大楼！", "避开峡谷！", "结冰！"};
// CacheHazards selects animators by this state name and StartHazards plays it, so it has to match
// the state in the animator.
constexpr const char* VolcanoClip = "volcano";

void ShowNotice(const char* message, float seconds) {
    if (GameManager* gm = GameManager::Instance) gm->Notification(message, seconds);
}

void StopAndClear(engine::ParticleSystem* effect) {
    if (!effect) return;
    effect->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    effect->Clear(true);
}

} // namespace

void ScenarioManager::Awake() {
    Instance = this;
    // Done this early so that the flags exist for calls that arrive before Start.
    SizeSlots();
}

// Clears all flags and gives each wired slot one. The scratch list is reserved for the largest
// group, so the random pickers need not allocate.
void ScenarioManager::SizeSlots() {
    Fires.assign(fireParticles.size(), false);
    IceBools.assign(iceObj.size(), false);
    scratch.reserve(std::max<size_t>({fireParticles.size(), iceObj.size(), size_t{HullCount}}));
}

void ScenarioManager::Start() {
    // Slots wired after creation (a builder filling the arrays late) still get their flags.
    if (Fires.size() != fireParticles.size()) Fires.resize(fireParticles.size(), false);
    if (IceBools.size() != iceObj.size()) IceBools.resize(iceObj.size(), false);
    CacheHazards();
}

// Gives an empty text for an index outside the six scenarios.
const char* ScenarioManager::ScenarioNotice(int index) { return index >= 0 && index <= 5 ? ScenarioNotices[index] : ""; }

// Collects the hazard objects once so that StartHazards need not search the scene. Each call
// replaces the lists; an object added later is not used until this runs again.
void ScenarioManager::CacheHazards() {
    engine::Scene* s = scene();
    if (!s) return;
    auto keep = [](auto& out, const auto& found) {
        out.clear();
        for (auto* c : found) out.emplace_back(c);
    };
    keep(volcanoes, s->FindObjectsOfType<game::Volcano>(true));
    keep(birdFlockManagers, s->FindObjectsOfType<BirdFlockManager>(true));
    keep(canyonSpawns, s->FindObjectsOfType<CanyonSpawn>(true));
    keep(iceSpawns, s->FindObjectsOfType<IceSpaw>(true));
    keep(lightnings, s->FindObjectsOfType<Lightning>(true));
    volcanoAnims.clear();
    // Only animators that have the volcano state are kept, as the others could not play it.
    for (engine::Animator* a : s->FindObjectsOfType<engine::Animator>(true))
        if (a->HasState(VolcanoClip)) volcanoAnims.emplace_back(a);
}

void ScenarioManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The order here defines the hull index. BreachParticles and HullPassengers must list theirs in
// the same order, because one index picks from all three.
std::array<engine::MeshRenderer*, ScenarioManager::HullCount> ScenarioManager::Hulls() const {
    return {hull1.Get(), hull2.Get(), hull3.Get(), hull4.Get()};
}

std::array<engine::ParticleSystem*, ScenarioManager::HullCount> ScenarioManager::BreachParticles() const {
    return {hull1Explosion.Get(), hull2Explosion.Get(), hull3Explosion.Get(), hull4Explosion.Get()};
}

std::array<const std::vector<engine::Ref<Passenger>>*, ScenarioManager::HullCount> ScenarioManager::HullPassengers() const {
    return {&p1, &p2, &p3, &p4};
}

// Scales the damage by the route's wear and divides it by the durability: a wear of 1.2 with a
// durability of 1.5 gives 0.8. Without an active economy the factor is a neutral 1.
float ScenarioManager::WearFactor() const {
    FlightEconomy* economy = FlightEconomy::Instance;
    if (!economy || !economy->Active) return 1.0f;
    return FlightRules::RouteAt(economy->Route).wear / FlightRules::MaxDurability();
}

void ScenarioManager::WriteGauge() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (engine::Slider* gauge = gm->planeStability.Get()) gauge->SetValue(Stability);
}

void ScenarioManager::ReportTask(FlightEvent kind, int index, int outcome) {
    switch (outcome) {
    case Started: AnalyticsManager::ScenarioStarted(kind, index); break;
    case Completed: AnalyticsManager::ScenarioCompleted(kind, index); break;
    default: AnalyticsManager::ScenarioCancelled(kind, index); break;
    }
}

// ---- the flight ----

void ScenarioManager::StartFlight() {
    // A second call during a flight changes nothing, so the clock and the stability cannot be
    // reset midway.
    if (FlightActive) return;
    FlightActive = true;
    FlightEnded = false;
    FlightTime = 0.0f;
    Stability = 1.0f;
    RefreshDepartureGuide();
    // Every passenger starts its demand cycle, in the order of their identities.
    if (engine::Scene* s = scene()) {
        s->FindObjectsOfType<Passenger>(passengerScratch);
        // Sorting makes the index given to each passenger independent of the order in which the
        // scene returns them.
        std::sort(passengerScratch.begin(), passengerScratch.end(),
                  [](const Passenger* a, const Passenger* b) { return a->InstanceId() < b->InstanceId(); });
        for (size_t i = 0; i < passengerScratch.size(); ++i) passengerScratch[i]->BeginFlightDemand(static_cast<int>(i));
        passengerScratch.clear();
    }
    NextScenarioAt = static_cast<float>(engine::Random::Range(20, 30));
    // Leftover troubles are cleared without pay and reported as cancelled. The calls also reset
    // the visuals of slots that carry no flag.
    suppressTaskRewards = true;
    for (int i = 0; i < HullCount; ++i) RepairHullPart(i);
    for (int i = 0; i < static_cast<int>(Fires.size()); ++i) PutOffFire(i);
    for (int i = 0; i < static_cast<int>(IceBools.size()); ++i) BreakIce(i);
    suppressTaskRewards = false;
    if (auto* sound = flightSound.Get(); sound && sound->clip) sound->Play();
    if (GameManager* gm = GameManager::Instance) gm->StopNotif();
    if (EventManager* events = EventManager::Instance) events->ResetFlight();
    if (FlightEconomy* economy = FlightEconomy::Instance) economy->FlightStarted();
}

// Ends the flight in a crash: the scenario and events are cleared first, then all hull parts and
// fires are set off together.
void ScenarioManager::FinishFlight() {
    // Keeps a second call from setting off the crash effects again.
    if (FlightEnded) return;
    FlightActive = false;
    FlightEnded = true;
    RefreshDepartureGuide();
    crashForce = 0.0f;
    SetScenario(-1, 0.0f);
    EventManager* events = EventManager::Instance;
    if (events) events->ClearEvents();
    // The count covers all parts, so every one still intact breaks; the random draw only decides
    // the order. The fires below work the same way.
    BreakHullParts(HullCount);
    TriggerRandomFires(static_cast<int>(Fires.size()));
    for (auto& fire : endFires)
        if (auto* effect = fire.Get()) effect->Play();
    if (events) events->TriggerEngineFire(2.0f);
}

// Stops the flight without a crash. FlightEnded stays false, so FixedUpdate does not build up
// crash gravity, and Update halts because FlightActive is false.
void ScenarioManager::StopForEscape() {
    FlightActive = false;
    FlightEnded = false;
    SetScenario(-1, 0.0f);
    if (EventManager* events = EventManager::Instance) events->ClearEvents();
}

// Continues a finished flight from where it was. FlightTime is not reset, so everything that
// depends on it carries on, while Stability starts full again.
void ScenarioManager::ResumeFlight() {
    FlightActive = true;
    FlightEnded = false;
    Stability = 1.0f;
    crashForce = 0.0f;
    // Clears what FinishFlight broke and lit, without paying for it.
    DebugCompleteTasks();
    if (PlaneView* view = PlaneView::Instance) view->ResumeFlight();
    // Counted from the present flight time: a flight resumed at 300 s gets its next scenario due
    // between 320 and 330 s.
    NextScenarioAt = FlightTime + engine::Random::Range(20.0f, 30.0f);
    if (EventManager* events = EventManager::Instance) events->ResumeFlight();
    for (auto& fire : endFires) StopAndClear(fire.Get());
    WriteGauge();
    RefreshDepartureGuide();
    if (auto* sound = flightSound.Get(); sound && sound->clip) sound->Play();
}

void ScenarioManager::Update() {
    // Comes before the early return because the guide matters most while no flight is active.
    RefreshDepartureGuide();
    GameManager* gm = GameManager::Instance;
    if (!FlightActive || FlightEnded || (gm && gm->IsExitPaused())) return;
    FlightTime += engine::Time::DeltaTime();
    UpdateStability();
    // UpdateStability may have finished the game, so the state is tested again before a scenario
    // can start.
    if (!FlightActive || FlightEnded) return;
    if (!Tutorial::Running()) UpdateScenarios();
    if (auto* alarm = lights.Get()) alarm->SetBool("Red", HasAnyDisaster());
}

// Drains Stability by the time passed and the troubles open now, and finishes the game when none
// is left. In the tutorial it is held at full instead.
void ScenarioManager::UpdateStability() {
    if (Tutorial::Running()) {
        SetTutorialStability();
        return;
    }
    int fires = static_cast<int>(std::count(Fires.begin(), Fires.end(), true));
    int hulls = CountBrokenHullParts();
    float wear = WearFactor();
    float stage = FlightRules::CrisisDamageMultiplier(DistanceMetres());
    // Two fires and one broken part, with wear and stage at 1, drain 0.004 + 0.004 + 0.0002 =
    // 0.0082 per second, which empties a full gauge in about 122 s. The small base drain is not
    // scaled by the stage, and ice adds nothing here.
    float drain = engine::Time::DeltaTime() * wear * ((0.002f * fires + 0.004f * hulls) * stage + 0.0002f);
    Stability = std::max(0.0f, Stability - drain);
    WriteGauge();
    if (Stability <= 0.0f)
        if (GameManager* gm = GameManager::Instance) gm->FinishGame(false);
}

// Takes a single hit off the gauge, so unlike the drain it is not multiplied by the frame time. A
// damage of 0.1 with wear 0.5 and a multiplier of 2 costs 0.1. The slider follows at the next
// UpdateStability.
void ScenarioManager::ApplyRouteImpact(float damage) {
    if (!FlightActive || FlightEnded || Tutorial::Running()) return;
    Stability = std::max(0.0f, Stability - WearFactor() * damage * FlightRules::CrisisDamageMultiplier(DistanceMetres()));
    if (Stability <= 0.0f)
        if (GameManager* gm = GameManager::Instance) gm->FinishGame(false);
}

void ScenarioManager::SetTutorialStability() {
    Stability = 1.0f;
    WriteGauge();
}

// Does not finish the game itself; the next UpdateStability sees the zero and does so, except in
// the tutorial, which fills the gauge again.
void ScenarioManager::DebugSetStabilityZero() {
    Stability = 0.0f;
    WriteGauge();
}

// Also used by ResumeFlight, so it has to stay fit for normal play. The flag must be set before
// the loops and cleared after them, or every cleared trouble would pay a reward.
void ScenarioManager::DebugCompleteTasks() {
    suppressTaskRewards = true;
    for (int i = 0; i < HullCount; ++i) RepairHullPart(i);
    for (int i = 0; i < static_cast<int>(Fires.size()); ++i) PutOffFire(i);
    for (int i = 0; i < static_cast<int>(IceBools.size()); ++i) BreakIce(i);
    SetScenario(-1, 0.0f);
    if (GameManager* gm = GameManager::Instance) gm->StopNotif();
    suppressTaskRewards = false;
}

// ---- hull parts ----

bool ScenarioManager::IsHullBroken(int index) const { return brokenHulls.count(index) > 0; }

void ScenarioManager::BreakHull(int index) {
    // A part already broken is skipped, so its report, sound and passenger reaction happen once
    // per break.
    if (index < 0 || index >= HullCount || brokenHulls.count(index)) return;
    bool wasIntact = brokenHulls.empty();
    brokenHulls.insert(index);
    ReportTask(FlightEvent::Hull, index, Started);
    // Counts spells of damage and not parts: breaking part 2 while part 0 is open keeps the
    // number, so ObjectiveQueue keeps showing the same task.
    if (wasIntact) ++HullTaskVersion;
    auto hulls = Hulls();
    auto breaches = BreachParticles();
    // The intact panel is switched off for as long as the part is broken.
    if (auto* panel = hulls[static_cast<size_t>(index)]) panel->SetEnabled(false);
    engine::ParticleSystem* breach = breaches[static_cast<size_t>(index)];
    if (breach) breach->Play();
    if (auto* sound = explosion.Get(); sound && sound->clip) {
        // The one shared sound source is moved to the breach; without a breach effect it plays
        // from where it is.
        if (breach) sound->transform()->SetPosition(breach->transform()->position());
        sound->pitch = engine::Random::Range(0.7f, 1.0f);
        sound->Play();
    }
    for (const auto& ref : *HullPassengers()[static_cast<size_t>(index)])
        if (Passenger* passenger = ref.Get(); passenger && passenger->gameObject()->activeInHierarchy())
            passenger->RPC_HullBreach();
    if (auto* alarm = lights.Get()) alarm->SetBool("Red", true);
    ShowNotice("修复机身破损！", 3.0f);
}

// Breaks random intact parts. Each pick is removed from the candidates, so none is drawn twice,
// and a count above the number left simply breaks them all.
void ScenarioManager::BreakHullParts(int count) {
    scratch.clear();
    for (int i = 0; i < HullCount; ++i)
        if (!IsHullBroken(i)) scratch.push_back(i);
    for (int n = 0; n < count && !scratch.empty(); ++n) {
        int pick = engine::Random::Range(0, static_cast<int>(scratch.size()));
        int index = scratch[static_cast<size_t>(pick)];
        scratch.erase(scratch.begin() + pick);
        BreakHull(index);
    }
}

void ScenarioManager::BreakTutorialHull() {
    // The other parts are repaired first, so that part 0 is the only one left broken.
    for (int i = 1; i < HullCount; ++i) RepairHullPart(i);
    BreakHull(0);
}

void ScenarioManager::RepairHullPart(int index) {
    if (index < 0 || index >= HullCount) return;
    // The erase tells whether the part was really broken, so repairing an intact part reports and
    // pays nothing.
    if (brokenHulls.erase(index) > 0) {
        if (suppressTaskRewards) {
            ReportTask(FlightEvent::Hull, index, Cancelled);
        } else {
            ReportTask(FlightEvent::Hull, index, Completed);
            if (FlightEconomy* economy = FlightEconomy::Instance) economy->Award(FlightEvent::Hull);
        }
    }
    // Runs for intact parts too, which lets a reset restore panels and effects whatever state they
    // were in.
    if (auto* panel = Hulls()[static_cast<size_t>(index)]) panel->SetEnabled(true);
    StopAndClear(BreachParticles()[static_cast<size_t>(index)]);
}

// ---- fires ----

bool ScenarioManager::HasFires() const { return std::find(Fires.begin(), Fires.end(), true) != Fires.end(); }

void ScenarioManager::TriggerFire(int index) {
    if (index < 0 || index >= static_cast<int>(Fires.size()) || Fires[static_cast<size_t>(index)]) return;
    // Must come before the flag is set, since HasFires would then be true and a new spell of fires
    // would never be counted.
    if (!HasFires()) ++FireTaskVersion;
    Fires[static_cast<size_t>(index)] = true;
    ReportTask(FlightEvent::Fire, index, Started);
    // The flags and the effects are separate lists that may differ in length, so the index is
    // checked against each.
    if (static_cast<size_t>(index) < fireParticles.size())
        if (auto* effect = fireParticles[static_cast<size_t>(index)].Get()) effect->Play();
    if (auto* alarm = lights.Get()) alarm->SetBool("Red", true);
    ShowNotice("扑灭火焰！", 3.0f);
}

// Draws without repeats like BreakHullParts, here among the slots that are not burning.
void ScenarioManager::TriggerRandomFires(int count) {
    scratch.clear();
    for (int i = 0; i < static_cast<int>(Fires.size()); ++i)
        if (!Fires[static_cast<size_t>(i)]) scratch.push_back(i);
    for (int n = 0; n < count && !scratch.empty(); ++n) {
        int pick = engine::Random::Range(0, static_cast<int>(scratch.size()));
        int index = scratch[static_cast<size_t>(pick)];
        scratch.erase(scratch.begin() + pick);
        TriggerFire(index);
    }
}

// Follows the pattern of RepairHullPart: only a burning slot is reported and paid, but the effect
// is cleared in any case.
void ScenarioManager::PutOffFire(int index) {
    if (index < 0 || index >= static_cast<int>(Fires.size())) return;
    if (Fires[static_cast<size_t>(index)]) {
        if (suppressTaskRewards) {
            ReportTask(FlightEvent::Fire, index, Cancelled);
        } else {
            ReportTask(FlightEvent::Fire, index, Completed);
            if (FlightEconomy* economy = FlightEconomy::Instance) economy->Award(FlightEvent::Fire);
        }
    }
    Fires[static_cast<size_t>(index)] = false;
    if (static_cast<size_t>(index) < fireParticles.size()) StopAndClear(fireParticles[static_cast<size_t>(index)].Get());
}

// ---- wing ice ----

bool ScenarioManager::HasIce() const { return std::find(IceBools.begin(), IceBools.end(), true) != IceBools.end(); }

void ScenarioManager::TriggerRandomIce(int count) {
    // Taken before any patch is added; afterwards it could not be told whether the wings had been
    // clear.
    bool wasIced = HasIce();
    scratch.clear();
    for (int i = 0; i < static_cast<int>(IceBools.size()); ++i)
        if (!IceBools[static_cast<size_t>(i)]) scratch.push_back(i);
    for (int n = 0; n < count && !scratch.empty(); ++n) {
        int pick = engine::Random::Range(0, static_cast<int>(scratch.size()));
        int index = scratch[static_cast<size_t>(pick)];
        scratch.erase(scratch.begin() + pick);
        IceBools[static_cast<size_t>(index)] = true;
        if (static_cast<size_t>(index) < iceObj.size())
            if (auto* patch = iceObj[static_cast<size_t>(index)].Get()) patch->SetEnabled(true);
        ReportTask(FlightEvent::Ice, index, Started);
    }
    // Raised once per call however many patches were added, and not at all if every slot was iced
    // already.
    if (!wasIced && HasIce()) ++IceTaskVersion;
}

// Reports and pays only for a patch that was there, and hides its renderer in any case.
void ScenarioManager::BreakIce(int index) {
    if (index < 0 || index >= static_cast<int>(IceBools.size())) return;
    if (IceBools[static_cast<size_t>(index)]) {
        if (suppressTaskRewards) {
            ReportTask(FlightEvent::Ice, index, Cancelled);
        } else {
            ReportTask(FlightEvent::Ice, index, Completed);
            if (FlightEconomy* economy = FlightEconomy::Instance) economy->Award(FlightEvent::Ice);
        }
    }
    IceBools[static_cast<size_t>(index)] = false;
    if (static_cast<size_t>(index) < iceObj.size())
        if (auto* patch = iceObj[static_cast<size_t>(index)].Get()) patch->SetEnabled(false);
}

// ---- crash physics ----

void ScenarioManager::FixedUpdate() {
    // The crash pull exists only after FinishFlight, and it stops growing once the end photo has
    // frozen the scene.
    if (!FlightEnded) return;
    GameManager* gm = GameManager::Instance;
    if (gm && gm->cameraPolaroidFreeze) return;
    crashForce = std::clamp(crashForce + CrashForceRate * engine::Time::DeltaTime(), 0.0f, CrashForceLimit);
    // Float steps of 0.1 land a hair short of the limit after 12 s; that hair is the limit.
    if (crashForce > CrashForceLimit - 0.0005f) crashForce = CrashForceLimit;
    // The pull along negative z grows on top of a steady pull down: with a force of 20 after 4 s,
    // gravity is (0, -5, -20).
    engine::Engine::SetGravity(engine::Vec3(0.0f, -5.0f, -crashForce));
}

// Gives a loose body one impulse towards negative z. Beyond z = 25 it is also pushed sideways
// towards the band from x = 4 to 6.5: at x = 8 with a crash force of 20 the impulse is (-20, 0,
// -1). Kinematic bodies are skipped.
void ScenarioManager::ApplyCrashForce(engine::Rigidbody* body) {
    if (!body || body->isKinematic()) return;
    engine::Vec3 p = body->position();
    engine::Vec3 direction(0.0f);
    if (p.z > 25.0f) {
        if (p.x > 6.5f) direction = engine::Vec3(-1.0f, 0.0f, 0.0f);
        else if (p.x < 4.0f) direction = engine::Vec3(1.0f, 0.0f, 0.0f);
    }
    body->AddForce(direction * crashForce - engine::Vec3(0.0f, 0.0f, 1.0f), engine::ForceMode::Impulse);
}

// ---- departure guide ----

void ScenarioManager::RefreshDepartureGuide() {
    engine::GameObject* arrows = arrowParticles.Get();
    if (!arrows) return;
    GameManager* gm = GameManager::Instance;
    // The same condition as ObjectiveQueue's Departure task, with the tutorial left out, so arrows
    // and text should be changed together.
    bool show = gm && gm->GameStarted() && !gm->GameEnded() && !Tutorial::Running() && !FlightActive && !FlightEnded;
    if (arrows->activeSelf() != show) arrows->SetActive(show);
}

// ---- route scenarios ----

void ScenarioManager::StartRouteScenario(int index) {
    // Accepts scenarios 0 to 4 only, so ice cannot be started this way, and refuses to replace a
    // running one.
    if (!FlightActive || FlightEnded || index < 0 || index > 4 || CurrentScenario >= 0) return;
    SetScenario(index, engine::Random::Range(15.0f, 25.0f));
}

// Switches to a scenario, or to none with -1, and plans both its end and the start of the next.
void ScenarioManager::SetScenario(int index, float duration) {
    CurrentScenario = index;
    if (auto* volcano = volcanoParent.Get(); volcano && volcano->activeSelf() != (index == 0)) volcano->SetActive(index == 0);
    if (auto* birds = birdFlockParent.Get(); birds && birds->activeSelf() != (index == 2)) birds->SetActive(index == 2);
    // Unlike the volcano and the birds, the buildings are kept on for every scenario and between
    // them.
    if (auto* buildings = buildingSpawnAndParent.Get(); buildings && !buildings->activeSelf()) buildings->SetActive(true);
    if (EventManager* events = EventManager::Instance) events->ApplyEnvironment(index);
    // Ending a scenario leaves the run number and the planned next start as they were.
    if (index < 0) return;
    // Each start gets its own run number, by which CompleteScenario and ObjectiveQueue tell two
    // runs of one scenario apart.
    ++ScenariosStarted;
    if (index <= 4) AnalyticsManager::ScenarioStarted(index + 2, static_cast<int64_t>(ScenariosStarted));
    // The storm always lasts 20 s, whatever duration was passed in.
    scenarioEndsAt = FlightTime + (index == 1 ? 20.0f : duration);
    // The random pause shrinks as the flight goes on: at 300 s it is up to 17.5 s, and from 600 s
    // on only the fixed 1 s remains. A scenario of 20 s begun at 300 s ends at 320 s, with the
    // next one due between 321 and 338.5 s.
    NextScenarioAt = scenarioEndsAt + engine::Random::Range(0.0f, 35.0f) * std::max(0.0f, 1.0f - FlightTime / 600.0f) + 1.0f;
    if (index <= 5) ShowNotice(ScenarioNotices[index], 3.0f);
    StartHazards(index);
}

// Sets off the objects that belong to a scenario, after SetScenario has switched on their parents.
void ScenarioManager::StartHazards(int index) {
    switch (index) {
    case 0:
        for (auto& ref : volcanoes)
            if (game::Volcano* v = ref.Get()) {
                // An inactive volcano is switched on before it is launched.
                if (!v->gameObject()->activeSelf()) v->gameObject()->SetActive(true);
                v->Launch();
            }
        if (engine::GameObject* scenery = volcanoParent.Get())
            if (auto* anim = scenery->GetComponentInChildren<engine::Animator>(true)) anim->Play(VolcanoClip, -1, 0.0f);
        for (auto& ref : volcanoAnims)
            if (engine::Animator* anim = ref.Get()) anim->Play(VolcanoClip, -1, 0.0f);
        break;
    case 1:
        for (auto& ref : lightnings)
            if (Lightning* storm = ref.Get()) storm->BeginStorm();
        if (engine::Animator* anim = stormAnim.Get()) {
            // CompleteScenario leaves this animator disabled, so it has to be enabled here before
            // its state is played from the start.
            anim->SetEnabled(false);
            anim->SetEnabled(true);
            anim->Play(anim->CurrentState(0), 0, 0.0f);
        }
        break;
    case 2:
        for (auto& ref : birdFlockManagers)
            if (BirdFlockManager* m = ref.Get()) m->SpawnNow();
        break;
    case 4:
        for (auto& ref : canyonSpawns)
            if (CanyonSpawn* c = ref.Get()) c->SpawnNow();
        break;
    case 5:
        for (auto& ref : iceSpawns)
            if (IceSpaw* ice = ref.Get()) ice->SpawnNow();
        if (EventManager* events = EventManager::Instance) events->TriggerIceShard();
        break;
    // Scenario 3 ends up here: its buildings are kept on by SetScenario and nothing else has to be
    // launched.
    default: break;
    }
}

// Ends a scenario with its reward. UpdateScenarios calls it when the time is up and ObjectiveQueue
// when the task is done, so both pay alike.
void ScenarioManager::CompleteScenario(int index, int run) {
    // The run number rejects a late call for an earlier run, even if the same scenario is running
    // again.
    if (!FlightActive || FlightEnded || index != CurrentScenario || run != ScenariosStarted) return;
    if (FlightEconomy* economy = FlightEconomy::Instance) economy->CompleteEncounter(index);
    SetScenario(-1, 0.0f);
    if (index == 1)
        if (engine::Animator* anim = stormAnim.Get()) {
            // Rewinds to the first frame and applies it with a zero tick before switching the
            // animator off, so that the storm does not stay frozen in the middle of its motion.
            anim->Play(anim->CurrentState(0), 0, 0.0f);
            anim->Tick(0.0f);
            anim->SetEnabled(false);
        }
}

void ScenarioManager::UpdateScenarios() {
    // The next start was planned from the scheduled end, so finishing a scenario early lengthens
    // the pause instead of bringing the next one forward.
    if (CurrentScenario >= 0 && FlightTime >= scenarioEndsAt) CompleteScenario(CurrentScenario, ScenariosStarted);
    FlightEconomy* economy = FlightEconomy::Instance;
    // Random scenarios are drawn here only without an active economy; otherwise they have to come
    // in through StartRouteScenario.
    if ((!economy || !economy->Active) && FlightTime >= NextScenarioAt)
        SetScenario(engine::Random::Range(0, 6), engine::Random::Range(15.0f, 25.0f));
}

} // namespace game
