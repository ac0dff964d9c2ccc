/*
 * Runs the desktop window: opens SDL and OpenGL, turns window events into game input, draws each
 * frame and saves pictures of it. Init builds the parts in the order they depend on each other,
 * and the destructor frees the GL objects while their context is still current. PumpEvents routes
 * the events, applies screen requests, then feeds the controls, the devices and the sound. Render
 * draws the scene and the UI into the shell's own framebuffer and copies that to the window;
 * Capture reads the same framebuffer, so it needs a frame drawn before it. The pointer state set
 * while routing events also decides what Render paints as hovered.
 */
#include "platform/DesktopShell.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiEvents.h"
#include "platform/AudioDevice.h"
#include "platform/DeviceInput.h"
#include "platform/FontAtlas.h"
#include "platform/GlRenderer.h"
#include "platform/TouchControls.h"
#include "platform/UiPainter.h"
#include <string_view>
#include <SDL.h>
#include <SDL_opengl.h>
#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <imgui.h>
#include <iostream>
#include <stb_image_write.h>
#include <vector>

namespace platform {

using engine::Input;
using engine::Vec2;

namespace {
SDL_Window* win(void* w) { return static_cast<SDL_Window*>(w); }

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so one backspace takes a
// whole character: "aé" is the bytes 61 C3 A9, i goes from 2 to 1 and the erase leaves "a".
void removeLastCharacter(std::string& s) {
    // Without this an empty text would make size() - 1 wrap to a huge index.
    if (s.empty()) return;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}
} // namespace

PresenterFactory DesktopShell::Factory() {
    // The class has two functions called Open; the argument here picks the static one that makes a
    // shell.
    return [](const WindowOptions& options) { return Open(options); };
}

std::unique_ptr<Presenter> DesktopShell::Open(const WindowOptions& options) {
    std::unique_ptr<DesktopShell> shell(new DesktopShell());
    std::string error;
    // On failure the partly built shell is destroyed on return, so its destructor must cope with
    // any point Init can stop at.
    if (!shell->Init(options, error)) {
        std::cerr << "skycrew: no window (" << error << ")\n";
        return nullptr;
    }
    return shell;
}

// Each step needs the ones before it: driver, window, context, renderer, ImGui, fonts, painter. Up
// to the context a failure quits SDL here and leaves window and glContext null, so the destructor
// does not quit it again; later failures leave both set and the destructor does the work.
bool DesktopShell::Init(const WindowOptions& options, std::string& error) {
    scripted = options.scripted;
    // Stops SDL from making finger events out of mouse ones; a click would otherwise arrive as a
    // touch too and switch the game to the touch layout.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL falls back to its off-screen driver when there is no display; a player would then get
    // an invisible window. Off-screen drawing only when asked for by name (screenshot tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        SDL_Quit();
        error = "no display available";
        return false;
    }
    // The check above has turned the fallback away, so this is true only when SDL_VIDEODRIVER was
    // set.
    noFocusDriver = driver && std::string_view(driver) == "offscreen";
    // Game controllers are optional; a failure here only loses them.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // SDL reads these attributes when it creates the window and the context, so they come before
    // both. Core 3.3 goes with the GLSL 330 given to ImGui below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The frame is drawn into a framebuffer of the shell's own, with its own depth: the window's
    // needs colour only.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes under 320 × 180 are raised: a request for 100 × 100 opens at 320 × 180.
    window = SDL_CreateWindow("Skycrew", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(320, options.width),
                              std::max(180, options.height), flags);
    if (!window) {
        error = std::string("window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    glContext = SDL_GL_CreateContext(win(window));
    if (!glContext) {
        error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
        SDL_DestroyWindow(win(window));
        window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(win(window), glContext);
    // The swap interval belongs to the current context, so this follows MakeCurrent. A scripted
    // run does not wait for the display's refresh.
    SetVsync(options.vsync && !options.scripted);
    // glGetString may return null, hence the checks on gpu below.
    const char* gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    engine::Log::Info(std::string("Video driver: ") + SDL_GetCurrentVideoDriver() + " (" + (gpu ? gpu : "unknown renderer") + ")");
    // A software rasteriser pays dearly for multisampling: draw single-sampled there.
    if (gpu && (std::strstr(gpu, "llvmpipe") || std::strstr(gpu, "softpipe"))) samples = 0;

    renderer = std::make_unique<GlRenderer>();
    if (!renderer->Init(error)) {
        error = "renderer: " + error;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With null names ImGui writes no settings or log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The shell shows and hides the cursor itself, in UpdateCursor.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the ImGui OpenGL backend did not start";
        return false;
    }
    // The backend's objects now, so that it never makes its own four-channel copy of the font
    // texture later: the shell uploads the atlas as one channel (UploadFontTexture).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();
    // Tells the destructor that the backend and the ImGui context are there to shut down.
    imguiReady = true;
    fonts = std::make_unique<FontAtlas>();
    fonts->AddLanguageTable();
    painter = std::make_unique<UiPainter>(*fonts);
    touch = std::make_unique<TouchControls>();
    devices = std::make_unique<DeviceInput>();
    // Read after the renderer check, so the variable wins over it. The clamp keeps 0 to 8: "16"
    // gives 8, and text that is no number gives 0, which is single-sampled.
    if (const char* env = std::getenv("SKYCREW_MSAA")) samples = std::clamp(std::atoi(env), 0, 8);

    // The resolutions the display reports, each size once, in the display's order.
    std::vector<engine::Screen::Resolution> modes;
    // Negative on failure; the calls below then ask display 0.
    int display = SDL_GetWindowDisplayIndex(win(window));
    for (int i = 0, n = SDL_GetNumDisplayModes(std::max(0, display)); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(std::max(0, display), i, &m) != 0) continue;
        engine::Screen::Resolution r{m.w, m.h, m.refresh_rate};
        // A display may list one size once per refresh rate. The first stays: 1920 × 1080 at 144
        // Hz followed by the same at 60 Hz gives one entry, at 144.
        if (std::none_of(modes.begin(), modes.end(), [&](const auto& o) { return o.width == r.width && o.height == r.height; }))
            modes.push_back(r);
    }
    // A failed query gives a negative count, which skips the loop; the list handed to the game is
    // still not empty.
    if (modes.empty()) modes = {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
    engine::Screen::SetResolutions(modes);
    // Gives the game its sizes before the first PumpEvents, which from then on renews them.
    Vec2 size = ScreenSize();
    engine::Screen::SetCurrent(static_cast<int>(size.x), static_cast<int>(size.y), Fullscreen());
    engine::Canvas::SetScreenSize(size);

    // The hook holds a bare this, as do the two installs below, so the destructor has to take all
    // three back.
    engine::Camera::SetRenderHook([this](engine::Camera& cam) { return renderer && renderer->RenderToTexture(cam); });
    // Null without a sound device; the shell opens all the same and PumpEvents skips the sound.
    audio = AudioDevice::Open();
    engine::UrlOpener::Install(this);
    engine::ScreenCapture::Install(this);
    return true;
}

// Takes back the hooks first, so that nothing calls into a shell being torn down, then frees the
// GL objects, and last the context, the window and SDL. It also runs after an Init that stopped
// part way, so what may be missing is checked.
DesktopShell::~DesktopShell() {
    // Only this shell's own entry is cleared; another one installed since stays.
    if (engine::UrlOpener::Installed() == this) engine::UrlOpener::Install(nullptr);
    if (engine::ScreenCapture::Installed() == this) engine::ScreenCapture::Install(nullptr);
    engine::Camera::SetRenderHook(nullptr);
    audio.reset();
    devices.reset();
    // GL deletes act on the current context, so the shell's must be current before any of them.
    if (window && glContext) SDL_GL_MakeCurrent(win(window), glContext);
    if (imguiReady) {
        // The font texture is the shell's own and is deleted below, so the atlas gives up its id
        // first.
        ImGui::GetIO().Fonts->SetTexID(nullptr);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    if (renderer) renderer->Shutdown();
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColor) glDeleteRenderbuffers(1, &msColor);
    if (msDepth) glDeleteRenderbuffers(1, &msDepth);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (resolveColor) glDeleteRenderbuffers(1, &resolveColor);
    if (glContext) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext));
    if (window) SDL_DestroyWindow(win(window));
    // With both null, SDL either never started or was already quit by Init.
    if (window || glContext) SDL_Quit();
}

// The size in real pixels, which on a high-DPI display is more than the window's own units. It is
// at least 1 × 1, so buffers and divisions never get a zero.
Vec2 DesktopShell::ScreenSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win(window), &w, &h);
    return {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
}

