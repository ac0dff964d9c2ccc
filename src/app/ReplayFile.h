#pragma once
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/ui/UiEvents.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A recorded run of the game: what it started from (seed, generator, stored preferences, screen,
// options) and everything it was fed (each frame's time and input, pointer events on the UI
// canvas, script lines, calendar-clock readings), with the state it ended in. Binary, versioned,
// little-endian; the reader bounds every count and length by the bytes that are really there.
struct ReplayFile {
    static constexpr std::string_view Magic = "SKYCREW-REPLAY\n";
    static constexpr uint32_t FormatVersion = 1;
    static constexpr std::size_t MaxFileBytes = 512u * 1024u * 1024u;
    // A day of frames at 60 a second, several times over: anything beyond is not a recording.
    static constexpr uint32_t MaxFrames = 86400u * 60u * 4u;
    static constexpr uint32_t MaxTextBytes = 64u * 1024u * 1024u;

    // A UI canvas event the shell routed as frame `frame` began.
    struct Pointer {
        uint32_t frame = 0;
        engine::UiEvents::PointerPhase phase = engine::UiEvents::PointerPhase::Down;
        engine::Vec2 position{0.0f};
        bool operator==(const Pointer&) const = default;
    };
    struct Screen {
        engine::Vec2 canvasSize{1920.0f, 1080.0f};
        int width = 1280, height = 720;
        bool fullScreen = false;
        bool operator==(const Screen&) const = default;
    };
    // A frame is small: its input and screen are indices into `inputs` and `screens`, which gain
    // an entry only when they change, so memory follows what the file holds.
    struct Frame {
        float dt = 0.0f;                 // unscaled seconds, as the engine took them
        uint32_t randomCheck = 0;        // the shared generator's next draw as the frame began
        uint32_t input = 0;
        uint32_t screen = 0;
        // The player's look direction (pitch, yaw) as the frame began, when there is a player:
        // whatever turned the view between frames (a script, the simulator's player) is in it.
        bool hasLook = false;
        engine::Vec2 look{0.0f};
        bool operator==(const Frame&) const = default;
    };
    // A script line (as expanded) that ran before frame `beforeFrame`, and whether it succeeded.
    struct Line {
        uint32_t beforeFrame = 0;
        std::string text;
        bool ok = true;
        bool operator==(const Line&) const = default;
    };
    enum class ClockKind : uint8_t { Now, UtcOffset };
    struct ClockRead {
        ClockKind kind = ClockKind::Now;
        int64_t value = 0;
        bool operator==(const ClockRead&) const = default;
    };
    struct Resolution {
        int width = 0, height = 0, refreshRate = 0;
        bool operator==(const Resolution&) const = default;
    };

    std::string gameVersion;
    std::string origin;                  // "script NAME", "window", "demo", "simulate ..."
    int64_t recordedAtNanoseconds = 0;   // the calendar clock at the start (for people)
    std::optional<uint32_t> seed;        // --seed as given
    std::string randomState;             // the shared generator's whole state at the start
    bool touch = false;                  // --touch
    std::optional<std::string> prefs;    // prefs.json as it was at the start; none: no file
    Screen screen;                       // at the start
    std::vector<Resolution> resolutions;
    std::vector<Frame> frames;
    std::vector<engine::Input::Snapshot> inputs;
    std::vector<Screen> screens;
    std::vector<Pointer> pointers;       // in frame order
    std::vector<Line> lines;
    std::vector<ClockRead> clockReads;
    bool killed = false;                 // the run ended by a kill (nothing saved)
    std::string endState;                // the state dump (JSON) it ended in

    bool operator==(const ReplayFile&) const = default;

    // Appends a frame, keeping a new input or screen only when it differs from the last frame's.
    void AddFrame(float dt, uint32_t randomCheck, const engine::Input::Snapshot& input, const Screen& shown,
                  const std::optional<engine::Vec2>& look = std::nullopt);
    const engine::Input::Snapshot& InputOf(const Frame& f) const { return inputs[f.input]; }
    const Screen& ScreenOf(const Frame& f) const { return screens[f.screen]; }

    std::string Encode() const;
    // Reads a recording from bytes. False with `error` saying what is wrong (no file name).
    static bool Decode(std::string_view bytes, ReplayFile& out, std::string& error);
    // Writes through a temporary file and a rename; false with a message naming the file.
    bool Save(const std::filesystem::path& path, std::string& error) const;
    // Reads and decodes; false with a message naming the file and what is wrong with it.
    static bool Load(const std::filesystem::path& path, ReplayFile& out, std::string& error);
};

} // namespace app
