/*
 * Drives a flight from the menu through play to the end screen, and back again by revive or scene
 * reload. A start button leads to RPC_Gamestart, which needs the tutorial or an active route,
 * creates player and crew and switches the screen. FinishGame begins an ending; GameEndedPolaroid,
 * FreezeEndView and ShowRematch then follow one another through timed routines. endSequence
 * numbers the endings, so a routine or video reward left over from an earlier one has no effect.
 * Exit dialog and popups share one pause with a list of holders, and the photo freeze stops time
 * separately from it.
 */
#include "game/flow/GameManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightInterface.h"
#include "game/flight/ObjectiveQueue.h"
#include "game/flight/FlightSettlement.h"
#include "game/flight/ScenarioManager.h"
#include "game/audio/GameAudio.h"
#include "game/plane/PlaneSteering.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraShake.h"
#include "game/flow/CrewSpawn.h"
#include "game/flow/GameUiStateReporter.h"
#include "game/host/Constant.h"
#include "game/passengers/Passenger.h"
#include "game/menus/Settings.h"
#include "game/menus/UIGameMenu.h"
#include "game/player/Player.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/EquippedSkill.h"
#include "game/progression/MatchToolRewards.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// Named groups switched by ApplyUiState: name, shown in Menu, Flight, End.
struct NamedGroup {
    const char* name;
    bool menu, flight, end;
};
// ApplyUiState reads one column per state. Crosshair, for example, is on in Flight and off in Menu
// and End; the entries from Nickname down are off in all three, so each state change hides them.
constexpr std::array<NamedGroup, 12> NamedGroups{{
    {"MainMenu", true, false, false},
    {"Bottom_Menu", true, false, false},
    {"GameUI-------------------------", false, true, true},
    {"SCREENUI", false, true, true},
    {"ScreenUI", false, true, true},
    {"GameEndScreen", false, false, true},
    {"Crosshair", false, true, false},
    {"Nickname", false, false, false},
    {"Version", false, false, false},
    {"VersionPrmpt", false, false, false},
    {"Socials", false, false, false},
    {"Socials (1)", false, false, false},
}};

// An empty reference is ignored and an object already in the wanted state is left alone, so the
// calls made each frame by UpdateFlightButtons don't repeat SetActive.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* g = object.Get(); g && g->activeSelf() != shown) g->SetActive(shown);
}

// Switches the whole object that carries the component, so its other components and children go
// with it.
template <class T> void SetShown(const engine::Ref<T>& component, bool shown) {
    if (T* c = component.Get())
        if (engine::GameObject* g = c->gameObject(); g && g->activeSelf() != shown) g->SetActive(shown);
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

// Wraps a handler so that a click after the controller is gone does nothing.
std::function<void()> Bound(GameManager* game, void (GameManager::*method)()) {
    return [ref = engine::Ref<GameManager>(game), method] {
        if (GameManager* g = ref.Get()) (g->*method)();
    };
}

} // namespace

// ---- life cycle ---------------------------------------------------------------------------

void GameManager::Awake() {
    // The first controller keeps Instance; a later one disables itself and has its object
    // destroyed. The flag makes Start return early, so the duplicate binds no buttons and changes
    // no screen.
    if (Instance && Instance != this) {
        destroyedDuplicate = true;
        SetEnabled(false);
        scene()->Destroy(gameObject());
        return;
    }
    Instance = this;
    if (!GetComponent<FlightEconomy>()) gameObject()->AddComponent<FlightEconomy>();
    // RestoreWorldPhysics goes back to this value after an ending and before a reload.
    initialGravity = engine::Engine::Gravity();
    IsIOS = engine::Input::MobileMode();
}

void GameManager::Start() {
    if (destroyedDuplicate) return;
    // MenuSway adds its offsets to this stored pose, not to the current one, so the camera swings
    // around a fixed point and doesn't drift.
    if (engine::GameObject* holder = camHolder.Get()) {
        menuCameraPosition = holder->transform()->position();
        menuCameraRotation = holder->transform()->rotation();
    }
    IsIOS = engine::Input::MobileMode();
    BindButtons();
    // A replayed route may already have prepared the flight from a component that started first;
    // the screen then stays on the flight rather than falling back to the menu.
    ApplyUiState(gameStarted ? UiFlowState::Flight : UiFlowState::Menu);
    SetShown(pingText, false);
    SetShown(pingImage, false);
    SetShown(RematchUI, false);
    SetShown(ExitPanel, false);
    SetShown(interactionText, false);
    if (engine::Animator* a = ScoreAnimation.Get()) a->SetBool("Notif", false);
    // A first launch flies the guided flight instead of showing the menu.
    if (!gameStarted && Tutorial::AutoStartDue()) Tutorial::Play();
    LockCursor();
}

void GameManager::Update() {
    AnalyticsManager::Tick();
    MenuSway();
    if (!gameStarted)
        if (engine::Label* l = waitingText.Get()) l->text = WaitingNotice;
    if (engine::Label* l = distanceTravelled.Get())
        if (ScenarioManager* timeline = ScenarioManager::Instance) {
            // The text only changes with the whole metre, so it is rebuilt only then.
            const float metres = std::round(timeline->DistanceMetres());
            // Between 41.6 m and 42.4 m the rounded value stays 42 and nothing is rebuilt. An
            // empty label forces a rewrite even when the number is unchanged.
            if (metres != shownDistance || l->text.empty()) {
                shownDistance = metres;
                FormatDistance(metres, l->text);
            }
        }
    UpdateFlightButtons();
    // The video request is over (granted, failed or closed) once the host waits no more.
    if (reviveVideoPending)
        if (Constant* host = Constant::instance; !host || !host->RewardPending()) reviveVideoPending = false;
    // The layout comes before the cursor because LockCursor reads IsIOS, which this call may just
    // have changed.
    FollowControlLayout();
    LockCursor();
}

