#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Scene;
class AudioSource;
class ParticleSystem;
class Transform;
} // namespace engine

namespace game {

class AIHelicopter;
class Bot;
class Player;

// A door-mounted machine gun. A mounted player turns it with the view and fires it with the main
// button; a crew mate can man it instead and fires in bursts. Each shot is a 200 m ray that damages
// the helicopter it strikes; the only limit is the time between shots.
class MachineGun : public engine::Component {
public:
    static constexpr float Range = 200.0f;
    static constexpr float MinFireRate = 0.02f;
    static constexpr float CheckSeconds = 0.3f;
    // Largest angle between the barrel and the target at which a crew mate fires.
    static constexpr float BotFiringCone = 6.0f;

    // Turns round the vertical axis.
    engine::Ref<engine::Transform> yawPivot;
    // Tilts the barrel; shots leave from it along its forward direction.
    engine::Ref<engine::Transform> pitchPivot;
    // Muzzle fire, running while firing.
    engine::Ref<engine::ParticleSystem> gunParticle;
    // Impact effect, moved to each hit.
    engine::Ref<engine::ParticleSystem> hitparticle;
    // Firing sound, playing while firing.
    engine::Ref<engine::AudioSource> sound;
    // Interpolation rate of the yaw pivot under a player.
    float rotationSpeed = 5.0f;
    // Seconds between shots.
    float fireRate = 0.3f;
    // Countdown to the next shot.
    float fireTimer = 0.0f;
    // "人机射击的最大散布角度（度），不影响玩家。" (0 … 15)
    float botSpreadAngle = 4.0f;
    // "人机发现目标或目标重回射界后的反应时间范围（秒）。"
    engine::Vec2 botReactionDuration{0.35f, 0.8f};
    // "人机每轮连续开火的时间范围（秒）。"
    engine::Vec2 botBurstDuration{1.5f, 3.0f};
    // "人机两轮连射之间的停顿范围（秒）。"
    engine::Vec2 botBurstPause{0.35f, 0.9f};
    // "人机炮台转动速度（度/秒）。" (at least 1)
    float botAimSpeed = 125.0f;
    // The player mounted on the gun, or none.
    engine::Ref<Player> currentPlayerAttached;
    // True for the gun on the plane's right side.
    bool rightGun = false;
    // The gun's own animator (bool "On").
    engine::Ref<engine::Animator> anim;
    // The firing effects are running.
    bool shootingLocal = false;
    engine::Ref<Bot> CurrentBot;
    engine::Ref<AIHelicopter> botTarget;
    bool botHadFiringSolution = false;
    float botReactionRemaining = 0.0f, botBurstRemaining = 0.0f, botPauseRemaining = 0.0f;
    // Shots fired since the gun was made.
    int ShotsFired = 0;

    engine::Transform* AimPivot() const { return pitchPivot.Get(); }

    // Whether the helicopter can be engaged from this gun: active, alive, closer than 200 m and on
    // the gun's side of the plane (2 units of tolerance).
    bool CanTarget(const AIHelicopter* target) const;
    // The aim point of a helicopter: the centre of its first collider, else its position.
    static engine::Vec3 TargetPoint(const AIHelicopter* target);
    // A random duration in a (min, max) range, min raised to 0.05 and max to at least min.
    static float BotDuration(engine::Vec2 range);
    // Whether any helicopter in the scene is on the attack (active, enabled and not dead).
    static bool AnyHelicopterAttacking(const engine::Scene& scene);

    bool TryAssignBot(Bot* bot);
    void SetBotTarget(Bot* bot, AIHelicopter* target);
    void ReleaseBot(Bot* bot);
    // Lets go of whichever crew mate mans the gun (a player is mounting it).
    void ReleaseBot();
    void ResetBotFiring();

    void BeginFiring();
    void StopFiring();
    void Shoot();
    // Periodic housekeeping: forgets a player who left and sets the animator's "On".
    void CheckPlaeyr();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    // The crew mate's side of a frame; true when it handled the gun.
    bool UpdateBotGun();
    // Counts down to the next shot while firing and shoots when it is due.
    void RunFireTimer(float dt);
    // The plane's right (world right without the plane view), reversed for the left gun.
    engine::Vec3 SideDirection() const;

};

} // namespace game
