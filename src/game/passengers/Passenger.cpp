/*
 * Simulates one passenger: requests, meals, prank reactions, and the way from a loose belt through
 * distress to panic. Calls such as RequestNeed, StartPrank and CalmDown change mood flags and
 * timers. Update runs the timers out and moves the body, UpdateVisuals turns the state into
 * animator flags, and LateUpdate bends the bones for the expression. The next Update takes that
 * bend off again, so it doesn't build up. A prank lies over the basic mood, which is saved when it
 * starts and restored when it runs out.
 */
#include "game/passengers/Passenger.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/GameAudio.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightItemPresentation.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightEvent.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/passengers/PassengerExpression.h"
#include "game/passengers/PassengerReactions.h"
#include "game/player/Player.h"
#include <algorithm>
#include <cmath>

namespace game {

using engine::Mathf;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using engine::VecMath;

namespace {

constexpr Vec3 Up{0.0f, 1.0f, 0.0f};

// Yaw from 0 up to 360 degrees, so -90 comes back as 270.
float YawOf(Quat q) { return Mathf::Repeat(VecMath::EulerAngles(q).y, 360.0f); }

// The first node of that name below root (root included), inactive ones too.
Transform* FindNamed(Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->gameObject()->name() == name) return root;
    return root->FindDeep(name);
}

// Clears the reference even if the object is already gone, so a second call does nothing.
void DestroyObject(engine::Ref<engine::GameObject>& ref) {
    if (engine::GameObject* g = ref.Get())
        if (engine::Scene* s = g->scene()) s->Destroy(g);
    ref = nullptr;
}

} // namespace

// ---- pose parts ----

void Passenger::PosePart::Apply(Vec3 angles, Vec3 multiplier) {
    Transform* t = bone.Get();
    if (!t) return;
    // Records the bone's pose before changing it. Restore must run before the next Apply, or the
    // bent pose would be stored as the one to return to.
    rotation = t->localRotation();
    scale = t->localScale();
    applied = true;
    t->SetLocalRotation(rotation * VecMath::Euler(angles));
    t->SetLocalScale(scale * multiplier);
}

// Turns the bone about axes given in world space, so the result doesn't depend on how the rig's
// bones are oriented.
void Passenger::PosePart::ApplyInFrame(Vec3 angles, Vec3 right, Vec3 up, Vec3 forward) {
    Transform* t = bone.Get();
    if (!t) return;
    // Changes nothing by itself, but records the pose that Restore needs.
    Apply(Vec3(0.0f), Vec3(1.0f));
    // The rightmost turn acts first: roll about forward, then pitch about right, then yaw about
    // up.
    Quat turn = VecMath::AngleAxis(angles.y, up) * VecMath::AngleAxis(angles.x, right) * VecMath::AngleAxis(angles.z, forward);
    t->SetRotation(turn * t->rotation());
}

void Passenger::PosePart::Restore() {
    Transform* t = bone.Get();
    // Works once per Apply, so a repeated call doesn't overwrite what the animator has written
    // since.
    if (!applied || !t) return;
    t->SetLocalRotation(rotation);
    t->SetLocalScale(scale);
    applied = false;
}

// ---- derived state ----

float Passenger::Now() { return engine::Time::GameTime(); }

// demandAt delays the next request: BeginFlightDemand sets it to now, and a whoopee cushion pushes
// it back.
bool Passenger::CanRequestNeed() const {
    return !WantsFood && !IsEating() && !HasReaction() && Now() >= demandAt;
}

// A loose belt alone is reason enough. During a reaction only a passenger who was in panic before
// the prank counts, and not while laughing.
bool Passenger::NeedsCalming() const {
    if (IsEating()) return false;
    if (HasReaction() && (!reactionHadPanic || IsLaughing())) return false;
    return IsPanicked || IsDistressed || !SeatbeltOn;
}

// Panic caused by a prank alone keeps the passenger in the seat; one already in panic goes on
// roaming through the reaction.
bool Passenger::IsWandering() const { return IsPanicked && (!HasReaction() || reactionHadPanic); }

// ---- life cycle ----