void GameManager::OnApplicationPause(bool paused) { AnalyticsManager::OnApplicationPause(paused); }

void GameManager::OnDestroy() {
    // A destroyed duplicate stops here, so it can't clear Instance or touch the time scale of the
    // controller in use.
    if (Instance != this) return;
    // Read first, because the release below clears the flag. RestoreWorldPhysics comes after the
    // release so that time scale 1 is the last value written and a stopped clock isn't carried
    // into the next scene.
    const bool held = exitPauseHeld;
    ReleaseAllExitPauses();
    if (gameEnded || held) RestoreWorldPhysics();
    // Whatever scene comes next starts with the cursor free.
    engine::Input::SetCursor(false, true);
    Instance = nullptr;
}

// ---- per frame ----------------------------------------------------------------------------

void GameManager::MenuSway() {
    engine::GameObject* holder = camHolder.Get();
    // The sway must stop once a flight starts, a player exists or the photo is frozen; otherwise
    // it would overwrite the holder pose set by EnsureOfflinePlayer or FreezeEndView each frame.
    if (gameStarted || localPlayer || cameraPolaroidFreeze || !holder) return;
    const float t = engine::Time::GameTime();
    // Each axis has its own frequency and phase, so they don't move in step. The holder stays
    // within 0.25 units of the stored pose in x and z and 0.15 in y.
    const engine::Vec3 sway(0.25f * std::sin(0.7f * t), 0.15f * std::sin(0.5f * t + 1.0f),
                            0.25f * std::sin(0.9f * t + 2.0f));
    const engine::Quat tilt = engine::VecMath::Euler(2.0f * std::sin(0.4f * t + 0.5f), std::sin(0.6f * t + 1.5f),
                                                     0.6f * std::sin(0.3f * t + 2.5f));
    holder->transform()->SetPositionAndRotation(menuCameraPosition + sway, menuCameraRotation * tilt);
}

void GameManager::UpdateFlightButtons() {
    Player* player = localPlayer.Get();
    // The buttons are worked out afresh each frame, so code that picks up an item or leaves a seat
    // needn't switch them. This is false before the start, after the end and without a player,
    // which hides all the buttons handled here.
    const bool playing = gameStarted && !gameEnded && player;
    // The steering seats report whether the player sits at the controls; none are placed yet.
    PlaneSteering* steering = planeSteering.Get();
    const bool atControls = playing && steering && steering->IsLocalPilot();
    FlightEconomy* economy = FlightEconomy::Instance;
    const bool holding = playing && (player->hasHammer || player->hasExtinguisher || (economy && economy->HeldItem));
    SetShown(dropButton, holding);
    SetShown(steerButton, atControls);
    SetShown(steerPC, atControls && !IsIOS);
    const bool gunner = playing && player->IsGunner();
    SetShown(exitButton, gunner);
    SetShown(exitButtonPC, gunner && !IsIOS);
    // The skill button shows while a flight is played with a skill equipped.
    SetShown(skill, playing && EquippedSkill::SelectedSkillIndex() >= 0);
}

void GameManager::FollowControlLayout() {
    const bool touch = engine::Input::MobileMode();
    // Acts only when the input mode has changed. A switch from keyboard to touch in flight shows
    // the touch root and hides the PC controls; in the menu the touch root stays hidden.
    if (touch == IsIOS) return;
    IsIOS = touch;
    SetShown(touchControlsRoot, uiState == UiFlowState::Flight && IsIOS);
    SetShown(PCControlsUI, !IsIOS);
}

void GameManager::LeaveGun() {
    if (Player* player = localPlayer.Get(); player && player->IsGunner()) player->StandUp();
}

void GameManager::DropHeld() {
    if (Player* player = localPlayer.Get(); player && gameStarted && !gameEnded) player->DropHeld();
}

// ---- buttons ------------------------------------------------------------------------------

bool GameManager::LiesUnderRematch(const engine::GameObject* object) const {
    // RewardButton and ExitButton get their end-screen handlers by this test. Without a RematchUI
    // the answer is false, so ExitButton then opens the exit dialog and RewardButton gets no
    // handler.
    const engine::GameObject* rematch = RematchUI.Get();
    return rematch && object && object->transform()->IsChildOf(rematch->transform());
}

void GameManager::BindButtons() {
    if (engine::GameObject* start = startButton.Get())
        if (auto* b = start->GetComponent<engine::Button>()) b->onClick.AddListener(Bound(this, &GameManager::ForceStartGameButton));
    for (engine::Button* b : scene()->FindObjectsOfType<engine::Button>(true)) BindSceneButton(*b);
}

