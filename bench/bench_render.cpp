// Frames per second at 1280 × 720 with the offscreen video driver: a scene of 16 boxes as this
// machine's yardstick, a cabin-like view (about 300 boxes, a sun with soft shadows, two fires with
// smoke and a HUD canvas) and the real game's cabin in flight, drawn with its models and, beside
// it, with the boxes alone (the look it falls back to without them).
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "app/GameSession.h"
#include "app/ScriptRunner.h"
#include "platform/DesktopShell.h"
#include "platform/GlRenderer.h"
#include "CountingAllocator.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <functional>
#include <ctime>

using namespace engine;


namespace {

void BuildCabinLike(Scene& s) {
    RenderSettings::Reset();
    auto box = [&](Vec3 pos, Vec3 scale, Vec4 color, Transform* parent = nullptr) {
        GameObject* g = s.CreateObject("Box", parent);
        g->transform()->SetLocalPosition(pos);
        g->transform()->SetLocalScale(scale);
        g->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, color);
        return g;
    };
    box({5.25f, -0.05f, 15}, {10.5f, 0.1f, 40}, {0.55f, 0.5f, 0.45f, 1});
    box({0, 1.6f, 15}, {0.2f, 3.2f, 40}, {0.9f, 0.9f, 0.88f, 1});
    box({10.5f, 1.6f, 15}, {0.2f, 3.2f, 40}, {0.9f, 0.9f, 0.88f, 1});
    box({5.25f, 3.2f, 15}, {10.5f, 0.1f, 40}, {0.95f, 0.95f, 0.95f, 1});
    int count = 4;
    for (int row = 0; row < 16; ++row)
        for (float x : {1.2f, 2.2f, 3.2f, 7.3f, 8.3f, 9.3f}) {
            GameObject* seat = box({x, 0.45f, 1.0f + row * 2.2f}, {0.9f, 0.5f, 0.9f}, {0.2f, 0.3f, 0.6f, 1});
            box({0, 1.0f, -0.45f}, {1.0f, 1.6f, 0.15f}, {0.2f, 0.3f, 0.6f, 1}, seat->transform());
            count += 2;
        }
    for (int row = 0; row < 16; ++row)
        for (float x : {1.8f, 8.7f}) {
            box({x, 2.6f, 1.0f + row * 2.2f}, {3.0f, 0.5f, 2.0f}, {0.8f, 0.8f, 0.82f, 1});
            ++count;
        }
    while (count < 300) {
        box({5.25f + static_cast<float>(count % 3) * 0.3f - 0.3f, 0.2f, static_cast<float>(count % 40)},
            {0.3f, 0.3f, 0.3f}, {0.6f, 0.4f, 0.2f, 1});
        ++count;
    }
    GameObject* sun = s.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    for (float z : {8.0f, 18.0f}) {
        GameObject* fire = s.CreateObject("Fire");
        fire->transform()->SetPosition({5.25f, 0.1f, z});
        fire->AddComponent<ParticleSystem>(ParticleSystem::Preset::Fire);
        GameObject* smoke = s.CreateObject("Smoke", fire->transform());
        smoke->AddComponent<ParticleSystem>(ParticleSystem::Preset::Smoke);
    }
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({5.25f, 1.7f, -1.0f});
    cam->transform()->SetEulerAngles({8, 0, 0});
    cam->AddComponent<Camera>();
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* title = s.CreateObject("Notification", canvas->transform());
    title->AddComponent<RectTransform>()->Place({0.5f, 0.1f}, {1200, 100});
    title->AddComponent<Label>("发动机起火！快使用灭火器！", 56.0f)->outline = true;
    GameObject* bar = s.CreateObject("Stability", canvas->transform());
    bar->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {500, 40}, {40, 40});
    bar->AddComponent<Image>(Vec4(0.2f, 0.85f, 0.3f, 0.9f))->fillAmount = 0.7f;
}

