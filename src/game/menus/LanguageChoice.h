#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Dropdown;
}

namespace game {

// The settings' language drop-down: option 0 is Chinese, option 1 English. It shows the current
// language when it starts, and a choice switches and stores the language at once.
class LanguageChoice : public engine::Component {
public:
    static constexpr int ChineseOption = 0;
    static constexpr int EnglishOption = 1;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Choose(int option);

private:
    void Show();
    engine::Ref<engine::Dropdown> dropdown;
};

} // namespace game
