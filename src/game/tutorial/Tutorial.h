#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Label;
class Rigidbody;
} // namespace engine

namespace game {

class FlightBaggage;
class GameManager;
class InteractionPoint;
class Passenger;
struct FlightItem;

// The guided first flight on route 0: a fixed run of stages, each with one line of dialogue and
// its guide arrows, that advances when the player has done what it asks or after a pause. While
// it runs the rest of the game holds back (random events, demands, crew mates, baggage knocks).
class Tutorial : public engine::Component {
public:
    static inline Tutorial* Instance = nullptr;
    static constexpr const char* StartedKey = "FirstLaunchTutorialStarted";
    static constexpr const char* RunningKey = "Tutorial";
    static constexpr const char* MissingItemText = "教程物品未配置，请检查物品模型。";

    // The stages' objects, all optional.
    std::vector<engine::Ref<engine::GameObject>> passengersDisable;
    engine::Ref<Passenger> passenger1;
    engine::Ref<Passenger> passenger2;
    engine::Ref<InteractionPoint> lever;
    engine::Ref<engine::GameObject> TutorialGuy;
    engine::Ref<engine::Label> tutorialText;
    std::vector<std::string> dialogueIndexes;
    engine::Ref<engine::GameObject> arrowsBuckle, arrowsHammer, arrowsHull, arrowsFire, arrowsCockpit, arrowsSearch,
        arrowsParachute, arrowsFood;
    engine::Ref<FlightBaggage> tutorialBaggage;
    std::string tutorialDrink = "茶";
    std::string tutorialPrank = "礼花筒";
    std::string tutorialFood = "发霉汉堡";
    float dialoguePace = 0.45f;
    float continueSearchReadSeconds = 2.5f;
    float baggageGuideDistance = 3.0f;
    // The touch-control package's own overlay (never the game's touch controls), hidden during a
    // first-launch run.
    engine::Ref<engine::GameObject> mobileControls;

    bool isTutorial = false;
    bool tutorialStarted = false;
    bool stageAdvanceQueued = false;
    bool firstLaunchTutorial = false;
    bool tutorialItemCollected = false;
    bool lessonBagHidden = false;
    bool lessonBagWasActive = false;
    bool mobileControlsWereActive = false;
    int stage = -1;
    int pendingSearchStage = 0;
    float stageStartedAt = 0.0f;
    float steeringPracticeTime = 0.0f;

    // ---- what the rest of the game asks ----
    // True while the guided flight runs; the other subsystems hold back meanwhile.
    static bool Running();
    // True when this launch starts the guided flight instead of showing the menu.
    static bool AutoStartDue();
    // Starts the guided flight; false when there is none to start.
    static bool Play();
    // None of the three first-launch keys is stored.
    static bool ShouldAutoStartFirstLaunch();

    void PlayTutorial();
    int CurrentStage() const { return stage; }
    bool AllowsParachute() const;
    bool AllowsParachutePreparation() const;
    bool AllowsSearch(const FlightBaggage* bag) const;
    FlightItem* SearchReward(const FlightBaggage* bag) const;
    void SearchCompleted(const FlightItem* item);
    void ItemConfiscated();
    // Ends the tutorial and the flight as an escape in the jump stage; false otherwise.
    bool CompleteParachuteLesson();
    // The player is free to search the lesson bag from where they stand.
    bool NearLessonBag() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetStage(int next);
    void QueueStage(void (Tutorial::*step)(), const char* name, float delay);
    void After(const char* name, float seconds, void (Tutorial::*step)());
    void CheckStage();
    void ShowArrows(engine::GameObject* a, engine::GameObject* b = nullptr);
    void HideArrows();
    void FreezeBaggage();
    void ThawBaggage();
    void EndTutorial();
    bool AtPilotControls() const;
    void PracticeSteering(int stage, float elapsed);
    void ApproachBaggage(int next);
    bool HeldMatchesStage() const;

    void StartTutorial();
    void Tut2();
    void Tut4();
    void Tut5();
    void Hit();
    void Tut6();
    void Tut8();
    void Tut9();
    void BeginNeedsLesson();
    void SearchDrink();
    void SearchPrank();
    void SearchValuable();
    void SearchFood();
    void ContinueSearch();
    void Tut11();
    void Tut12();
    void BeginSteeringPractice();
    void PracticeVerticalSteering();
    void PracticeReleaseSteering();
    void Tut14();
    void Tut15();
    void BeginParachuteLesson();
    void PracticeParachute();
    void HideDialogue();

    std::vector<std::pair<engine::Ref<engine::Rigidbody>, bool>> bagBodyStates;
    std::vector<std::pair<engine::Ref<engine::Collider>, bool>> bagTriggerStates;
    std::vector<bool> passengersWereActive;
    engine::Ref<GameManager> gm;
    // The analytics' open tutorial mark belongs to this run until it ends or this goes away.
    bool analyticsOpen = false;
};

} // namespace game
