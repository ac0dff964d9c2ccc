/*
 * Keeps the list of enabled cameras, converts between world, viewport and screen points, and
 * renders a camera into its target texture through an installed hook. The view matrix and the rays
 * both take their pose from RenderPose, so camera shakes move picking and projection together with
 * the picture. World points go through the view and projection matrices to viewport and then pixel
 * coordinates; rays go the other way, from pixels to viewport to a world direction.
 */
#include "engine/render/Camera.h"
#include "engine/GameObject.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// Function-local statics are built on first use, so neither the registry nor the hook depends on
// the initialization order of other globals.
Registry<Camera>& cameras() {
    static Registry<Camera> r;
    return r;
}
Camera::RenderHook& hook() {
    static Camera::RenderHook h;
    return h;
}
} // namespace

void Camera::OnEnable() { cameras().Add(this); }
void Camera::OnDisable() { cameras().Remove(this); }

const std::vector<Camera*>& Camera::AllCameras() { return cameras().All(); }

Camera* Camera::Main() {
    for (Camera* c : cameras().All())
        if (c->gameObject()->tag() == "MainCamera" && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::aspect() const {
    if (aspectOverride > 0.0f) return aspectOverride;
    // The floor of 1 avoids dividing by zero when the target or window has no height.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(1, pixelHeight()));
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::Width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::Height(); }

void Camera::RenderPose(Vec3& position, Quat& rotation) const {
    position = transform()->position();
    rotation = transform()->rotation();
    CameraShake::ApplyShakes(*this, position, rotation);
}

Mat4 Camera::WorldToCameraMatrix() const {
    Vec3 p;
    Quat r;
    RenderPose(p, r);
    // The camera looks along its +z with +x to the right; the projection's view space looks
    // along −z, so the view mirrors z (the world is left-handed: x right, y up, z forward).
    Mat4 world = glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), Vec3(1, 1, -1));
    return glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    // Keeps the depth range from collapsing, since the projection divides by far − near: near 10
    // with far 5 gives a far plane of 10.01.
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), std::max(aspectRatio, 1e-4f),
                            nearPlane, farPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 view = WorldToCameraMatrix() * Vec4(world, 1.0f);
    float distance = -view.z;
    Vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has no projection, so the centre of the view is returned
    // instead of dividing by nearly zero.
    if (std::fabs(clip.w) < 1e-7f) return {0.5f, 0.5f, distance};
    Vec3 ndc = Vec3(clip) / clip.w;
    if (clip.w < 0.0f) ndc = -ndc; // behind: mirror so that the point lies opposite its direction
    // Maps −1 … 1 to 0 … 1 and turns y downwards: (0.5, 0.5) becomes (0.75, 0.25).
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, distance};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldDirection(Vec2 viewport) const {
    Vec3 p;
    Quat r;
    RenderPose(p, r);
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Undoes the projection at depth 1. With a 90° field of view and aspect 2, the top left corner
    // (0, 0) gives (−2, 1, 1) before rotation.
    Vec3 local((viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (1.0f - viewport.y * 2.0f) * tanHalf, 1.0f);
    return glm::normalize(r * local);
}

Camera::ViewRay Camera::ViewportPointToRay(Vec2 viewport) const {
    Vec3 p;
    Quat r;
    RenderPose(p, r);
    Vec3 dir = ViewportToWorldDirection(viewport);
    // The ray starts nearClipPlane along its own direction, not at the camera's position.
    return {p + dir * nearClipPlane, dir};
}

Camera::ViewRay Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(std::max(1, pixelWidth())),
                               screen.y / static_cast<float>(std::max(1, pixelHeight()))});
}

bool Camera::Render() {
    if (!targetTexture) return false;
    // An empty hook tests false and is not called. Without a hook, or when it reports failure, the
    // target gets a plain fill so that it does not keep old pixels.
    if (hook() && hook()(*this)) {
        targetTexture->MarkRendered();
        return true;
    }
    targetTexture->Fill(clearFlags == ClearFlags::Skybox ? RenderSettings::skyColor : backgroundColor);
    return false;
}

void Camera::SetRenderHook(RenderHook h) { hook() = std::move(h); }

} // namespace engine
