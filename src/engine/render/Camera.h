#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class RenderTexture;

// A perspective view of the scene. Without a target it draws to the screen (cameras by depth,
// lowest first); with one, Render() draws it off-screen and reads the pixels back.
// Screen points (pixels) and viewport points (0 … 1) have their origin at the top left with y
// down, like the UI canvas and the mouse position.
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
    // A ray from the camera through a point of the view.
    struct ViewRay {
        Vec3 origin{0.0f};
        Vec3 direction{0.0f, 0.0f, 1.0f};
        Vec3 GetPoint(float distance) const { return origin + direction * distance; }
    };
    // Draws one camera into its target texture; installed by the desktop shell.
    using RenderHook = std::function<bool(Camera&)>;

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu; // bit n draws layer n
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera tagged "MainCamera" on an active object (the first enabled), or null.
    static Camera* Main();
    // Every enabled camera on an active object, in enable order.
    static const std::vector<Camera*>& AllCameras();

    // Width ÷ height: the set aspect, else the target's, else the screen's.
    float aspect() const;
    void SetAspect(float value) { aspectOverride = value; }
    void ResetAspect() { aspectOverride = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The pose the view is drawn from: the transform's, moved by the camera shakes on this object
    // and its parents.
    void RenderPose(Vec3& position, Quat& rotation) const;
    Mat4 WorldToCameraMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float aspectRatio) const;

    // x, y in 0 … 1 across the view from the top left, z = distance in front of the camera
    // (negative behind; x, y then mirror so that they lie on the side the point is).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // x, y in pixels, z = distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    ViewRay ViewportPointToRay(Vec2 viewport) const;
    ViewRay ScreenPointToRay(Vec2 screen) const;

    // Draws this camera once into targetTexture (pixels read back into it). False when there is
    // no target or no renderer (headless: the target is filled with the clear colour).
    bool Render();
    static void SetRenderHook(RenderHook hook);

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride = 0.0f;
    Vec3 ViewportToWorldDirection(Vec2 viewport) const;
};

} // namespace engine
