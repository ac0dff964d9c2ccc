/*
 * Runs the guided flight as a state machine over the field stage. Update waits for a started game
 * with a local player, then calls CheckStage each frame, which tests the current stage's condition
 * and moves on through SetStage at once or through QueueStage after a pause. Dialogue stages move
 * on by timers set with After. The numbers are not in playing order: 0 to 6, 14 to 23, 7 to 13,
 * then 24 and 25, with 26 as a detour while the player walks to the bag. Scene states changed for
 * the lesson are recorded, and EndTutorial puts them back.
 */
#include "game/tutorial/Tutorial.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/bots/Bot.h"
#include "game/cabin/FlightBaggage.h"
#include "game/cabin/FlightItem.h"
#include "game/cabin/FlightLoot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/menus/UIGameMenu.h"
#include "game/passengers/Passenger.h"
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneSteering2.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tutorial/TutorialRules.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

// Accepts null and skips objects already in the wanted state, so callers such as ShowArrows can
// run every frame without toggling anything.
void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

// Looks at the whole hierarchy, so an active object under an inactive parent counts as not shown.
bool Shown(const engine::GameObject* g) { return g && g->activeInHierarchy(); }

Player* LocalPlayer() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

float Now() { return engine::Time::GameTime(); }

} // namespace

// ---- the front the rest of the game asks ----

bool Tutorial::Running() { return Instance && Instance->isTutorial; }

bool Tutorial::AutoStartDue() { return Instance && ShouldAutoStartFirstLaunch(); }

// Reports whether a run is on after the call, so it also returns true when one was already going.
bool Tutorial::Play() {
    Tutorial* t = Instance;
    if (!t) return false;
    t->PlayTutorial();
    return t->isTutorial;
}

bool Tutorial::ShouldAutoStartFirstLaunch() {
    // The running key counts by its presence, not its value: EndTutorial stores 0 there, and that
    // still rules out an automatic start.
    if (engine::Prefs::GetInt(StartedKey, 0) != 0 || engine::Prefs::HasKey(RunningKey)) return false;
    return !engine::Prefs::HasKey("MoneyAtMatchStart");
}

// ---- life cycle ----

void Tutorial::Awake() { Instance = this; }

void Tutorial::Start() {
    gm = GameManager::Instance;
    HideArrows();
    // A run begun before Start keeps its guide and text on screen.
    if (!isTutorial) {
        SetShown(TutorialGuy.Get(), false);
        if (engine::Label* l = tutorialText.Get()) SetShown(l->gameObject(), false);
    }
    // A returning player is never offered the automatic tutorial again.
    if (!ShouldAutoStartFirstLaunch() && engine::Prefs::GetInt(StartedKey, 0) == 0) {
        engine::Prefs::SetInt(StartedKey, 1);
        engine::Prefs::Save();
    }
}

void Tutorial::OnDestroy() {
    // A scene reload in the middle of a run must not leave the analytics believing it still runs.
    if (analyticsOpen) AnalyticsManager::EndTutorial();
    analyticsOpen = false;
    // An instance that has already registered itself in Awake must not be cleared by the old one
    // going away.
    if (Instance == this) Instance = nullptr;
}

void Tutorial::PlayTutorial() {
    if (isTutorial || tutorialStarted) return;
    // Must be read before the keys below are written, since StartedKey = 1 makes the test false.
    firstLaunchTutorial = ShouldAutoStartFirstLaunch();
    {
        // Stored at the start of the run rather than its end, so a run cut short is not started
        // automatically at the next launch.
        engine::Prefs::Batch start;
        engine::Prefs::SetInt(StartedKey, 1);
        engine::Prefs::SetInt(RunningKey, 1);
        engine::Prefs::Save();
        start.Commit();
    }
    // Raised before the game is started below, so code that asks Running() during the start
    // already gets true.
    isTutorial = true;
    AnalyticsManager::BeginTutorial();
    analyticsOpen = true;
    FreezeBaggage();
    if (firstLaunchTutorial)
        if (engine::GameObject* overlay = mobileControls.Get()) {
            // Remembered before hiding, because EndTutorial restores this value.
            mobileControlsWereActive = overlay->activeSelf();
            SetShown(overlay, false);
        }
    FlightEconomy* economy = FlightEconomy::Instance;
    if (economy && !economy->Active) economy->BeginRoute(0, true);
    if (engine::Scene* s = scene())
        if (UIGameMenu* menu = s->FindObjectOfType<UIGameMenu>(true)) {
            menu->StartGame(0);
            return;
        }
    // Reached when there is no scene or no menu in it; the game is then started directly.
    if (GameManager* g = GameManager::Instance) g->RPC_Gamestart();
}

