#include "game/player/MachineGun.h"
#include "game/bots/Bot.h"

namespace game {

void MachineGun::ReleaseBot() { currentBotAttached = nullptr; }

} // namespace game
