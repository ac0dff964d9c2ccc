#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class Button;
class Camera;
class GameObject;
class Image;
class Label;
class Rigidbody;
class Slider;
class Transform;
} // namespace engine

namespace game {

class Bot;
class Player;
class MatchToolRewards;
class PlaneSteering;
class PlaneSteering2;

// The spine of the game scene: screen state (menu, flight, end), starting and ending a flight,
// the exit dialog with its pause, the notification line and the scene reload.
class GameManager : public engine::Component {
public:
    enum class UiFlowState { Menu = 0, Flight = 1, End = 2 };

    static inline GameManager* Instance = nullptr;

    static constexpr const char* DepartureNotice = "前往驾驶舱，启动飞机！";
    static constexpr const char* WaitingNotice = "准备离线飞行";
    static constexpr const char* CrewNamePrefix = "玩家";
    static constexpr float MaxCrashDuration = 5.0f;

    // Touch-layout flag: follows the controls' mobile mode, on while a touch screen is used (and
    // always in the phone build or with --touch); off on a desktop with a mouse, which plays in
    // first person with the cursor captured during the flight.
    bool IsIOS = false;
    engine::Ref<engine::GameObject> camPosStart;
    engine::Ref<engine::GameObject> camHolder;
    engine::Ref<engine::GameObject> respawnPoint;
    engine::Ref<engine::GameObject> startingSpawn;
    engine::Ref<Player> localPlayer;
    int offlineBotCount = 3;
    std::vector<engine::Ref<Bot>> offlineBots;
    uint32_t groundLayer = 0;
    uint32_t enemylayer = 0;
    // The layers of the plane's outer hit volumes that outside hazards test against.
    uint32_t planeLayerMask = 0;
    engine::ObjectTemplate playerTemplate;
    float SpawnRadius = 2.0f;
    engine::Ref<engine::Label> pingText;
    engine::Ref<engine::Image> pingImage;
    engine::Ref<engine::Slider> planeStability;
    engine::Ref<engine::Label> distanceTravelled;
    engine::Ref<engine::Label> interactionText;
    engine::Ref<engine::Image> skillImage;
    engine::Ref<engine::Label> skillCooldown;
    engine::Ref<engine::GameObject> skill;
    engine::Ref<engine::GameObject> startButton;
    // Notification and end-photo overlay: bool "Notif", states "Polaroid", "Idle", layer-2 "Transition".
    engine::Ref<engine::Animator> ScoreAnimation;
    engine::Ref<engine::Label> notifText;
    engine::Ref<engine::GameObject> touchControlsRoot;
    engine::Ref<engine::GameObject> NormalUI;
    engine::Ref<MatchToolRewards> myRewards;
    engine::Ref<engine::GameObject> PCControlsUI;
    engine::Ref<engine::GameObject> StartGameUI;
    engine::Ref<engine::Label> waitingText;
    engine::Ref<engine::GameObject> RematchUI;
    engine::Ref<engine::Image> interactSprite;
    engine::Ref<engine::GameObject> exitButton;
    engine::Ref<engine::GameObject> exitButtonPC;
    engine::Ref<engine::GameObject> dropButton;
    engine::Ref<engine::GameObject> steerButton;
    engine::Ref<engine::GameObject> steerPC;
    engine::ObjectTemplate botTemplate;
    engine::Ref<engine::GameObject> ExitPanel;
    engine::Ref<PlaneSteering> planeSteering;
    engine::Ref<PlaneSteering2> planeSteering2;
    bool endPolaroid = false;
    bool cameraPolaroidFreeze = false;
    engine::Ref<engine::GameObject> cameraPosPolaroid;
    engine::Ref<engine::Label> polaroidText;
    engine::RoutineHandle notificationRoutine;
    engine::Vec3 menuCameraPosition{0.0f};
    engine::Quat menuCameraRotation{1, 0, 0, 0};
    engine::Vec3 initialGravity{0.0f, -9.81f, 0.0f};
    int endSequence = 0;
    float timeScaleBeforeExit = 1.0f;
    bool audioPausedBeforeExit = false;
    // Kinematic flags saved for the end photo.
    std::vector<std::pair<engine::Ref<engine::Rigidbody>, bool>> photoBodyStates;
    float rematchRevealDelay = 0.45f;
    bool reviveVideoPending = false;

    // A flight has been prepared (player created) in this scene load.
    bool GameStarted() const { return gameStarted; }
    // The flight has finished (escape or crash) and not been revived.
    bool GameEnded() const { return gameEnded; }
    bool IsExitPaused() const { return exitPauseHeld; }
    UiFlowState CurrentUiState() const { return uiState; }

    void ForceStartGameButton();
    void RPC_Gamestart();
    void EnsureOfflinePlayer();
    void SpawnOfflineBots(engine::Vec3 origin, engine::Quat rotation);
    void FinishGame(bool win);
    void ApplyUiState(UiFlowState state);
    // Activates or deactivates every object of the loaded scene with exactly this name.
    static void SetNamedObjects(std::string_view objectName, bool active);
    // Takes or releases the exit pause for one holder (the exit dialog by default); time stops with
    // the first holder and runs again only when the last one lets go.
    void SetExitPause(bool paused, const void* holder = nullptr);
    void ReleaseAllExitPauses();
    void ShowExitPanel();
    void HideExitPanel();
    void RestartScene();
    void ReturnToMenu();
    void RestoreWorldPhysics();
    // Cursor mode for the layout and the screen: captured for the look only while the flight is
    // played on the desktop layout, free and shown otherwise. Applied every frame.
    void LockCursor();
    // The drop button: lets go of the tool or cabin item in hand.
    void DropHeld();
    // The leave-the-gun button: the player gets off the door gun.
    void LeaveGun();
    // "飞行距离：{m:F0} 米".
    static std::string FormatDistance(float metres);
    // The same text written into out, reusing its storage.
    static void FormatDistance(float metres, std::string& out);

    // End of flight.
    void GameEndedPolaroid();
    static void FreezePhotoBody(engine::GameObject* object);
    // Asks for the revive video; false when refused. The grant is tied to this ending.
    bool WatchReviveVideo();
    void AskReviveVideo() { WatchReviveVideo(); }
    // The revive video's reward for the ending `sequence`.
    void GrantRevive(int sequence);
    void FreezeEndView();
    void PlaceInEndPhoto(engine::Transform* actor);
    void ResumeAfterRevive();
    void StabilizeCrashCamera();

    // Notification line.
    void Notification(const std::string& message, float seconds);
    void NotificationInfinite(const std::string& message);
    void StopNotif();

    // Binds the start button and the scene's buttons by name (done once at start).
    void BindButtons();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void SetNotification(const std::string& message, bool visible);
    engine::Routine NotificationAfter(std::string message, float seconds);
    engine::Routine CompleteCrashWithinTimeLimit(int sequence);
    engine::Routine CaptureEndView(int sequence);
    engine::Routine ShowRematch(int sequence);
    void BindSceneButton(engine::Button& button);
    bool LiesUnderRematch(const engine::GameObject* object) const;
    bool SpawnCandidateFree(engine::Vec3 point) const;
    void MenuSway();
    void UpdateFlightButtons();
    // Shows the on-screen controls or the keyboard hints when the platform switches the layout.
    void FollowControlLayout();

    bool gameStarted = false;
    bool gameEnded = false;
    bool exitPauseHeld = false;
    std::vector<const void*> exitPauseHolders;
    bool destroyedDuplicate = false;
    float shownDistance = -1.0f;
    UiFlowState uiState = UiFlowState::Menu;
};

} // namespace game
