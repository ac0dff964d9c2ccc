/*
 * Adds the state of the tutorial to the dumped JSON under "tutorial"; this area has no commands of
 * its own. The dump reads the live Tutorial object and the scene, then the stored keys, so a
 * script can compare the running lesson with what is saved. Without a Tutorial object the whole
 * key is left out.
 */
#include "app/ScriptAreas.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/ui/Label.h"
#include "game/cabin/FlightBaggage.h"
#include "game/tutorial/Tutorial.h"

namespace app::script_areas {

namespace {

// The lesson bag as an index of the cabin's bags in scene order, -1 without one.
int lessonBag(const engine::Scene& scene, const game::Tutorial& t) {
    const game::FlightBaggage* bag = t.tutorialBaggage.Get();
    // The index counts from 0 in the order of this list, so the third bag found gives 2.
    std::vector<game::FlightBaggage*> all = scene.FindObjectsOfType<game::FlightBaggage>(true);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == bag) return static_cast<int>(i);
    return -1;
}

// A stored int key as the game holds it, null when absent.
nlohmann::json storedInt(const char* key) {
    // Tested first because GetInt needs a default: without this, an absent key would look like a
    // stored 0.
    if (!engine::Prefs::HasKey(key)) return nullptr;
    return engine::Prefs::GetInt(key, 0);
}

void dumpTutorial(const engine::Scene& scene, nlohmann::json& s) {
    const game::Tutorial* t = game::Tutorial::Instance;
    if (!t) return;
    std::string line;
    // The dialogue stays empty when the label is missing or hidden, even if a hidden label still
    // holds text.
    if (const engine::Label* label = t->tutorialText.Get(); label && label->gameObject()->activeInHierarchy())
        line = label->text;
    std::vector<std::string> arrows;
    const std::pair<const char*, const engine::Ref<engine::GameObject>*> named[] = {
        {"buckle", &t->arrowsBuckle},   {"hammer", &t->arrowsHammer}, {"hull", &t->arrowsHull},
        {"fire", &t->arrowsFire},       {"cockpit", &t->arrowsCockpit}, {"search", &t->arrowsSearch},
        {"parachute", &t->arrowsParachute}, {"food", &t->arrowsFood}};
    // Only arrows visible in the scene are listed, by these short names; an unset reference is
    // skipped.
    for (const auto& [name, ref] : named)
        if (const engine::GameObject* g = ref->Get(); g && g->activeInHierarchy()) arrows.emplace_back(name);
    s["tutorial"] = {{"running", t->isTutorial},
                     {"stage", t->stage},
                     {"firstLaunch", t->firstLaunchTutorial},
                     {"dialogue", line},
                     {"arrows", arrows},
                     {"lessonBag", lessonBag(scene, *t)},
                     {"nearBag", t->NearLessonBag()},
                     {"stored",
                      {{game::Tutorial::RunningKey, storedInt(game::Tutorial::RunningKey)},
                       {game::Tutorial::StartedKey, storedInt(game::Tutorial::StartedKey)}}}};
}

} // namespace

ScriptArea Tutorial() { return {"tutorial", {}, {dumpTutorial}}; }

} // namespace app::script_areas
