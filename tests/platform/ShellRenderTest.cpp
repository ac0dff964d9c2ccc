/*
 * Draws a small built room through the desktop shell and judges the result by reading pixels back
 * from PNG files or a render texture. The fixture ties an engine to the shell with two hooks: one
 * pumps events and passes the window size to the canvases, the other renders the current scene, so
 * stepping the engine gives complete frames. Some tests go round that loop, rendering a scene of
 * their own or sending pointer events directly. The expected pixel positions and colours follow
 * from the room's layout, so changing an object there can break checks further down.
 */
#include "engine/ScreenCapture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvents.h"
#include "platform/DesktopShell.h"
#include "platform/FontAtlas.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stb/stb_image.h>

using namespace engine;

namespace {

// A small cabin-like room: floor, walls, seats, a sun, a fire and smoke, a rope, a world label and
// a canvas with a title, a button and a fill bar.
void BuildRoom(Scene& s) {
    // The settings are static and outlive a scene, so each build starts from the defaults before
    // setting its sky.
    RenderSettings::Reset();
    RenderSettings::skyColor = {0.45f, 0.65f, 0.9f, 1.0f};
    // The position and scale are local: they are relative to the parent when one is given, and to
    // the world otherwise.
    auto box = [&](const char* name, Vec3 pos, Vec3 scale, Vec4 color, Transform* parent = nullptr) {
        GameObject* g = s.CreateObject(name, parent);
        g->transform()->SetLocalPosition(pos);
        g->transform()->SetLocalScale(scale);
        g->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, color);
        return g;
    };
    box("Floor", {5, -0.05f, 10}, {10, 0.1f, 24}, {0.55f, 0.5f, 0.45f, 1});
    box("WallLeft", {0, 1.5f, 10}, {0.2f, 3, 24}, {0.85f, 0.85f, 0.82f, 1});
    for (int row = 0; row < 6; ++row)
        for (float x : {1.5f, 2.6f, 7.4f, 8.5f}) {
            // Six rows of four seats, with rows from z = 4 to 4 + 5 × 2.5 = 16.5.
            GameObject* seat = box("Seat", {x, 0.45f, 4.0f + row * 2.5f}, {0.9f, 0.9f, 0.9f}, {0.2f, 0.3f, 0.6f, 1});
            // As a child of the seat it is scaled by 0.9 as well: 0.8 up becomes 0.72, which puts
            // its centre at a height of 0.45 + 0.72 = 1.17.
            box("Back", {0, 0.8f, -0.45f}, {1.0f, 0.9f, 0.15f}, {0.2f, 0.3f, 0.6f, 1}, seat->transform());
        }
    GameObject* ball = s.CreateObject("Ball");
    ball->transform()->SetPosition({5.2f, 1.0f, 7.0f});
    ball->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Sphere, Vec4(0.9f, 0.2f, 0.2f, 1));
    GameObject* glass = s.CreateObject("Glass");
    glass->transform()->SetPosition({4.6f, 1.2f, 9.0f});
    glass->transform()->SetLocalScale({1.2f, 1.6f, 0.1f});
    auto* glassMesh = glass->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, Vec4(0.6f, 0.9f, 1.0f, 0.35f));
    glassMesh->castShadows = false;

    GameObject* sun = s.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();

    GameObject* fire = s.CreateObject("Fire");
    fire->transform()->SetPosition({6.2f, 0.1f, 11.0f});
    fire->AddComponent<ParticleSystem>(ParticleSystem::Preset::Fire);
    GameObject* smoke = s.CreateObject("Smoke", fire->transform());
    smoke->transform()->SetLocalPosition({0, 0.8f, 0});
    smoke->AddComponent<ParticleSystem>(ParticleSystem::Preset::Smoke);

    GameObject* rope = s.CreateObject("Rope");
    auto* line = rope->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {3.5f, 2.5f, 6.0f});
    line->SetPosition(1, {6.0f, 0.8f, 14.0f});
    line->startColor = line->endColor = {0.9f, 0.8f, 0.3f, 1};

    GameObject* tag = s.CreateObject("Tag");
    tag->transform()->SetPosition({5.2f, 1.9f, 7.0f});
    tag->AddComponent<WorldLabel>("饮料", 0.3f, Vec4(1, 1, 0.6f, 1));

    GameObject* camHolder = s.CreateObject("CamHolder");
    camHolder->transform()->SetPosition({5.0f, 1.7f, 0.5f});
    camHolder->transform()->SetEulerAngles({12, 0, 0});
    camHolder->AddComponent<CameraShake>();
    // Left at its local origin, so the view comes from the holder: 1.7 high at z = 0.5, pitched by
    // 12 degrees.
    GameObject* camObj = s.CreateObject("Main Camera", camHolder->transform());
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>();

    GameObject* canvasObj = s.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* title = s.CreateObject("Title", canvasObj->transform());
    // Canvas sizes are in reference units, not window pixels; at 1280 × 720 they shrink to two
    // thirds, so this 1200-wide title covers 800 pixels.
    title->AddComponent<RectTransform>()->Place({0.5f, 0.0f}, {1200, 120}, {0, 20});
    auto* titleLabel = title->AddComponent<Label>("遇到气流颠簸！快找座位！", 64.0f);
    titleLabel->outline = true;
    GameObject* button = s.CreateObject("PlayButton", canvasObj->transform());
    button->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {420, 120}, {0, -40});
    button->AddComponent<Image>(Vec4(1.0f, 0.75f, 0.2f, 1.0f));
    button->AddComponent<Button>();
    GameObject* caption = s.CreateObject("Caption", button->transform());
    caption->AddComponent<RectTransform>()->Stretch();
    caption->AddComponent<Label>("开始飞行", 48.0f, Vec4(0.2f, 0.1f, 0.0f, 1.0f));
    GameObject* bar = s.CreateObject("Stability", canvasObj->transform());
    bar->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {500, 40}, {40, 160});
    auto* fill = bar->AddComponent<Image>(Vec4(0.2f, 0.85f, 0.3f, 0.9f));
    fill->fill = Image::Fill::Horizontal;
    fill->fillAmount = 0.6f;
}

