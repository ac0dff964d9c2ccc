/*
 * Sums the running shakes into one position offset and one rotation offset per shaker, then lays
 * those offsets onto a camera pose. Step rebuilds both from zero, and ApplyShakes only reads them,
 * so a pose gets whatever the last Step or StopAll left. The shake list shares ownership with the
 * handles given to callers, so a change made through a handle takes effect at the next Step.
 */
#include "engine/render/CameraShake.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

void CameraShake::Awake() {
    if (!Instance) Instance = this;
    shakes.reserve(8);
}

void CameraShake::OnDestroy() {
    // Only the shaker holding the slot clears it; one that found it taken in Awake leaves it
    // alone.
    if (Instance == this) Instance = nullptr;
}

CameraShake::Handle CameraShake::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
    auto s = std::make_shared<CameraShakeInstance>(CameraShakeInstance::OneOff(magnitude, roughness, fadeIn, fadeOut));
    s->PositionInfluence = defaultPositionInfluence;
    s->RotationInfluence = defaultRotationInfluence;
    shakes.push_back(s);
    return s;
}

CameraShake::Handle CameraShake::StartShake(float magnitude, float roughness, float fadeIn) {
    auto s = std::make_shared<CameraShakeInstance>(CameraShakeInstance::Sustained(magnitude, roughness, fadeIn));
    s->PositionInfluence = defaultPositionInfluence;
    s->RotationInfluence = defaultRotationInfluence;
    shakes.push_back(s);
    return s;
}

void CameraShake::StopAll(float fadeOut) {
    for (auto& s : shakes) s->StartFadeOut(fadeOut);
    // The negated test also catches NaN, in line with StartFadeOut, which counts non-finite
    // seconds as 0.
    if (!(fadeOut > 0.0f) || !std::isfinite(fadeOut)) {
        shakes.clear();
        positionOffset = rotationOffset = Vec3(0.0f);
    }
}

void CameraShake::Step(float dt) {
    positionOffset = rotationOffset = Vec3(0.0f);
    for (auto& s : shakes) {
        Vec3 amount = s->UpdateShake(dt);
        Vec3 p = amount * s->PositionInfluence, r = amount * s->RotationInfluence;
        if (!Finite(p) || !Finite(r)) continue; // a bad influence must not reach the camera
        positionOffset += p;
        rotationOffset += r;
    }
    // Removal comes after the sum, so a shake whose fade ended in this step has added nothing and
    // now drops out.
    shakes.erase(std::remove_if(shakes.begin(), shakes.end(), [](const Handle& s) { return !s->IsActive(); }),
                 shakes.end());
}

void CameraShake::LateUpdate() { Step(Time::DeltaTime()); }

void CameraShake::ApplyShakes(const Camera& camera, Vec3& position, Quat& rotation) {
    for (const GameObject* g = camera.gameObject(); g; g = g->ParentObject()) {
        const CameraShake* shaker = g->GetComponent<CameraShake>();
        if (!shaker || !shaker->IsActiveAndEnabled()) continue;
        if (!Finite(shaker->positionOffset) || !Finite(shaker->rotationOffset)) continue;
        // The offset is turned by the rotation built up so far, so a parent's shaker works on the
        // pose its child has already turned.
        position += rotation * shaker->positionOffset;
        rotation = rotation * VecMath::Euler(shaker->rotationOffset);
    }
}

} // namespace engine
