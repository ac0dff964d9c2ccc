#pragma once
#include "game/passengers/PassengerReaction.h"
#include <string_view>

namespace game {

// Which reaction a prank draws from a passenger, and what the notification line says about it.
class PassengerReactions {
public:
    static constexpr std::string_view FakeSpider = "假蜘蛛";
    static constexpr std::string_view WhoopeeCushion = "放屁坐垫";
    // The disturbance a bag search can turn up.
    static constexpr std::string_view Disturbance = "惊扰";

    // The reaction a prank item of this name causes (Startled for any name not listed).
    static PassengerReaction For(std::string_view itemName);
    // Loud pranks make every passenger nearby look at the player.
    static bool IsLoud(std::string_view itemName);
    // What follows the item name on the notification line.
    static std::string_view NoticeSuffix(PassengerReaction reaction);
};

} // namespace game