void GameManager::BindSceneButton(engine::Button& button) {
    // The settlement card's own buttons are left out, or a click on one could also run an action
    // chosen here by its name.
    if (engine::Scene* s = scene())
        if (auto* card = s->FindObjectOfType<FlightSettlement>(true); card && card->OwnsButton(&button)) return;
    const std::string& n = button.gameObject()->name();
    void (GameManager::*handler)() = nullptr;
    // The first match wins, so order matters: an ExitButton under RematchUI is tested before the
    // plain ExitButton, or it would open the dialog instead of returning to the menu. A name that
    // matches nothing gets no listener.
    if (IsOneOf(n, {"Start", "Button_Start", "OfflineButton", "Public Play"})) handler = &GameManager::ForceStartGameButton;
    else if (n == "DropButton") handler = &GameManager::DropHeld;
    else if (n == "GunExitButton") handler = &GameManager::LeaveGun;
    else if (IsOneOf(n, {"Button_Restart", "PlayAgain", "RematchButton"})) handler = &GameManager::RestartScene;
    else if (n == "RewardButton" && LiesUnderRematch(button.gameObject())) handler = &GameManager::AskReviveVideo;
    else if (n == "Exit (1)") handler = &GameManager::ReturnToMenu;
    else if (n == "Exit (2)") handler = &GameManager::HideExitPanel;
    else if (n == "ExitButton" && LiesUnderRematch(button.gameObject())) handler = &GameManager::ReturnToMenu;
    else if (IsOneOf(n, {"Exit", "ExitButton"})) handler = &GameManager::ShowExitPanel;
    else if (IsOneOf(n, {"Cancel", "Back"}) || std::string_view(n).starts_with("Button_Close"))
        handler = &GameManager::HideExitPanel;
    else if (n == "MenuButton" && button.onClick.EditorListenerCount() == 0) handler = &GameManager::ShowExitPanel;
    else if (n == "Button_Home") handler = &GameManager::ReturnToMenu;
    if (handler) button.onClick.AddListener(Bound(this, handler));
}

// ---- screen state -------------------------------------------------------------------------

void GameManager::SetNamedObjects(std::string_view objectName, bool active) {
    engine::Scene* s = engine::Engine::ActiveScene();
    if (!s) return;
    // Static so that the buffer's capacity is reused between calls; it is emptied first so that
    // objects from the previous search aren't switched again.
    static std::vector<engine::GameObject*> found;
    found.clear();
    s->FindAll(objectName, found, true);
    for (engine::GameObject* g : found)
        if (g->activeSelf() != active) g->SetActive(active);
}

void GameManager::ApplyUiState(UiFlowState state) {
    // LockCursor and FollowControlLayout decide by this value later, so a screen change has to go
    // through ApplyUiState and not switch the objects directly.
    uiState = state;
    for (const NamedGroup& g : NamedGroups)
        SetNamedObjects(g.name, state == UiFlowState::Menu ? g.menu : state == UiFlowState::Flight ? g.flight : g.end);
    const bool flight = state == UiFlowState::Flight;
    SetShown(StartGameUI, false);
    SetShown(NormalUI, flight);
    if (MatchToolRewards* rewards = myRewards.Get()) rewards->SetVisible(flight);
    SetShown(touchControlsRoot, flight && IsIOS);
    SetShown(distanceTravelled, flight);
    SetShown(planeStability, flight);
    SetShown(RematchUI, state == UiFlowState::End);
    if (!flight) SetShown(interactionText, false);
    // The End state isn't reported here because the rematch screen comes up later; ShowRematch
    // reports it once it is shown.
    if (state != UiFlowState::End) GameUiStateReporter::ReportVisibleState();
}

void GameManager::LockCursor() {
    // The desktop's first-person look holds the mouse only while the flight is played: the menus,
    // the end screens, the exit dialog and every popup that holds the exit pause free the cursor.
    const bool look = !IsIOS && uiState == UiFlowState::Flight && gameStarted && !gameEnded && !exitPauseHeld &&
                      !cameraPolaroidFreeze;
    // Update repeats this call each frame, so taking or releasing a pause reaches the cursor
    // without a call of its own.
    engine::Input::SetCursor(look, !look);
}

std::string GameManager::FormatDistance(float metres) {
    std::string text;
    FormatDistance(metres, text);
    return text;
}

void GameManager::FormatDistance(float metres, std::string& out) {
    // NaN and infinity count as 0. Halves round away from zero, so 1234.5 gives 1235 and 1234.4
    // gives 1234.
    double m = std::isfinite(metres) ? std::round(static_cast<double>(metres)) : 0.0;
    // A value such as -0.3 rounds to -0.0, which compares equal to 0.0 and is replaced by the
    // positive zero.
    if (m == 0.0) m = 0.0; // no "-0"
    // The largest finite float prints 39 digits, so 64 characters leave room for it, a sign and
    // the terminating zero.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", m);
    // Reuses out's buffer: the HUD rewrites this text many times a second.
    out.assign("飞行距离：");
    out.append(digits);
    out.append(" 米");
}

// ---- starting a flight --------------------------------------------------------------------

void GameManager::ForceStartGameButton() {
    // The tutorial skips the choice of a route and starts at once. Otherwise the button just opens
    // the route list, and RPC_Gamestart turns a start away until a route is active.
    if (Tutorial::Running()) {
        if (auto* menu = scene()->FindObjectOfType<UIGameMenu>(true)) menu->StartGame(0);
        else RPC_Gamestart();
        return;
    }
    if (FlightEconomy* economy = FlightEconomy::Instance)
        if (FlightInterface* view = economy->View.Get()) view->ShowRoutes();
}

