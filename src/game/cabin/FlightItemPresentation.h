#pragma once
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// Puts item models into hands: the player's right hand (with the item's name above it) or a
// passenger's hands.
class FlightItemPresentation {
public:
    static void Bind(engine::GameObject* model, engine::Transform* hand, const std::string& itemName, bool passenger);
    // Hides the name label on the local player's item hand.
    static void HidePlayerName();
};

} // namespace game
