#pragma once
#include "platform/Presenter.h"
#include "engine/Object.h"
#include "engine/ScreenCapture.h"
#include "engine/UrlOpener.h"
#include "engine/ui/UiEvents.h"
#include <memory>
#include <string>
#include <vector>

namespace engine {
class InputField;
}

namespace platform {

class GlRenderer;
class FontAtlas;
class UiPainter;
class TouchControls;
class DeviceInput;
class AudioDevice;

// The game in a desktop window: SDL2 window and devices, the OpenGL renderer, the UI canvas
// painted with Dear ImGui in the CJK font, the on-screen controls and the OpenAL device. While
// open it is the game's address opener (the system's browser, never a shell) and screen capture.
class DesktopShell : public Presenter, public engine::UrlOpener, public engine::ScreenCapture {
public:
    // Opens the window; null after one line on stderr saying why when no display can be had.
    static std::unique_ptr<Presenter> Open(const WindowOptions& options);
    // The factory the command line opens its window with.
    static PresenterFactory Factory();
    ~DesktopShell() override;

    bool PumpEvents() override;
    void Render(engine::Scene& scene) override;
    bool Screenshot(const std::string& path) override;
    bool Open(const std::string& url) override;
    bool Capture(const std::string& path, int superSize) override;
    engine::Vec2 ScreenSize() const override;

    void SetFullscreen(bool on);
    bool Fullscreen() const;
    void SetVsync(bool on);
    GlRenderer& Renderer() { return *renderer; }
    FontAtlas& Fonts() { return *fonts; }
    // Milliseconds of the last Render (scene, UI and swap).
    double LastFrameMilliseconds() const { return frameMs; }

private:
    DesktopShell() = default;
    bool Init(const WindowOptions& options, std::string& error);
    void EnsureFrameTarget(int width, int height);
    // The finished frame: the resolved copy of a multisampled one, else the frame itself.
    unsigned FrameFbo() const { return resolveFbo ? resolveFbo : msFbo; }
    // The font atlas into a one-channel texture of the shell's own, for the UI painter.
    void UploadFontTexture();
    void RouteEvent(const void* sdlEvent, engine::Scene* scene);
    void ApplyScreenRequest();
    void UpdateCursor();
    // A touch on the screen switches to the on-screen controls; a mouse move back to the desktop's
    // first-person controls (unless the touch layout is pinned).
    void EnterTouchLayout();
    void LeaveTouchLayout();
    engine::Vec2 ToPixels(float windowX, float windowY) const;
    // True when a press at p belongs to the on-screen controls rather than the canvas.
    bool PointerToControls(const engine::Scene* scene, engine::Vec2 p);

    void* window = nullptr;
    void* glContext = nullptr;
    bool scripted = false;
    bool imguiReady = false;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<FontAtlas> fonts;
    std::unique_ptr<UiPainter> painter;
    std::unique_ptr<TouchControls> touch;
    std::unique_ptr<DeviceInput> devices;
    std::unique_ptr<AudioDevice> audio;
    uint64_t fontScene = 0; // the generation of the scene whose texts are in the atlas
    int framesSinceScan = 0;
    unsigned fontGeneration = 0; // the atlas build whose texture is uploaded

    // The frame is drawn off-screen (multisampled where that is cheap), resolved, then shown;
    // screenshots read the resolved copy.
    unsigned msFbo = 0, msColor = 0, msDepth = 0;
    unsigned fontTexture = 0;
    unsigned resolveFbo = 0, resolveColor = 0;
    int frameW = 0, frameH = 0;
    int samples = 4;
    bool haveFrame = false;

    static constexpr long long NoPointer = -2;
    static constexpr long long MousePointer = -1; // fingers use their own ids
    long long canvasPointer = NoPointer; // the pointer pressed on the UI canvas, if any
    bool mouseOnTouch = false;           // the left mouse button went down on an on-screen control
    bool cursorLocked = false;           // the mouse is captured: its motion turns the view
    bool noFocusDriver = false;          // the off-screen driver: no focus, no relative mode
    engine::Ref<engine::InputField> editing;
    std::vector<engine::UiEvents::Item> hitItems;
    double frameMs = 0.0;
};

} // namespace platform