// Owns a shell and an engine whose hooks call into it. Both hooks are set before the scene loads
// and before the first frame runs.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        shell = platform::DesktopShell::Open(platform::WindowOptions{1280, 720, false, false, true});
        if (!shell) GTEST_SKIP() << "no GL context can be made here";
        // Time and input are static, so what an earlier test left behind is cleared before the
        // engine starts.
        Time::Reset();
        Input::Reset();
        engineInstance = std::make_unique<Engine>();
        engineInstance->RegisterScene(0, "Room", BuildRoom);
        engineInstance->SetInputHook([this] {
            // Events are pumped first, so the screen size handed to the canvases is the one after
            // any resize in this frame.
            shell->PumpEvents();
            Canvas::SetScreenSize(shell->ScreenSize());
        });
        engineInstance->SetRenderHook([this] {
            if (Scene* s = engineInstance->scene()) shell->Render(*s);
        });
        engineInstance->LoadSceneNow(0);
    }
    void TearDown() override {
        // The engine's hooks use the shell, so the engine goes first. After a skipped SetUp both
        // pointers are null or unset and the resets do nothing.
        engineInstance.reset();
        shell.reset();
    }
    void Frames(int n) {
        // A fixed step of 1/60 s, so 30 frames are half a second of game time however long the
        // drawing takes.
        for (int i = 0; i < n; ++i) engineInstance->Frame(1.0f / 60.0f);
    }
    std::unique_ptr<platform::Presenter> shell;
    std::unique_ptr<Engine> engineInstance;
};

struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Rows run from the top, three bytes a pixel without padding: in a picture 1280 wide, (0, 1)
    // starts at byte 3840. Channels come back as 0 to 1. The coordinates are not checked, so they
    // must lie inside a picture that was read.
    Vec3 At(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        return Vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

// A file that can't be opened gives a 0 × 0 picture without pixels; tests check the size before
// they call At.
Png ReadPng(const std::string& path) {
    Png png;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &n, 3);
    if (data) {
        png.px.assign(data, data + static_cast<size_t>(png.w) * static_cast<size_t>(png.h) * 3);
        stbi_image_free(data);
    }
    return png;
}

