/*
 * Runs one crew mate's frame: boarding the plane, working on tasks, manning a gun or the assistant
 * pilot's seat, and being knocked down and getting up. Update goes through these by priority, and
 * a stage that takes the frame returns before the later ones, so task work runs when no station is
 * held. The agent plans the walk, while ApplyNavigationMovement moves the body and reports the
 * real position back. Timers such as pauseUntil, thinkTimer and blockedTimer link the stages, and
 * ReleaseStation is the common way out of a seat.
 */
#include "game/bots/Bot.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "game/host/WordFilter.h"
#include "game/bots/BotRules.h"
#include "game/bots/CrewTasks.h"
#include "game/flight/EventManager.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/plane/AIHelicopter.h"
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneView.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include "game/player/Player.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::VecMath;

namespace {

float Now() { return engine::Time::GameTime(); }

bool IsGunMount(InteractableType t) { return t == InteractableType::MGRight || t == InteractableType::MGLeft; }

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

} // namespace

// The scratch lists are reserved up front and reused between searches; the sizes are starting
// capacities, not limits.
Bot::Bot() : route(std::make_unique<engine::NavMeshPath>()) {
    candidates.reserve(16);
    allPoints.reserve(128);
    stationEnemies.reserve(4);
}

// activeCrew holds plain pointers, so the bot must be off the list before its memory goes. Erasing
// an entry that OnDisable has already removed does nothing.
Bot::~Bot() { std::erase(activeCrew, this); }

// A station is claimed when the walk to it starts, and these three tell the claim from the post:
// pilot and gunner count once stationArrived is set, and until then SeekingStation holds.
bool Bot::IsPiloting() const { return stationPlane && stationArrived; }
bool Bot::IsGunning() const { return stationGun && stationArrived; }
bool Bot::SeekingStation() const { return (stationPlane || stationGun) && !stationArrived; }

// ---- creation and spawn ----------------------------------------------------------------------

