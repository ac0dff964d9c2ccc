/*
 * Runs an attack helicopter as a cycle of hops, charges and shots. BeginAttack resets health and
 * timers, then Update moves it along the current trip, turns body and gun, and counts down to
 * StartCharge, whose delayed call leads to Shoot. TakeDamage ends the attack by setting dead,
 * which blocks further updates, charges and shots until the next BeginAttack. The pending shot is
 * known by the name in ShootCall, so every cancel must use that same name.
 */
#include "game/plane/AIHelicopter.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightEvent.h"
#include "game/flight/FlightRules.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/HelicopterRules.h"
#include "game/plane/PlaneImpactUtility.h"
#include <algorithm>
#include <string_view>
#include <vector>

namespace game {

using engine::Vec3;
using engine::VecMath;

namespace {

constexpr const char* ShootCall = "Shoot";

engine::Transform* FindDeep(engine::Transform* root, std::string_view name) {
    return root ? root->FindDeep(name) : nullptr;
}

engine::ParticleSystem* EffectNamed(engine::Transform* root, std::string_view name) {
    engine::Transform* t = FindDeep(root, name);
    return t ? t->GetComponent<engine::ParticleSystem>() : nullptr;
}

void StopAndClear(engine::ParticleSystem* ps) {
    if (!ps) return;
    ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    ps->Clear();
}

} // namespace

AIHelicopter::AIHelicopter() {
    existing.push_back(this);
    ++existingChanges;
}

// The counter rises on removal as well as on creation, so one helicopter replacing another still
// changes it although the list's size is the same.
AIHelicopter::~AIHelicopter() {
    existing.erase(std::remove(existing.begin(), existing.end(), this), existing.end());
    ++existingChanges;
}

void AIHelicopter::Awake() {
    NetworkBehaviour::Awake();
    ResolveReferences();
}

// Fills only references that are still empty, so values set beforehand win and repeated calls are
// harmless. BeginAttack calls it again, which picks up a plane that didn't exist at Awake.
void AIHelicopter::ResolveReferences() {
    engine::Transform* self = transform();
    if (!target) {
        engine::Scene* s = scene();
        engine::GameObject* plane = s ? s->FindIncludingInactive(TargetName) : nullptr;
        if (plane) target = plane->transform();
        else if (GameManager* gm = GameManager::Instance; gm && gm->respawnPoint)
            target = gm->respawnPoint->transform();
    }
    if (!moveTarget) moveTarget = target;
    if (!gun) gun = FindDeep(self, GunName);
    if (!gunParticle) gunParticle = EffectNamed(self, TracerName);
    if (!gunParticleCharge) gunParticleCharge = EffectNamed(self, ChargeName);
}

void AIHelicopter::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (!moveTarget) moveTarget = newTarget;
}

void AIHelicopter::OnEnable() { BeginAttack(); }

// Enabling may already have started the attack; the flag keeps a later spawn call from resetting
// health and position a second time.
void AIHelicopter::Spawned() {
    if (!initialised) BeginAttack();
}

void AIHelicopter::OnDisable() {
    CancelInvoke(ShootCall);
    StopCharge();
    StopAndClear(gunParticle.Get());
}

// The pending shot is cancelled first, since one left from an earlier attack would otherwise fire
// into the new one. Without a moveTarget the helicopter keeps its position and gets no new trip.
void AIHelicopter::BeginAttack() {
    CancelInvoke(ShootCall);
    ResolveReferences();
    isCharging = false;
    initialised = true;
    dead = false;
    HP = MaxHP;
    LastDeathEffect = nullptr;
    if (engine::ParticleSystem* charge = gunParticleCharge.Get()) StopAndClear(charge);
    // With the default interval of 12 the first charge starts anywhere from 0 to 12 timer seconds
    // in.
    fireTimer = engine::Random::Range(0.0f, fireInterval);
    AnalyticsManager::ScenarioStarted(FlightEvent::Helicopter, gameObject()->InstanceId());
    StopAndClear(gunParticle.Get());
    if (engine::Transform* centre = moveTarget.Get()) {
        const Vec3 r = engine::Random::InsideUnitSphere();
        transform()->SetPosition(centre->position() + Vec3(r.x * randomness, spawnYOffset, r.z * randomness));
        RequestNewWaypoint();
    }
}

// The trip starts from the current position, so consecutive hops join without a jump. Height
// varies by up to 5 units around the centre, unlike the appearance point's fixed offset.
void AIHelicopter::RequestNewWaypoint() {
    engine::Transform* centre = moveTarget.Get();
    if (!centre) return;
    const Vec3 r = engine::Random::InsideUnitSphere();
    const float height = engine::Random::Range(-5.0f, 5.0f);
    targetPosition = centre->position() + Vec3(r.x * randomness, height, r.z * randomness);
    tripStartPos = transform()->position();
    tripEndPos = targetPosition;
    tripStartTime = engine::Time::GameTime();
    tripDuration = HelicopterRules::HopSeconds(glm::length(tripEndPos - tripStartPos), minTravelTime, moveSpeed);
    tripActive = true;
}

void AIHelicopter::UpdateTrip() {
    // Position is worked out from the elapsed game time rather than added up per frame. On
    // reaching the end the next hop is requested at once, so the trip stays active while
    // moveTarget exists.
    if (!tripActive) return;
    const float s = HelicopterRules::HopProgress(engine::Time::GameTime() - tripStartTime, tripDuration);
    transform()->SetPosition(tripStartPos + (tripEndPos - tripStartPos) * s);
    if (s >= 1.0f) RequestNewWaypoint();
}