void GameManager::RPC_Gamestart() {
    // A repeated call during a flight returns here; going on would begin the coin and tool reward
    // matches a second time.
    if (gameStarted) return;
    FlightEconomy* economy = FlightEconomy::Instance;
    // Without the tutorial or an active route the call opens the route list instead. gameStarted
    // stays false, so a later call can still start the flight.
    if (!Tutorial::Running() && !(economy && economy->Active)) {
        if (economy)
            if (FlightInterface* view = economy->View.Get()) view->ShowRoutes();
        return;
    }
    if (auto* settings = scene()->FindObjectOfType<Settings>(true)) settings->StartGame();
    EnsureOfflinePlayer();
    if (CurrencyManager* coins = CurrencyManager::Instance) coins->StartMatch();
    gameStarted = true;
    gameEnded = false;
    ApplyUiState(UiFlowState::Flight);
    if (MatchToolRewards* rewards = myRewards.Get()) rewards->BeginMatch(this);
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->RefreshDepartureGuide();
    SetShown(PCControlsUI, !IsIOS);
    NotificationInfinite(DepartureNotice);
}

void GameManager::EnsureOfflinePlayer() {
    // With a player already present, just the camera and controls below are set up again. The crew
    // is spawned in this branch too, so it comes along with a new player.
    if (!localPlayer && playerTemplate) {
        const bool tutorial = Tutorial::Running();
        // The tutorial prefers respawnPoint and falls back to startingSpawn, which a normal flight
        // uses directly. With no spawn object the player is placed at the world origin without
        // rotation.
        engine::GameObject* spawn = tutorial && respawnPoint ? respawnPoint.Get() : startingSpawn.Get();
        engine::Vec3 position(0.0f);
        engine::Quat rotation = engine::VecMath::Identity();
        if (spawn) {
            position = spawn->transform()->position();
            rotation = spawn->transform()->rotation();
        }
        if (!tutorial) {
            // Spreads the start over a horizontal disc of radius SpawnRadius. The tutorial skips
            // this and begins exactly at its spawn point.
            const engine::Vec2 offset = engine::Random::InsideUnitCircle() * SpawnRadius;
            position += engine::Vec3(offset.x, 0.0f, offset.y);
        }
        if (engine::GameObject* created = scene()->Instantiate(playerTemplate, position, rotation)) {
            localPlayer = created->GetComponentInChildren<Player>(true);
            if (!localPlayer) engine::Log::Warning("GameManager: the player template has no Player component");
            if (CustomizationManager* shop = CustomizationManager::Instance) shop->ApplyToPlayer(created);
        }
        if (!tutorial) SpawnOfflineBots(position, rotation);
    }
    if (engine::GameObject* holder = camHolder.Get()) {
        holder->SetActive(true);
        if (engine::GameObject* start = camPosStart.Get())
            holder->transform()->SetPositionAndRotation(start->transform()->position(), start->transform()->rotation());
    }
    engine::Camera* cam = engine::Camera::Main();
    if (Player* player = localPlayer.Get(); cam && player && player->CameraHandle) {
        // Without a holder the camera's own transform takes that role, so BindCamera still
        // receives a transform to move.
        engine::Transform* holder = camHolder ? camHolder->transform() : cam->transform();
        player->BindCamera(cam, holder);
        cam->SetEnabled(true);
    }
    // The on-screen controls are shown for the touch layout; the platform switches the layout with
    // the devices in use (the phone build pins it).
    if (engine::GameObject* touch = touchControlsRoot.Get()) {
        touch->SetActive(IsIOS);
        std::vector<engine::Canvas*> canvases;
        touch->GetComponentsInChildren(canvases, true);
        const engine::GameObject* exitPanel = ExitPanel.Get();
        for (engine::Canvas* c : canvases) {
            engine::GameObject* g = c->gameObject();
            // Canvases inside the exit panel are passed over, or starting a flight would activate
            // them along with the touch controls.
            if (exitPanel && g->transform()->IsChildOf(exitPanel->transform())) continue;
            const engine::Vec3 s = g->transform()->localScale();
            // Tests the squared length of the scale: 0.005 on each axis gives 0.000075 and is
            // reset to 1, while 0.01 on each axis gives 0.0003 and is kept.
            if (glm::dot(s, s) < 0.0001f) g->transform()->SetLocalScale(engine::Vec3(1.0f));
            g->SetActive(true);
        }
    }
    engine::Canvas::ForceUpdateCanvases();
}

bool GameManager::SpawnCandidateFree(engine::Vec3 point) const {
    for (const auto& ref : offlineBots)
        if (const Bot* bot = ref.Get(); bot && glm::distance(bot->transform()->position(), point) < CrewSpawn::Clearance)
            return false;
    if (const Player* player = localPlayer.Get()) {
        // Crew mates are compared by full distance, the player by horizontal distance alone, so a
        // player standing well above or below the point still blocks it. A distance of exactly
        // Clearance is accepted.
        engine::Vec3 d = player->transform()->position() - point;
        d.y = 0.0f;
        if (glm::length(d) < CrewSpawn::Clearance) return false;
    }
    return true;
}