void Tutorial::Update() {
    if (!isTutorial) return;
    GameManager* g = GameManager::Instance;
    // Nothing advances until the match is under way. PlayTutorial has returned long before that,
    // so the one-time setup below lives here and not there.
    if (!g || !g->localPlayer || !g->GameStarted() || g->GameEnded()) return;
    if (!tutorialStarted) {
        tutorialStarted = true;
        if (InteractionPoint* l = lever.Get()) l->Interact();
        // Kept index for index with passengersDisable, with false standing in for a missing
        // object, so EndTutorial can pair the two lists.
        passengersWereActive.clear();
        for (const auto& ref : passengersDisable) {
            engine::GameObject* p = ref.Get();
            passengersWereActive.push_back(p && p->activeSelf());
            SetShown(p, false);
        }
        // Until this fires, stage is still -1 and CheckStage returns at once.
        After("StartTutorial", 0.4f, &Tutorial::StartTutorial);
    }
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->SetTutorialStability();
    CheckStage();
}

void Tutorial::LateUpdate() {
    // Repeated each frame, so an overlay switched on again during Update is hidden before the
    // frame ends.
    if (isTutorial && firstLaunchTutorial) SetShown(mobileControls.Get(), false);
}

// ---- stages ----

void Tutorial::After(const char* name, float seconds, void (Tutorial::*step)()) {
    // The name identifies the pending call, which lets CancelInvoke drop it by name.
    Invoke(name, seconds, [this, step] { (this->*step)(); });
}

void Tutorial::SetStage(int next) {
    // The bounds guard the step id table; a stage outside it still runs but opens no analytics
    // step.
    if (next >= 0 && next < TutorialRules::StageCount)
        AnalyticsManager::StartTutorialStep(TutorialRules::AnalyticsStepIds[static_cast<size_t>(next)]);
    stage = next;
    // CheckStage measures elapsed time from here, and the two resets below stop the last stage's
    // hold time and queued flag from carrying over.
    stageStartedAt = Now();
    steeringPracticeTime = 0.0f;
    stageAdvanceQueued = false;
    HideArrows();
    // The bag is put away while the passenger is fed. The flag tells EndTutorial that it has a bag
    // to restore.
    if (stage == 23)
        if (FlightBaggage* bag = tutorialBaggage.Get()) {
            SetShown(bag->gameObject(), false);
            lessonBagHidden = true;
        }
    if (engine::Label* l = tutorialText.Get()) {
        // A stage without a line of its own leaves the previous text showing.
        if (stage >= 0 && stage < static_cast<int>(dialogueIndexes.size()))
            l->text = dialogueIndexes[static_cast<size_t>(stage)];
        SetShown(l->gameObject(), true);
    }
    if (engine::GameObject* guy = TutorialGuy.Get()) {
        // Off and on again, so whatever the guide does on being enabled starts afresh for this
        // line even if it was already visible.
        guy->SetActive(false);
        guy->SetActive(true);
    }
}

// Closes the current analytics step and schedules the next stage. The condition that led here
// usually stays true during the pause, so stageAdvanceQueued keeps CheckStage from queueing the
// step again each frame; SetStage clears it.
void Tutorial::QueueStage(void (Tutorial::*step)(), const char* name, float delay) {
    AnalyticsManager::CompleteTutorialStep();
    stageAdvanceQueued = true;
    HideArrows();
    CancelInvoke("HideDialogue");
    After(name, std::min(delay, TutorialRules::MaxQueuedDelay), step);
}

// Shows the given arrows and hides the rest, so a stage need not know which were on before. With
// null for both, all go off.
void Tutorial::ShowArrows(engine::GameObject* a, engine::GameObject* b) {
    for (engine::GameObject* arrow : {arrowsBuckle.Get(), arrowsHammer.Get(), arrowsHull.Get(), arrowsFire.Get(),
                                      arrowsCockpit.Get(), arrowsSearch.Get(), arrowsParachute.Get(), arrowsFood.Get()})
        SetShown(arrow, arrow && (arrow == a || arrow == b));
}

void Tutorial::HideArrows() { ShowArrows(nullptr); }