void Bot::Awake() {
    NetworkBehaviour::Awake();
    const int layer = gameObject()->layer();
    // Collects the layers that this object's layer collides with, so the movement casts stop at
    // what physics would stop at. If only layers 0 and 3 collide with it, the mask is 1 + 8 = 9.
    movementMask = 0;
    for (int i = 0; i < engine::Physics::LayerCount; ++i)
        if (!engine::Physics::GetIgnoreLayerCollision(layer, i)) movementMask |= 1u << i;
    if (!RB) RB = GetComponent<engine::Rigidbody>();
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
    // An animator without a MoveY parameter can't show walking, so the first one in the hierarchy
    // that has it is taken instead, inactive children included.
    if (engine::Animator* a = anim.Get(); !a || !a->HasParameter("MoveY")) {
        anim = nullptr;
        std::vector<engine::Animator*> found;
        gameObject()->GetComponentsInChildren(found, true);
        for (engine::Animator* candidate : found)
            if (candidate->HasParameter("MoveY")) {
                anim = candidate;
                break;
            }
    }
    if (ragdoll.empty()) {
        std::vector<engine::Rigidbody*> bodies;
        gameObject()->GetComponentsInChildren(bodies, true);
        for (engine::Rigidbody* b : bodies)
            if (b != RB.Get()) ragdoll.emplace_back(b);
    }
    // Relies on the bone list filled above. Without a spine body, FollowSpine returns at once and
    // the ragdoll is not pulled along.
    if (!spineRigidbody)
        for (const auto& bone : ragdoll)
            if (bone && bone->gameObject()->name() == "spine") {
                spineRigidbody = bone.Get();
                break;
            }
    engine::Collider* own = GetComponent<engine::CapsuleCollider>();
    for (const auto& bone : ragdoll) {
        engine::Rigidbody* b = bone.Get();
        if (!b) continue;
        // Until SetRagdoll frees them, the bones follow the animation. Ignoring the bot's own
        // capsule matters once they do collide, as the two overlap and would push each other
        // apart.
        b->SetIsKinematic(true);
        b->SetDetectCollisions(false);
        if (engine::Collider* c = b->GetComponent<engine::Collider>(); c && own) engine::Physics::IgnoreCollision(own, c);
    }
    if (engine::Rigidbody* body = RB.Get()) {
        // Walking sets the position directly, so gravity and forces must stay off this body until
        // a fall or a knock-down makes it dynamic.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
    if (!NameTag) {
        std::vector<engine::Label*> labels;
        gameObject()->GetComponentsInChildren(labels, true);
        if (!labels.empty()) NameTag = labels.front();
    }
    SetDisplayName(displayName);
    RandomizeGlasses();
    UpdateEquipment();
}

void Bot::Spawned() {
    // A second call would warp the bot and draw its avoidance priority again in mid-game, so it is
    // turned away.
    if (initialized) return;
    initialized = true;
    if (engine::NavMeshAgent* a = agent.Get()) {
        // The agent just simulates: ApplyNavigationMovement and TurnTowards write the transform,
        // and a second writer would fight them.
        a->updatePosition = false;
        a->updateRotation = false;
        a->speed = moveSpeed;
        a->acceleration = AgentAcceleration;
        a->stoppingDistance = AgentStoppingDistance;
        a->radius = AgentRadius;
        // Differing priorities help two crew mates who meet to settle who gives way.
        a->avoidancePriority = engine::Random::Range(MinAvoidancePriority, MaxAvoidancePriority);
    }
    // Comes before the boarding test below, which must judge the position on the mesh and not the
    // raw spawn position.
    PlaceOnNavMesh(transform()->position(), 3.0f);
    previousPosition = transform()->position();
    const PlaneView* view = PlaneView::Instance;
    // Without a BackDoor collider under the plane model, the ramp is not set here. HasEnteredCabin
    // then returns false for an unset ramp, and ReplanBoarding heads straight for the cabin.
    if (const engine::Animator* model = view ? view->PlaneAnim.Get() : nullptr)
        if (engine::Transform* door = model->transform()->FindDeep("BackDoor"))
            if (engine::Collider* c = door->gameObject()->GetComponent<engine::Collider>()) {
                rampCollider = c;
                planeModel = model->transform();
                boardingRamp = true;
            }
    const GameManager* gm = GameManager::Instance;
    engine::NavMeshHit hit;
    const auto& nav = gameObject()->scene()->System<engine::NavMeshWorld>();
    if (gm && gm->respawnPoint &&
        nav.SamplePosition(gm->respawnPoint->transform()->position(), hit, 3.0f, engine::NavMesh::AllAreas)) {
        cabinDestination = hit.position;
        const Vec3 p = transform()->position();
        // The height test keeps a bot under the cabin floor from counting as boarded: 1 m too low
        // fails the 0.6 limit, however near it is otherwise.
        if (std::abs(p.y - cabinDestination.y) < 0.6f && glm::length(p - cabinDestination) < BoardedDistance) {
            IsBoarded = true;
        } else {
            IsBoarded = false;
            // The random offset spreads the crew over the cabin, up to 0.7 m either way in x and
            // 1.5 m in z, so that they don't crowd on one spot.
            SetDestination(cabinDestination + Vec3(engine::Random::Range(-0.7f, 0.7f), 0.0f, engine::Random::Range(0.0f, 1.5f)),
                           2.0f);
        }
    } else {
        // No cabin point to walk to: the crew mate works where it stands.
        cabinDestination = transform()->position();
        IsBoarded = true;
    }
    // A random first delay keeps crew mates who spawn together from choosing tasks in the same
    // frame.
    thinkTimer = engine::Random::Range(0.3f, 1.0f);
}

// ---- presentation ----------------------------------------------------------------------------

void Bot::SetDisplayName(const std::string& name) {
    // Awake passes displayName itself, so a preset name goes through the filter too. The name is
    // kept even when no label is found to show it.
    displayName = WordFilter::Clean(name);
    engine::Label* label = NameTag.Get();
    if (!label)
        if (engine::Transform* tag = transform()->FindDeep(NameTagObject)) label = tag->gameObject()->GetComponent<engine::Label>();
    if (!label) return;
    label->text = displayName;
    label->SetEnabled(true);
    label->raycastTarget = false;
    label->gameObject()->SetActive(true);
}

void Bot::RandomizeGlasses() {
    int present = 0;
    for (const auto& g : glasses)
        if (g) ++present;
    if (present == 0) return;
    // pick counts down over the slots that are filled. With slots A, empty, C and pick 1, A lowers
    // it to 0 and is hidden, the empty slot is skipped, and C is shown with SelectedGlassesIndex
    // 2.
    int pick = engine::Random::Range(0, present);
    for (size_t i = 0; i < glasses.size(); ++i) {
        engine::GameObject* g = glasses[i].Get();
        if (!g) continue;
        const bool shown = pick-- == 0;
        g->SetActive(shown);
        if (shown) SelectedGlassesIndex = static_cast<int>(i);
    }
}

void Bot::SetLayerOneWeight() {
    engine::Animator* a = anim.Get();
    if (!a || a->LayerCount() < 2) return;
    // Layer 1 gets full weight while a tool is in hand, and none at a station, where
    // UpdateEquipment hides the tool.
    const bool tool = hasHammer || hasExtinguisher;
    a->SetLayerWeight(1, (!tool || IsPiloting() || IsGunning()) ? 0.0f : 1.0f);
}

void Bot::UpdateEquipment() {
    // Tools are hidden at a station, not dropped: hasHammer and hasExtinguisher keep their values,
    // so the tool shows again once the station is released.
    const bool stationed = IsPiloting() || IsGunning();
    if (engine::GameObject* h = hammer.Get()) h->SetActive(hasHammer && !stationed);
    if (engine::GameObject* e = extinguisher.Get()) e->SetActive(hasExtinguisher && !stationed);
    if (engine::ParticleSystem* spray = extinguisherParticle.Get()) {
        // Tested after the extinguisher was switched above, because the spray needs an active
        // object. Within 0.1 m of the target the nozzle keeps its rotation, as so short a
        // direction says little.
        if (shooting && spray->gameObject()->activeInHierarchy()) {
            // Whatever the arm's pose, the nozzle sprays at the fire's foot.
            engine::Transform* nozzle = spray->transform();
            const Vec3 aim = targetLookAt - nozzle->position();
            if (VecMath::SqrMagnitude(aim) > 0.01f) nozzle->SetRotation(VecMath::LookRotation(aim));
            if (!spray->IsEmitting()) spray->Play(true);
        } else if (spray->IsPlaying()) {
            // Ends the emission but lets the particles already in the air live out their time.
            spray->Stop(true, engine::ParticleSystem::StopBehavior::StopEmitting);
        }
    }
    SetLayerOneWeight();
}

void Bot::Render() {
    const float dt = engine::Time::DeltaTime();
    const Vec3 p = transform()->position();
    // Speed comes from how far the transform moved since the last Render, whoever moved it. Code
    // that teleports the bot must therefore set previousPosition as well, or the legs show a burst
    // of running. Height is left out.
    const Vec3 moved = Flat(p - previousPosition);
    GroundSpeed = glm::length(moved) / std::max(dt, 0.0001f);
    previousPosition = p;
    engine::Animator* a = anim.Get();
    if (!a || !a->enabled()) return;
    // Turned into the bot's own axes, 2 m/s straight ahead gives MoveY 1 and MoveX 0, and walking
    // backwards gives a negative MoveY. The floor of 0.0001 avoids a division by zero when no time
    // has passed.
    const Vec3 local = glm::inverse(transform()->rotation()) * (moved / std::max(dt, 0.0001f));
    a->SetFloat("MoveX", local.x * 0.5f, 0.15f, dt);
    a->SetFloat("MoveY", local.z * 0.5f, 0.15f, dt);
    a->SetBool("Sit", isSitting);
    SetLayerOneWeight();
}

const char* Bot::ToolName() const {
    if (hasExtinguisher) return "extinguisher";
    if (hasHammer) return "hammer";
    return "none";
}

const char* Bot::Activity() const {
    // The order matters: a crash also makes the bot a ragdoll, so it must be tested before the
    // plain knock-down.
    if (crashing) return "crash";
    if (falling) return "falling";
    if (isRagdolled) return "knocked-down";
    if (!IsBoarded) return "boarding";
    if (stationGun) return stationArrived ? "gun" : "to-gun";
    if (stationPlane) return stationArrived ? "pilot" : "to-cockpit";
    const InteractionPoint* t = task.Get();
    if (!t) return (agent && agent->hasPath()) ? "patrol" : "idle";
    if (pickingUp) return t->Type == InteractableType::Fires ? "fetch-extinguisher" : "fetch-hammer";
    switch (t->Type) {
    case InteractableType::Lever: return "lever";
    case InteractableType::HullHammerRepair: return "repair";
    case InteractableType::Fires: return "fire";
    case InteractableType::Ice: return "ice";
    default: return "task";
    }
}

// ---- movement operations ---------------------------------------------------------------------

bool Bot::AgentReady() const {
    const engine::NavMeshAgent* a = agent.Get();
    return a && a->IsActiveAndEnabled() && a->isOnNavMesh();
}

// Snaps the target to the mesh and accepts it if a complete path leads there, so callers can take
// false as "unreachable" and try the next choice. A failed sample or route returns before SetPath,
// which leaves the agent's present path in place. Success also lifts an earlier stop.
bool Bot::SetDestination(Vec3 position, float sampleRadius) {
    engine::NavMeshAgent* a = agent.Get();
    if (!AgentReady()) return false;
    const auto& nav = gameObject()->scene()->System<engine::NavMeshWorld>();
    engine::NavMeshHit hit;
    if (!nav.SamplePosition(position, hit, sampleRadius, engine::NavMesh::AllAreas)) return false;
    if (!a->CalculatePath(hit.position, *route) || route->status() != engine::NavMeshPathStatus::PathComplete) return false;
    if (!a->SetPath(*route)) return false;
    a->SetIsStopped(false);
    return true;
}

bool Bot::PlaceOnNavMesh(Vec3 position, float radius) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->IsActiveAndEnabled()) return false;
    const auto& nav = gameObject()->scene()->System<engine::NavMeshWorld>();
    engine::NavMeshHit hit;
    if (!nav.SamplePosition(position, hit, radius, engine::NavMesh::AllAreas)) return false;
    return a->Warp(hit.position);
}

void Bot::StopMoving() {
    if (AgentReady()) agent->SetIsStopped(true);
}

void Bot::TurnTowards(Vec3 direction) {
    const Vec3 flat = Flat(direction);
    // Directions shorter than 0.1 m on the ground are ignored, so a standing bot with almost no
    // velocity keeps its heading.
    if (VecMath::SqrMagnitude(flat) <= 0.01f) return;
    const engine::Quat goal = VecMath::LookRotation(flat);
    // Covers a share of the remaining angle, 5 times the frame time: at 0.02 s that is a tenth.
    // The turn starts fast and eases out near the goal.
    transform()->SetRotation(VecMath::Slerp(transform()->rotation(), goal, 5.0f * engine::Time::DeltaTime()));
}

void Bot::PlayInteraction(const char* state, int layer) {
    if (engine::Animator* a = anim.Get(); a && a->enabled()) a->Play(state, layer, 0.0f);
}

// ---- the frame -------------------------------------------------------------------------------

void Bot::FinishFrame() {
    // Cleared first, because UpdateEquipment reads it to decide whether the spray stops. Frames
    // that end before the task work come through here.
    shooting = false;
    UpdateEquipment();
}

