#include "game/cabin/FlightSpawnCache.h"

namespace game {

void FlightSpawnCache::Awake() { Instance = this; }

void FlightSpawnCache::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

} // namespace game
