#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/flow/NetworkBehaviour.h"
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

// One lightning bolt of a storm: shown for a short flash that fades out, pinned where the storm
// put it.
class Bolt : public NetworkBehaviour {
public:
    static constexpr float FlashAlpha = 0.3f;

    float lifetime = 0.7f;
    // Its pinned local position.
    engine::Vec3 pos{0.0f};
    float timer = 0.0f;
    // The pieces that flash (every renderer below the bolt unless set) and their first colours.
    std::vector<engine::Ref<engine::MeshRenderer>> materialInstance;
    std::vector<engine::Vec4> baseColor;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetAlpha(float alpha);
};

} // namespace game