void Bot::Update() {
    GameManager* gm = GameManager::Instance;
    // An exit pause leaves everything as it is: stations stay claimed and the frame timers below
    // don't run.
    if (gm && gm->IsExitPaused()) return;
    if (!gm || !gm->GameStarted() || Tutorial::Running()) {
        ReleaseStation();
        StopMoving();
        FinishFrame();
        return;
    }
    if (gm->GameEnded()) {
        ReleaseStation();
        if (gm->cameraPolaroidFreeze) return;
        CrashPose();
        // Asks for the picture once per bot when the body has fallen below -60; the flag is
        // cleared when play goes on or by Revive.
        if (transform()->position().y < -60.0f && !polaroidAsked) {
            polaroidAsked = true;
            gm->GameEndedPolaroid();
        }
        return;
    }
    crashing = false;
    polaroidAsked = false;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    // Measures how long the plane has stood without a flight, which CanStartFlight compares with
    // autoStartFlightDelay. A running flight or a missing timeline sets it back to zero.
    if (!timeline || timeline->FlightActive) departureWaitTime = 0.0f;
    else departureWaitTime += engine::Time::DeltaTime();

    UpdateBoarding();
    // A falling bot is left to physics until UpdateBoarding, which ran just before, finds it low
    // enough to bring back.
    if (falling) return;
    if (UpdateScenario()) {
        FinishFrame();
        return;
    }
    // The code from here on uses agent without a null test, so this check must stay ahead of it.
    if (!AgentReady()) return;
    // Skipped while seated, or the agent's position would drag the gunner off the seat.
    if (!isSitting) ApplyNavigationMovement();
    if (!IsBoarded) {
        WalkToCabin();
        // WalkToCabin may have just set IsBoarded, in which case the same frame goes on to
        // stations and tasks.
        if (!IsBoarded) return;
    }
    if (UpdateStationBehavior()) {
        FinishFrame();
        return;
    }
    TryChooseDepartureTask();
    nearbyTimer -= engine::Time::DeltaTime();
    if (nearbyTimer <= 0.0f) {
        nearbyTimer = 0.5f;
        CheckNearby();
    }
    // Holds the agent during a pause and lets it go afterwards, which also lifts the stop that
    // RestoreAt leaves behind.
    agent->SetIsStopped(Now() < pauseUntil);
    // ExecuteTask sets this again in the frames in which the bot sprays, so the spray can't
    // outlast the task.
    shooting = false;
    ExecuteTask();
    thinkTimer -= engine::Time::DeltaTime();
    // DropTask and ReleaseStation set thinkTimer to zero, so a bot that has just become free looks
    // for work at once instead of waiting out its 2 to 4 s. Patrolling is the fallback when no
    // task can be taken.
    if (!task && thinkTimer <= 0.0f && Now() >= pauseUntil) {
        thinkTimer = engine::Random::Range(2.0f, 4.0f);
        if (!ChooseTask()) RandomPatrol();
    }
    // Walking bots face the way they go. One that has a task and no path left faces targetLookAt,
    // the point it works on.
    if (VecMath::SqrMagnitude(targetLookAt) < 1e-10f || !task || agent->hasPath())
        TurnTowards(agent->desiredVelocity());
    else
        TurnTowards(targetLookAt - transform()->position());
    UpdateEquipment();
}

void Bot::OnEnable() {
    if (std::find(activeCrew.begin(), activeCrew.end(), this) == activeCrew.end()) activeCrew.push_back(this);
}

void Bot::OnDisable() {
    std::erase(activeCrew, this);
    // A disabled bot gets no more frames in which to give up its seat, so the gun or the cockpit
    // is freed here.
    ReleaseStation();
}

// ---- tasks -----------------------------------------------------------------------------------

bool Bot::SameTask(const InteractionPoint* a, const InteractionPoint* b) {
    // Two different points can stand for one job: two fire points with fireIndex 2 match, while 2
    // and 3 don't. Types without a case below, such as levers, match just as the same object.
    if (!a || !b || a->Type != b->Type) return false;
    if (a == b) return true;
    switch (a->Type) {
    case InteractableType::Passenger: return a->p && a->p == b->p;
    case InteractableType::HullHammerRepair: return a->hullIndex == b->hullIndex;
    case InteractableType::Fires: return a->fireIndex == b->fireIndex;
    case InteractableType::Ice: return a->iceIndex == b->iceIndex;
    default: return false;
    }
}

bool Bot::IsClaimedByOtherBot(const InteractionPoint* point) const { return CrewTasks::ClaimedByCrew(point, this); }

bool Bot::GoToTask(InteractionPoint* point) {
    if (!point) return false;
    const Vec3 here = transform()->position();
    Vec3 closest = point->ClosestInteractionPoint(here);
    // The closest point is taken at the bot's own height, so that the 2 m sample searches the
    // floor it stands on. If that spot can't be reached, the point's own position is tried with a
    // wider radius.
    closest.y = here.y;
    if (SetDestination(closest, 2.0f)) return true;
    return SetDestination(point->transform()->position(), point->Type == InteractableType::Fires ? 3.0f : 4.0f);
}

bool Bot::ChooseTask() {
    CrewTasks::OpenWorkTasks(*gameObject()->scene(), transform()->position(), this, allPoints, candidates);
    const ObjectiveQueue* places = ObjectiveQueue::Instance;
    for (InteractionPoint* c : candidates) {
        const bool needsExtinguisher = c->Type == InteractableType::Fires;
        // Fires need the extinguisher, and the other work tasks count on the hammer. Without the
        // right tool the bot first walks to the shared tool spot.
        const bool hasTool = needsExtinguisher ? hasExtinguisher : hasHammer;
        if (hasTool) {
            // A task the crew mate cannot walk to is passed over for the next one.
            if (!GoToTask(c)) continue;
            task = c;
            pickingUp = false;
        } else {
            const engine::GameObject* spot = places ? places->hammerExtinguisherSpot.Get() : nullptr;
            if (!spot || !SetDestination(spot->transform()->position(), 2.0f)) continue;
            // task names the job itself even while the path leads to the tool spot. pickingUp
            // tells ExecuteTask to swap the tool there and then walk on to the job.
            task = c;
            pickingUp = true;
        }
        // Zero makes the first BotInteract happen right on arrival, not one interval later.
        interactionTimer = 0.0f;
        return true;
    }
    return false;
}

void Bot::RandomPatrol() {
    const ObjectiveQueue* places = ObjectiveQueue::Instance;
    if (!places || places->randomPatrol.empty()) return;
    const int count = static_cast<int>(places->randomPatrol.size());
    const ScenarioManager* timeline = ScenarioManager::Instance;
    const bool flying = timeline && timeline->FlightActive;
    // Begins at a random index and makes at most count tries, so a point that is unset, not
    // allowed or out of reach costs one try. If none works, no new path is set and Update tries
    // again after the next think delay.
    const int start = engine::Random::Range(0, count);
    for (int k = 0; k < count; ++k) {
        const engine::GameObject* point = places->randomPatrol[static_cast<size_t>(BotRules::PatrolIndex(start, k, count))].Get();
        if (!point) continue;
        const Vec3 p = point->transform()->position();
        if (!BotRules::PatrolPointAllowed(flying, p.z, cabinDestination.z)) continue;
        const Vec2 offset = engine::Random::InsideUnitCircle() * 2.0f;
        if (SetDestination(p + Vec3(offset.x, 0.0f, offset.y), 2.0f)) return;
    }
}

void Bot::DropTask() {
    task = nullptr;
    pickingUp = false;
    thinkTimer = 0.0f;
}