// Either of the two pilot seats will do, and a missing one counts as unoccupied.
bool Tutorial::AtPilotControls() const {
    const PlaneSteering* first = PlaneSteering::Instance;
    const PlaneSteering2* second = scene() ? scene()->FindObjectOfType<PlaneSteering2>() : nullptr;
    return (first && first->imInBox) || (second && second->imInBox);
}

bool Tutorial::HeldMatchesStage() const {
    const FlightEconomy* economy = FlightEconomy::Instance;
    const FlightItem* held = economy ? economy->HeldItem : nullptr;
    return held && TutorialRules::Fits(stage, held->Kind, held->FoodType);
}

// Advances the steering stages once the goal has been held without a break for
// SteeringHoldSeconds. HoldTime returns 0 as soon as the player leaves the controls or misses the
// goal, so short tries do not add up.
void Tutorial::PracticeSteering(int current, float elapsed) {
    engine::Vec2 input(0.0f);
    if (Player* player = LocalPlayer())
        if (const PlayerInput* in = player->PlayerInput.Get()) input = in->_input.SteerDirection;
    steeringPracticeTime =
        TutorialRules::HoldTime(steeringPracticeTime, engine::Time::DeltaTime(), AtPilotControls(), elapsed,
                                TutorialRules::SteeringGoal(current, input.x, input.y));
    if (steeringPracticeTime < TutorialRules::SteeringHoldSeconds) return;
    if (current == 9) QueueStage(&Tutorial::PracticeVerticalSteering, "PracticeVerticalSteering", 0.5f);
    else if (current == 10) QueueStage(&Tutorial::PracticeReleaseSteering, "PracticeReleaseSteering", 0.5f);
    else QueueStage(&Tutorial::Tut14, "Tut14", 0.5f);
}

void Tutorial::CheckStage() {
    // Stage 0 is left out because its own timer ends it, and -1 means no stage has begun.
    if (stageAdvanceQueued || stage < 1 || stage > 26) return;
    const float elapsed = Now() - stageStartedAt;
    Player* player = LocalPlayer();
    ScenarioManager* timeline = ScenarioManager::Instance;
    FlightEconomy* economy = FlightEconomy::Instance;
    // No economy counts as an empty hand.
    const bool emptyHand = !economy || !economy->HeldItem;
    switch (stage) {
    case 1: {
        ShowArrows(arrowsBuckle.Get());
        const Passenger* a = passenger1.Get();
        const Passenger* b = passenger2.Get();
        // A missing passenger counts as belted, so with passenger2 unset the stage waits for
        // passenger1 alone.
        if ((!a || a->SeatbeltOn) && (!b || b->SeatbeltOn)) QueueStage(&Tutorial::Tut4, "Tut4", 1.0f);
        break;
    }
    case 4:
        ShowArrows(player && player->hasHammer ? arrowsHull.Get() : arrowsHammer.Get());
        // An unbroken hull reads as repaired, so Hit must have broken it before stage 4 begins;
        // see Tut5.
        if (timeline && !timeline->IsHullBroken(0)) QueueStage(&Tutorial::Tut8, "Tut8", 1.0f);
        break;
    case 6:
        ShowArrows(player && player->hasExtinguisher ? arrowsFire.Get() : arrowsHammer.Get());
        if (timeline && !timeline->Fires.empty() && !timeline->Fires[0])
            QueueStage(&Tutorial::BeginNeedsLesson, "BeginNeedsLesson", 1.0f);
        break;
    case 14:
        // Only guides: the timer set in BeginNeedsLesson ends this stage.
        ShowArrows(arrowsFood.Get());
        break;
    case 26:
        ShowArrows(arrowsSearch.Get());
        // The player has reached the bag, so go on to the search that ApproachBaggage put aside.
        if (NearLessonBag()) SetStage(pendingSearchStage);
        break;
    case 15:
    case 17:
    case 19:
    case 22:
        ShowArrows(arrowsSearch.Get());
        // HeldMatchesStage is true only when there is an economy with a held item, so economy is
        // not null here.
        if (HeldMatchesStage()) SearchCompleted(economy->HeldItem);
        break;
    case 16:
        // The player has to put the drink to use or away first; the minimum time keeps the line
        // readable when the hand is already empty.
        if (emptyHand && elapsed > TutorialRules::EmptyHandSeconds)
            QueueStage(&Tutorial::SearchPrank, "SearchPrank", 0.3f);
        break;
    case 18:
        if (emptyHand && elapsed > TutorialRules::EmptyHandSeconds)
            QueueStage(&Tutorial::SearchValuable, "SearchValuable", 0.3f);
        break;
    case 20:
        // Set by ItemConfiscated, which listens only during stage 20.
        if (tutorialItemCollected) QueueStage(&Tutorial::ContinueSearch, "ContinueSearch", 0.3f);
        break;
    case 23: {
        ShowArrows(arrowsFood.Get());
        const Passenger* p = passenger1.Get();
        // Needs both signs: a passenger with no need who is not eating has not been fed in this
        // lesson.
        if (p && p->Need == PassengerNeed::None && p->IsEating()) QueueStage(&Tutorial::Tut11, "Tut11", 1.0f);
        break;
    }
    case 8:
        ShowArrows(AtPilotControls() ? nullptr : arrowsCockpit.Get());
        if (AtPilotControls()) QueueStage(&Tutorial::BeginSteeringPractice, "BeginSteeringPractice", 0.5f);
        break;
    case 9:
    case 10:
    case 11:
        ShowArrows(AtPilotControls() ? nullptr : arrowsCockpit.Get());
        PracticeSteering(stage, elapsed);
        break;
    case 24:
        ShowArrows(arrowsParachute.Get());
        // Sitting or ragdolled players do not count as ready. Stage 25 follows without a pause,
        // and CompleteParachuteLesson ends it.
        if (economy && economy->InJumpZone() && player && !player->isRagdolled && !player->isSitting) SetStage(25);
        break;
    case 25:
        ShowArrows(arrowsParachute.Get());
        break;
    default:
        break;
    }
}