void GameManager::SpawnOfflineBots(engine::Vec3 origin, engine::Quat rotation) {
    // Crew mates that already exist block another spawn, so calling this again doesn't double the
    // crew.
    if (!botTemplate || offlineBotCount < 1 || !offlineBots.empty()) return;
    for (int i = 0; i < offlineBotCount; ++i) {
        ScenarioManager* timeline = ScenarioManager::Instance;
        engine::Vec3 base = origin;
        // A crew that joins an active flight appears at respawnPoint, otherwise at startingSpawn.
        // With neither set, the ring is laid around the origin passed in.
        if (timeline && timeline->FlightActive && respawnPoint) base = respawnPoint->transform()->position();
        else if (startingSpawn) base = startingSpawn->transform()->position();
        const engine::Vec3 point = CrewSpawn::Choose(base, i, SpawnRadius, CrewSpawn::ProjectToNavMesh,
                                                     [this](engine::Vec3 p) { return SpawnCandidateFree(p); });
        engine::GameObject* created = scene()->Instantiate(botTemplate, point, rotation);
        Bot* bot = created ? created->GetComponentInChildren<Bot>(true) : nullptr;
        if (!bot) {
            engine::Log::Warning("GameManager: the crew mate template has no Bot component");
            continue;
        }
        // Numbering begins at 2: the first mate, i = 0, gets the prefix followed by 2.
        bot->SetDisplayName(std::string(CrewNamePrefix) + std::to_string(i + 2));
        // The mate must be in the list before the next pass, because SpawnCandidateFree walks it
        // to keep the next mate off the spot just taken.
        offlineBots.emplace_back(bot);
    }
}

// ---- ending a flight ----------------------------------------------------------------------

void GameManager::FinishGame(bool win) {
    if (gameEnded) return;
    // Raised before anything else, so a second call, even one made from inside the steps below,
    // returns at once. A revive lowers it again.
    gameEnded = true;
    AnalyticsManager::TrackFlightEnd(win);
    FlightEconomy* economy = FlightEconomy::Instance;
    ScenarioManager* timeline = ScenarioManager::Instance;
    // A win on an active route ends quietly: snapshot, settlement, then straight to the end view.
    // The rest, including a win without an active route, goes through the crash below.
    if (win && economy && economy->Active) {
        if (FlightInterface* view = economy->View.Get()) view->CaptureSnapshot(true);
        economy->Settle(true);
        if (timeline) timeline->StopForEscape();
        StopNotif();
        GameEndedPolaroid();
        return;
    }
    // Delayed routines keep the number they were started with and do nothing once it differs. If a
    // crash is number 3 and a revive makes it 4, the time limit still waiting for 3 passes without
    // effect.
    ++endSequence;
    // The refund is paid and saved now: a reload or a killed process before the photo freezes
    // must not lose it. The freeze's own settlement then finds the flight settled.
    if (economy && economy->Active) economy->Settle(false);
    // Comes before the timeline, player and crew begin their crash, so the pose held is the one
    // seen before the fall.
    StabilizeCrashCamera();
    StartRoutine(CompleteCrashWithinTimeLimit(endSequence));
    if (timeline) timeline->FinishFlight();
    StopNotif();
    SetShown(NormalUI, false);
    SetShown(touchControlsRoot, false);
    SetShown(PCControlsUI, false);
    SetShown(interactionText, false);
    if (Player* player = localPlayer.Get()) player->BeginCrash();
    for (const auto& ref : offlineBots)
        if (Bot* bot = ref.Get()) bot->BeginCrash();
    // With no player there is no fall to watch, so the end view follows at once instead of waiting
    // for the time limit.
    if (!localPlayer) GameEndedPolaroid();
}

engine::Routine GameManager::CompleteCrashWithinTimeLimit(int sequence) {
    // An upper bound for the fall, counted in real time so that a paused clock doesn't stretch it.
    // If the end view has already come, endPolaroid turns the call below into nothing.
    co_await engine::WaitRealSeconds{MaxCrashDuration};
    if (endSequence == sequence) GameEndedPolaroid();
}

namespace {

// Every camera shaker under the holder, inactive ones included, stops at once.
void StopShakes(engine::GameObject* holder) {
    if (!holder) return;
    std::vector<engine::CameraShake*> shakers;
    holder->GetComponentsInChildren<engine::CameraShake>(shakers, true);
    for (engine::CameraShake* shaker : shakers) shaker->StopAll(0.0f);
}

} // namespace

void GameManager::StabilizeCrashCamera() {
    Player* player = localPlayer.Get();
    engine::Camera* cam = player && player->cam ? player->cam.Get() : engine::Camera::Main();
    engine::Vec3 position(0.0f);
    engine::Quat rotation = engine::VecMath::Identity();
    if (cam) {
        // Taken before the steering motion and the shakes are stopped, because stopping them can
        // shift the camera; the holder makes up the difference below.
        position = cam->transform()->position();
        rotation = cam->transform()->rotation();
    }
    if (PlaneSteering* steering = planeSteering.Get()) steering->StopCameraMotion();
    engine::GameObject* holder = camHolder.Get();
    if (!holder) return;
    StopShakes(holder);
    // Moving the holder carries the camera along only when the camera is its descendant, so any
    // other arrangement ends here.
    if (!cam || !cam->transform()->IsChildOf(holder->transform())) return;
    // The holder turns and moves so that the camera keeps the pose it was seen from.
    engine::Transform* h = holder->transform();
    // The first two factors give the turn from the camera's present rotation to the recorded one,
    // and the holder makes that turn. With the camera now at yaw 10 and the recorded yaw 25, the
    // holder turns by 15 degrees.
    h->SetRotation(rotation * glm::inverse(cam->transform()->rotation()) * h->rotation());
    // Measured after the turn, since rotating the holder also swings the camera around it.
    h->SetPosition(h->position() + (position - cam->transform()->position()));
}