void Bot::ExecuteTask() {
    InteractionPoint* t = task.Get();
    if (!t) {
        task = nullptr;
        return;
    }
    // Tested again on each call, because the job can be finished or claimed by another crew mate
    // during the walk.
    if (t->CannotInteract() || IsClaimedByOtherBot(t)) {
        DropTask();
        return;
    }
    engine::NavMeshAgent* a = agent.Get();
    const Vec3 here = transform()->position();
    bool arrived;
    // A lever within range counts as reached even if the path goes on, so the bot doesn't have to
    // stand on an exact spot.
    if (t->Type == InteractableType::Lever && t->BotInRange(here)) {
        arrived = true;
    } else {
        // The tool spot may be passed at 1.5 m, while a job needs the agent's stopping distance
        // plus 0.15 m. Having no path also counts as arrived, since the agent may have dropped a
        // finished one; the range test further down catches a bot that stopped short.
        const float reach = pickingUp ? 1.5f : a->stoppingDistance + 0.15f;
        arrived = !a->pathPending() && !(a->hasPath() && a->remainingDistance() > reach);
    }
    if (!arrived) return;
    if (pickingUp) {
        const bool fire = t->Type == InteractableType::Fires;
        // The two tools exclude each other: taking one puts the other away.
        hasHammer = !fire;
        hasExtinguisher = fire;
        UpdateEquipment();
        PlayInteraction("Interact", 0);
        pickingUp = false;
        // The route to the job is set now, but the pause below makes Update hold the agent for 0.6
        // s while the pickup animation plays.
        if (!GoToTask(t)) {
            DropTask();
            return;
        }
        pauseUntil = Now() + 0.6f;
        return;
    }
    if (t->BotInRange(here)) {
        StopMoving();
        targetLookAt = t->transform()->position();
        shooting = t->Type == InteractableType::Fires;
        // The point is worked on in repeated calls, spaced by this timer: ExtinguishInterval for
        // fires, RepairInterval for the rest. The spray itself runs on between the calls.
        interactionTimer -= engine::Time::DeltaTime();
        if (interactionTimer <= 0.0f) {
            // Copied before BotInteract, which may change the point; nothing after that call reads
            // t.
            const InteractableType type = t->Type;
            if (t->BotInteract(this) && type != InteractableType::Fires)
                PlayInteraction(type == InteractableType::Lever ? "Interact" : "HammerArm",
                                type == InteractableType::Lever ? 0 : 1);
            interactionTimer = type == InteractableType::Fires ? ExtinguishInterval : RepairInterval;
        }
        return;
    }
    // The walk is over but the point is out of range, so waiting here would not help. Dropping the
    // task lets the bot choose again.
    DropTask();
}

bool Bot::CanStartFlight() const {
    // TryChooseDepartureTask also asks this about other crew mates, so it judges the bot it is
    // called on and changes nothing.
    if (departureWaitTime < autoStartFlightDelay || !IsBoarded || isRagdolled || isSitting) return false;
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded() || gm->IsExitPaused()) return false;
    if (Tutorial::Running()) return false;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    if (!timeline || timeline->FlightActive) return false;
    return AgentReady();
}

bool Bot::TryChooseDepartureTask() {
    if (!CanStartFlight()) return false;
    if (const InteractionPoint* t = task.Get(); t && t->Type == InteractableType::Lever) return false;
    // One crew mate on the way to a lever is enough. One that has a lever task but can't start the
    // flight just now, say because its agent is off the mesh, doesn't hold the others back.
    for (const Bot* other : activeCrew)
        if (other != this && other->IsActiveAndEnabled() && other->task && other->task->Type == InteractableType::Lever &&
            other->CanStartFlight())
            return false;
    allPoints.clear();
    gameObject()->scene()->FindObjectsOfType(allPoints, false);
    candidates.clear();
    const Vec3 here = transform()->position();
    for (InteractionPoint* p : allPoints)
        if (p->Type == InteractableType::Lever && !p->CannotInteract()) candidates.push_back(p);
    // An insertion sort, nearest lever first: distances 5, 3, 4 become 3, 5, 4 and then 3, 4, 5.
    // The strict comparison leaves equal distances in their order.
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && glm::distance(candidates[j - 1]->transform()->position(), here) >
                                        glm::distance(candidates[j]->transform()->position(), here);
             --j)
            std::swap(candidates[j], candidates[j - 1]);
    for (InteractionPoint* lever : candidates)
        if (GoToTask(lever)) {
            // Takes the place of whatever the bot was doing, including a tool pickup, and the
            // cleared pause lets it set off at once.
            task = lever;
            pickingUp = false;
            interactionTimer = 0.0f;
            pauseUntil = 0.0f;
            return true;
        }
    return false;
}

void Bot::CheckNearby() {
    const bool idle = !task && !SeekingStation();
    if (Now() < pauseUntil || pickingUp) return;
    // A bot busy with a job is not distracted. On the way to a lever or a station it still looks
    // around, because a closed door may bar its path.
    if (const InteractionPoint* t = task.Get(); t && t->Type != InteractableType::Lever && !SeekingStation()) return;
    // The sphere is centred 1 m above the feet and reaches 1.5 m. Triggers are included so that
    // points whose collider is a trigger are found as well.
    const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position() + Vec3(0, 1, 0), 1.5f, nearbyColliders,
                                                         engine::Physics::AllLayers, engine::QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
        InteractionPoint* p = nearbyColliders[static_cast<size_t>(i)]->GetComponentInParent<InteractionPoint>();
        if (!p) continue;
        bool seen = false;
        // A point with several colliders turns up several times. Looking back through the earlier
        // hits makes sure it is tried once per check.
        for (int j = 0; j < i && !seen; ++j)
            seen = nearbyColliders[static_cast<size_t>(j)]->GetComponentInParent<InteractionPoint>() == p;
        if (seen || !p->CanBotInteract(this) || IsClaimedByOtherBot(p)) continue;
        // Closed doors are opened even on the way somewhere, while bags and passengers wait until
        // the bot has nothing else to do.
        const bool door = p->Type == InteractableType::Door && !p->DoorOpened();
        const bool idleWork = idle && (p->Type == InteractableType::Bag || p->Type == InteractableType::Passenger);
        if (!door && !idleWork) continue;
        if (!p->BotInteract(this)) continue;
        nearbyTask = p;
        nearbyTaskUntil = Now() + 1.5f;
        PlayInteraction("Interact", 0);
        // One success ends the check. The pause stops the walk for 1.5 s and also blocks further
        // checks for that time.
        pauseUntil = nearbyTaskUntil;
        return;
    }
}

// ---- stations --------------------------------------------------------------------------------

void Bot::CollectGunPoints() {
    // The search runs once and includes inactive mounts, so one that is switched on later is
    // already known. TryTakeGun therefore has to test whether a mount is active.
    if (gunPointsCollected) return;
    gunPointsCollected = true;
    allPoints.clear();
    gameObject()->scene()->FindObjectsOfType(allPoints, true);
    for (InteractionPoint* p : allPoints)
        if (IsGunMount(p->Type)) stationGunPoints.push_back(p);
}

AIHelicopter* Bot::FindStationEnemy(MachineGun* gun) {
    // The list is renewed at most once in 0.75 s, but the usable test below runs on each call, so
    // a helicopter that has died is passed over without waiting for the next scan.
    if (Now() >= nextStationEnemyScan) {
        nextStationEnemyScan = Now() + 0.75f;
        engine::Scene* s = gameObject()->scene();
        // The helicopters are made with the scene and stay: the last search's answer stands
        // until one is made, destroyed or on its way out.
        const bool same = s == stationEnemiesScene && AIHelicopter::ExistingChanges() == stationEnemiesChanges &&
                          std::none_of(stationEnemies.begin(), stationEnemies.end(),
                                       [](const AIHelicopter* h) { return h->gameObject()->IsDestroyPending(); });
        if (!same) {
            stationEnemies.clear();
            s->FindObjectsOfType(stationEnemies, true);
            stationEnemiesScene = s;
            stationEnemiesChanges = AIHelicopter::ExistingChanges();
        }
    }
    auto usable = [gun](const AIHelicopter* h) {
        return h && h->IsActiveAndEnabled() && !h->dead && (!gun || gun->CanTarget(h));
    };
    // The present enemy is kept as long as it is usable, so the aim doesn't jump between targets.
    // A null gun accepts any helicopter that is active and alive.
    if (AIHelicopter* current = stationEnemy.Get(); usable(current)) return current;
    for (AIHelicopter* h : stationEnemies)
        if (usable(h)) return h;
    return nullptr;
}

