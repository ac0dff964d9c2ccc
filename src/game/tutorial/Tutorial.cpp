#include "game/tutorial/Tutorial.h"

namespace game {

bool Tutorial::Running() { return false; }

bool Tutorial::AutoStartDue() { return false; }

bool Tutorial::Play() { return false; }

} // namespace game
