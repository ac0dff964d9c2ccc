#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/CameraShakeInstance.h"
#include <memory>
#include <vector>

namespace engine {

class Camera;

// A camera shaker: put it on the camera or one of its parents. It sums its running shakes every
// late frame into a pose offset that the rendering camera applies on top of its transform; the
// transforms themselves are never moved, so game code reading them sees the steady pose.
class CameraShake : public Component {
public:
    using Handle = std::shared_ptr<CameraShakeInstance>;

    // The first live shaker (the view's), or null.
    static inline CameraShake* Instance = nullptr;

    // Influences given to new shakes.
    Vec3 defaultPositionInfluence{0.005f};
    Vec3 defaultRotationInfluence{0.12f};

    Handle ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
    // A sustained shake; keep the handle to rescale it or StartFadeOut it.
    Handle StartShake(float magnitude, float roughness, float fadeIn);
    // Fades every running shake out over the given seconds (0 stops them at once).
    void StopAll(float fadeOut = 0.0f);
    const std::vector<Handle>& Shakes() const { return shakes; }

    // This frame's offset, in the camera's own axes: metres and Euler degrees.
    Vec3 PositionOffset() const { return positionOffset; }
    Vec3 RotationOffset() const { return rotationOffset; }
    // Advances every shake by dt (the late frame calls it with the frame time).
    void Step(float dt);

    // Applies the shakers on the camera's object and its parents to a pose.
    static void ApplyShakes(const Camera& camera, Vec3& position, Quat& rotation);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    std::vector<Handle> shakes;
    Vec3 positionOffset{0.0f};
    Vec3 rotationOffset{0.0f};
};

} // namespace engine