bool Bot::TryTakeGun() {
    CollectGunPoints();
    const Vec3 here = transform()->position();
    candidates.clear();
    for (InteractionPoint* p : stationGunPoints) candidates.push_back(p);
    // Nearest mount first. Squared distances sort the same way as real ones and need no square
    // root.
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && VecMath::SqrMagnitude(candidates[j - 1]->transform()->position() - here) >
                                        VecMath::SqrMagnitude(candidates[j]->transform()->position() - here);
             --j)
            std::swap(candidates[j], candidates[j - 1]);
    const ScenarioManager* timeline = ScenarioManager::Instance;
    for (InteractionPoint* mount : candidates) {
        MachineGun* gun = mount->mg.Get();
        // TryAssignBot must come last, because it claims the gun: a mount without a target or out
        // of use is passed over before anything has to be given back.
        if (!gun || !mount->gameObject()->activeInHierarchy() || !FindStationEnemy(gun) || !gun->TryAssignBot(this)) continue;
        engine::Transform* seat = mount->transform();
        if (timeline) {
            const engine::GameObject* s = mount->Type == InteractableType::MGRight ? timeline->GunnerRightPlayerPos.Get()
                                                                                    : timeline->GunnerLeftPlayerPos.Get();
            if (s) seat = s->transform();
        }
        if (!SetDestination(seat->position(), 3.0f)) {
            // The claim is already made at this point, so an unreachable seat has to hand the gun
            // back, or it would stay blocked for the others.
            gun->ReleaseBot(this);
            continue;
        }
        // A bot holds one station at a time, so a cockpit claim is given up once the gun is
        // certain.
        if (PlaneSteering* plane = stationPlane.Get()) {
            plane->ReleaseBot(this);
            stationPlane = nullptr;
        }
        stationGun = gun;
        stationGunSeat = seat;
        task = nullptr;
        stationArrived = false;
        pickingUp = false;
        pauseUntil = 0.0f;
        return true;
    }
    return false;
}

bool Bot::UpdateGunnerEngagement() {
    MachineGun* gun = stationGun.Get();
    AIHelicopter* enemy = FindStationEnemy(gun);
    // When nothing is in this gun's reach, any live helicopter will do, so the gunner keeps
    // watching it and stays at the gun.
    if (!enemy) enemy = FindStationEnemy(nullptr);
    stationEnemy = enemy;
    if (gun) gun->SetBotTarget(this, enemy);
    if (enemy) {
        // A negative value means that no watch is running, so the next quiet spell draws a fresh
        // length.
        gunnerObservationRemaining = -1.0f;
        gunnerLookDirection = enemy->transform()->position() - transform()->position();
        TurnTowards(gunnerLookDirection);
        return true;
    }
    // With no enemy left before the seat is reached, the walk has lost its purpose, and false
    // makes the caller release the gun.
    if (!stationArrived) return false;
    if (gunnerObservationRemaining < 0.0f)
        gunnerObservationRemaining = BotRules::ObservationSeconds(gunnerObservationDuration, engine::Random::Value());
    // Counts the quiet watch down while the gunner sweeps around the direction of its last enemy.
    // A draw of 3 s keeps the seat for about 3 s, unless an enemy turns up and resets it. At zero
    // the result is false and the station is released.
    gunnerObservationRemaining = std::max(0.0f, gunnerObservationRemaining - engine::Time::DeltaTime());
    TurnTowards(VecMath::AngleAxis(BotRules::SweepDegrees(Now()), VecMath::Up) * gunnerLookDirection);
    return gunnerObservationRemaining > 0.0f;
}

Vec2 Bot::ChooseAssistantInput() {
    // Idle wander is the answer when no threat is found; the instance id is passed in so that the
    // result can differ from bot to bot.
    Vec2 input = BotRules::IdleWander(Now(), static_cast<int>(gameObject()->InstanceId()));
    const GameManager* gm = GameManager::Instance;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    const engine::Transform* frame = nullptr;
    if (const PlaneView* view = PlaneView::Instance)
        if (const engine::Animator* body = view->PlaneAnim.Get()) frame = body->transform();
    // The plane model gives the axes, and the timeline's transform stands in when there is no
    // model.
    if (!frame && timeline) frame = timeline->transform();
    if (frame && gm && gm->respawnPoint && threatLayers) {
        const Vec3 forward = frame->forward(), right = frame->right(), up = frame->up();
        const Vec3 p0 = gm->respawnPoint->transform()->position() + 10.0f * forward;
        // The box starts 10 m ahead of the respawn point. Its centre lies 60 m further on and its
        // half length is 60 m, so it covers 10 to 130 m ahead, and 40 m to each side, up and down.
        const int n = engine::Physics::OverlapBoxNonAlloc(p0 + 60.0f * forward, Vec3(40.0f, 40.0f, 60.0f), stationThreats,
                                                          frame->rotation(), threatLayers,
                                                          engine::QueryTriggerInteraction::Ignore);
        float best = 0.0f;
        bool found = false;
        Vec3 winner(0.0f);
        for (int i = 0; i < n; ++i) {
            const Vec3 c = stationThreats[static_cast<size_t>(i)]->bounds().center - p0;
            const float along = glm::dot(c, forward);
            // A large collider can reach into the box although its centre lies behind the start;
            // such a threat is already being passed.
            if (along < 0.0f) continue;
            // The threat with the shortest distance along the flight direction wins: of centres at
            // 80 m and 30 m, the one at 30 m is dodged. Its sideways and upward offsets then
            // decide the input.
            if (!found || along <= best) {
                best = along;
                winner = c;
                found = true;
            }
        }
        if (found) input = BotRules::DodgeThreat(assistantSteeringStrength, glm::dot(winner, right), glm::dot(winner, up));
    }
    // Applied last, so that ice affects wandering and dodging alike.
    if (timeline) input.x = BotRules::ApplyIce(input.x, timeline->IceBools);
    return input;
}

void Bot::ReleaseStation() {
    // Remembered before the references are cleared. Update calls this method in many frames
    // without a station, and those calls must not restart the decision delay or the think timer
    // below.
    const bool held = stationPlane || stationGun;
    if (seatedAtGun) {
        // Stands up from the seat even when a push or the crash already cleared isSitting.
        isSitting = false;
        seatedAtGun = false;
        // The seat position was written straight to the transform, so the transform, the body and
        // the agent all have to return to the standing spot, or the next walk would start from a
        // wrong place. previousPosition follows so that Render sees no sudden speed.
        transform()->SetPosition(stationStandingPosition);
        if (engine::Rigidbody* body = RB.Get()) body->SetPosition(stationStandingPosition);
        if (AgentReady()) agent->Warp(stationStandingPosition);
        previousPosition = stationStandingPosition;
        if (engine::Animator* a = anim.Get()) a->SetBool("Sit", false);
    }
    stationGunSeat = nullptr;
    gunnerObservationRemaining = -1.0f;
    // The plane and the gun must be told before the references are cleared, as they hold a claim
    // of their own.
    if (PlaneSteering* plane = stationPlane.Get()) plane->ReleaseBot(this);
    if (MachineGun* gun = stationGun.Get()) gun->ReleaseBot(this);
    stationPlane = nullptr;
    stationGun = nullptr;
    stationEnemy = nullptr;
    stationArrived = false;
    assistantInput = wantedAssistantInput = Vec2(0.0f);
    if (held) {
        // A pause of 2 s before the next station keeps the bot from giving up a seat and taking it
        // back in the next frame.
        nextStationDecision = Now() + 2.0f;
        thinkTimer = 0.0f;
        if (AgentReady()) agent->SetIsStopped(false);
    }
}