// Mouse events come in window units while the UI and the controls work in pixels: in a 1280 × 720
// window with a 2560 × 1440 drawable, (100, 50) becomes (200, 100).
Vec2 DesktopShell::ToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win(window), &ww, &wh);
    Vec2 px = ScreenSize();
    return {x * px.x / static_cast<float>(std::max(1, ww)), y * px.y / static_cast<float>(std::max(1, wh))};
}

void DesktopShell::SetFullscreen(bool on) {
    SDL_SetWindowFullscreen(win(window), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool DesktopShell::Fullscreen() const {
    return (SDL_GetWindowFlags(win(window)) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void DesktopShell::SetVsync(bool on) {
    // Adaptive sync first, then plain; a driver without either just runs free.
    if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!on) SDL_GL_SetSwapInterval(0);
}

// The mode changes before the size, as a size only applies to a window: going from fullscreen to
// 1280 × 720 first leaves fullscreen, then resizes. A fullscreen request's width and height are
// not used, since fullscreen keeps the desktop's resolution.
void DesktopShell::ApplyScreenRequest() {
    auto request = engine::Screen::TakeRequest();
    if (!request) return;
    if (request->fullScreen != Fullscreen()) SetFullscreen(request->fullScreen);
    if (!request->fullScreen) SDL_SetWindowSize(win(window), request->width, request->height);
}

void DesktopShell::UpdateCursor() {
    // The off-screen driver has neither focus nor relative mode: its one window counts as focused
    // and its mouse as captured, so motion events reach the look as they would in a window.
    const bool focused = noFocusDriver || (SDL_GetWindowFlags(win(window)) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // Losing focus frees the mouse and regaining it captures it again, as long as the game still
    // asks. A scripted run never captures it.
    const bool lock = Input::CursorLocked() && focused && !scripted;
    if (lock != cursorLocked) {
        if (SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE) != 0 && lock && !noFocusDriver)
            engine::Log::Warning(std::string("no relative mouse mode here (") + SDL_GetError() +
                                 "): the view turns by the cursor's movement");
        // Set even when relative mode was refused, so that motion still goes to the devices as
        // looking and not to the UI.
        cursorLocked = lock;
        // A mouse press on the on-screen controls ends when the mouse turns to looking.
        if (lock && mouseOnTouch) {
            touch->PointerUp(MousePointer);
            mouseOnTouch = false;
        }
    }
    SDL_ShowCursor(!lock && Input::CursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

// Called for each finger event on the screen; only the first one finds something to change.
void DesktopShell::EnterTouchLayout() {
    if (!Input::MobileMode()) Input::SetMobileMode(true);
}

// Mouse motion brings the desktop layout back unless the mobile mode is pinned. What was held on
// the controls is let go, so that no press outlives the layout.
void DesktopShell::LeaveTouchLayout() {
    if (!Input::MobileMode() || Input::MobileModePinned()) return;
    Input::SetMobileMode(false);
    touch->ReleaseAll();
    mouseOnTouch = false;
}

// A press has one owner until its release: mouseOnTouch marks the mouse on the controls, and
// canvasPointer holds the mouse or finger that is on the UI. Later moves and the release go to
// that owner, even when the pointer has left the place it pressed. The scene may be null, and the
// UI is then passed over.
void DesktopShell::RouteEvent(const void* raw, engine::Scene* scene) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    engine::InputField* field = editing.Get();
    // The field can lose focus between events; text input then stops here, before this event is
    // routed, so a key goes to the game again.
    if (field && !field->focused) {
        editing = nullptr;
        field = nullptr;
        SDL_StopTextInput();
    }
    auto endEditing = [&]() {
        if (engine::InputField* f = editing.Get(); f && f->focused) f->EndEdit();
        editing = nullptr;
        SDL_StopTextInput();
    };
    // Releases the pointer on the UI and moves text editing along with it. A release elsewhere
    // ends the old field's edit, one that leaves a field focused starts text input for it, and one
    // on the field already being edited keeps it.
    auto pointerUpOnUi = [&](Vec2 p) {
        engine::Selectable* target = engine::UiEvents::HitTest(*scene, p);
        engine::InputField* before = editing.Get();
        engine::UiEvents::PointerUp(*scene, p);
        auto* now = dynamic_cast<engine::InputField*>(target);
        if (before && before != now && before->focused) before->EndEdit();
        if (now && now->focused) {
            editing = now;
            SDL_StartTextInput();
        } else if (before && before != now) {
            editing = nullptr;
            SDL_StopTextInput();
        }
    };
    // Every event goes to exactly one of: a text field, the UI canvas, the on-screen controls or
    // the devices of the game (keyboard, captured mouse, game controller).
    auto toGame = [&]() {
        // A scripted run keeps real keys, mouse and controllers from the game, while the UI and
        // F11 still respond.
        if (!scripted) devices->HandleEvent(e);
    };

    switch (e.type) {
    case SDL_KEYDOWN:
        // Printable characters arrive separately as SDL_TEXTINPUT; here only the editing keys act,
        // and F11 too is held back while a field is edited.
        if (field) {
            std::string text = field->text();
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                removeLastCharacter(text);
                field->SetText(text);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_ESCAPE) {
                endEditing();
            }
            return; // typing does not drive the game
        }
        if (e.key.keysym.sym == SDLK_F11) {
            // A held key repeats, which would flip the window back and forth.
            if (!e.key.repeat) SetFullscreen(!Fullscreen());
            return;
        }
        toGame();
        return;
    case SDL_TEXTINPUT:
        // Text is added at the end, where backspace also removes it: there is no caret to place.
        if (field) field->SetText(field->text() + e.text.text);
        return;
    case SDL_MOUSEMOTION: {
        // SDL also makes mouse events out of touches. The finger cases below handle those touches,
        // so taking both would count a tap twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        // A mouse in hand: the first-person controls of the desktop.
        LeaveTouchLayout();
        // A captured cursor has no place on the screen, so its motion is for the game alone.
        if (cursorLocked) {
            toGame();
            return;
        }
        Vec2 p = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        Input::SetMousePosition(p);
        // A press on the controls is still there only if LeaveTouchLayout returned early, as it
        // does when the mobile mode is pinned.
        if (mouseOnTouch) touch->PointerMove(MousePointer, p);
        else if (canvasPointer == MousePointer && scene) engine::UiEvents::PointerMove(*scene, p);
        return;
    }
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        if (!cursorLocked && e.button.button == SDL_BUTTON_LEFT) {
            Vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The controls are asked first, then the canvas, and the game gets what neither takes.
            if (PointerToControls(scene, p) && touch->PointerDown(MousePointer, p)) {
                mouseOnTouch = true;
                return;
            }
            // The canvas follows one pointer at a time; while a finger is on it, a mouse press
            // goes past it.
            if (scene && canvasPointer == NoPointer && engine::UiEvents::IsPointerOverUi(*scene, p)) {
                canvasPointer = MousePointer;
                engine::UiEvents::PointerDown(*scene, p);
                return;
            }
            // A press beside the UI ends the edit at once; for a press on the UI the release
            // decides.
            if (editing) endEditing();
        }
        toGame();
        return;
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return;
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (mouseOnTouch) {
                touch->PointerUp(MousePointer);
                mouseOnTouch = false;
                return;
            }
            if (canvasPointer == MousePointer) {
                // Cleared even without a scene, or the canvas would refuse every later pointer.
                canvasPointer = NoPointer;
                if (scene) pointerUpOnUi(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                return;
            }
        }
        toGame();
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // A touchpad's fingers are not on the screen: the system turns them into mouse events.
        const SDL_TouchDeviceType kind = SDL_GetTouchDeviceType(e.tfinger.touchId);
        if (kind == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || kind == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return;
        EnterTouchLayout();
        Vec2 size = ScreenSize();
        // Finger positions run from 0 to 1 across the window: (0.5, 0.25) on 1920 × 1080 pixels is
        // (960, 270).
        Vec2 p(e.tfinger.x * size.x, e.tfinger.y * size.y);
        const long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            // The canvas takes a finger when no other pointer is on it; else the controls may.
            if (PointerToControls(scene, p)) {
                touch->PointerDown(id, p);
            } else if (scene && canvasPointer == NoPointer && engine::UiEvents::IsPointerOverUi(*scene, p)) {
                canvasPointer = id;
                engine::UiEvents::PointerDown(*scene, p);
            }
        } else if (e.type == SDL_FINGERMOTION) {
            if (canvasPointer == id) {
                if (scene) engine::UiEvents::PointerMove(*scene, p);
            } else {
                touch->PointerMove(id, p);
            }
        } else if (canvasPointer == id) {
            canvasPointer = NoPointer;
            if (scene) pointerUpOnUi(p);
        } else {
            touch->PointerUp(id);
        }
        return;
    }
    case SDL_WINDOWEVENT:
        // Losing focus lets go of everything held, on the controls and on the devices.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            touch->ReleaseAll();
            mouseOnTouch = false;
        }
        toGame();
        return;
    // Key releases come this way even while a field is edited, so the release of a key held since
    // before the edit still reaches the devices.
    default: toGame(); return;
    }
}

// Whether a press at p may go to the on-screen controls: it must hit one, and no other graphic may
// lie over it.
bool DesktopShell::PointerToControls(const engine::Scene* scene, Vec2 p) {
    if (touch->HitTest(p) == TouchControls::Control::None) return false;
    // Without a scene there is no canvas that could cover them.
    if (!scene) return true;
    // The topmost canvas graphic decides: the rig's own graphics, or none, let the controls have it.
    engine::UiEvents::CollectPaintOrder(*scene, hitItems);
    // The list is in paint order, so walking it backwards meets the topmost graphic first.
    for (auto it = hitItems.rbegin(); it != hitItems.rend(); ++it) {
        // Graphics that take no raycasts or are all but transparent do not cover the controls.
        if (!it->graphic->raycastTarget || it->alpha <= 0.001f) continue;
        if (it->rect.Contains(engine::UiEvents::ScreenToCanvas(*it->canvas, p)))
            return touch->IsRigObject(it->graphic->gameObject());
    }
    return true;
}

// Does one frame's input work and returns false once the window is asked to close; the rest of the
// frame's steps still run. Screen requests and sizes follow the events, so the canvas and the
// controls are laid out for a resize among them before the controls are fed.
bool DesktopShell::PumpEvents() {
    engine::Scene* scene = engine::Engine::ActiveScene();
    bool open = true;
    // The cursor mode the game asked for in its last frame applies to this frame's events.
    UpdateCursor();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        RouteEvent(&e, scene);
    }
    ApplyScreenRequest();
    Vec2 size = ScreenSize();
    engine::Screen::SetCurrent(static_cast<int>(size.x), static_cast<int>(size.y), Fullscreen());
    engine::Canvas::SetScreenSize(size);
    touch->Layout(size);
    touch->BindRig(scene);
    if (!scripted) {
        touch->Feed();
        devices->Feed(engine::Time::UnscaledDeltaTime(), touch->KeyF(), touch->KeyG(), touch->KeySpace());
    }
    if (audio) audio->Update();
    return open;
}

