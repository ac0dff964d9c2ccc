/*
 * Sorts prank items into reactions by looking their names up in fixed lists; loudness is a
 * separate list, so it doesn't depend on the reaction.
 */
#include "game/passengers/PassengerReactions.h"
#include <algorithm>
#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 3> PanicNames = {"假蜘蛛", "鞭炮", "惊扰"};
constexpr std::array<std::string_view, 3> FrownNames = {"驱蚊喷雾", "雪茄", "臭袜子"};
constexpr std::array<std::string_view, 6> LaughNames = {"放屁坐垫", "雪球枪", "彩带喷罐", "痒痒粉", "礼花筒", "水枪"};
constexpr std::array<std::string_view, 4> LoudNames = {"气喇叭", "迷你喇叭", "小鞭炮", "尖叫鸡"};

// The whole name must match: "小鞭炮" doesn't match "鞭炮", so For returns Startled for it even though
// IsLoud is true.
template <size_t N>
bool Listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

PassengerReaction PassengerReactions::For(std::string_view itemName) {
    if (Listed(PanicNames, itemName)) return PassengerReaction::Panicked;
    if (Listed(FrownNames, itemName)) return PassengerReaction::Frowning;
    if (Listed(LaughNames, itemName)) return PassengerReaction::Laughing;
    return PassengerReaction::Startled;
}

bool PassengerReactions::IsLoud(std::string_view itemName) { return Listed(LoudNames, itemName); }

// Startled, Panicked and None share the default text. The returned views point at string literals,
// so they stay valid after the call.
std::string_view PassengerReactions::NoticeSuffix(PassengerReaction reaction) {
    switch (reaction) {
    case PassengerReaction::Laughing: return "：乘客笑了起来。";
    case PassengerReaction::Frowning: return "：乘客皱眉抱怨。";
    default: return "：乘客受到了惊扰。";
    }
}

} // namespace game
