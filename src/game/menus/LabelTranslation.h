#pragma once
#include "engine/Scene.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Keeps every label of the scene in the current language, the ones made during play included
// (crew name tags, offer buttons, item labels): whenever objects were made since the last frame,
// each label, canvas or world, that has neither a key of the language table nor a translation
// gets a TranslatedLabel, and each drop-down a TranslatedDropdown. Before the frame is drawn.
class LabelTranslation : public engine::SceneSystem {
public:
    explicit LabelTranslation(engine::Scene& scene) : scene(scene) {}

    // Marks every unmarked label of the scene now.
    void MarkAll();
    void AfterLateUpdate() override;

    // Whether a text holds Chinese characters or full-width punctuation.
    static bool HasChinese(std::string_view text);
    // Every shown label, canvas or world, whose text holds Chinese ("path: text"), but the
    // language choice's own (it names each language in its words). Drawn in English, none should.
    static std::vector<std::string> ShownChinese(const engine::Scene& scene);

private:
    engine::Scene& scene;
    uint64_t seen = 0;
};

} // namespace game