// Fits the frame's buffers to w × h and returns at once when they already do. The GL names are
// made once; a new size only replaces their storage.
void DesktopShell::EnsureFrameTarget(int w, int h) {
    if (frameW == w && frameH == h && msFbo) return;
    if (!msFbo) {
        glGenFramebuffers(1, &msFbo);
        glGenRenderbuffers(1, &msColor);
        glGenRenderbuffers(1, &msDepth);
    }
    // The first attempt uses the wanted sample count. If the driver cannot complete it, samples
    // becomes 0 for the second, and stays 0, so later resizes do not try multisampling again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
        samples = 0; // no multisampling here: draw single-sampled
    }
    // A multisampled frame is resolved into a plain one that screenshots read; a single-sampled
    // frame is read as it is.
    if (samples > 0) {
        if (!resolveFbo) {
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolveColor);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    } else if (resolveFbo) {
        // Left over from an earlier multisampled size. Render resolves whenever resolveFbo is set,
        // so it must go back to 0.
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteRenderbuffers(1, &resolveColor);
        resolveFbo = resolveColor = 0;
    }
    frameW = w;
    frameH = h;
}

// Moves the rebuilt atlas to the GPU. The texture name is made once and reused, so a rebuild
// replaces its picture and leaks nothing.
void DesktopShell::UploadFontTexture() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas->GetTexDataAsAlpha8(&pixels, &w, &h);
    if (!fontTexture) glGenTextures(1, &fontTexture);
    // The binding found here is put back at the end, so other drawing code does not see it change.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One channel of coverage, read by the painter's shader as white with that alpha: a quarter of
    // the memory of the four-channel texture ImGui would make.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // The rows are packed one byte per pixel with no padding. With GL's default alignment of 4, a
    // width of 510 would be read as rows of 512 bytes and the glyphs would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    atlas->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture)));
    // The texture holds the pixels now; ImGui's copy can go.
    atlas->ClearTexData();
}