// The smallest lit scene: a floor and 16 boxes under the sun with soft shadows. It measures what
// this machine's renderer gives for almost nothing; the cabin benchmarks report their frame time
// as a multiple of it.
void BuildSixteenBoxes(Scene& s) {
    RenderSettings::Reset();
    GameObject* floor = s.CreateObject("Floor");
    floor->transform()->SetLocalScale({20, 0.1f, 20});
    floor->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, Vec4(0.55f, 0.5f, 0.45f, 1));
    for (int i = 0; i < 16; ++i) {
        GameObject* g = s.CreateObject("Box");
        g->transform()->SetLocalPosition({static_cast<float>(i % 4) * 2.0f - 3.0f, 0.5f, static_cast<float>(i / 4) * 2.0f + 2.0f});
        g->AddComponent<MeshRenderer>(MeshRenderer::Mesh::Box, Vec4(0.2f, 0.3f, 0.6f, 1));
    }
    GameObject* sun = s.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    GameObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 1.7f, -3.0f});
    cam->transform()->SetEulerAngles({15, 0, 0});
    cam->AddComponent<Camera>();
}

// Processor time of every thread of the program so far: the rasterizer's workers' too.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Milliseconds of processor time a frame took over all threads: the work, whatever else runs.
void ReportCpu(benchmark::State& state, double seconds) {
    state.counters["cpu_ms"] = seconds * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// What the renderer drew in the last frame, and the fragments it shaded in two more frames
// drawn with counting on (the counts are read a frame late).
void ReportDrawing(benchmark::State& state, platform::DesktopShell& desktop, const std::function<void()>& frame) {
    const platform::GlRenderer::Stats drawn = desktop.Renderer().LastStats();
    state.counters["draws"] = drawn.drawCalls;
    state.counters["triangles"] = drawn.triangles;
    // 1 when the last frame had to draw the shadow map again (something in the sun's box moved).
    state.counters["shadow_redrawn"] = drawn.shadowRedraws;
    desktop.Renderer().CountPixels(true);
    frame();
    frame();
    desktop.Renderer().CountPixels(false);
    const platform::GlRenderer::Stats counted = desktop.Renderer().LastStats();
    // Shaded fragments per screen pixel: the cost of drawing on a software rasterizer.
    const double screen = 1280.0 * 720.0;
    state.counters["overdraw"] = static_cast<double>(counted.pixelsOpaque) / screen;
    state.counters["blended"] = static_cast<double>(counted.pixelsBlended) / screen;
    state.counters["shadow_Mtexels"] = static_cast<double>(counted.shadowTexels) * 1e-6;
}

// Seconds per frame of the 16-box scene in this run; 0 until it has run.
double sixteenBoxFrameSeconds = 0.0;

void ReportAgainstSixteenBoxes(benchmark::State& state, double seconds) {
    const double frame = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // Goal for the cabin in flight: at most 3.
    if (sixteenBoxFrameSeconds > 0.0) state.counters["x_16box"] = frame / sixteenBoxFrameSeconds;
}

void BM_RenderSixteenBoxes(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto shell = platform::DesktopShell::Open(app::WindowOptions{1280, 720, false, false, true});
    if (!shell) {
        state.SkipWithError("no GL context");
        return;
    }
    Time::Reset();
    Input::Reset();
    Engine engine;
    engine.RegisterScene(0, "Boxes", BuildSixteenBoxes);
    engine.SetRenderHook([&] {
        if (Scene* s = engine.scene()) shell->Render(*s);
    });
    engine.LoadSceneNow(0);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    ReportCpu(state, processCpuSeconds() - cpuBefore);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sixteenBoxFrameSeconds = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ReportDrawing(state, *static_cast<platform::DesktopShell*>(shell.get()), [&] { engine.Frame(1.0f / 60.0f); });
}
BENCHMARK(BM_RenderSixteenBoxes)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_RenderCabinView(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto shell = platform::DesktopShell::Open(app::WindowOptions{1280, 720, false, false, true});
    if (!shell) {
        state.SkipWithError("no GL context");
        return;
    }
    Time::Reset();
    Input::Reset();
    Engine engine;
    engine.RegisterScene(0, "Cabin", BuildCabinLike);
    engine.SetInputHook([&] { shell->PumpEvents(); });
    engine.SetRenderHook([&] {
        if (Scene* s = engine.scene()) shell->Render(*s);
    });
    engine.LoadSceneNow(0);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f); // warm up: fonts, particles
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    ReportAgainstSixteenBoxes(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    auto* desktop = static_cast<platform::DesktopShell*>(shell.get());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["particles"] = desktop->Renderer().LastStats().particles;
    ReportDrawing(state, *desktop, [&] { engine.Frame(1.0f / 60.0f); });
}
BENCHMARK(BM_RenderCabinView)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The real game in flight: route 0 boarded through the menu, the departure lever pulled and six
// seconds flown (passengers seated, the crew mates at work, a fire burning), the player back in
// the aisle looking forward, with the whole HUD and the on-screen controls.
void RenderGameCabinInFlight(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto shell = platform::DesktopShell::Open(app::WindowOptions{1280, 720, false, false, true});
    if (!shell) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string prefs = "/tmp/skycrew-bench-render-prefs";
    app::GameSession session(prefs, shell.get());
    std::ostringstream out, err;
    app::ScriptRunner play(session, out, err);
    std::string error;
    for (const char* line :
         {"pref FirstLaunchTutorialStarted 1", "seed 7", "unpref DailyReward_LastClaimDate", "wait 4", "try-click DailyOk", "click Button_Start",
          "click RouteCard0", "frames 2", "teleport 5.25 0.05 35.2 0", "look 0 -10", "frames 2", "key Fire1",
          "frames 2", "expect timeline.FlightActive == true", "wait 6", "light-fire 1",
          "teleport 5.25 0.05 4 0", "frames 30", "expect timeline.FlightActive == true"})
        if (!play.RunLine(line, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    bench::RefreshDriverRanges();
    const long before = bench::allocations.load(), driverBefore = bench::driverAllocations.load();
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) session.Frame(app::GameSession::ScriptedFrameTime);
    ReportAgainstSixteenBoxes(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ReportCpu(state, processCpuSeconds() - cpuBefore);
    const long frameAllocations = bench::allocations.load() - before;
    const long driverAllocations = bench::driverAllocations.load() - driverBefore;
    auto* desktop = static_cast<platform::DesktopShell*>(shell.get());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ReportDrawing(state, *desktop, [&] { session.Frame(app::GameSession::ScriptedFrameTime); });
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // Goal: 0 in a steady frame by the game's own code, drawing included; the driver's beside it.
    state.counters["allocs/frame"] = static_cast<double>(frameAllocations) / frames;
    state.counters["driver_allocs/frame"] = static_cast<double>(driverAllocations) / frames;
}

void BM_RenderGameCabinInFlight(benchmark::State& state) {
    ModelLibrary::Clear();
    RenderGameCabinInFlight(state);
}
BENCHMARK(BM_RenderGameCabinInFlight)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same flight with the boxes alone: an assets folder holding everything but the models.
void BM_RenderGameCabinInFlightBoxes(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path real = Resources::Root(), boxes = "/tmp/skycrew-bench-render-boxes";
    std::error_code ec;
    fs::remove_all(boxes, ec);
    fs::create_directories(boxes, ec);
    for (const auto& entry : fs::directory_iterator(real, ec))
        if (entry.path().filename() != ModelLibrary::Folder)
            fs::create_directory_symlink(fs::absolute(entry.path()), boxes / entry.path().filename(), ec);
    Resources::SetRoot(boxes);
    ModelLibrary::Clear();
    RenderGameCabinInFlight(state);
    Resources::SetRoot({});
    ModelLibrary::Clear();
}
BENCHMARK(BM_RenderGameCabinInFlightBoxes)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