void Tutorial::StartTutorial() {
    SetStage(0);
    // Pauses scale with dialoguePace: at the default 0.45 this one lasts 3.15 seconds.
    After("Tut2", 7.0f * dialoguePace, &Tutorial::Tut2);
}

void Tutorial::Tut2() { SetStage(1); }

void Tutorial::Tut4() {
    SetStage(2);
    After("Tut5", 5.0f * dialoguePace, &Tutorial::Tut5);
}

void Tutorial::Tut5() {
    SetStage(3);
    // The strike's shake and sound belong to the event announcer; the breach itself is ours.
    After("Hit", 0.1f, &Tutorial::Hit);
    After("Tut6", 4.0f * dialoguePace, &Tutorial::Tut6);
}

void Tutorial::Hit() {
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->BreakTutorialHull();
}

void Tutorial::Tut6() { SetStage(4); }

void Tutorial::Tut8() {
    SetStage(5);
    After("Tut9", 5.0f * dialoguePace, &Tutorial::Tut9);
}

void Tutorial::Tut9() {
    SetStage(6);
    // Lit in the same call that enters stage 6, so CheckStage cannot run in between and take the
    // missing fire for one put out.
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->TriggerFire(0);
}

// Prepares the bag and food lessons: frees the player's hands, makes passenger1 ask for food,
// which stage 23 later waits on, and settles which bag is the lesson bag.
void Tutorial::BeginNeedsLesson() {
    if (GameManager* g = GameManager::Instance) g->StopNotif();
    Player* player = LocalPlayer();
    if (player) {
        player->DropTools();
        // NearLessonBag refuses a seated player, so the search could not begin from a seat.
        if (player->isSitting) player->StandUp();
    }
    Passenger* p = passenger1.Get();
    if (p) {
        p->RecoverAfterCrash();
        p->BeginFlightDemand(0);
        p->RequestFood();
    }
    // With no bag assigned, takes the one nearest to passenger1, or to the player if there is no
    // passenger. On equal distances the first found stays.
    if (!tutorialBaggage && scene()) {
        engine::Vec3 from(0.0f);
        if (p) from = p->transform()->position();
        else if (player) from = player->transform()->position();
        FlightBaggage* nearest = nullptr;
        float best = std::numeric_limits<float>::infinity();
        for (FlightBaggage* bag : scene()->FindObjectsOfType<FlightBaggage>()) {
            const float d = glm::distance(bag->transform()->position(), from);
            if (d < best) {
                best = d;
                nearest = bag;
            }
        }
        tutorialBaggage = nearest;
    }
    if (FlightBaggage* bag = tutorialBaggage.Get()) {
        // Read before stage 23 hides the bag, for EndTutorial to restore.
        lessonBagWasActive = bag->gameObject()->activeSelf();
        bag->ResetSearches();
    }
    SetStage(14);
    After("SearchDrink", 4.0f * dialoguePace, &Tutorial::SearchDrink);
}