bool Bot::UpdateStationBehavior() {
    const GameManager* gm = GameManager::Instance;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    if (!IsBoarded || isRagdolled || falling || !timeline || !timeline->FlightActive || !gm || gm->GameEnded() ||
        Tutorial::Running()) {
        ReleaseStation();
        return false;
    }
    // A gun is given up when it is disabled, when another bot or a player has it, or when the
    // watch has run out. A release here also sets nextStationDecision 2 s ahead, so the choice
    // below returns false in the same frame and the bot goes on to tasks.
    if (MachineGun* gun = stationGun.Get()) {
        if (!gun->IsActiveAndEnabled() || gun->CurrentBot.Get() != this || gun->currentPlayerAttached) ReleaseStation();
        else if (!UpdateGunnerEngagement()) ReleaseStation();
    }
    if (const PlaneSteering* plane = stationPlane.Get()) {
        // The shift end counts only after arrival, since stationUntil is set then and may hold an
        // old value during the walk.
        if (plane->BotPilot() != this || plane->HasPlayerPilot() || (stationArrived && Now() > stationUntil))
            ReleaseStation();
    }
    if (!stationPlane && !stationGun) {
        if (Now() < nextStationDecision) return false;
        // The random part spreads the crew's decisions, and the floor of 0.2 s guards against a
        // tiny or negative interval.
        nextStationDecision = Now() + std::max(0.2f, stationDecisionInterval) + engine::Random::Range(0.0f, 0.5f);
        // Guns come before the task test, so an enemy pulls a bot off its job. The pilot's seat is
        // taken only by a bot without a task, and with no disaster going on.
        if (FindStationEnemy(nullptr) && TryTakeGun()) return true;
        PlaneSteering* plane = gm->planeSteering.Get();
        if (task || timeline->HasAnyDisaster() || !plane || plane->HasPlayerPilot() || !plane->TryAssignBot(this)) return false;
        const engine::GameObject* seat = plane->detectionPilot1.Get();
        if (!seat || !SetDestination(seat->transform()->position(), 3.0f)) {
            // The seat was claimed in the test above, so a failed walk has to give it back.
            plane->ReleaseBot(this);
            return false;
        }
        stationPlane = plane;
        stationArrived = false;
        task = nullptr;
        pickingUp = false;
        pauseUntil = 0.0f;
    }
    engine::NavMeshAgent* a = agent.Get();
    if (!stationArrived) {
        nearbyTimer -= engine::Time::DeltaTime();
        if (nearbyTimer <= 0.0f) {
            nearbyTimer = 0.5f;
            CheckNearby();
        }
        agent->SetIsStopped(Now() < pauseUntil);
        if (Now() < pauseUntil) return true;
        // Gives up after more than 1.8 s of being blocked. ApplyNavigationMovement, which ran
        // earlier in the frame, counts that time.
        if (blockedTimer > 1.8f || (!a->pathPending() && a->hasPath() && a->pathStatus() != engine::NavMeshPathStatus::PathComplete)) {
            ReleaseStation();
            return false;
        }
        if (a->pathPending() || (a->hasPath() && a->remainingDistance() > stationArrivalDistance)) {
            TurnTowards(a->desiredVelocity());
            return true;
        }
        stationArrived = true;
        StopMoving();
        if (stationGun) {
            // Stored before the bot is moved onto the seat, because ReleaseStation puts it back on
            // exactly this reachable spot.
            stationStandingPosition = transform()->position();
            gunnerLookDirection = transform()->forward();
            isSitting = true;
            seatedAtGun = true;
            if (engine::Animator* an = anim.Get()) an->SetBool("Sit", true);
        } else {
            PlayInteraction("Interact", 0);
        }
        stationUntil = Now() + BotRules::ShiftSeconds(pilotShiftDuration, engine::Random::Value());
        nextSteeringDecision = 0.0f;
    }
    StopMoving();
    if (stationGun) {
        // The seat's position is read anew each frame, so the gunner stays on it when it moves.
        // Without a seat transform the bot stays where it arrived.
        const Vec3 seat = stationGunSeat ? stationGunSeat->position() : stationStandingPosition;
        sitPos = seat;
        transform()->SetPosition(seat);
        if (engine::Rigidbody* body = RB.Get()) body->SetPosition(seat);
    } else if (PlaneSteering* plane = stationPlane.Get()) {
        bool otherOnDisaster = false;
        for (const Bot* other : activeCrew)
            if (other != this && other->task && CrewTasks::IsWorkTask(other->task->Type)) otherOnDisaster = true;
        // In a disaster the pilot leaves the seat if no other crew mate has a work task. If
        // another one is on it, the pilot flies on.
        if (timeline->HasAnyDisaster() && !otherOnDisaster) {
            ReleaseStation();
            return false;
        }
        const float dt = engine::Time::DeltaTime();
        if (Now() >= nextSteeringDecision) {
            nextSteeringDecision = Now() + 0.5f;
            wantedAssistantInput = ChooseAssistantInput();
        }
        // The input moves towards the wanted value by at most 1 per second. From 0 to 1 takes a
        // full second, so the half second between two decisions changes it by 0.5 at most and the
        // steering stays smooth.
        assistantInput.x = engine::Mathf::MoveTowards(assistantInput.x, wantedAssistantInput.x, dt);
        assistantInput.y = engine::Mathf::MoveTowards(assistantInput.y, wantedAssistantInput.y, dt);
        plane->SetBotInput(this, assistantInput);
        if (const engine::GameObject* seat = plane->detectionPilot1.Get()) TurnTowards(seat->transform()->forward());
    }
    return true;
}

// ---- boarding and falling --------------------------------------------------------------------

bool Bot::HasEnteredCabin() const {
    const engine::Collider* ramp = rampCollider.Get();
    const engine::Transform* model = planeModel.Get();
    if (!ramp || !model) return false;
    const Vec3 o = transform()->position() - ramp->transform()->position();
    const Vec3 forward = model->forward(), right = model->right();
    const Vec3 e = ramp->bounds().extents;
    // Half the ramp's width along the plane's right axis, less 0.2 m of margin. With right at (1,
    // 0, 0) and an extent of 1.5 in x this gives 1.3 m; the test below uses at least 0.5 m.
    const float half = std::abs(right.x) * e.x + std::abs(right.y) * e.y + std::abs(right.z) * e.z - 0.2f;
    return glm::dot(o, forward) > 0.6f && std::abs(glm::dot(o, right)) < std::max(half, 0.5f) &&
           std::abs(transform()->position().y - cabinDestination.y) < 0.7f;
}

bool Bot::PartOfCrew(const engine::Collider* c) const {
    // Both tests count as crew, so a bot is neither stopped nor carried by its own bones or by
    // another bot.
    if (!c) return false;
    if (c->transform()->IsChildOf(transform())) return true;
    return c->GetComponentInParent<Bot>() != nullptr;
}

bool Bot::HasGroundSupport() {
    // The ray starts 0.6 m above the feet and runs 1.4 m down, so it finds ground up to 0.8 m
    // below them.
    const int n = engine::Physics::RaycastNonAlloc(transform()->position() + Vec3(0, 0.6f, 0), Vec3(0, -1, 0), movementHits,
                                                   1.4f, movementMask, engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = movementHits[static_cast<size_t>(i)];
        if (!h.collider || PartOfCrew(h.collider) || h.collider->GetComponentInParent<Player>()) continue;
        // A normal above 0.45 allows slopes up to about 63 degrees; steeper faces are walls and
        // carry nobody.
        if (h.normal.y > 0.45f) return true;
    }
    return false;
}

void Bot::UpdateBoarding() {
    if (transform()->position().y < RespawnBelowHeight) {
        if (const GameManager* gm = GameManager::Instance; gm && gm->respawnPoint) {
            // RestoreAt also makes the body kinematic and enables the agent again, which undoes
            // what the start of the fall changed below.
            RestoreAt(gm->respawnPoint->transform()->position());
            falling = false;
            IsBoarded = true;
        }
        return;
    }
    if (falling) return;
    if (!IsBoarded && HasEnteredCabin()) IsBoarded = true;
    const ScenarioManager* timeline = ScenarioManager::Instance;
    // A bot still outside when the flight is on and the ground is gone drops off. The agent is
    // disabled first, as gravity now moves the body.
    if (!IsBoarded && timeline && timeline->FlightActive && !isRagdolled && !HasGroundSupport()) {
        falling = true;
        if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
        if (engine::Rigidbody* body = RB.Get()) {
            body->SetIsKinematic(false);
            body->SetUseGravity(true);
        }
    }
}

