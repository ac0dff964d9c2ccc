/*
 * Hides the old screens before showing the new ones, so an object in both lists ends up shown, and
 * then reports the visible state.
 */
#include "game/menus/UIChange.h"
#include "engine/GameObject.h"
#include "game/audio/GameAudio.h"
#include "game/menus/MenuHooks.h"

namespace game {

void UIChange::UIchange() {
    for (const auto& old : OldUI)
        if (auto* g = old.Get()) g->SetActive(false);
    for (const auto& next : NewUI)
        if (auto* g = next.Get()) g->SetActive(true);
    MenuHooks::ReportVisibleState();
    if (sound) GameAudio::PlaySound("Click");
}

} // namespace game