void AIHelicopter::Update() {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded() || dead) return;
    engine::Transform* aim = target.Get();
    if (!aim) return;
    const float dt = engine::Time::DeltaTime();

    UpdateTrip();

    engine::Transform* self = transform();
    const Vec3 toTarget = aim->position() - self->position();
    const Vec3 flat(toTarget.x, 0.0f, toTarget.z);
    // A target straight above or below leaves no horizontal direction to look along, so the body
    // keeps its rotation. Dropping y keeps the body level; the gun below does pitch.
    if (VecMath::SqrMagnitude(flat) > 0.0001f)
        self->SetRotation(VecMath::Slerp(self->rotation(), VecMath::LookRotation(flat), 3.0f * dt));
    if (engine::Transform* barrel = gun.Get()) {
        const Vec3 toPlane = aim->position() - barrel->position();
        if (VecMath::SqrMagnitude(toPlane) > 0.0001f)
            barrel->SetRotation(VecMath::Slerp(barrel->rotation(), VecMath::LookRotation(toPlane), 3.0f * dt));
    }

    // The countdown also runs during a charge, but a timer that expires then waits until the
    // charge is over. Redrawing between half and one and a half intervals gives 6 to 18 for the
    // default 12, a mean of 12.
    fireTimer -= dt * FlightRules::CurrentCrisisFrequency();
    if (fireTimer <= 0.0f && !isCharging) {
        StartCharge();
        fireTimer = engine::Random::Range(0.5f * fireInterval, 1.5f * fireInterval);
    }
}

void AIHelicopter::StartCharge() {
    // Without a gun no charge begins, yet Update still redraws the timer, so the next attempt
    // comes a full wait later.
    if (dead || isCharging || !gun) return;
    isCharging = true;
    if (engine::ParticleSystem* charge = gunParticleCharge.Get()) charge->Play();
    Invoke(ShootCall, ChargeSeconds, [this] { Shoot(); });
}

void AIHelicopter::StopCharge() {
    isCharging = false;
    StopAndClear(gunParticleCharge.Get());
}

void AIHelicopter::Shoot() {
    // The charge ends before the checks below, because returning with isCharging still set would
    // stop Update from ever starting another charge.
    StopCharge();
    engine::Transform* barrel = gun.Get();
    GameManager* gm = GameManager::Instance;
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (dead || !barrel || !gm || gm->GameEnded() || !timeline || !timeline->FlightActive) return;
    if (engine::ParticleSystem* tracer = gunParticle.Get()) tracer->Play();
    ++ShotsFired;
    engine::RaycastHit hit;
    // The ray follows the barrel's present direction, and the gun turns gradually, so a shot can
    // miss. It still counts in ShotsFired; a hit is an even chance between explosion and engine
    // fire.
    if (engine::Physics::Raycast(barrel->position(), barrel->forward(), hit, engine::Physics::Infinity, PlaneMask(),
                                 engine::QueryTriggerInteraction::Ignore))
        StrikePlane(engine::Random::Value() < 0.5f);
}

uint32_t AIHelicopter::PlaneMask() const { return planeLayerMask ? planeLayerMask : PlaneImpactUtility::PlaneMask(); }

void AIHelicopter::StrikePlane(bool explosion) {
    EventManager* events = EventManager::Instance;
    if (!events) return;
    if (explosion) events->TriggerExplosion(2.0f);
    else events->TriggerEngineFire(2.0f);
}

// Five hits of 20 bring 100 down to 0 and the fifth destroys it. Setting dead before the reward
// means later hits return early and the reward is paid once per attack.
void AIHelicopter::TakeDamage(int amount) {
    if (dead) return;
    HP -= amount;
    if (HP > 0) return;
    dead = true;
    CancelInvoke(ShootCall);
    StopCharge();
    AnalyticsManager::ScenarioCompleted(FlightEvent::Helicopter, gameObject()->InstanceId());
    if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->Award(FlightEvent::Helicopter);
    // The effect has to be set up while the helicopter is still active, since deactivating the
    // object also silences the particle systems beneath it.
    PlayDeathEffect();
    gameObject()->SetActive(false);
}

void AIHelicopter::PlayDeathEffect() {
    engine::ParticleSystem* effect = blowUpParticle.Get();
    if (!effect) return;
    const Vec3 at = transform()->position();
    engine::Scene* s = scene();
    if (s && effect->transform()->IsChildOf(transform())) {
        // The helicopter's object goes inactive: the burst plays from a copy left in the sky.
        engine::GameObject* copy = s->CreateObject(effect->gameObject()->name(), nullptr);
        copy->transform()->SetPosition(at);
        auto* burst = copy->AddComponent<engine::ParticleSystem>();
        burst->main = effect->main;
        burst->emission = effect->emission;
        burst->shape = effect->shape;
        burst->lifetime = effect->lifetime;
        burst->renderer = effect->renderer;
        // The copy outlives its last particle by a second: a duration of 1 and a longest lifetime
        // of 2 give removal after 4 seconds.
        s->Destroy(copy, burst->main.duration + burst->main.startLifetime.max + 1.0f);
        effect = burst;
    } else {
        effect->transform()->SetPosition(at);
    }
    effect->gameObject()->SetActive(true);
    effect->Play();
    LastDeathEffect = effect;
}

} // namespace game