void Passenger::Awake() {
    Transform* t = transform();
    // Where the passenger stands now becomes its seat, the place it later returns to, so it must
    // be in position before Awake.
    seatPosition = t->position();
    seatRotation = t->rotation();
    CurrentMoveTo = seatPosition;
    TargetYRotation = YawOf(seatRotation);
    // Half a second at least, so a zero or negative setting still gives a meal and a reaction that
    // can be seen.
    eatingDuration = std::max(0.5f, eatingDuration);
    reactionDuration = std::max(0.5f, reactionDuration);
    FindBody();
    UpdateVisuals();
}

// Uses the animator that was set, or else the first child animator with both mood parameters, and
// then finds the bones by name. A missing bone leaves an empty reference, which the pose code
// skips.
void Passenger::FindBody() {
    Transform* root = transform();
    if (!animator) {
        std::vector<engine::Animator*> found;
        gameObject()->GetComponentsInChildren<engine::Animator>(found, true);
        for (engine::Animator* a : found)
            if (a->HasParameter("Panic") && a->HasParameter("Stress")) {
                animator = a;
                break;
            }
    }
    if (engine::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        Transform* rig = a->transform();
        auto bone = [rig](const char* name) { return engine::Ref<Transform>(FindNamed(rig, name)); };
        // Toes are preferred for the ground contact; a rig without them uses the foot bones.
        leftStandingFoot = FindNamed(rig, "toes.L") ? bone("toes.L") : bone("foot.L");
        rightStandingFoot = FindNamed(rig, "toes.R") ? bone("toes.R") : bone("foot.R");
        headPose.bone = bone("head");
        chestPose.bone = bone("spine");
        leftArmPose.bone = bone("upperarm.L");
        rightArmPose.bone = bone("upperarm.R");
        leftForearmPose.bone = bone("forearm.L");
        rightForearmPose.bone = bone("forearm.R");
        leftShoulderPose.bone = bone("shoulder.L");
        rightShoulderPose.bone = bone("shoulder.R");
    }
    eyes.clear();
    brows.clear();
    if (Transform* head = headPose.bone.Get()) {
        for (const char* name : {"Eye", "Eye (1)"})
            if (Transform* e = head->FindDeep(name)) eyes.push_back({e});
        for (const char* name : {"Cube", "Cube (1)"})
            if (Transform* b = head->FindDeep(name)) brows.push_back({b});
    }
    legacyFoodRenderers.clear();
    if (Transform* burger = FindNamed(root, "Burger")) {
        legacyBurger = burger->gameObject();
        std::vector<engine::MeshRenderer*> renderers;
        burger->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
        for (engine::MeshRenderer* r : renderers) legacyFoodRenderers.push_back(r);
    }
}

void Passenger::OnEnable() {
    // OnDisable stops the sound but leaves the eating timer alone, so an unfinished meal gets its
    // loop back here.
    if (IsEating()) PlayPassengerClip(eatingDrinkingClip, true);
}

void Passenger::OnDisable() {
    RestoreExpressionPose();
    if (engine::AudioSource* source = passengerAudio.Get()) {
        source->Stop();
        source->loop = false;
    }
}

void Passenger::OnDestroy() { DestroyObject(ReceivedFoodModel); }

// ---- requests and meals ----

void Passenger::BeginFlightDemand(int) {
    // Ends the old reaction, request and meal, and lets a new request come at once. The argument
    // is not used.
    EndReaction(true);
    WantsFood = false;
    Need = PassengerNeed::None;
    StopEating();
    demandAt = Now();
    UpdateVisuals();
}

// All checks come before the first change, so a refused request leaves no trace.
bool Passenger::RequestNeed(PassengerNeed need) {
    if (need == PassengerNeed::None || !CanRequestNeed()) return false;
    ScenarioManager* timeline = ScenarioManager::Instance;
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!timeline || !timeline->FlightActive || !ledger || !ledger->IsPlaying()) return false;
    WantsFood = true;
    Need = need;
    UpdateVisuals();
    // CompleteFeeding reports the completion with the same event and instance id.
    AnalyticsManager::ScenarioStarted(FlightEvent::Passenger, gameObject()->InstanceId());
    return true;
}

