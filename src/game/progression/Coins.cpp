/*
 * Polls scene state every frame to show or hide the target and to count down a stored cooldown,
 * touching objects and text only when something differs.
 */
#include "game/progression/Coins.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "game/progression/CoinMath.h"
#include <cmath>
#include <string>

namespace game {

void Coins::OnEnable() {
    if (auto* b = watchadButton.Get()) b->SetActive(false);
}

void Coins::Start() {
    // Prefs reads a non-finite stored value as the default.
    nextAvailableAt = engine::Prefs::GetFloat(CooldownKey, 0.0f);
    if (!std::isfinite(nextAvailableAt)) nextAvailableAt = 0.0f;
}

void Coins::Update() {
    bool anyShown = false;
    for (const auto& r : requiredObjects)
        if (auto* g = r.Get(); g && g->activeInHierarchy()) {
            anyShown = true;
            break;
        }
    // One visible required object is enough; with an empty list the target is hidden.
    if (auto* t = target.Get(); t && t->activeSelf() != anyShown) t->SetActive(anyShown);

    if (auto* label = cooldown.Get()) {
        const float remaining = std::max(0.0f, nextAvailableAt - engine::Time::UnscaledTime());
        const int seconds = CoinMath::SecondsLeft(remaining);
        // shownSeconds starts at -1, which SecondsLeft cannot return, so the first update writes
        // the label even at 0.
        if (seconds != shownSeconds) {
            shownSeconds = seconds;
            label->text = seconds > 0 ? std::to_string(seconds) : std::string();
        }
    }
    // Repeats the hiding from OnEnable, in case the button was activated since.
    if (auto* b = watchadButton.Get(); b && b->activeSelf()) b->SetActive(false);
}

} // namespace game