TEST_F(ShellTest, DrawsTheRoomAndItsCanvasIntoTheScreenshot) {
    Frames(30);
    const std::string path = (std::filesystem::temp_directory_path() / "skycrew_shell_room.png").string();
    ASSERT_TRUE(shell->Screenshot(path));
    Png png = ReadPng(path);
    ASSERT_EQ(png.w, 1280);
    ASSERT_EQ(png.h, 720);
    // The button's orange face at the bottom centre, the floor below the horizon, and the text
    // of the title in at least some pixels other than the scene behind it.
    // The canvas scales its 1920 × 1080 reference to 1280 × 720: the button spans y 600 … 680.
    Vec3 button = png.At(640 - 100, 720 - 30 - 50);
    // The sample is at (540, 640). The 420-wide button covers 280 pixels, x 500 to 780, so this
    // hits its left part, away from the middle.
    EXPECT_GT(button.r, 0.8f);
    EXPECT_GT(button.g, 0.55f);
    EXPECT_LT(button.b, 0.35f);
    int bright = 0;
    for (int x = 200; x < 1080; ++x)
        for (int y = 30; y < 110; ++y)
            if (png.At(x, y).r > 0.95f && png.At(x, y).g > 0.95f && png.At(x, y).b > 0.95f) ++bright;
    EXPECT_GT(bright, 500) << "title text should be drawn in white";
    // Fonts() is reached through the concrete shell, while the fixture holds the Presenter base;
    // any other presenter would give null here.
    auto* font = dynamic_cast<platform::DesktopShell*>(shell.get());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Fonts().MissingCount(), 0u);
}

// A shadow caster behind the camera (never drawn in the view) shades the floor in sight; moving it
// moves that shadow, and moving it back gives back the first picture.
TEST_F(ShellTest, ACasterOutOfSightMovesItsShadowInSight) {
    GameObject* roof = engineInstance->scene()->CreateObject("Awning");
    // With a depth of 2 it reaches from z = -1.6 to 0.4, just behind the camera at 0.5. The later
    // moves change x alone, so it stays out of view.
    roof->transform()->SetPosition({3.0f, 5.0f, -0.6f});
    roof->transform()->SetLocalScale({2.0f, 0.2f, 2.0f});
    roof->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, Vec4(0.5f, 0.5f, 0.5f, 1));
    auto shot = [&](const char* name) {
        // One frame brings the moved roof into the picture, and also advances the fire and smoke
        // by 1/60 s.
        Frames(1);
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(shell->Screenshot(path));
        return ReadPng(path);
    };
    // Pixels of the floor's near part (the bottom quarter of the view) that changed visibly.
    auto changedNearFloor = [](const Png& a, const Png& b) {
        int changed = 0;
        // From row 540 down in a 720-high picture. The 0.1 is a distance in RGB, so a change in a
        // single channel counts from 26 of 255 levels.
        for (int y = a.h * 3 / 4; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                changed += glm::length(a.At(x, y) - b.At(x, y)) > 0.1f ? 1 : 0;
        return changed;
    };
    Frames(3);
    const Png before = shot("skycrew-shadow-before.png");
    ASSERT_GT(before.w, 0);
    roof->transform()->SetPosition({6.0f, 5.0f, -0.6f});
    const Png moved = shot("skycrew-shadow-moved.png");
    roof->transform()->SetPosition({3.0f, 5.0f, -0.6f});
    const Png back = shot("skycrew-shadow-back.png");
    EXPECT_GT(changedNearFloor(before, moved), 2000);
    // Not compared with zero, since time has moved on between the two pictures.
    EXPECT_LT(changedNearFloor(before, back), 50);
}

// A scene made where the last one was (same address) still has its texts scanned into the atlas
// before its first frame.
TEST_F(ShellTest, ANewSceneAtTheOldOnesAddressDrawsItsCharactersAtOnce) {
    auto& fonts = static_cast<platform::DesktopShell*>(shell.get())->Fonts();
    struct Texts {
        const char* utf8;
        unsigned codepoints[3];
    };
    // An optional builds its value in its own storage, so reset and emplace give a new scene at
    // the same address; the ASSERT below confirms it.
    std::optional<Scene> scene;
    const Scene* firstAddress = nullptr;
    // The two texts share no character, so the second passes only if the new scene's own text was
    // scanned.
    for (const Texts& t : {Texts{"甲乙丙", {0x7532, 0x4E59, 0x4E19}}, Texts{"丁戊己", {0x4E01, 0x620A, 0x5DF1}}}) {
        scene.reset();
        scene.emplace("Texts", 1);
        if (!firstAddress) firstAddress = &*scene;
        ASSERT_EQ(&*scene, firstAddress);
        GameObject* g = scene->CreateObject("Title");
        g->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {600, 100});
        g->AddComponent<Label>(t.utf8, 48.0f);
        // Rendered directly and just once, so the characters have to be in the atlas by the end of
        // this first frame.
        shell->Render(*scene);
        for (unsigned c : t.codepoints) EXPECT_TRUE(fonts.CanDraw(c)) << t.utf8 << " U+" << std::hex << c;
    }
}