// Paints from back to front into msFbo: the renderer's picture, world canvases, labels,
// indicators, the touch controls and then the screen canvases. Font work comes before all of it,
// because ImGui locks its atlas between NewFrame and Render.
void DesktopShell::Render(engine::Scene& scene) {
    auto start = std::chrono::steady_clock::now();
    SDL_GL_MakeCurrent(win(window), glContext);
    // Characters of a new scene, and any a text brought in since, are in the atlas before
    // the frame starts.
    if (scene.Generation() != fontScene || ++framesSinceScan >= 120) {
        // Runs for a new scene and on the 120th frame after the last scan, about two seconds at 60
        // frames a second; characters new to a running scene may wait that long.
        fonts->AddScene(scene);
        fontScene = scene.Generation();
        framesSinceScan = 0;
    }
    if (fonts->Dirty()) {
        // A failure is logged by the atlas, which then draws with the built-in font and waits
        // for new characters before trying again.
        std::string error;
        fonts->Build(error);
        // Only a new generation means new pixels; otherwise the present texture stays in use.
        if (fonts->AtlasGeneration() != fontGeneration) {
            fontGeneration = fonts->AtlasGeneration();
            UploadFontTexture();
        }
    }

    Vec2 size = ScreenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    EnsureFrameTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    renderer->RenderScreen(w, h);

    ImGuiIO& io = ImGui::GetIO();
    // ImGui's units here are drawable pixels, the same as the pointer's, so the scale is 1 and
    // high DPI is not applied twice.
    io.DisplaySize = ImVec2(size.x, size.y);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // ImGui needs a time step above zero; a delta of 0 becomes 0.0001 s.
    io.DeltaTime = std::max(1e-4f, engine::Time::UnscaledDeltaTime());
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    painter->PaintWorldCanvases(list, scene, size);
    painter->PaintWorldLabels(list, size);
    painter->PaintIndicators(list);
    touch->Paint(list, *painter);
    // While the mouse is captured its last position means nothing, so nothing is hovered.
    const engine::Selectable* hovered = cursorLocked ? nullptr : engine::UiEvents::HitTest(scene, Input::MousePosition());
    // The last argument is set only while the mouse itself holds a press on the canvas; a finger's
    // press passes null.
    painter->PaintCanvases(list, scene, hovered, canvasPointer == MousePointer ? hovered : nullptr);
    ImGui::Render();
    // Bound again so that the UI lands on the same picture, whatever was bound since.
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    if (resolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
        // Resolving samples requires source and target rectangles of equal size, which both
        // buffers have.
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The window gets a copy and the picture stays in the shell's framebuffer. A window's back
    // buffer is undefined after the swap, so Capture could not rely on it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FrameFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(win(window));
    haveFrame = true;
    // The swap is inside the measured time, so with vsync on it includes any wait for the display.
    frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool DesktopShell::Screenshot(const std::string& path) { return Capture(path, 1); }

bool DesktopShell::Open(const std::string& url) {
    // Success means that the system accepted the address, not that a page has opened.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::Warning(std::string("Could not open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Saves the last drawn frame as an RGB PNG. A superSize above 1 repeats pixels and does not draw
// again, so the picture gets larger but no more detailed.
bool DesktopShell::Capture(const std::string& path, int superSize) {
    if (!haveFrame || !FrameFbo()) {
        engine::Log::Error("Screenshot: no frame has been drawn yet");
        return false;
    }
    const int scale = superSize < 1 ? 1 : superSize;
    const int w = frameW, h = frameH;
    // The limit counts all pixels of the result, in 64 bits: 1920 × 1080 at scale 11 is
    // 250,905,600 and passes, while scale 12 gives 298,598,400, over the 268,435,456 allowed.
    if (static_cast<long long>(w) * h * scale * scale > 16384LL * 16384LL) {
        engine::Log::Error("Screenshot: " + std::to_string(scale) + " times the screen is too large a picture");
        return false;
    }
    SDL_GL_MakeCurrent(win(window), glContext);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3u);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FrameFbo());
    // Rows of three-byte pixels need not be a multiple of 4: 1366 pixels take 4098 bytes, and the
    // default alignment would write 4100 per row and run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (scale > 1) {
        // Each pixel becomes a scale × scale block.
        const size_t sw = static_cast<size_t>(w) * static_cast<size_t>(scale);
        std::vector<unsigned char> big(sw * static_cast<size_t>(h) * static_cast<size_t>(scale) * 3u);
        // Integer division finds the source pixel: at scale 2, columns 4 and 5 both read column 2.
        for (size_t y = 0; y < static_cast<size_t>(h) * static_cast<size_t>(scale); ++y)
            for (size_t x = 0; x < sw; ++x)
                for (size_t k = 0; k < 3; ++k)
                    big[(y * sw + x) * 3 + k] =
                        pixels[((y / static_cast<size_t>(scale)) * static_cast<size_t>(w) + x / static_cast<size_t>(scale)) * 3 + k];
        pixels.swap(big);
    }
    // GL rows run bottom up; PNG rows top down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), w * scale, h * scale, 3, pixels.data(), w * scale * 3);
    // The flip is a global setting of stb_image_write, so it is put back for any other writer.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        engine::Log::Error("Screenshot: could not write " + path);
        return false;
    }
    return true;
}

} // namespace platform
