/*
 * Shows the compliance panel for noticeSeconds and then loads the next scene, or goes straight to
 * the load for the channels "none", "overseas" and "hwedu". Start gets the channel from the bridge
 * and picks the path; both paths end in LoadNext.
 */
#include "game/host/Health.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "game/host/Constant.h"
#include "game/menus/LocalizationManager.h"

namespace game {

namespace {
// The callback is taken by value so that the coroutine frame owns it; a reference would dangle,
// because Start has returned by the time the wait ends.
engine::Routine LoadAfter(float seconds, std::function<void()> load) {
    co_await engine::WaitRealSeconds{seconds};
    load();
}
} // namespace

void Health::Start() {
    Constant* bridge = Constant::instance;
    const std::string channel = bridge ? bridge->getChannel() : "none";
    engine::GameObject* panel = health.Get();
    if (channel == "none" || channel == "overseas" || channel == "hwedu") {
        if (panel) panel->SetActive(false);
        // The channel's language is the first choice only: a language the player picked stays.
        if (!engine::Prefs::HasKey(LocalizationManager::LangKey)) {
            LocalizationManager::GetInstance().setLang(channel == "overseas" ? LocalizationManager::english
                                                                             : LocalizationManager::chinese);
            engine::Prefs::Save();
        }
        LoadNext();
        return;
    }
    if (panel) {
        panel->SetActive(true);
        // A line whose value the host leaves empty is hidden rather than shown as a bare caption.
        auto fill = [panel](const char* name, const std::string& caption, const std::string& value) {
            if (auto* t = panel->transform()->FindDeep(name))
                if (auto* label = t->GetComponent<engine::Label>()) {
                    label->text = caption + value;
                    label->gameObject()->SetActive(!value.empty());
                }
        };
        // The bridge is not null here: without one the channel is "none" and the branch above has
        // already returned.
        fill("Agency", "著作权人：", bridge->getRuanZhu());
        fill("Software", "登记号：", bridge->getSoftware());
    }
    StartRoutine(LoadAfter(noticeSeconds, [this] { LoadNext(); }));
}

// Index 0 counts as a chosen scene; with a negative index and an empty name nothing is loaded.
void Health::LoadNext() {
    auto* engine = engine::Engine::Current();
    if (!engine) return;
    if (nextSceneIndex >= 0) engine->LoadScene(nextSceneIndex);
    else if (!NextScene.empty()) engine->LoadScene(NextScene);
}

} // namespace game
