#pragma once
#include "engine/Prefs.h"
#include "game/tutorial/Tutorial.h"

namespace test_support {

// Stores the guided first flight as seen, so that the game scene opens on the menu as it does
// for a returning player. Call it before the game scene starts.
inline void MarkTutorialSeen() { engine::Prefs::SetInt(game::Tutorial::StartedKey, 1); }

} // namespace test_support
