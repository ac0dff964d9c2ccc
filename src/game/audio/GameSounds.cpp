/*
 * Compares the game state with what was remembered the frame before and plays a sound on a rise or
 * a new hit. Reset records a silent baseline on the first LateUpdate and again after the component
 * was disabled; after that each frame compares first and then updates the remembered values.
 */
#include "game/audio/GameSounds.h"
#include "game/audio/GameAudio.h"
#include "game/bots/Bot.h"
#include "game/flight/EventManager.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/progression/CurrencyManager.h"

namespace game {

void GameSounds::Reset() {
    ledger = FlightEconomy::Instance;
    earnings = ledger ? ledger->Earnings : 0;
    shownCoins = CurrencyManager::Instance ? CurrencyManager::Instance->ShownMoney() : -1;
    iceShard = EventManager::Instance && EventManager::Instance->IceShard();
    // Called only to record who is already down; the result is dropped.
    BodiesLanded();
}

bool GameSounds::BodiesLanded() {
    bool landed = false;
    GameManager* gm = GameManager::Instance;
    const bool playing = gm && gm->GameStarted() && !gm->GameEnded();
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    const bool down = playing && player && player->isRagdolled;
    landed |= down && !playerDown;
    playerDown = down;
    // Without a manager the crew is 0, so the loop below does not touch the null pointer.
    const size_t crew = gm ? gm->offlineBots.size() : 0;
    // Flags are matched to bots by index, so a changed crew size clears them all.
    if (botsDown.size() != crew) botsDown.assign(crew, false);
    for (size_t i = 0; i < crew; ++i) {
        Bot* bot = gm->offlineBots[i].Get();
        const bool botDown = playing && bot && bot->isRagdolled;
        landed |= botDown && !botsDown[i];
        botsDown[i] = botDown;
    }
    return landed;
}

void GameSounds::LateUpdate() {
    if (!primed) {
        Reset();
        primed = true;
        return;
    }
    bool coins = false;
    FlightEconomy* now = FlightEconomy::Instance;
    // A different ledger only sets a new baseline. With the same one, earnings going from 40 to 55
    // sound, while a drop to 50 is silent but becomes the value to beat.
    if (now != ledger.Get()) {
        ledger = now;
        earnings = now ? now->Earnings : 0;
    } else if (now) {
        coins |= now->Earnings > earnings;
        earnings = now->Earnings;
    }
    if (CurrencyManager* wallet = CurrencyManager::Instance) {
        const int32_t shown = wallet->ShownMoney();
        // A remembered -1 means no balance has been seen yet, so the first one is silent.
        coins |= shownCoins >= 0 && shown > shownCoins;
        shownCoins = shown;
    }
    if (coins) GameAudio::PlaySound(CoinsSound);

    const bool shard = EventManager::Instance && EventManager::Instance->IceShard();
    const bool struck = shard && !iceShard;
    iceShard = shard;
    // BodiesLanded stands first because it must update its flags each frame; after a true struck
    // it would be skipped.
    if (BodiesLanded() || struck) GameAudio::PlaySound(ImpactSound);
}

} // namespace game
