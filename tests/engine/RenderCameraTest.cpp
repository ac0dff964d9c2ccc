/*
 * Checks the geometry and the shared state that drawing depends on: projection to and from the
 * screen, the choice of main camera, rendering with and without a hook, mesh winding, fog,
 * off-screen arrows and resolution requests. Screen, the render hook and RenderSettings are
 * static, so tests reset what they use or they would affect one another. The camera tests share
 * one tagged camera at the origin and a screen of 1280 by 720, from which most expected numbers
 * are worked out.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a new scene for each test. The scene owns the camera's object, so cam is a plain pointer
// that must not outlive it.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        // A hook left from another test would draw in place of the headless path.
        Camera::SetRenderHook(nullptr);
        scene = std::make_unique<Scene>("Test", 0);
        GameObject* g = scene->CreateObject("Main Camera");
        g->SetTag("MainCamera");
        cam = g->AddComponent<Camera>();
    }
    std::unique_ptr<Scene> scene;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    // This camera stays enabled but has no tag, so the null results below show that Main does not
    // fall back to just any camera.
    GameObject* other = scene->CreateObject("Other");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    cam->SetEnabled(true);
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ProjectsWithTopLeftOriginAndRightHandOnTheRight) {
    // The camera at the origin looks along +z; +x is to the right of the picture, +y up.
    struct Case {
        Vec3 world;
        float x, y; // expected viewport point
    };
    // tan 30° is about 0.577, so at depth 10 the view reaches 5.77 up and, times the aspect of
    // 1.778, 10.26 to the side. A point at x = 10.26 therefore lands on the right edge, 1.0. Half
    // of both distances to the left and down gives 0.25 and 0.75, since y counts from the top.
    const float t = std::tan(glm::radians(30.0f)); // half the 60° field of view
    const float aspect = 1280.0f / 720.0f;
    for (Case c : {Case{{0, 0, 10}, 0.5f, 0.5f}, Case{{10 * t * aspect, 0, 10}, 1.0f, 0.5f},
                   Case{{0, 10 * t, 10}, 0.5f, 0.0f}, Case{{-5 * t * aspect, -5 * t, 10}, 0.25f, 0.75f}}) {
        Vec3 v = cam->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.x, 1e-4f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(v.y, c.y, 1e-4f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(v.z, c.world.z, 1e-3f);
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.x * 1280.0f, 0.05f);
        EXPECT_NEAR(s.y, c.y * 720.0f, 0.05f);
    }
}

TEST_F(CameraTest, ScreenRayGoesBackThroughTheProjectedPoint) {
    cam->transform()->SetPosition({3, 2, -4});
    cam->transform()->SetEulerAngles({20, 35, 0});
    cam->fieldOfView = 50;
    const Vec3 target(5, 1, 8);
    Vec3 s = cam->WorldToScreenPoint(target);
    Camera::ViewRay ray = cam->ScreenPointToRay(Vec2(s));
    Vec3 toTarget = glm::normalize(target - ray.origin);
    // Unit vectors with a dot product above 0.99999 are less than about 0.3° apart, which leaves
    // room for rounding on the way there and back.
    EXPECT_GT(glm::dot(toTarget, ray.direction), 0.99999f);
}

TEST_F(CameraTest, PointBehindMirrorsToItsOwnSide) {
    // Dividing by the negative depth would flip the side: -3 / -5 is positive, which is right of
    // the centre. An arrow towards the point needs the side it is really on.
    Vec3 behindLeft = cam->WorldToViewportPoint({-3, 0, -5});
    EXPECT_LT(behindLeft.z, 0.0f);
    EXPECT_LT(behindLeft.x, 0.5f);
}

TEST_F(CameraTest, AspectComesFromOverrideThenTargetThenScreen) {
    EXPECT_NEAR(cam->aspect(), 1280.0f / 720.0f, 1e-5f);
    cam->targetTexture = std::make_shared<RenderTexture>(800, 450);
    EXPECT_NEAR(cam->aspect(), 800.0f / 450.0f, 1e-5f);
    // The target is still set here, so a result of 2 shows that the override goes before it.
    cam->SetAspect(2.0f);
    EXPECT_EQ(cam->aspect(), 2.0f);
}

TEST_F(CameraTest, HeadlessRenderFillsTheTargetWithTheClearColourAndSaysSo) {
    cam->targetTexture = std::make_shared<RenderTexture>(8, 4);
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {1, 0, 0, 1};
    // False tells the caller that no scene was drawn, though the target still gets the background
    // colour. Pixel (7, 3) is the last of the 8 by 4 picture, so the fill reached the end.
    EXPECT_FALSE(cam->Render());
    EXPECT_EQ(cam->targetTexture->GetPixel(7, 3), Vec4(1, 0, 0, 1));
    cam->targetTexture.reset();
    EXPECT_FALSE(cam->Render());
}

TEST_F(CameraTest, RenderHookDrawsAndMarksTheTarget) {
    int calls = 0;
    Camera::SetRenderHook([&](Camera& c) {
        ++calls;
        c.targetTexture->Fill({0, 1, 0, 1});
        return true;
    });
    cam->targetTexture = std::make_shared<RenderTexture>(4, 4);
    uint32_t before = cam->targetTexture->Version();
    EXPECT_TRUE(cam->Render());
    EXPECT_EQ(calls, 1);
    EXPECT_GT(cam->targetTexture->Version(), before);
    // The hook refers to the local counter and must not stay installed after the test returns.
    Camera::SetRenderHook(nullptr);
}

TEST(PrimitiveMeshTest, BoundsAndOutwardWindingOfEveryPrimitive) {
    struct Case {
        MeshRenderer::Mesh mesh;
        Vec3 extents;
    };
    for (Case c : {Case{MeshRenderer::Mesh::Box, {0.5f, 0.5f, 0.5f}}, Case{MeshRenderer::Mesh::Sphere, {0.5f, 0.5f, 0.5f}},
                   Case{MeshRenderer::Mesh::Capsule, {0.5f, 1.0f, 0.5f}}, Case{MeshRenderer::Mesh::Cylinder, {0.5f, 1.0f, 0.5f}},
                   Case{MeshRenderer::Mesh::Plane, {0.5f, 0.0f, 0.5f}}, Case{MeshRenderer::Mesh::Quad, {0.5f, 0.5f, 0.0f}}}) {
        const PrimitiveMesh& m = PrimitiveMesh::Get(c.mesh);
        EXPECT_NEAR(m.boundsMax.x, c.extents.x, 1e-3f);
        EXPECT_NEAR(m.boundsMax.y, c.extents.y, 1e-3f);
        EXPECT_NEAR(m.boundsMax.z, c.extents.z, 1e-3f);
        EXPECT_NEAR(m.boundsMin.x, -c.extents.x, 1e-3f);
        // The loop below reads three indices at a time and would run past the end on an incomplete
        // triangle.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
            Vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            // The cross product of two edges points to the side from which the triangle winds, and
            // the summed vertex normals point outwards, so their dot product must not be negative.
            // Zero is allowed for triangles without area.
            ASSERT_GE(glm::dot(glm::cross(b - a, d - a), n), 0.0f) << static_cast<int>(c.mesh) << " triangle " << i / 3;
        }
    }
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransform) {
    Scene scene("Test", 0);
    GameObject* g = scene.CreateObject("Crate");
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetLocalScale({2, 4, 6});
    auto* r = g->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, Vec4(1));
    MeshRenderer::Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
    // Extents are half sizes: the unit box reaches 0.5 each way, so scales of 2 and 6 give 1 and
    // 3.
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-5f);
}

TEST(RenderSettingsTest, LinearFogBetweenStartAndEnd) {
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000.0f), 0.0f);
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 30;
    EXPECT_EQ(RenderSettings::FogFactor(5.0f), 0.0f);
    // Distance 20 is halfway from 10 to 30: (20 - 10) / (30 - 10) = 0.5. Outside the range the
    // factor stays at 0 or 1.
    EXPECT_NEAR(RenderSettings::FogFactor(20.0f), 0.5f, 1e-6f);
    EXPECT_EQ(RenderSettings::FogFactor(40.0f), 1.0f);
    RenderSettings::fogEndDistance = 10; // a degenerate range is a wall at the end distance
    EXPECT_EQ(RenderSettings::FogFactor(9.0f), 0.0f);
    EXPECT_EQ(RenderSettings::FogFactor(10.0f), 1.0f);
    RenderSettings::Reset();
}

TEST_F(CameraTest, IndicatorArrowsSitOnTheFrameTowardsTheTarget) {
    GameObject* view = scene->CreateObject("Indicator");
    auto* indicator = view->AddComponent<OffscreenIndicator>();
    indicator->edgeMargin = 40;
    indicator->RecomputeScreenCentre();
    GameObject* right = scene->CreateObject("FarRight");
    // At depth 10 the view ends about 10.26 to the side, so x = 100 is far outside it. The target
    // is level with the camera, so the arrow sits at half height, y = 360, with angle 0, and at x
    // = 1280 - 40 = 1240.
    right->transform()->SetPosition({100, 0, 10});
    right->AddComponent<OffscreenTarget>();
    GameObject* ahead = scene->CreateObject("Ahead");
    ahead->transform()->SetPosition({0, 0, 10});
    ahead->AddComponent<OffscreenTarget>();
    indicator->Refresh();
    ASSERT_EQ(indicator->Arrows().size(), 1u); // the one in view is not marked
    const auto& a = indicator->Arrows()[0];
    EXPECT_NEAR(a.screenPosition.x, 1280 - 40, 0.5f);
    EXPECT_NEAR(a.screenPosition.y, 360, 0.5f);
    EXPECT_NEAR(a.angle, 0.0f, 1e-3f);

    // A new resolution moves the frame only once the view is told.
    Screen::SetCurrent(1920, 1080, false);
    indicator->Refresh();
    EXPECT_NEAR(indicator->Arrows()[0].screenPosition.x, 1280 - 40, 0.5f);
    indicator->RecomputeScreenCentre();
    indicator->Refresh();
    EXPECT_NEAR(indicator->Arrows()[0].screenPosition.x, 1920 - 40, 0.5f);
}

TEST(ScreenTest, ResolutionRequestIsTakenOnce) {
    Screen::Reset();
    Screen::SetResolution(0, 600, false); // nonsense sizes are ignored
    // The refused size leaves no request behind, so the one taken below comes from the valid call.
    EXPECT_FALSE(Screen::TakeRequest());
    Screen::SetResolution(1600, 900, true);
    auto r = Screen::TakeRequest();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 1600);
    EXPECT_TRUE(r->fullScreen);
    EXPECT_FALSE(Screen::TakeRequest());
}

} // namespace