bool Passenger::CanAcceptFood(const FlightItem* item) const {
    if (!item || item->Kind != FlightItemKind::Food || !WantsFood || IsEating()) return false;
    // Only a Drink request wants a drink; any other open request is met by food.
    const FoodCategory wanted = Need == PassengerNeed::Drink ? FoodCategory::Drink : FoodCategory::Food;
    return item->FoodType == wanted;
}

// On success the passenger holds the model and destroys it after the meal. On false nothing has
// changed, and the model remains the caller's concern.
bool Passenger::ReceiveFood(FlightItem* item, engine::GameObject* model) {
    if (!CanAcceptFood(item) || !model) return false;
    DestroyObject(ReceivedFoodModel);
    ReceivedFoodName = item->Name;
    ReceivedFoodModel = model;
    Transform* hand = FindNamed(transform(), "hand.R");
    // Without a hand bone the food goes to the parent of the built-in burger, and failing that to
    // the passenger's root.
    if (!hand) hand = legacyBurger ? legacyBurger->transform()->Parent() : nullptr;
    if (!hand) hand = transform();
    FlightItemPresentation::Bind(model, hand, item->Name, true);
    for (auto& ref : legacyFoodRenderers)
        if (engine::MeshRenderer* r = ref.Get()) r->SetEnabled(false);
    CompleteFeeding();
    return true;
}

void Passenger::CompleteFeeding() {
    // A second call during a meal stops here, so the meal isn't started again.
    if (IsEating()) return;
    // The mood isn't restored, because the meal clears distress and panic below.
    EndReaction(false);
    if (WantsFood) {
        // Kept for the event, since the request is cleared before the award and the listeners run.
        const PassengerNeed satisfied = Need;
        WantsFood = false;
        Need = PassengerNeed::None;
        AnalyticsManager::ScenarioCompleted(FlightEvent::Passenger, gameObject()->InstanceId());
        if (FlightEconomy* ledger = FlightEconomy::Instance) ledger->Award(FlightEvent::Passenger);
        DemandSatisfied.Invoke(satisfied);
    }
    eatingTimer = eatingDuration;
    PlayPassengerClip(eatingDrinkingClip, true);
    IsDistressed = false;
    IsPanicked = false;
    ReturnToSeat();
    UpdateVisuals();
}

// Feeds without an item or model, so the built-in burger is shown; a request for a drink isn't met
// this way.
void Passenger::RPC_Feed() {
    if (Need != PassengerNeed::Drink) CompleteFeeding();
}

// Ends the meal without touching an open request or paying an award.
void Passenger::StopEating() {
    eatingTimer = 0.0f;
    StopEatingAudio();
    DestroyObject(ReceivedFoodModel);
    ReceivedFoodName.clear();
}

void Passenger::InterruptEating() { StopEating(); }

// ---- pranks ----

