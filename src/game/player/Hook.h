#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

// Keeps the grapple's hook model on the object it hangs from (its hierarchy parent unless set).
class Hook : public engine::Component {
public:
    engine::Ref<engine::GameObject> parent;

    void Start() override;
    void Update() override;
};

} // namespace game
