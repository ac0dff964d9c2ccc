#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/flight/FlightAction.h"
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Image;
class Label;
class Slider;
} // namespace engine

namespace game {

class FlightEconomy;
class Player;
struct GameplayInput;

// The in-flight heads-up display: ticket, rolling earnings with the floating gain, profit, the
// context action button, the drop caption and the progress bar of a search or a jump. It also
// turns the player's action input into cabin actions.
class FlightHud : public engine::Component {
public:
    static inline FlightHud* Instance = nullptr;
    static inline bool SearchOwnsPointer = false;
    static constexpr float GainSeconds = 1.0f;
    static constexpr float SearchSeconds = 2.0f;

    engine::Ref<engine::GameObject> incomePanel;
    engine::Ref<engine::GameObject> jumpPreparation;
    engine::Ref<engine::GameObject> searchButton;
    engine::Ref<engine::Label> ticketText, earningsText, profitText;
    engine::Ref<engine::Label> interactionLabel, dropLabel;
    engine::Ref<engine::Label> preparationText, remainingText;
    engine::Ref<engine::Image> actionDisc;
    engine::Ref<engine::Slider> jumpFill;
    engine::Ref<engine::GameObject> handIcon;
    // The icons under the action disc; the one for the current action is shown.
    engine::Ref<engine::GameObject> jumpIcon, sellIcon, useIcon;
    engine::Ref<engine::Label> earningsGainText;
    float earningsRollSeconds = 0.5f;
    std::string defaultInteraction, defaultDrop;

    engine::Ref<FlightEconomy> boundEconomy;
    float displayedEarnings = 0.0f, rollFrom = 0.0f;
    float rollElapsed = 0.0f, gainElapsed = GainSeconds;
    int rollTo = 0, gainAmount = 0;
    bool wasPlaying = false;

    // Search, use, confiscate and jump input of the player this frame; true when consumed.
    static bool HandleInput(Player* player, const GameplayInput& input);
    // What the action button would do now.
    static FlightAction Resolve(const Player* player);
    static const char* Label(FlightAction action);
    // The on-screen search button.
    void SearchBaggage();
    int DisplayedEarnings() const;
    // The action shown on the button in the last frame.
    FlightAction ShownAction() const { return shownAction; }

    int ExecutionOrder() const override { return 200; }
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Bind();
    void OnEarningsAdded(int amount);
    void UpdateCounter();
    uint32_t listener = 0;
    FlightAction shownAction = FlightAction::None;
};

} // namespace game