void Passenger::StartPrank(std::string_view item) {
    // Undoes an earlier reaction first, so the mood saved below is the passenger's own and not the
    // previous prank's.
    EndReaction(true);
    StopEating();
    PlayReactionVoice();

    const float now = Now();
    reactionHadPanic = IsPanicked;
    reactionHadDistress = IsDistressed;
    reactionMoveTo = CurrentMoveTo;
    reactionRotation = TargetYRotation;
    reactionComplaint = false;
    reactionStartedAt = now;
    prankUntil = now + reactionDuration;

    CurrentReaction = PassengerReactions::For(item);
    switch (CurrentReaction) {
    case Reaction::Panicked:
        IsDistressed = false;
        // A passenger already in panic keeps its wander target; a newly scared one stays at the
        // seat.
        if (!reactionHadPanic) ReturnToSeat();
        IsPanicked = true;
        // The laugh starts halfway but after 1.5 seconds at the latest: a reaction of 2 seconds
        // turns at 1, one of 4 seconds at 1.5.
        if (item == PassengerReactions::FakeSpider) spiderLaughAt = now + std::min(reactionDuration * 0.5f, 1.5f);
        break;
    case Reaction::Frowning:
        // With a chance of 35 percent the frown ends in distress, which Update applies when the
        // reaction runs out.
        reactionComplaint = engine::Random::Value() < 0.35f;
        if (!IsPanicked) ReturnToSeat();
        break;
    case Reaction::Laughing:
        IsDistressed = false;
        IsPanicked = false;
        ReturnToSeat();
        break;
    default:
        // The remaining reactions are cut to 2 seconds: a duration of 5 becomes 2, one of 1.5
        // stays.
        prankUntil = now + std::min(reactionDuration, 2.0f);
        if (!IsPanicked) ReturnToSeat();
        break;
    }

    // Puts the next request at least ten seconds after the reaction, without shortening a longer
    // delay already set.
    if (item == PassengerReactions::WhoopeeCushion) demandAt = std::max(demandAt, prankUntil + 10.0f);
    if (PassengerReactions::IsLoud(item)) {
        if (engine::Scene* s = scene()) {
            // A loud prank draws the attention of passengers within 4 units for 3 seconds;
            // ApplyExpressionPose then turns their heads towards the player.
            s->FindObjectsOfType<Passenger>(nearby);
            const Vec3 here = transform()->position();
            for (Passenger* p : nearby)
                if (glm::length(p->transform()->position() - here) <= 4.0f) p->AttentionUntil = now + 3.0f;
            // Emptied at once, so no pointers to passengers are kept that may later be destroyed.
            nearby.clear();
        }
    }

    if (GameManager* gm = GameManager::Instance) {
        std::string notice(item);
        notice += PassengerReactions::NoticeSuffix(CurrentReaction);
        gm->Notification(notice, 2.0f);
    }
    UpdateVisuals();
}

void Passenger::RestoreMood() {
    IsPanicked = reactionHadPanic;
    IsDistressed = reactionHadDistress;
    // The reaction may have sent a roaming passenger to its seat, so its old target and heading
    // come back with the panic.
    if (reactionHadPanic) {
        CurrentMoveTo = reactionMoveTo;
        TargetYRotation = reactionRotation;
    }
}

// Pass true to bring back the mood from before the prank, and false when the caller sets the mood
// itself. The timers and the bent pose are cleared either way.
void Passenger::EndReaction(bool restoreMood) {
    if (HasReaction() && restoreMood) RestoreMood();
    CurrentReaction = Reaction::None;
    spiderLaughAt = 0.0f;
    prankUntil = 0.0f;
    reactionComplaint = false;
    RestoreExpressionPose();
}

// ---- calming, breaches, recovery ----

void Passenger::CalmDown() {
    if (IsEating() || IsLaughing()) return;
    // Ends the prank first, so the step below acts on the mood beneath it.
    EndReaction(true);
    // One step per call: panic becomes distress, distress becomes calm with the belt open, and
    // calm fastens the belt. A passenger in panic thus needs three calls.
    if (IsPanicked) {
        IsPanicked = false;
        IsDistressed = true;
        SeatbeltOn = false;
    } else if (IsDistressed) {
        IsDistressed = false;
        SeatbeltOn = false;
    } else {
        SeatbeltOn = true;
    }
    ReturnToSeat();
    UpdateVisuals();
}

void Passenger::RPC_HullBreach() {
    EndReaction(false);
    StopEating();
    PlayReactionVoice();
    // A fastened passenger only loses the belt and becomes distressed; a breach that finds the
    // belt open causes panic with a random heading and target.
    if (SeatbeltOn) {
        SeatbeltOn = false;
        IsDistressed = true;
        IsPanicked = false;
    } else {
        IsPanicked = true;
        IsDistressed = false;
        SetRandomRotation();
        SetNewRandomMoveTo();
    }
    UpdateVisuals();
}

void Passenger::RecoverAfterCrash() {
    EndReaction(false);
    StopEating();
    AttentionUntil = 0.0f;
    attentionYaw = 0.0f;
    IsPanicked = false;
    IsDistressed = false;
    SeatbeltOn = true;
    ReturnToSeat();
    // ReturnToSeat only sets targets, so the body is placed directly here instead of sliding back
    // over several frames.
    transform()->SetPositionAndRotation(seatPosition, seatRotation);
    if (engine::Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->Rebind();
        // A tick of zero seconds lets the animator work after the rebind without advancing time.
        a->Tick(0.0f);
    }
    UpdateVisuals();
}

