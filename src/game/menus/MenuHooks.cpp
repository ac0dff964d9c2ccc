#include "game/menus/MenuHooks.h"
#include "game/flow/GameUiStateReporter.h"
#include <string>

// The named-sound player is not part of the game yet; the click sound waits for it.
#if __has_include("game/audio/AudioManager.h")
#include "game/audio/AudioManager.h"
#define SKYCREW_HAS_AUDIO_MANAGER 1
#endif

namespace game {

void MenuHooks::ReportVisibleState() {
    GameUiStateReporter::ReportVisibleState();
}

void MenuHooks::PlaySound(std::string_view soundName) {
#ifdef SKYCREW_HAS_AUDIO_MANAGER
    if (AudioManager::instance) AudioManager::instance->Play(std::string(soundName));
#else
    (void)soundName;
#endif
}

bool MenuHooks::TutorialRunning() { return false; }

bool MenuHooks::TutorialAutoStartDue() { return false; }

bool MenuHooks::PlayTutorial() { return false; }

} // namespace game
