#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>
#include <vector>

namespace engine {
class Dropdown;
}

namespace game {

// Marks a drop-down whose options the game wrote in Chinese: they show in the current language.
class TranslatedDropdown : public engine::Component {
public:
    static constexpr int Order = 5000;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    int ExecutionOrder() const override { return Order; }

private:
    void Apply();
    engine::Ref<engine::Dropdown> dropdown;
    std::vector<std::string> source; // the options as the game wrote them
    std::vector<std::string> shown;  // what the drop-down was given for them
    std::string language;
};

} // namespace game