void Passenger::SetSeatbelt(bool value) {
    SeatbeltOn = value;
    UpdateVisuals();
}

void Passenger::SetRandomRotation() { TargetYRotation = engine::Random::Range(0.0f, 360.0f); }

void Passenger::SetNewRandomMoveTo() {
    // Takes x from the panic range and keeps z within one unit of the seat: a seat at z 12 gives
    // 11 to 13.
    CurrentMoveTo = Vec3(engine::Random::Range(panicMinX, panicMaxX), seatPosition.y,
                         seatPosition.z + engine::Random::Range(-1.0f, 1.0f));
}

// Sets the targets only; MoveTowardsTarget brings the body there over the next frames.
void Passenger::ReturnToSeat() {
    CurrentMoveTo = seatPosition;
    TargetYRotation = YawOf(seatRotation);
}

// ---- every frame ----

void Passenger::Update() {
    GameManager* gm = GameManager::Instance;
    // An exit pause freezes the passenger with its timers and pose; after the game's end only the
    // meal's loop is stopped.
    if (gm && gm->IsExitPaused()) return;
    if (gm && gm->GameEnded()) {
        StopEatingAudio();
        return;
    }
    // Must run before LateUpdate bends the bones again, so that Apply records an unbent pose.
    RestoreExpressionPose();
    const float now = Now();
    // Turns the spider's scare into laughter. prankUntil stays, so the laugh fills what is left of
    // the reaction.
    if (spiderLaughAt > 0.0f && now >= spiderLaughAt && CurrentReaction == Reaction::Panicked) {
        spiderLaughAt = 0.0f;
        CurrentReaction = Reaction::Laughing;
        IsDistressed = false;
        IsPanicked = false;
        ReturnToSeat();
    }
    if (HasReaction() && now >= prankUntil) {
        // Copied first, because EndReaction clears the flag.
        const bool complaint = reactionComplaint;
        EndReaction(true);
        if (complaint && !IsPanicked) {
            IsDistressed = true;
            ReturnToSeat();
        } else if (!IsPanicked) {
            ReturnToSeat();
        }
    }
    const float dt = engine::Time::DeltaTime();
    // The outer test lets the clean-up run once, in the frame where the timer reaches zero.
    if (eatingTimer > 0.0f) {
        eatingTimer = std::max(0.0f, eatingTimer - dt);
        if (eatingTimer <= 0.0f) {
            StopEatingAudio();
            DestroyObject(ReceivedFoodModel);
            ReceivedFoodName.clear();
        }
    }
    MoveTowardsTarget(dt);
    UpdateVisuals();
}

void Passenger::MoveTowardsTarget(float dt) {
    Transform* t = transform();
    if (!IsWandering()) {
        const Vec3 p = t->position();
        const Quat r = t->rotation();
        // A passenger at rest in its seat is left alone, so its body's transforms stay clean.
        const Vec3 gap = seatPosition - p;
        // The position limit is a squared distance, 0.00001 units in length. The absolute value is
        // needed because a quaternion and its negative are the same rotation.
        if (glm::dot(gap, gap) < 1e-10f && std::fabs(glm::dot(r, seatRotation)) > 0.9999999f) return;
        // Closes a share of the gap: 30 percent at a frame time of 0.1. The cap keeps a long frame
        // from overshooting the seat.
        const Vec3 next = p + gap * std::min(3.0f * dt, 1.0f);
        t->SetPositionAndRotation(next, VecMath::Slerp(r, seatRotation, 3.0f * dt));
        return;
    }
    Vec3 p = t->position();
    // Walks on the level only; GroundStandingPassenger sets the height.
    Vec3 target(CurrentMoveTo.x, p.y, CurrentMoveTo.z);
    p = VecMath::MoveTowards(p, target, moveSpeed * dt);
    const float yaw = YawOf(t->rotation());
    // Turns the shorter way round: from 350 to 10 degrees the difference is 20, so half the way
    // gives 360 and not 180.
    const float turned = yaw + Mathf::DeltaAngle(yaw, TargetYRotation) * std::min(rotationSpeed * dt, 1.0f);
    t->SetPositionAndRotation(p, VecMath::Euler(0.0f, turned, 0.0f));
}