// Enters the search stage directly when the player is at the bag. Otherwise the target is kept in
// pendingSearchStage: SearchDrink from across the cabin stores 15, and CheckStage switches to it
// on arrival.
void Tutorial::ApproachBaggage(int next) {
    pendingSearchStage = next;
    SetStage(NearLessonBag() ? next : TutorialRules::GoToBagStage);
}

void Tutorial::SearchDrink() { ApproachBaggage(15); }
void Tutorial::SearchPrank() { ApproachBaggage(17); }
void Tutorial::SearchValuable() { ApproachBaggage(19); }
void Tutorial::SearchFood() { ApproachBaggage(22); }

void Tutorial::ContinueSearch() {
    SetStage(21);
    // Reading time does not scale with dialoguePace and never drops below one second.
    After("SearchFood", std::max(1.0f, continueSearchReadSeconds), &Tutorial::SearchFood);
}

void Tutorial::Tut11() {
    SetStage(7);
    After("Tut12", 5.0f * dialoguePace, &Tutorial::Tut12);
}

void Tutorial::Tut12() { SetStage(8); }
void Tutorial::BeginSteeringPractice() { SetStage(9); }
void Tutorial::PracticeVerticalSteering() { SetStage(10); }
void Tutorial::PracticeReleaseSteering() { SetStage(11); }

void Tutorial::Tut14() {
    SetStage(12);
    After("Tut15", 5.0f * dialoguePace, &Tutorial::Tut15);
}

void Tutorial::Tut15() {
    SetStage(13);
    After("BeginParachuteLesson", 5.0f * dialoguePace, &Tutorial::BeginParachuteLesson);
}

void Tutorial::BeginParachuteLesson() { SetStage(24); }
void Tutorial::PracticeParachute() { SetStage(25); }
void Tutorial::HideDialogue() { SetShown(TutorialGuy.Get(), false); }

// ---- what the cabin actions ask ----

bool Tutorial::AllowsParachute() const { return !isTutorial || stage == 24 || stage == 25; }

// Narrower than AllowsParachute: in stage 24 the player must first reach the jump zone, which
// leads to stage 25.
bool Tutorial::AllowsParachutePreparation() const { return !isTutorial || stage == 25; }

// Measures from one unit above the player's position to the closest interaction point on the bag,
// or to the bag itself if it has none. With points at 2.5 and 4.0 and the default limit of 3.0,
// the result is true.
bool Tutorial::NearLessonBag() const {
    const Player* player = LocalPlayer();
    const FlightBaggage* bag = tutorialBaggage.Get();
    if (!player || player->isSitting || player->isRagdolled || player->IsGunner()) return false;
    if (!bag || !Shown(bag->gameObject())) return false;
    const engine::Vec3 from = player->transform()->position() + engine::Vec3(0.0f, 1.0f, 0.0f);
    std::vector<InteractionPoint*> points;
    bag->gameObject()->GetComponentsInChildren<InteractionPoint>(points);
    float best = glm::distance(from, bag->transform()->position());
    if (!points.empty()) {
        best = std::numeric_limits<float>::infinity();
        for (const InteractionPoint* point : points)
            best = std::min(best, glm::distance(from, point->transform()->position()));
    }
    return best <= baggageGuideDistance;
}

bool Tutorial::AllowsSearch(const FlightBaggage* bag) const {
    if (!isTutorial) return true;
    return bag && bag == tutorialBaggage.Get() && TutorialRules::IsSearchStage(stage) && NearLessonBag();
}

// Picks the item a lesson search yields, or null outside a permitted search. In stage 15 it looks
// for an available drink named as tutorialDrink; if there is none, the first available drink is
// used. Stage 19 has no preferred name and takes the first valuable.
FlightItem* Tutorial::SearchReward(const FlightBaggage* bag) const {
    if (!isTutorial || !AllowsSearch(bag)) return nullptr;
    const FlightItemKind kind = TutorialRules::WantedKind(stage);
    const FoodCategory category = TutorialRules::WantedCategory(stage);
    const std::string* preferred = nullptr;
    if (stage == 15) preferred = &tutorialDrink;
    else if (stage == 17) preferred = &tutorialPrank;
    else if (stage == 22) preferred = &tutorialFood;
    FlightItem* first = nullptr;
    for (FlightItem* item : FlightLoot::Items()) {
        if (!item || item->Kind != kind || !FlightLoot::IsAvailable(item)) continue;
        if (kind == FlightItemKind::Food && item->FoodType != category) continue;
        if (preferred && item->Name == *preferred) return item;
        if (!first) first = item;
    }
    return first;
}

