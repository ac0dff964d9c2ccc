#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class Label;
class WorldLabel;
} // namespace engine

namespace game {

// Marks a label (on the canvas or in the world) whose text the game writes in Chinese: after the
// frame's work the label shows that text in the current language (through the language table's
// phrases), before it is drawn.
class TranslatedLabel : public engine::Component {
public:
    // After every other late-frame writer, so that what is drawn is always the translated text.
    static constexpr int Order = 5000;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    int ExecutionOrder() const override { return Order; }

private:
    void Apply();
    std::string* Text();
    engine::Ref<engine::Label> label;
    engine::Ref<engine::WorldLabel> worldLabel;
    std::string source;   // the text as the game wrote it
    std::string shown;    // what the label was given for it
    std::string language; // the language `shown` is in
};

} // namespace game
