#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class InputField;
}

namespace game {

// Masks the blocked words of a name input field as the player types.
class testWordFilter : public engine::Component {
public:
    engine::Ref<engine::InputField> NickNameRegion;

    // Bound to the field's change event.
    void OnNameChanged();
    // Masks `value` and gives the field the result without raising its change event.
    void CleanString(const std::string& value);

    void Start() override;
};

} // namespace game
