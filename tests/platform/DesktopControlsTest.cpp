// The desktop's controls in a real window, the way a player meets them: the mouse works the menus,
// turns the view in flight and is let go for the exit dialog; E acts on what is aimed at (the
// cockpit door, the lever); the drop button drops the hammer; a touch switches to the on-screen
// controls and a mouse move back. The input is given two ways: events pushed into SDL's queue
// with the off-screen driver (everywhere), and real X input from xdotool in an Xvfb server (the
// "UnderX" instances, run by their own test entry through xvfb-run).
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "platform/DesktopShell.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>
#include "support/ReturningPlayer.h"

namespace fs = std::filesystem;
using engine::Input;
using engine::Vec2;

namespace {

enum class Hand { Pushed, XServer };

constexpr int Width = 640, Height = 360;

class DesktopControls : public testing::TestWithParam<Hand> {
protected:
    void SetUp() override {
        x = GetParam() == Hand::XServer;
        if (x) {
            if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run through xvfb-run (its own test entry)";
            if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
            setenv("SDL_VIDEODRIVER", "x11", 1);
        } else {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        setenv("ALSOFT_DRIVERS", "null", 0);
        Input::PinMobileMode(false);
        Input::SetMobileMode(false);
        shell = platform::DesktopShell::Open(app::WindowOptions{Width, Height, false, false, false});
        if (!shell) {
            if (std::getenv("CI")) FAIL() << "no window could be opened";
            GTEST_SKIP() << "no window can be opened here";
        }
        dir = fs::temp_directory_path() / ("skycrew-controls-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        session = std::make_unique<app::GameSession>(dir / "prefs", shell.get());
        test_support::MarkTutorialSeen();
        Play("wait 4");
    }
    void TearDown() override {
        session.reset();
        shell.reset();
        Input::PinMobileMode(false);
        Input::SetMobileMode(false);
        fs::remove_all(dir);
    }

    void Play(const std::string& script) {
        std::ostringstream out, err;
        app::ScriptRunner runner(*session, out, err);
        std::istringstream lines(script);
        std::string line, error;
        while (std::getline(lines, line)) ASSERT_TRUE(runner.RunLine(line, error)) << line << ": " << error;
    }
    // Plays frames until the condition holds (true) or a second has passed (false).
    bool FramesUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 60; ++i) {
            if (condition()) return true;
            session->Frame(app::GameSession::ScriptedFrameTime);
        }
        return condition();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Frame(app::GameSession::ScriptedFrameTime);
    }

    static Uint32 WindowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

    void MoveMouse(int dx, int dy) {
        if (x) return Run("xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = WindowId();
        e.motion.x = Width / 2;
        e.motion.y = Height / 2;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Push(e);
    }
    // A key pressed and let go at once (both reach the game within one frame).
    void Key(SDL_Keycode key, const char* xName) {
        if (x) return Run(std::string("xdotool key ") + xName);
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = WindowId();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            Push(e);
        }
    }
    void Click(Vec2 at) {
        if (x)
            return Run("xdotool search --name '^Skycrew$' mousemove --window %1 " + std::to_string(int(at.x)) + " " +
                       std::to_string(int(at.y)) + " click 1");
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = WindowId();
        move.motion.x = static_cast<Sint32>(at.x);
        move.motion.y = static_cast<Sint32>(at.y);
        Push(move);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            Push(e);
        }
    }
    // A finger on the screen: there is no touch screen under X, so both hands push it.
    void Tap(Vec2 at) {
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 1;
            e.tfinger.x = at.x / Width;
            e.tfinger.y = at.y / Height;
            Push(e);
        }
    }

    // The middle of a shown canvas object, in window pixels.
    Vec2 Centre(const char* name) {
        std::vector<engine::GameObject*> found;
        session->Scene()->FindAll(name, found, true);
        for (engine::GameObject* g : found) {
            auto* rt = g->GetComponent<engine::RectTransform>();
            if (!rt || !g->activeInHierarchy()) continue;
            const engine::Canvas* canvas = rt->GetComponentInParent<engine::Canvas>();
            const float k = canvas ? canvas->ScaleFactor() : 1.0f;
            const engine::Rect r = rt->WorldRect();
            return Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f) * k;
        }
        ADD_FAILURE() << "no shown object " << name;
        return Vec2(0.0f);
    }

    game::GameManager* Game() { return game::GameManager::Instance; }
    game::Player* PlayerNow() { return Game() ? Game()->localPlayer.Get() : nullptr; }
    float Yaw() { return PlayerNow()->PlayerInput->lookRotation.y; }
    bool LookCaptured() { return Input::CursorLocked() && (!x || SDL_GetRelativeMouseMode()); }

    // Into a flight the way a player gets there: the mouse clicks the menu's popup and buttons.
    void BoardByMouse() {
        ASSERT_FALSE(Input::CursorLocked()) << "the menu has its cursor";
        for (const char* button : {"DailyOk", "Button_Start", "RouteCard0"}) {
            Click(Centre(button));
            Frames(6);
        }
        ASSERT_TRUE(FramesUntil([&] { return PlayerNow() != nullptr; })) << "the route card boards a flight";
        ASSERT_TRUE(FramesUntil([&] { return LookCaptured(); })) << "the flight holds the mouse for the look";
    }

    bool x = false;
    std::unique_ptr<app::Presenter> shell;
    std::unique_ptr<app::GameSession> session;
    fs::path dir;
};

} // namespace

