/*
 * Publishes the latest awakened instance; destroying an older one leaves it.
 */
#include "game/bots/BotWorkPlaces.h"

namespace game {

void BotWorkPlaces::Awake() { Instance = this; }

void BotWorkPlaces::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

} // namespace game
