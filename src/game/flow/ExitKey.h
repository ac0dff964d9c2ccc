#pragma once
#include "engine/Component.h"

namespace game {

// The keyboard's way into the exit dialog: Escape opens it during a flight and closes it again.
class ExitKey : public engine::Component {
public:
    void Update() override;
};

} // namespace game
