/*
 * Starts and resumes the flight's video offers and handles the hammer and extinguisher buttons
 * itself. A press while the tool is locked opens a video whose callback unlocks it; a press once
 * it is unlocked equips it. BeginMatch sets the unlock flags anew and then runs through
 * ResumeMatch, which keeps them, renews the version and passes the GameManager on to the passive
 * and skill offers.
 */
#include "game/progression/MatchToolRewards.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include "game/player/Player.h"
#include "game/progression/MatchPassiveRewards.h"
#include "game/progression/MatchSkillRewards.h"
#include "game/tutorial/Tutorial.h"
#include <memory>

namespace game {

namespace {

void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

} // namespace

void MatchToolRewards::Awake() {
    if (engine::Button* b = hammerButton.Get()) b->onClick.AddListener([this] { UseReward(true); });
    if (engine::Button* b = extinguisherButton.Get()) b->onClick.AddListener([this] { UseReward(false); });
}

void MatchToolRewards::BeginMatch(GameManager* controller) {
    const FlightEconomy* economy = FlightEconomy::Instance;
    // With an active economy both tools start unlocked and no video is asked for.
    hammerUnlocked = extinguisherUnlocked = economy && economy->Active;
    // This clears the passive clocks first; the ResumeMatch below then finds the same controller
    // and leaves them cleared.
    if (MatchPassiveRewards* p = passiveRewards.Get()) p->BeginMatch(controller);
    ResumeMatch(controller);
}

void MatchToolRewards::ResumeMatch(GameManager* controller) {
    game = controller;
    ++matchVersion;
    // Remembered so that the offers stay hidden until the next ResumeMatch, even once the tutorial
    // stops running.
    tutorialMatch = Tutorial::Running();
    RefreshIcons();
    SetVisible(true);
    if (MatchPassiveRewards* p = passiveRewards.Get()) {
        // Shown before resuming, because the passive clock restarts only if its object is active
        // in the hierarchy.
        SetShown(p->gameObject(), true);
        p->ResumeMatch(controller);
    }
    if (MatchSkillRewards* s = skillRewards.Get()) {
        SetShown(s->gameObject(), true);
        s->BeginMatch(controller);
    }
}

void MatchToolRewards::RefreshIcons() {
    SetShown(hammerVideo.Get(), !hammerUnlocked);
    SetShown(extinguisherVideo.Get(), !extinguisherUnlocked);
}

void MatchToolRewards::SetVisible(bool visible) {
    SetShown(gameObject(), visible && !tutorialMatch && !Tutorial::Running());
}

bool MatchToolRewards::CanUse() const {
    const GameManager* g = game.Get();
    return !tutorialMatch && g && g->GameStarted() && !g->GameEnded() && g->localPlayer && !Tutorial::Running();
}

void MatchToolRewards::UseReward(bool hammer) {
    if (!enabled() || !gameObject()->activeInHierarchy() || !CanUse()) return;
    if (hammer ? hammerUnlocked : extinguisherUnlocked) {
        Player* player = game->localPlayer.Get();
        if (!player || player->isRagdolled) return;
        if (player->IsGunner()) player->StandUp();
        player->EquipTool(hammer);
        return;
    }
    Constant* host = Constant::instance;
    if (!host) return;
    host->openVideo([self = engine::Ref<MatchToolRewards>(this), hammer, version = matchVersion,
                     done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        MatchToolRewards* r = self.Get();
        if (!r || r->matchVersion != version || !r->CanUse()) return;
        (hammer ? r->hammerUnlocked : r->extinguisherUnlocked) = true;
        r->RefreshIcons();
    });
}

} // namespace game
