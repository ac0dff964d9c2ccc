#pragma once

namespace game {
// The version shown in the menu and compared with the published one.
inline constexpr const char* GameVersion = "0.1.0";
} // namespace game