void Passenger::LateUpdate() {
    GameManager* gm = GameManager::Instance;
    if (gm && gm->IsExitPaused()) return;
    if (gm && gm->GameEnded()) {
        StopEatingAudio();
        return;
    }
    GroundStandingPassenger();
    ApplyExpressionPose();
    ShowBuiltInFood();
}

void Passenger::ShowBuiltInFood() {
    engine::GameObject* burger = legacyBurger.Get();
    if (!burger) return;
    // A model handed over by ReceiveFood takes the place of the built-in burger. The renderers are
    // switched as well, because ReceiveFood turns them off separately.
    const bool show = IsEating() && !ReceivedFoodModel;
    if (burger->activeSelf() != show) burger->SetActive(show);
    for (auto& ref : legacyFoodRenderers)
        if (engine::MeshRenderer* r = ref.Get(); r && r->enabled() != show) r->SetEnabled(show);
}

void Passenger::UpdateVisuals() {
    if (engine::GameObject* belt = seatBelt.Get()) {
        // Distress or panic hides the belt even while SeatbeltOn is still set.
        const bool shown = SeatbeltOn && !IsDistressed && !IsPanicked;
        if (belt->activeSelf() != shown) belt->SetActive(shown);
    }
    engine::Animator* a = animator.Get();
    if (!a) return;
    const bool panic = IsWandering();
    const bool eating = IsEating();
    const bool reaction = HasReaction();
    // This runs every frame, so the parameters are looked up by name only when the animator or its
    // parameter count changes. The names must stay in the order of the index constants used below.
    if (moodParamsOf != a->InstanceId() || moodParamsSeen != a->ParameterCount()) {
        static constexpr std::array<std::string_view, MoodParamCount> names{"Panic", "Stress", "Eating", "FoodDemand",
                                                                             "Laugh", "Frown", "Startled"};
        for (size_t i = 0; i < names.size(); ++i) moodParams[i] = a->ParameterIndex(names[i]);
        moodParamsOf = a->InstanceId();
        moodParamsSeen = a->ParameterCount();
    }
    a->SetBool(moodParams[PanicParam], panic);
    a->SetBool(moodParams[StressParam], IsDistressed && !IsPanicked && !eating && !reaction);
    a->SetBool(moodParams[EatingParam], eating && !IsPanicked);
    a->SetBool(moodParams[FoodDemandParam], WantsFood && !eating && !IsPanicked && !IsDistressed && !reaction);
    a->SetBool(moodParams[LaughParam], CurrentReaction == Reaction::Laughing && !IsPanicked && !eating);
    a->SetBool(moodParams[FrownParam], CurrentReaction == Reaction::Frowning && !IsPanicked && !eating);
    // A passenger scared only by a prank stays seated and plays Startled; Panic is kept for those
    // who roam.
    a->SetBool(moodParams[StartledParam], !panic && !eating &&
                                              (CurrentReaction == Reaction::Startled ||
                                               (CurrentReaction == Reaction::Panicked && !reactionHadPanic)));
}

// ---- body ----

void Passenger::RestoreExpressionPose() {
    // Returns at once when no pose is applied, so Update, OnDisable and EndReaction can all call
    // it.
    if (!poseApplied) return;
    poseApplied = false;
    for (PosePart* p : {&headPose, &chestPose, &leftArmPose, &rightArmPose, &leftForearmPose, &rightForearmPose,
                        &leftShoulderPose, &rightShoulderPose})
        p->Restore();
    for (PosePart& p : eyes) p.Restore();
    for (PosePart& p : brows) p.Restore();
}