void Bot::WalkToCabin() {
    const Vec3 p = transform()->position();
    if (glm::length(p - cabinDestination) < 2.0f && std::abs(p.y - cabinDestination.y) < 0.6f) {
        IsBoarded = true;
        return;
    }
    engine::NavMeshAgent* a = agent.Get();
    // Second leg of the detour that ReplanBoarding may set: once the spot before the ramp is near,
    // the cabin becomes the goal.
    if (returningToRampApproach && !a->pathPending() && a->remainingDistance() <= 0.65f) {
        returningToRampApproach = false;
        SetDestination(cabinDestination, 2.0f);
    }
    // A new plan is made for a missing, incomplete or blocked path, but at most once a second, as
    // ReplanBoarding sets boardingRetryAt.
    if (!a->pathPending() && Now() >= boardingRetryAt &&
        (!a->hasPath() || a->pathStatus() != engine::NavMeshPathStatus::PathComplete || blockedTimer > 1.2f))
        ReplanBoarding();
    TurnTowards(a->desiredVelocity());
}

void Bot::ReplanBoarding() {
    blockedTimer = 0.0f;
    boardingRetryAt = Now() + 1.0f;
    returningToRampApproach = false;
    const engine::Collider* ramp = rampCollider.Get();
    const engine::Transform* model = planeModel.Get();
    if (ramp && model) {
        const Vec3 f = VecMath::Normalized(Flat(model->forward()));
        const engine::Bounds b = ramp->bounds();
        // The ramp's half length along the flattened forward axis plus 1.5 m. With forward in +z,
        // a centre at z 10 and an extent of 2, reach is 3.5 and the approach spot lies at z 6.5.
        const float reach = std::abs(f.z) * b.extents.z + std::abs(f.x) * b.extents.x + 1.5f;
        const Vec3 p = transform()->position();
        const Vec3 approach(b.center.x - f.x * reach, p.y, b.center.z - f.z * reach);
        // With that spot at z 6.5, a bot at z 4 gives -2.5 and lines up behind the ramp first. A
        // bot at z 8 gives 1.5 and goes straight for the cabin.
        if (glm::dot(f, p - approach) < -0.5f && SetDestination(approach, 3.0f)) {
            returningToRampApproach = true;
            return;
        }
    }
    SetDestination(cabinDestination, 2.0f);
}

// ---- walking ---------------------------------------------------------------------------------

float Bot::ClearMoveDistance(Vec3 origin, Vec3 delta, Vec3& wallNormal) {
    // Stays zero if nothing blocks the step, which the caller uses to tell whether there is a wall
    // to slide along.
    wallNormal = Vec3(0.0f);
    const float length = glm::length(delta);
    if (length < 0.0001f) return length;
    const Vec3 dir = delta / length;
    // The cast reaches 0.02 m past the step, and the same margin is kept free before a wall: a hit
    // at 0.05 m allows 0.03 m of a 0.1 m step.
    const int n = engine::Physics::CapsuleCastNonAlloc(origin + Vec3(0, 0.4f, 0), origin + Vec3(0, 1.6f, 0), 0.3f, dir,
                                                       movementHits, length + 0.02f, movementMask,
                                                       engine::QueryTriggerInteraction::Ignore);
    float allowed = length;
    const engine::Collider* own = GetComponent<engine::CapsuleCollider>();
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& h = movementHits[static_cast<size_t>(i)];
        if (!h.collider || PartOfCrew(h.collider)) continue;
        Vec3 normal = h.normal;
        // At almost no distance the cast's normal is a poor guide, so the direction that separates
        // the two colliders is used instead.
        if (h.distance <= 0.001f && own) {
            Vec3 pd(0.0f);
            float pdist = 0.0f;
            const engine::Transform* ht = h.collider->transform();
            if (engine::Physics::ComputePenetration(own, origin, transform()->rotation(), h.collider, ht->position(),
                                                    ht->rotation(), pd, pdist))
                normal = pd;
        }
        // Floors and ramps don't count as walls, and neither does a surface the bot moves along or
        // away from. Otherwise a bot touching a wall could not step back from it.
        if (normal.y > 0.45f || glm::dot(normal, delta) >= -0.00001f) continue;
        const float allow = std::max(h.distance - 0.02f, 0.0f);
        if (allow < allowed) {
            allowed = allow;
            wallNormal = normal;
        }
    }
    return allowed;
}

void Bot::ApplyNavigationMovement() {
    engine::NavMeshAgent* a = agent.Get();
    const Vec3 position = transform()->position();
    // The agent has already moved on in its simulation. The gap to its position is the step the
    // body should make now.
    const Vec3 d = a->nextPosition() - position;
    const float n = glm::length(d);
    const float dt = engine::Time::DeltaTime();
    if (n < 0.0001f) {
        // Boarding bots that have a path but get no step count as blocked too, so WalkToCabin can
        // plan again.
        if (!IsBoarded && a->hasPath()) blockedTimer += dt;
        return;
    }
    Vec3 w(0.0f);
    const float allowed = ClearMoveDistance(position, d, w);
    Vec3 s = d * (allowed / n);
    if (n > allowed && VecMath::SqrMagnitude(w) > 0.1f) {
        Vec3 rest = d - s;
        if (VecMath::SqrMagnitude(w) >= 1.1920929e-7f) {
            const Vec3 wn = VecMath::Normalized(w);
            // Takes the part that runs into the wall out of the unused step. With a rest of (0.1,
            // 0, 0.1) and a wall normal of (-1, 0, 0), what remains is (0, 0, 0.1), a slide along
            // the wall.
            rest -= wn * glm::dot(rest, wn);
        }
        rest.y = 0.0f;
        engine::NavMeshHit hit;
        const auto& nav = gameObject()->scene()->System<engine::NavMeshWorld>();
        // The slide is tried only if the mesh is free along it, so it can't push the bot over an
        // edge. A second cast from the shortened step then keeps it out of corners.
        if (VecMath::SqrMagnitude(rest) > 0.000001f && !nav.Raycast(position, position + s + rest, hit, a->areaMask)) {
            Vec3 w2(0.0f);
            const float b = ClearMoveDistance(position + s, rest, w2);
            s += VecMath::Normalized(rest) * b;
        }
    }
    const Vec3 next = position + s;
    transform()->SetPosition(next);
    if (engine::Rigidbody* body = RB.Get()) body->SetPosition(next);
    // Tells the agent where the body really ended up; otherwise it would run on ahead through the
    // obstacle.
    a->SetNextPosition(next);
    // Less than a quarter of the wanted step counts as blocked: 0.01 m of 0.08 m does, 0.03 m
    // doesn't. One good step clears the timer, and more than 2 s of blocking drops the task.
    if (glm::length(s) < 0.25f * n) {
        blockedTimer += dt;
        if (blockedTimer > 2.0f && task) {
            DropTask();
            blockedTimer = 0.0f;
        }
    } else {
        blockedTimer = 0.0f;
    }
}

// ---- knock-downs -----------------------------------------------------------------------------

