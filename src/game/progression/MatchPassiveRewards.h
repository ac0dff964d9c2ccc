#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
} // namespace engine

namespace game {

class GameManager;

// The flight HUD's offer of a locked passive for 120 s of game time in exchange for a video. The
// clock stops while the offer is disabled and starts over with every flight.
class MatchPassiveRewards : public engine::Component {
public:
    struct RewardView {
        int32_t passiveIndex = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Label> nameText;
        engine::Ref<engine::GameObject> reward;
        engine::Ref<engine::GameObject> cd;
        engine::Ref<engine::Label> cdText;
        engine::Ref<engine::Image> cdFill;
    };

    static inline MatchPassiveRewards* Instance = nullptr;
    static constexpr int PassiveCount = 4;

    std::vector<RewardView> rewards;
    std::array<float, PassiveCount> expiresAt{};
    engine::Ref<GameManager> game;
    int32_t matchVersion = 0;
    float pausedAt = -1.0f;

    void BeginMatch(GameManager* controller);
    void ResumeMatch(GameManager* controller);
    void ResetState();
    void ResumeClock();
    void RefreshViews();
    float RemainingSeconds(int index) const;
    bool IsPassiveActive(int index) const;
    void WatchReward(int index);
    std::function<void()> CreateRewardCallback(int index, int32_t version);
    bool CanUse() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float ClockNow() const;
    bool IsLocked(int index) const;
};

} // namespace game