void GameManager::GameEndedPolaroid() {
    // Lets one call through per ending; the time limit may arrive here after the end view has
    // already begun.
    if (!gameEnded || endPolaroid) return;
    endPolaroid = true;
    FlightEconomy* economy = FlightEconomy::Instance;
    if (economy && economy->Active) {
        if (!economy->Escaped)
            if (FlightInterface* view = economy->View.Get()) view->CaptureSnapshot(true);
        if (engine::Animator* a = ScoreAnimation.Get()) a->SetEnabled(false);
    }
    StartRoutine(CaptureEndView(endSequence));
    ApplyUiState(UiFlowState::End);
    // The rematch screen comes after the freeze.
    SetShown(RematchUI, false);
    if (!(economy && economy->Active))
        if (engine::Animator* a = ScoreAnimation.Get()) {
            // FreezeEndView sets the time scale to 0 shortly after this, and an animation on
            // scaled time would stop with it.
            a->updateMode = engine::Animator::UpdateMode::UnscaledTime;
            a->Play("Polaroid", 0, 0.0f);
        }
}

engine::Routine GameManager::CaptureEndView(int sequence) {
    co_await engine::WaitRealSeconds{0.35f};
    if (endSequence == sequence) FreezeEndView();
}

void GameManager::FreezeEndView() {
    // A second freeze would record the bodies as already kinematic in photoBodyStates, and a
    // revive would then leave them fixed.
    if (!gameEnded || !endPolaroid || cameraPolaroidFreeze) return;
    cameraPolaroidFreeze = true;
    FlightEconomy* economy = FlightEconomy::Instance;
    if (economy) economy->Settle(economy->Escaped);
    engine::Prefs::SetInt("EarnedPromptPending", 0);
    engine::Prefs::Save();
    GameAudio::PlaySound("Camera");
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (engine::Label* caption = polaroidText.Get(); caption && timeline) {
        FormatDistance(timeline->DistanceMetres(), caption->text);
        caption->text.append("\n\n“希望你享受了这次飞行。”");
        if (engine::Label* l = distanceTravelled.Get()) FormatDistance(timeline->DistanceMetres(), l->text);
    }
    if (timeline)
        if (engine::AudioSource* sound = timeline->flightSound.Get()) sound->Stop();
    if (engine::GameObject* holder = camHolder.Get(); holder && cameraPosPolaroid)
        holder->transform()->SetPositionAndRotation(cameraPosPolaroid->transform()->position(),
                                                    cameraPosPolaroid->transform()->rotation());
    // The flags are recorded before the player and crew are prepared for the photo, because
    // FreezePhotoBody makes bodies kinematic and the revive needs the values from before.
    photoBodyStates.clear();
    std::vector<engine::Rigidbody*> bodies = scene()->FindObjectsOfType<engine::Rigidbody>(false);
    for (engine::Rigidbody* body : bodies) photoBodyStates.emplace_back(body, body->isKinematic());
    if (Player* player = localPlayer.Get()) {
        player->PrepareEndPhoto();
        PlaceInEndPhoto(player->transform());
    }
    for (const auto& ref : offlineBots)
        if (Bot* bot = ref.Get()) {
            FreezePhotoBody(bot->gameObject());
            PlaceInEndPhoto(bot->transform());
        }
    // Bodies that are already kinematic, such as those of the crew just frozen, are skipped.
    for (engine::Rigidbody* body : bodies)
        if (!body->isKinematic()) {
            body->SetVelocity(engine::Vec3(0.0f));
            body->SetAngularVelocity(engine::Vec3(0.0f));
            body->SetIsKinematic(true);
        }
    // Scaled time stands still from here, so ShowRematch waits in real seconds.
    // RestoreWorldPhysics sets the clock going again on a revive or a reload.
    engine::Time::SetTimeScale(0.0f);
    StartRoutine(ShowRematch(endSequence));
    engine::Input::SetCursor(false, true);
}

void GameManager::PlaceInEndPhoto(engine::Transform* actor) {
    engine::GameObject* photographer = cameraPosPolaroid.Get();
    if (!actor || !photographer) return;
    const engine::Transform* p = photographer->transform();
    // Together with the fixed 8 units this puts the actor 7 to 9 units in front of the
    // photographer, up to 4 to either side, and between 3 below and 1 above.
    const float a = engine::Random::Range(-4.0f, 4.0f);
    const float b = engine::Random::Range(-3.0f, 1.0f);
    const float c = engine::Random::Range(-1.0f, 1.0f);
    actor->SetPosition(p->position() + p->forward() * 8.0f + p->right() * a + p->up() * b + p->forward() * c);
    // Everyone turns to the photographer.
    engine::Vec3 toCamera = p->position() - actor->position();
    // Without the height difference the actor turns about the vertical axis and stays upright.
    // Straight above or below the photographer no direction remains, and normalizing a zero vector
    // would give invalid numbers, so the rotation is then kept.
    toCamera.y = 0.0f;
    if (glm::length(toCamera) > 0.001f) actor->SetRotation(engine::VecMath::LookRotation(glm::normalize(toCamera)));
}

engine::Routine GameManager::ShowRematch(int sequence) {
    co_await engine::WaitRealSeconds{rematchRevealDelay};
    // A revive during the delay changes the number and clears both flags, and the rematch screen
    // must not appear over the resumed flight.
    if (endSequence != sequence || !gameEnded || !cameraPolaroidFreeze) co_return;
    SetShown(RematchUI, true);
    GameUiStateReporter::ReportVisibleState();
}

