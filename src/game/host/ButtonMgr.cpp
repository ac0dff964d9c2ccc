/*
 * Decides once, at Start, whether a menu button is shown, by asking the host bridge for its
 * channel, reward or age, and later passes clicks to the matching bridge call. In test mode, where
 * the bridge answers channel none and no reward, just EXIT and, given its picture, AGE can appear.
 */
#include "game/host/ButtonMgr.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/host/Constant.h"
#include "game/menus/LocalizationManager.h"
#include <string>

namespace game {

void ButtonMgr::Awake() { btn = GetComponent<engine::Button>(); }

void ButtonMgr::Start() {
    if (auto* b = btn.Get()) b->onClick.AddListener([this] { Click(); });
    // Hidden first, so having no bridge or a case that does not match leaves the button hidden.
    gameObject()->SetActive(false);
    Constant* bridge = Constant::instance;
    if (!bridge) return;
    bool shown = false;
    switch (name) {
    case BTN::REWARD: shown = bridge->getReward(); break;
    case BTN::MOREGAME: shown = bridge->getChannel() == "oppo"; break;
    case BTN::YINSI: {
        const std::string c = bridge->getChannel();
        shown = c != "none" && c != "overseas";
        break;
    }
    case BTN::KEFU: {
        const std::string c = bridge->getChannel();
        shown = c == "oppo" || c == "vivo" || c == "hwedu";
        break;
    }
    case BTN::EXIT: shown = true; break;
    case BTN::AGE: {
        if (bridge->getChannel() == "overseas") break;
        // Only ages with a picture get an icon; any other answer leaves the button hidden.
        const std::string picture = std::string(AgePicturePath) + std::to_string(bridge->getAge());
        // Tries the bare path, then the same with .png: age 18 looks for My/Textrues/18 and then
        // My/Textrues/18.png. The sprite gets the bare path in both cases.
        if (!engine::Resources::Locate(picture) && !engine::Resources::Locate(picture + ".png")) {
            engine::Log::Info("age icon missing: " + picture);
            break;
        }
        if (auto* image = GetComponent<engine::Image>()) image->sprite = picture;
        shown = true;
        break;
    }
    case BTN::LANG: shown = bridge->getChannel() == "hw"; break;
    case BTN::INSTALL:
    case BTN::NATIVEICON: break;
    }
    if (shown) gameObject()->SetActive(true);
}

void ButtonMgr::Click() {
    Constant* bridge = Constant::instance;
    if (!bridge) return;
    switch (name) {
    case BTN::MOREGAME: bridge->moreGame(); break;
    case BTN::YINSI: bridge->clickYS(); break;
    case BTN::KEFU: bridge->clickKF(); break;
    case BTN::EXIT: bridge->exit(); break;
    default: break;
    }
}

void ButtonMgr::clickReward() {
    if (Constant* bridge = Constant::instance) bridge->openVideo([] { engine::Log::Debug("激励回调成功"); });
}

void ButtonMgr::changeLang() {
    // Any stored value other than zh switches to zh, so the two languages alternate from the first
    // press on.
    const std::string next = engine::Prefs::GetString("lang") == "zh" ? "en" : "zh";
    LocalizationManager::GetInstance().setLang(next);
    engine::Prefs::Save();
}

} // namespace game