// A second report of the same item does nothing: after 15 the stage is 16, which is no search
// stage, so Fits fails.
void Tutorial::SearchCompleted(const FlightItem* item) {
    if (!isTutorial || stageAdvanceQueued || !item || !TutorialRules::Fits(stage, item->Kind, item->FoodType)) return;
    if (stage == 15) SetStage(16);
    else if (stage == 17) SetStage(18);
    else if (stage == 19) {
        // Cleared before stage 20 opens, or a flag left from an earlier run would complete it at
        // once.
        tutorialItemCollected = false;
        SetStage(20);
    } else if (stage == 22) SetStage(23);
}

void Tutorial::ItemConfiscated() {
    if (stage == 20) tutorialItemCollected = true;
}

bool Tutorial::CompleteParachuteLesson() {
    if (!isTutorial || stage != 25) return false;
    // The step is closed before EndTutorial closes the whole tutorial and resets stage. A repeated
    // call then returns false.
    AnalyticsManager::CompleteTutorialStep();
    EndTutorial();
    if (FlightEconomy* economy = FlightEconomy::Instance) economy->Escaped = true;
    if (GameManager* g = GameManager::Instance) g->FinishGame(true);
    return true;
}

void Tutorial::EndTutorial() {
    AnalyticsManager::EndTutorial();
    analyticsOpen = false;
    // Drops all pending steps; one firing later would call SetStage and bring the dialogue back.
    CancelInvoke();
    tutorialStarted = false;
    isTutorial = false;
    if (firstLaunchTutorial) SetShown(mobileControls.Get(), mobileControlsWereActive);
    firstLaunchTutorial = false;
    stage = -1;
    engine::Prefs::SetInt(RunningKey, 0);
    engine::Prefs::Save();
    SetShown(TutorialGuy.Get(), false);
    if (engine::Label* l = tutorialText.Get()) SetShown(l->gameObject(), false);
    // Bounded by both lists, since a run ended before its first full Update has recorded no
    // passengers.
    for (size_t i = 0; i < passengersDisable.size() && i < passengersWereActive.size(); ++i)
        SetShown(passengersDisable[i].Get(), passengersWereActive[i]);
    passengersWereActive.clear();
    if (lessonBagHidden)
        if (FlightBaggage* bag = tutorialBaggage.Get()) SetShown(bag->gameObject(), lessonBagWasActive);
    lessonBagHidden = false;
    ThawBaggage();
    HideArrows();
}

// ---- baggage held still for the lesson ----

void Tutorial::FreezeBaggage() {
    engine::Scene* s = scene();
    if (!s) return;
    std::vector<engine::Collider*> colliders;
    for (FlightBaggage* bag : s->FindObjectsOfType<FlightBaggage>(true)) {
        if (engine::Rigidbody* body = bag->GetComponent<engine::Rigidbody>()) {
            bagBodyStates.emplace_back(body, body->isKinematic());
            body->SetIsKinematic(true);
        }
        colliders.clear();
        bag->gameObject()->GetComponentsInChildren<engine::Collider>(colliders, true);
        for (engine::Collider* c : colliders) {
            // A concave mesh cannot be a trigger.
            if (c->shape() == engine::Collider::Shape::Mesh) continue;
            bagTriggerStates.emplace_back(c, c->isTrigger());
            c->SetIsTrigger(true);
        }
    }
}

// Restores recorded values rather than fixed ones, so a body that was kinematic before stays so.
// Objects destroyed meanwhile are skipped, and the lists are emptied for the next run.
void Tutorial::ThawBaggage() {
    for (auto& [ref, trigger] : bagTriggerStates)
        if (engine::Collider* c = ref.Get()) c->SetIsTrigger(trigger);
    for (auto& [ref, kinematic] : bagBodyStates)
        if (engine::Rigidbody* body = ref.Get()) body->SetIsKinematic(kinematic);
    bagTriggerStates.clear();
    bagBodyStates.clear();
}

} // namespace game