TEST_P(DesktopControls, TheMouseTurnsTheViewInFlightAndIsLetGoForTheExitDialog) {
    BoardByMouse();
    EXPECT_FALSE(Game()->IsIOS) << "a desktop with a mouse plays in first person";
    Frames(10);
    const float before = Yaw();
    MoveMouse(120, 0);
    ASSERT_TRUE(FramesUntil([&] { return Yaw() - before > 5.0f; })) << "moving the mouse right turns the view right";

    // Escape opens the exit dialog: the cursor comes back, and a mouse move turns nothing.
    Key(SDLK_ESCAPE, "Escape");
    ASSERT_TRUE(FramesUntil([&] { return Game()->IsExitPaused(); }));
    EXPECT_TRUE(FramesUntil([&] { return !LookCaptured(); }));
    const float paused = Yaw();
    MoveMouse(120, 0);
    Frames(10);
    EXPECT_EQ(Yaw(), paused);
    // Its "继续飞行" button takes a click; the look holds the mouse again.
    Click(Centre("Exit (2)"));
    EXPECT_TRUE(FramesUntil([&] { return !Game()->IsExitPaused() && LookCaptured(); }));
}

TEST_P(DesktopControls, EOpensTheCockpitDoorAndPullsTheLever) {
    Play("try-click DailyOk\nclick Button_Start\nclick RouteCard0\nframes 10");
    ASSERT_NE(PlayerNow(), nullptr);
    game::InteractionPoint* door = nullptr;
    for (auto* p : session->Scene()->FindObjectsOfType<game::InteractionPoint>(true))
        if (p->Type == game::InteractableType::Door) door = p;
    ASSERT_NE(door, nullptr);

    Play("teleport 5.25 0.05 32.2 0\nframes 20\nexpect player.interaction == 打开舱门");
    Key(SDLK_e, "e");
    EXPECT_TRUE(FramesUntil([&] { return door->DoorOpened(); })) << "E opens the door";

    Play("teleport 5.25 0.05 35.2 0\nlook 0 -10\nframes 20\nexpect player.interaction == 启动飞机");
    Key(SDLK_e, "e");
    EXPECT_TRUE(FramesUntil([&] { return game::ScenarioManager::Instance->FlightActive; })) << "E pulls the lever";
}

TEST_P(DesktopControls, TheDropButtonDropsTheHammerAndATouchSwitchesToTheOnScreenControls) {
    Play("try-click DailyOk\nclick Button_Start\nclick RouteCard0\nframes 10");
    auto takeHammer = [&] {
        Play("teleport 3.0 0.05 1.2 180\nlook 0 -10\nwait 0.3\nexpect player.interaction == 拿起锤子");
        Key(SDLK_e, "e");
        ASSERT_TRUE(FramesUntil([&] { return PlayerNow()->hasHammer; }));
        Frames(2); // the drop button shows up with the hammer in hand
    };

    // A finger on the drop button: the touch layout takes over and the hammer is dropped.
    takeHammer();
    ASSERT_TRUE(FramesUntil([&] { return LookCaptured(); }));
    Tap(Centre("DropButton"));
    EXPECT_TRUE(FramesUntil([&] { return !PlayerNow()->hasHammer; })) << "the drop button drops the hammer";
    EXPECT_TRUE(Game()->IsIOS);
    EXPECT_FALSE(Input::CursorLocked()) << "the touch layout keeps the cursor free";
    Play("expect-shown TouchControls true\nexpect-shown PCControlsUI false");

    // A mouse move brings the desktop's controls back.
    MoveMouse(5, 0);
    EXPECT_TRUE(FramesUntil([&] { return !Game()->IsIOS && LookCaptured(); }));
    Play("expect-shown TouchControls false\nexpect-shown PCControlsUI true");

    // With the touch layout pinned (as with --touch) the mouse clicks the drop button too.
    takeHammer();
    Input::PinMobileMode(true);
    ASSERT_TRUE(FramesUntil([&] { return Game()->IsIOS && !LookCaptured(); }));
    Click(Centre("DropButton"));
    EXPECT_TRUE(FramesUntil([&] { return !PlayerNow()->hasHammer; }));
    EXPECT_TRUE(Game()->IsIOS) << "a pinned touch layout stays whatever the mouse does";
}

std::string HandName(const testing::TestParamInfo<Hand>& info) { return info.param == Hand::XServer ? "xdotool" : "queue"; }
INSTANTIATE_TEST_SUITE_P(PushedEvents, DesktopControls, testing::Values(Hand::Pushed), HandName);
INSTANTIATE_TEST_SUITE_P(UnderX, DesktopControls, testing::Values(Hand::XServer), HandName);