void Passenger::ApplyExpressionPose() {
    engine::Animator* a = animator.Get();
    if (!a || !a->IsActiveAndEnabled()) return;
    // Meals and roaming are left to the animation alone, and the head turn starts from zero
    // afterwards.
    if (IsEating() || IsWandering()) {
        attentionYaw = 0.0f;
        return;
    }
    const float now = Now();
    const bool asking = WantsFood && !IsEating() && !IsPanicked && !IsDistressed;
    // No reaction, no request and nobody to look at: the rest pose, known before working it out.
    if (CurrentReaction == Reaction::None && !asking && now >= AttentionUntil && std::fabs(attentionYaw) < 0.01f) {
        attentionYaw = 0.0f;
        return;
    }
    const float e = std::max(0.0f, now - reactionStartedAt);
    const float w = PassengerExpression::Envelope(now, reactionStartedAt, prankUntil);
    PassengerExpression::Mood mood;
    mood.reaction = CurrentReaction;
    mood.reactionBeganInPanic = reactionHadPanic;
    mood.asking = asking;
    const PassengerExpression::Offsets o = PassengerExpression::For(mood, e, w, now);
    // Nothing to act out and nobody to look at: the usual case, kept cheap.
    if (o.IsRest() && now >= AttentionUntil && std::fabs(attentionYaw) < 0.01f) {
        attentionYaw = 0.0f;
        return;
    }

    Transform* self = transform();
    // The seat's right side is the fallback; with both eyes found, the level line between them is
    // used, which follows the animated head.
    Vec3 right = seatRotation * Vec3(1.0f, 0.0f, 0.0f);
    Transform* eye0 = eyes.size() >= 2 ? eyes[0].bone.Get() : nullptr;
    Transform* eye1 = eyes.size() >= 2 ? eyes[1].bone.Get() : nullptr;
    if (eye0 && eye1) {
        Vec3 d = eye0->position() - eye1->position();
        d.y = 0.0f;
        if (glm::dot(d, d) > 1e-12f) right = glm::normalize(d);
    }
    right.y = 0.0f;
    right = glm::dot(right, right) > 1e-12f ? glm::normalize(right) : Vec3(1.0f, 0.0f, 0.0f);
    // With right at (1,0,0) this gives (0,0,1), level like right itself.
    const Vec3 forward = glm::normalize(glm::cross(right, Up));

    float targetYaw = 0.0f;
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    Transform* head = headPose.bone.Get();
    if (now < AttentionUntil && player && head) {
        Vec3 to = player->transform()->position() - head->position();
        to.y = 0.0f;
        if (glm::dot(to, to) > 1e-12f) {
            to = glm::normalize(to);
            // Signed angle from forward to the player: straight to the right is 90 degrees, which
            // the next line limits to 30.
            const float angle = glm::degrees(std::atan2(glm::dot(glm::cross(forward, to), Up), glm::dot(forward, to)));
            targetYaw = std::clamp(angle, -30.0f, 30.0f);
        }
    }
    // Turns at most 100 degrees per second, so the full 30 take 0.3 seconds, and the head returns
    // at the same rate.
    attentionYaw = Mathf::MoveTowards(attentionYaw, targetYaw, 100.0f * engine::Time::DeltaTime());

    if (o.IsRest() && std::fabs(attentionYaw) < 0.01f) return;

    // RestoreExpressionPose does nothing without this flag, and the bones would stay bent.
    poseApplied = true;
    headPose.ApplyInFrame(Vec3(o.head.x, o.head.y + attentionYaw, o.head.z), right, Up, forward);
    chestPose.ApplyInFrame(Vec3(o.chestPitch, 0.0f, 0.0f), right, Up, forward);
    leftShoulderPose.ApplyInFrame(Vec3(0.0f, 0.0f, -o.shoulderRoll), right, Up, forward);
    rightShoulderPose.ApplyInFrame(Vec3(0.0f, 0.0f, o.shoulderRoll), right, Up, forward);
    leftArmPose.ApplyInFrame(Vec3(o.leftArm.x, 0.0f, o.leftArm.y), right, Up, forward);
    rightArmPose.ApplyInFrame(Vec3(o.rightArm.x, 0.0f, o.rightArm.y), right, Up, forward);
    leftForearmPose.ApplyInFrame(Vec3(o.leftForearm.x, 0.0f, o.leftForearm.y), right, Up, forward);
    rightForearmPose.ApplyInFrame(Vec3(o.rightForearm.x, 0.0f, o.rightForearm.y), right, Up, forward);

    const Vec3 passengerUp = self->up();
    for (PosePart& eye : eyes) {
        Transform* t = eye.bone.Get();
        if (!t) continue;
        // An eye's model may be turned any way, so the local axis closest to the passenger's up is
        // found and only that one scaled. The small margin keeps the earlier axis in a tie.
        const Vec3 axes[3] = {t->right(), t->up(), t->forward()};
        int best = 0;
        float bestDot = -1.0f;
        for (int i = 0; i < 3; ++i) {
            const float d = std::fabs(glm::dot(axes[i], passengerUp));
            if (d > bestDot + 1e-6f) {
                bestDot = d;
                best = i;
            }
        }
        Vec3 multiplier(1.0f);
        multiplier[best] = o.eyeScale;
        eye.Apply(Vec3(0.0f), multiplier);
    }

    Vec3 centre = self->position();
    Vec3 eyeLine = self->right();
    if (eye0 && eye1) {
        centre = (eye0->position() + eye1->position()) * 0.5f;
        eyeLine = eye0->position() - eye1->position();
    }
    // A level axis across the eye line, about which the brows tilt. A vertical eye line gives
    // none, and the brows are then left alone.
    Vec3 axis = glm::cross(eyeLine, Up);
    if (glm::dot(axis, axis) < 1e-12f) return;
    axis = glm::normalize(axis);
    for (PosePart& brow : brows) {
        Transform* t = brow.bone.Get();
        if (!t) continue;
        // Records the brow's pose for Restore before the rotation is set directly.
        brow.Apply(Vec3(0.0f), Vec3(1.0f));
        // The brows mirror each other about the middle of the eyes: an angle of 10 turns one by 10
        // and the other by -10.
        const float side = glm::dot(t->position() - centre, eyeLine) < 0.0f ? -1.0f : 1.0f;
        t->SetRotation(VecMath::AngleAxis(o.browAngle * side, axis) * t->rotation());
    }
}