void GameManager::FreezePhotoBody(engine::GameObject* object) {
    if (!object) return;
    std::vector<engine::Rigidbody*> bodies;
    object->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
    for (engine::Rigidbody* body : bodies) {
        if (!body->isKinematic()) {
            body->SetVelocity(engine::Vec3(0.0f));
            body->SetAngularVelocity(engine::Vec3(0.0f));
        }
        body->SetIsKinematic(true);
    }
}

bool GameManager::WatchReviveVideo() {
    FlightEconomy* economy = FlightEconomy::Instance;
    const engine::GameObject* rematch = RematchUI.Get();
    // A revive can be asked for only while the rematch screen of a frozen ending is visible, and
    // one request at a time. A return of true means the host was asked, not that the revive was
    // granted.
    if (!gameEnded || !cameraPolaroidFreeze || !rematch || !rematch->activeInHierarchy()) return false;
    if ((economy && economy->Escaped) || reviveVideoPending) return false;
    Constant* host = Constant::instance;
    if (!host) return false;
    // Set before the request because the answer may come inside openVideo; set afterwards, it
    // would undo the clearing done by GrantRevive.
    reviveVideoPending = true;
    const int asked = endSequence;
    // The shared flag makes a repeated answer do nothing, even through a copy of this function.
    // The captured number ties the reward to this ending, and the Ref covers a controller
    // destroyed in the meantime.
    host->openVideo([ref = engine::Ref<GameManager>(this), asked, done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        AnalyticsManager::TrackRevive("completed");
        if (GameManager* g = ref.Get()) g->GrantRevive(asked);
    });
    // Off the phone the video answers inside the request; a refused one leaves nothing pending.
    if (reviveVideoPending && !host->RewardPending()) reviveVideoPending = false;
    return true;
}

void GameManager::GrantRevive(int sequence) {
    // Cleared before the checks, so a grant that comes too late doesn't block the next request.
    reviveVideoPending = false;
    FlightEconomy* economy = FlightEconomy::Instance;
    // A grant that arrives late, for another ending or after an escape, does nothing.
    if (!gameEnded || !cameraPolaroidFreeze || sequence != endSequence || (economy && economy->Escaped)) return;
    ResumeAfterRevive();
}

void GameManager::ResumeAfterRevive() {
    // Outdates the routines still waiting from this ending, as well as a second grant for it.
    ++endSequence;
    FlightEconomy* economy = FlightEconomy::Instance;
    if (economy) {
        economy->Revive();
        if (FlightInterface* view = economy->View.Get()) view->ClearResult();
    }
    // Must come before RestoreWorldPhysics: a pause taken during the photo has saved a time scale
    // of 0, and releasing it afterwards would stop the clock again.
    ReleaseAllExitPauses();
    endPolaroid = false;
    cameraPolaroidFreeze = false;
    gameEnded = false;
    RestoreWorldPhysics();
    for (const auto& [ref, kinematic] : photoBodyStates)
        if (engine::Rigidbody* body = ref.Get()) {
            // Bodies that could move before the photo can move again, starting from rest; those
            // that were kinematic stay so.
            body->SetIsKinematic(kinematic);
            if (!kinematic) {
                body->SetVelocity(engine::Vec3(0.0f));
                body->SetAngularVelocity(engine::Vec3(0.0f));
            }
        }
    photoBodyStates.clear();
    if (ScenarioManager* timeline = ScenarioManager::Instance) timeline->ResumeFlight();
    if (!localPlayer) EnsureOfflinePlayer();
    if (Player* player = localPlayer.Get()) player->Revive();
    if (engine::GameObject* respawn = respawnPoint.Get()) {
        const engine::Transform* t = respawn->transform();
        // The crew lines up behind respawnPoint on alternating sides: mate 0 is 3.5 back and 0.6
        // left, mate 1 is 5.5 back and 0.6 right, mate 2 is 7.5 back and left again.
        for (size_t i = 0; i < offlineBots.size(); ++i)
            if (Bot* bot = offlineBots[i].Get())
                bot->Revive(t->position() - t->forward() * (2.0f * static_cast<float>(i) + 3.5f) +
                            t->right() * (i % 2 == 0 ? -0.6f : 0.6f));
    }
    if (engine::Scene* s = scene())
        for (Passenger* passenger : s->FindObjectsOfType<Passenger>()) passenger->RecoverAfterCrash();
    if (PlaneSteering* steering = planeSteering.Get()) steering->ResumeCameraMotion();
    StopShakes(camHolder.Get());
    // Placed after player->Revive, so the holder takes the handle's pose as the revive left it,
    // and after the shakes have stopped.
    if (engine::GameObject* holder = camHolder.Get())
        if (Player* player = localPlayer.Get(); player && player->CameraHandle)
            holder->transform()->SetPositionAndRotation(player->CameraHandle->position(), player->CameraHandle->rotation());
    // Undoes both states the end view can leave: switched off with an active route, or playing
    // Polaroid on unscaled time without one.
    if (engine::Animator* a = ScoreAnimation.Get()) {
        a->SetEnabled(true);
        a->updateMode = engine::Animator::UpdateMode::Normal;
        a->Rebind();
        a->Play("Idle", 0, 0.0f);
        a->Tick(0.0f);
    }
    engine::Prefs::SetInt("EarnedPromptPending", 0);
    engine::Prefs::Save();
    SetShown(ExitPanel, false);
    // Also hides RematchUI. The end flags were cleared above, so LockCursor at the end can capture
    // the mouse again on the desktop.
    ApplyUiState(UiFlowState::Flight);
    if (MatchToolRewards* rewards = myRewards.Get()) rewards->ResumeMatch(this);
    if (ObjectiveQueue* objectives = ObjectiveQueue::Instance) objectives->RefreshObjectives();
    engine::Canvas::ForceUpdateCanvases();
    Notification("飞机已修复，继续飞行！", 3.0f);
    LockCursor();
}

