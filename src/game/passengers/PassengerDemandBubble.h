#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flight/PassengerNeed.h"
#include <cstdint>
#include <vector>

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Label;
class RectTransform;
} // namespace engine

namespace game {

class Passenger;

// The bubble over a passenger's head: what it asks for ("食物" or "饮料"), a question mark while
// it reacts to a prank, and a short burst when its request is met. Lives on a world canvas.
class PassengerDemandBubble : public engine::Component {
public:
    static constexpr const char* FoodText = "食物";
    static constexpr const char* DrinkText = "饮料";
    static constexpr float BurstSeconds = 0.28f;

    engine::Ref<Passenger> owner;
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Label> question;
    std::vector<engine::Ref<engine::RectTransform>> burstPieces;
    // Offset from the head: x along the camera's right, y along world up.
    engine::Vec2 demandOffset{0.7f, 0.8f};
    float followSmoothTime = 0.12f;
    engine::Vec3 followVelocity{0.0f};
    bool wasVisible = false;
    engine::Vec3 baseScale{1.0f};
    float burstTime = 0.0f;
    bool bursting = false;

    bool IsBursting() const { return bursting; }
    // Shows the word for a need.
    void SetNeed(PassengerNeed need);
    // Shows what was delivered and plays the burst.
    void Burst(PassengerNeed completed);

    int ExecutionOrder() const override { return 230; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SetOpacity(float alpha);
    void PlaceBurstPieces(float p, bool shown);
    // How many burst pieces the last pass hid (all there were), or NoneHidden after one showed them.
    static constexpr size_t NoneHidden = static_cast<size_t>(-1);
    size_t hiddenPieces = NoneHidden;
    uint32_t listener = 0;
    bool subscribed = false;
    engine::Ref<Passenger> subscribedTo;
};

} // namespace game