void Passenger::GroundStandingPassenger() {
    if (!IsWandering()) return;
    Transform* left = leftStandingFoot.Get();
    Transform* right = rightStandingFoot.Get();
    if (!left || !right) return;
    engine::NavMeshHit hit;
    Transform* t = transform();
    // With no walkable ground within 3 units the height is left as it is.
    if (!engine::NavMesh::SamplePosition(t->position(), hit, 3.0f, engine::NavMesh::AllAreas)) return;
    const float lowest = std::min(left->position().y, right->position().y);
    // Lifts or lowers the whole body until the lower foot has its clearance: floor 2.0, clearance
    // 0.05 and foot at 1.9 give a rise of 0.15.
    t->SetPosition(t->position() + Vec3(0.0f, hit.position.y + standingFootClearance - lowest, 0.0f));
}

void Passenger::PlayPassengerClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    GameManager* gm = GameManager::Instance;
    if (!clip || !IsActiveAndEnabled() || !gm || !gm->GameStarted() || gm->GameEnded()) return;
    engine::AudioSource* source = passengerAudio.Get();
    // Created at first use. Voices and the meal loop share this one source, so a new clip cuts off
    // the one before.
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        source->spatialBlend = 1.0f;
        source->minDistance = 2.0f;
        source->maxDistance = 18.0f;
        source->outputAudioMixerGroup = GameAudio::EffectsGroup();
        passengerAudio = source;
    }
    source->Stop();
    source->loop = loop;
    source->clip = clip;
    source->volume = voiceVolume;
    source->Play();
}

void Passenger::PlayReactionVoice() {
    int count = 0;
    for (const auto& clip : reactionVoices)
        if (clip) ++count;
    if (count == 0) return;
    // Picks among the filled slots only: with A, an empty slot and C, a pick of 1 passes A, skips
    // the empty slot and plays C.
    int pick = engine::Random::Range(0, count);
    for (const auto& clip : reactionVoices) {
        if (!clip) continue;
        if (pick-- == 0) {
            PlayPassengerClip(clip, false);
            return;
        }
    }
}

void Passenger::StopEatingAudio() {
    engine::AudioSource* source = passengerAudio.Get();
    // Matches only the looping meal clip, so a reaction voice on the same source plays to its end.
    if (source && source->loop && source->clip && source->clip == eatingDrinkingClip) {
        source->Stop();
        source->loop = false;
    }
}

} // namespace game
