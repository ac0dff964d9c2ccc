#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <chrono>
#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Label;
} // namespace engine

namespace game {

// Grants 100 coins once per UTC calendar day, at the start of the menu.
class DailyRewardManager : public engine::Component {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static inline DailyRewardManager* Instance = nullptr;
    static constexpr const char* LastClaimKey = "DailyReward_LastClaimDate";
    static constexpr int DailyAmount = 100;

    engine::Ref<engine::GameObject> rewardPopup;
    engine::Ref<engine::Label> rewardText;
    engine::Ref<engine::Button> okButton;

    void CheckDailyReward();
    void GrantReward(int amount);
    void ClosePopup();

    // The UTC date of a moment as "yyyyMMdd".
    static std::string FormatUtcDate(std::chrono::system_clock::time_point when);
    // Today's UTC date from the clock in use.
    static std::string TodayUtc();
    // Replaces the clock (tests); an empty function restores the system clock.
    static void SetClock(Clock clock);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline Clock clock;
};

} // namespace game
