#pragma once
#include <optional>
#include <vector>

namespace engine {

// The drawable screen: its size in pixels, full-screen state and the resolutions the display
// reports. The desktop shell keeps it current; headless play sees 1280 × 720.
class Screen {
public:
    struct Resolution {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
        bool operator==(const Resolution&) const = default;
    };
    struct Request {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
    };

    static int Width() { return width; }
    static int Height() { return height; }
    static bool FullScreen() { return fullScreen; }
    static const std::vector<Resolution>& Resolutions() { return resolutions; }
    // Asks for a new window size and full-screen state; the shell applies it before the next frame.
    static void SetResolution(int w, int h, bool full);
    static void SetFullScreen(bool full) { SetResolution(width, height, full); }

    // ---- shell side ----
    static void SetCurrent(int w, int h, bool full);
    static void SetResolutions(std::vector<Resolution> list) { resolutions = std::move(list); }
    // The pending request, once; none when nothing was asked since the last call.
    static std::optional<Request> TakeRequest();
    static void Reset();

private:
    static inline int width = 1280;
    static inline int height = 720;
    static inline bool fullScreen = false;
    static inline std::vector<Resolution> resolutions{{1280, 720, 60}};
    static inline std::optional<Request> pending;
};

} // namespace engine
