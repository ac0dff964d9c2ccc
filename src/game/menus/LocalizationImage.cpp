/*
 * Puts the picture for the current language on the image at start, then compares languages after
 * each frame's updates and applies again on a change.
 */
#include "game/menus/LocalizationImage.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "game/menus/LocalizationManager.h"

namespace game {

void LocalizationImage::Awake() { image = GetComponent<engine::Image>(); }

void LocalizationImage::Start() {
    started = true;
    key = LocalizationManager::GetInstance().language;
    if (engine::Image* i = image.Get()) {
        if (key == LocalizationManager::chinese) i->sprite = zh;
        else if (key == LocalizationManager::english) i->sprite = en;
    }
}

void LocalizationImage::OnEnable() {
    // Before the first Start there is no applied language to compare with.
    if (started) Follow();
}

void LocalizationImage::LateUpdate() { Follow(); }

void LocalizationImage::Follow() {
    if (LocalizationManager::GetInstance().language != key) Start();
}

} // namespace game