// ---- exit dialog and scene reload ---------------------------------------------------------

void GameManager::SetExitPause(bool paused, const void* holder) {
    auto it = std::find(exitPauseHolders.begin(), exitPauseHolders.end(), holder);
    if (paused) {
        // A holder counts once however often it asks, so a single release is enough.
        if (it != exitPauseHolders.end()) return;
        // Only the first holder saves the old values. If a second one saved too, it would store
        // the time scale 0 set by the first, and the clock would stay stopped after both had let
        // go.
        if (exitPauseHolders.empty()) {
            timeScaleBeforeExit = engine::Time::TimeScale();
            audioPausedBeforeExit = engine::Engine::AudioPaused();
            engine::Time::SetTimeScale(0.0f);
            engine::Engine::SetAudioPaused(true);
        }
        exitPauseHolders.push_back(holder);
        exitPauseHeld = true;
        return;
    }
    // Releasing a pause that isn't held changes nothing, so the close handlers may run with no
    // dialog open.
    if (it == exitPauseHolders.end()) return;
    exitPauseHolders.erase(it);
    // Time runs again only when the last holder lets go.
    if (!exitPauseHolders.empty()) return;
    exitPauseHeld = false;
    // The end photo needs a stopped clock even when the pause began before the freeze and saved a
    // time scale of 1.
    engine::Time::SetTimeScale(cameraPolaroidFreeze ? 0.0f : timeScaleBeforeExit);
    engine::Engine::SetAudioPaused(audioPausedBeforeExit);
}

void GameManager::ReleaseAllExitPauses() {
    if (exitPauseHolders.empty()) return;
    // Cut down to one holder, the list empties on the next release and the usual restore runs.
    // Holders dropped here find no entry when they let go later, which is harmless.
    exitPauseHolders.resize(1);
    SetExitPause(false, exitPauseHolders.front());
}

void GameManager::ShowExitPanel() {
    SetNamedObjects("ExitMobile", false);
    // The pause is taken only when there is a panel to show, so a missing panel can't leave time
    // stopped with nothing on screen to close.
    if (ExitPanel) {
        SetShown(ExitPanel, true);
        SetExitPause(true);
    }
    GameUiStateReporter::ReportVisibleState();
}

void GameManager::HideExitPanel() {
    SetShown(ExitPanel, false);
    // Gives up just the dialog's own hold; a popup that holds the pause under its own pointer
    // keeps time stopped.
    SetExitPause(false);
    SetNamedObjects("ExitMobile", false);
    GameUiStateReporter::ReportVisibleState();
}

void GameManager::RestartScene() {
    AnalyticsManager::QuitFlight("exit_button");
    // The release restores the audio and the saved time scale, and RestoreWorldPhysics then writes
    // 1 last, so the reloaded scene doesn't begin with a stopped clock.
    ReleaseAllExitPauses();
    RestoreWorldPhysics();
    if (engine::Engine* e = engine::Engine::Current()) e->LoadScene(scene()->BuildIndex());
}

// Reloading is the way to the menu: the new scene's controller applies the Menu state in Start as
// long as no flight has begun.
void GameManager::ReturnToMenu() { RestartScene(); }

void GameManager::RestoreWorldPhysics() {
    engine::Engine::SetGravity(initialGravity);
    engine::Time::SetTimeScale(1.0f);
}

// ---- notification line --------------------------------------------------------------------

void GameManager::SetNotification(const std::string& message, bool visible) {
    if (engine::Label* label = notifText.Get()) {
        label->gameObject()->SetActive(true);
        // When hiding, the message is ignored and the old text stays in the label, so it doesn't
        // go blank while the animator reacts to Notif.
        if (visible) label->text = message;
    }
    if (engine::Animator* a = ScoreAnimation.Get()) a->SetBool("Notif", visible);
}

engine::Routine GameManager::NotificationAfter(std::string message, float seconds) {
    SetNotification(message, true);
    // Real seconds let a message run out even while the game is paused; a negative duration counts
    // as 0.
    co_await engine::WaitRealSeconds{std::max(0.0f, seconds)};
    SetNotification("", false);
    // The routine is ending, so its handle is dropped and a later notification has nothing old to
    // stop.
    notificationRoutine = {};
}

void GameManager::Notification(const std::string& message, float seconds) {
    // The earlier message's timer has to go first, or it would hide the new message when its own
    // time ran out.
    StopRoutine(notificationRoutine);
    notificationRoutine = {};
    if (std::isnan(seconds)) seconds = 0.0f;
    notificationRoutine = StartRoutine(NotificationAfter(message, seconds));
}

void GameManager::NotificationInfinite(const std::string& message) {
    // A timed message may still be waiting to hide the line, which would take this lasting one
    // away with it.
    StopRoutine(notificationRoutine);
    notificationRoutine = {};
    SetNotification(message, true);
}

void GameManager::StopNotif() {
    StopRoutine(notificationRoutine);
    notificationRoutine = {};
    SetNotification("", false);
}

} // namespace game