bool Bot::UpdateScenario() {
    const EventManager* hazards = EventManager::Instance;
    const bool turbulence = hazards && hazards->Turbulence();
    const bool explosion = hazards && hazards->Explosion();
    // Turbulence has to last without a break, as a single calm frame sets the time back to zero.
    turbulenceTime = turbulence ? turbulenceTime + engine::Time::DeltaTime() : 0.0f;
    // Acts on the start of an explosion only, or a long one would throw the bot again in each
    // frame.
    if (explosion && !explosionWasActive) {
        ragdollUntil = Now() + KnockDownSeconds;
        SetRagdoll();
        if (engine::Rigidbody* body = RB.Get()) {
            const Vec3 dir = VecMath::Normalized(Vec3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(0.1f, 0.4f),
                                                      engine::Random::Range(-1.0f, 1.0f)));
            // Must follow SetRagdoll, since forces have no effect on a kinematic body.
            body->AddForce(dir * 20.0f, engine::ForceMode::Impulse);
        }
    }
    explosionWasActive = explosion;
    if (turbulenceTime > TurbulenceKnockDownSeconds) SetRagdoll();
    if (!isRagdolled) return false;
    FollowSpine();
    // Thrown where no floor lies within 3 m (between the seats), it gets up on the nearest floor
    // farther off rather than lying there for the rest of the flight.
    if (Now() >= ragdollUntil && turbulenceTime <= TurbulenceKnockDownSeconds &&
        (RestoreAt(transform()->position()) || RestoreAt(transform()->position(), WideRestoreRadius))) {
        if (engine::Animator* a = anim.Get()) a->Play("GetUp", 0, 0.0f);
        pauseUntil = Now() + GetUpStillSeconds;
    }
    // False after a successful restore, so Update goes on with the bot on its feet in the same
    // frame.
    return isRagdolled;
}

void Bot::SetRagdoll() {
    if (isRagdolled) return;
    // Goes before the agent is disabled, because ReleaseStation can warp it back to the standing
    // spot only while it is ready.
    ReleaseStation();
    isRagdolled = true;
    task = nullptr;
    nearbyTask = nullptr;
    pickingUp = false;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
    // A running animator would overwrite the bones' poses and the body would not go limp.
    if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
    if (engine::Rigidbody* body = RB.Get()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        // The root moves with physics but stays upright while the bones tumble, so the bot can
        // later rise from its position.
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    }
    for (const auto& bone : ragdoll)
        if (engine::Rigidbody* b = bone.Get()) {
            b->SetIsKinematic(false);
            b->SetDetectCollisions(true);
        }
}

bool Bot::RestoreAt(Vec3 position) { return RestoreAt(position, 3.0f); }

bool Bot::RestoreAt(Vec3 position, float radius) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return false;
    const auto& nav = gameObject()->scene()->System<engine::NavMeshWorld>();
    engine::NavMeshHit hit;
    // Returns before anything is changed, so a failed restore leaves the ragdoll as it is and the
    // caller can try another place or radius.
    if (!nav.SamplePosition(position, hit, radius, engine::NavMesh::AllAreas)) return false;
    // The body is put on the mesh before the agent wakes, so that the agent starts at a place
    // where it can stand.
    RestoreBody(hit.position);
    a->SetEnabled(true);
    a->Warp(hit.position);
    a->SetIsStopped(true);
    return true;
}

void Bot::RestoreBody(Vec3 position) {
    ReleaseStation();
    pushedUntil = 0.0f;
    for (const auto& bone : ragdoll)
        if (engine::Rigidbody* b = bone.Get()) {
            if (!b->isKinematic()) {
                // Motion is cleared while the bone is still dynamic, so no leftover speed is
                // waiting at the next knock-down.
                b->SetVelocity(Vec3(0.0f));
                b->SetAngularVelocity(Vec3(0.0f));
            }
            b->SetIsKinematic(true);
            b->SetDetectCollisions(false);
        }
    if (engine::Rigidbody* body = RB.Get()) {
        if (!body->isKinematic()) {
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
    }
    transform()->SetPosition(position);
    // Keeps the heading but stands the bot upright. The tiny z part saves the case of a forward
    // that points straight up: (0, 1, 0) flattens to zero, and the sum is still a direction, +z.
    transform()->SetRotation(VecMath::LookRotation(Flat(transform()->forward()) + Vec3(0, 0, 1e-4f)));
    if (engine::Rigidbody* body = RB.Get()) body->SetPosition(position);
    if (engine::Animator* a = anim.Get()) a->SetEnabled(true);
    isRagdolled = false;
    task = nullptr;
    nearbyTask = nullptr;
    thinkTimer = 0.0f;
    previousPosition = position;
}

void Bot::FollowSpine() {
    engine::Rigidbody* spine = spineRigidbody.Get();
    if (!spine || spine->isKinematic()) return;
    // Pulls the spine towards a point 1 m above the root, so the limp body stays with the bot.
    // Within 0.5 m it is left to fall freely.
    const Vec3 o = transform()->position() + Vec3(0, 1, 0) - spine->position();
    if (glm::length(o) <= 0.5f) return;
    Vec3 v = o * followMultiplier;
    // Caps the pull at 30 m/s: an offset of 2 m with a multiplier of 20 would give 40.
    if (glm::length(v) > 30.0f) v = VecMath::Normalized(v) * 30.0f;
    spine->SetVelocity(v);
}

void Bot::ReceiveSkillForce(Vec3 origin, bool pull) {
    const GameManager* gm = GameManager::Instance;
    if (!gm || !gm->GameStarted() || gm->GameEnded() || !RB) return;
    shooting = false;
    isSitting = false;
    pushedFrom = origin;
    isPulled = pull;
    pushedUntil = Now() + 1.5f;
    // Takes the later of the two times, so a push can't shorten a knock-down from an explosion.
    ragdollUntil = std::max(ragdollUntil, pushedUntil);
    SetRagdoll();
}

void Bot::FixedUpdateNetwork() {
    const GameManager* gm = GameManager::Instance;
    engine::Rigidbody* body = RB.Get();
    if (!body) return;
    if (gm && gm->GameEnded()) {
        // After the end the timeline's crash force takes over from the push, until the polaroid
        // freeze stops that as well.
        if (!gm->cameraPolaroidFreeze)
            if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->ApplyCrashForce(body);
        return;
    }
    // A kinematic body is one that has got up already, or was never knocked down.
    if (body->isKinematic() || Now() >= pushedUntil) return;
    Vec3 d = isPulled ? pushedFrom - body->position() : body->position() - pushedFrom;
    d = VecMath::Normalized(d);
    // Scales the impulse to the step length, so the push per second doesn't depend on it. At 0.02
    // s k is 1.2, which gives 2.4 sideways per step and 120 per second. Upwards the factor is a
    // third of that, which keeps the throw flat.
    const float k = engine::Time::FixedDeltaTime * 60.0f;
    body->AddForce(Vec3(2.0f * d.x * k, (2.0f / 3.0f) * d.y * k, 2.0f * d.z * k), engine::ForceMode::Impulse);
}

// ---- crash and revive ------------------------------------------------------------------------

void Bot::CrashPose() {
    crashing = true;
    hasHammer = hasExtinguisher = false;
    shooting = false;
    isSitting = false;
    // Runs in each frame after the end, but SetRagdoll returns at once when the bot already lies
    // there; just the spine pull goes on.
    SetRagdoll();
    UpdateEquipment();
    FollowSpine();
}

void Bot::BeginCrash() { CrashPose(); }

void Bot::Revive(Vec3 position) {
    crashing = false;
    polaroidAsked = false;
    pickingUp = shooting = isSitting = falling = false;
    IsBoarded = true;
    // ragdollUntil and turbulenceTime must be zero, or the next UpdateScenario would still act on
    // the knock-down from before.
    blockedTimer = turbulenceTime = ragdollUntil = 0.0f;
    explosionWasActive = false;
    // Tries the wanted place, then the cabin. If neither has mesh nearby, the body alone is put
    // back at the wanted place.
    if (!RestoreAt(position) && !RestoreAt(cabinDestination)) RestoreBody(position);
    if (engine::Animator* a = anim.Get()) {
        // RestoreBody has enabled the animator by now. Rebinding and a tick of zero time put the
        // bones into their start pose at once, so the ragdoll's pose doesn't show for a frame.
        a->Rebind();
        a->Tick(0.0f);
    }
    pauseUntil = Now() + 0.5f;
    UpdateEquipment();
}

} // namespace game
