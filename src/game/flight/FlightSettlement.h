#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
} // namespace engine

namespace game {

// The result card on the rematch screen: the end photograph in its frame with a stamp that slams
// onto it, the distance, ticket, earnings and profit, and the replay, revive, home and double
// buttons. It reads the ledger once the flight is settled and the end photo has frozen the world.
class FlightSettlement : public engine::Component {
public:
    // One face of the stamp: its colour and its word.
    struct StampFace {
        engine::Vec4 color{1.0f};
        std::string caption;
    };

    engine::Ref<engine::Image> snapshot;
    engine::Ref<engine::Label> distanceText, ticketText, earningsText, profitText;
    engine::Ref<engine::Image> stampImage;
    engine::Ref<engine::Label> stampLabel;
    StampFace successStamp{{0.18f, 0.62f, 0.32f, 0.92f}, "成功逃生"};
    StampFace failureStamp{{0.82f, 0.16f, 0.14f, 0.92f}, "坠机"};
    float stampDuration = 0.5f;
    engine::Vec3 stampBaseScale{1.0f};
    bool stampLayoutCached = false;
    // Unscaled time the running stamp animation began; −1 when none runs.
    float stampStartedAt = -1.0f;
    engine::Ref<engine::Button> replayButton, reviveButton, homeButton, doubleButton;
    engine::Ref<engine::Label> doubleText;
    engine::Ref<engine::GameObject> rematchScreen;
    engine::Ref<engine::RectTransform> photoFrame;
    engine::Ref<engine::Image> backdrop, shade;
    engine::Vec2 framePosition{0.0f}, frameSize{0.0f};
    engine::Quat frameRotation{1, 0, 0, 0};
    bool layoutCached = false;

    // The stamp's scale over normalised time: 1.8 → 0.88 → 1.08 → 1, flat at every key.
    static float StampScale(float t);

    void CacheLayout();
    bool OwnsButton(const engine::Button* button) const;
    void Clear();
    void Replay();
    void Revive();
    void Home();
    void WatchDoubleVideo();
    // Fills the texts and buttons from the ledger when it is settled and the photo is frozen.
    void Refresh();
    // Which stamp face shows (true for the escape's); false before any.
    bool ShowsSuccessStamp() const { return shownSuccess; }

    int ExecutionOrder() const override { return 210; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void PresentStamp(bool success, bool replay);
    void StepStamp();
    bool shownSuccess = false;
    bool stampFaceSet = false;
};

} // namespace game
