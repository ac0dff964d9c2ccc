#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class Label;
}

namespace game {

// Puts the text of its key in the current language on its label, and keeps it there: a language
// switch reaches the label before the next frame is drawn. A missing key shows an empty label.
class LocalizationText : public engine::Component {
public:
    std::string key = " ";

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    int ExecutionOrder() const override { return 5000; }

private:
    void Apply();
    engine::Ref<engine::Label> label;
    unsigned generation = 0;
    const std::string* value = nullptr;
    std::string language, lookedUp;
};

} // namespace game
