#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Button;
class Image;
class Label;
} // namespace engine

namespace game {

class GameManager;

// The flight HUD's offer of one use of a skill other than the equipped one, for a video.
class MatchSkillRewards : public engine::Component {
public:
    struct RewardView {
        int32_t skillIndex = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Label> nameText;
    };

    std::vector<RewardView> rewards;
    engine::Ref<GameManager> game;
    int32_t matchVersion = 0;

    void BeginMatch(GameManager* controller);
    void RefreshViews();
    bool IsOffered(int index) const;
    void WatchReward(int index);
    std::function<void()> CreateRewardCallback(int index, int32_t version);
    bool CanUse() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

} // namespace game