TEST_F(ShellTest, ButtonClickArrivesThroughTheCanvasHitTest) {
    // The input hook has to run before the hit test, since it gives the canvas the window's size.
    Frames(2);
    GameObject* button = engineInstance->scene()->Find("PlayButton");
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Vec2 centre = Vec2(640, 720 - 40 - 60);
    // Sent straight to the scene's UI at window pixel (640, 620), past the window's event queue;
    // the press and release together must make exactly one click.
    UiEvents::PointerDown(*engineInstance->scene(), centre);
    UiEvents::PointerUp(*engineInstance->scene(), centre);
    EXPECT_EQ(clicks, 1);
}

// The store screenshot through the engine's capture: the window's picture at twice its size,
// each pixel a 2 × 2 block.
TEST_F(ShellTest, TheStoreScreenshotIsTheFrameAtItsSuperSize) {
    Frames(2);
    // Save goes through whichever capture is installed, so this makes sure it is the fixture's
    // shell.
    ASSERT_EQ(engine::ScreenCapture::Installed(), dynamic_cast<engine::ScreenCapture*>(shell.get()));
    const std::string one = (std::filesystem::temp_directory_path() / "skycrew_shell_x1.png").string();
    const std::string two = (std::filesystem::temp_directory_path() / "skycrew_shell_x2.png").string();
    ASSERT_TRUE(engine::ScreenCapture::Save(one, 1));
    // No frame runs between the two saves, so both show the same picture and the pixels can be
    // compared exactly.
    ASSERT_TRUE(engine::ScreenCapture::Save(two, 2));
    const Png small = ReadPng(one), big = ReadPng(two);
    ASSERT_EQ(small.w, 1280);
    ASSERT_EQ(big.w, 2560);
    ASSERT_EQ(big.h, 1440);
    // Includes the last pixel: (1279, 719) maps to the block from (2558, 1438) to (2559, 1439),
    // the far corner of the big picture.
    for (auto [x, y] : {std::pair{640, 600}, std::pair{10, 10}, std::pair{1279, 719}, std::pair{300, 80}}) {
        EXPECT_EQ(big.At(2 * x, 2 * y), small.At(x, y)) << x << "," << y;
        EXPECT_EQ(big.At(2 * x + 1, 2 * y + 1), small.At(x, y)) << x << "," << y;
    }
    std::filesystem::remove(one);
    std::filesystem::remove(two);
}

TEST_F(ShellTest, MobileLayoutPaintsTheOnScreenControls) {
    Input::SetMobileMode(true);
    Frames(3);
    const std::string path = (std::filesystem::temp_directory_path() / "skycrew_shell_mobile.png").string();
    ASSERT_TRUE(shell->Screenshot(path));
    // The mode is static, so it is switched back before the picture is judged; a failed check
    // below then can't leave it on.
    Input::SetMobileMode(false);
    Png png = ReadPng(path);
    ASSERT_EQ(png.w, 1280);
    // The movement stick's knob (light, translucent white) sits at the lower left.
    Vec3 knob = png.At(static_cast<int>(720 * 0.13f * 1.6f), static_cast<int>(720 - 720 * 0.13f * 1.6f));
    // The offset is 720 × 0.13 × 1.6 = 149.76 from the left and bottom edges, which gives pixel
    // (149, 570).
    EXPECT_GT(knob.r, 0.7f);
    EXPECT_GT(knob.b, 0.7f);
}

TEST_F(ShellTest, OffscreenTargetReadsBackThePhotoSize) {
    Frames(3);
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    cam->targetTexture = std::make_shared<RenderTexture>(800, 450);
    // The same ratio as the 800 × 450 texture, so the photo isn't stretched.
    cam->SetAspect(16.0f / 9.0f);
    EXPECT_TRUE(cam->Render());
    const RenderTexture& photo = *cam->targetTexture;
    EXPECT_EQ(photo.width(), 800);
    EXPECT_EQ(photo.height(), 450);
    // Sky at the top, floor at the bottom: the picture is upright and not the clear colour alone.
    Vec4 top = photo.GetPixel(400, 5), bottom = photo.GetPixel(400, 440);
    // The sky is set to blue 0.9 over red 0.45, while the floor's own colour has more red than
    // blue, so an upside-down picture would fail here.
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(glm::length(Vec3(top) - Vec3(bottom)), 0.1f);
    // Lets go of the texture that photo refers to, so photo must not be used after this. The
    // camera then draws without a target texture again, with its own aspect.
    cam->targetTexture.reset();
    cam->ResetAspect();
}

} // namespace
