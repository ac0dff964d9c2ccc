/*
 * Declares the menu component that trades videos for rewards, with the button references it needs
 * and the state of its glasses offer and shop subscription.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/progression/PurchaseCategory.h"
#include <cstdint>
#include <functional>

namespace engine {
class Button;
class Image;
} // namespace engine

namespace game {

class CustomizationManager;

// The menu's video offers: 500 coins, or a random locked pair of glasses unlocked for good.
class MainMenuRewards : public engine::Component {
public:
    engine::Ref<engine::Button> coinBtn, skinBtn;
    engine::Ref<engine::Image> skinIcon;
    // The shop the listener was added to, kept so that it is removed from that one even if
    // Instance has changed.
    engine::Ref<CustomizationManager> customization;
    // −1 while no glasses are on offer.
    int32_t rewardGlassesIndex = -1;

    void WatchCoinAd();
    void WatchSkinAd();
    void ShowReward(std::function<void()> grant);
    void RefreshSkinReward();
    void BindCustomization();
    void UnbindCustomization();
    void OnItemUnlocked(PurchaseCategory category, int index);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint32_t unlockListener = 0;
    bool started = false;
};

} // namespace game
