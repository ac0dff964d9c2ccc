#pragma once
// Counts every heap allocation of a benchmark program: the global operator new and the C
// allocator (malloc, calloc, realloc, the aligned forms), each one attributed either to the game
// or to the graphics driver and window system. Include it in exactly one file of a program.
//
// Attribution is by caller. An allocation is the driver's when it is made on a thread other than
// the main one (the software rasterizer's workers) or when the code that called the allocator lies
// in one of the driver's or window system's shared libraries (GL, EGL, Mesa, LLVM, SDL, X11,
// Wayland, DRM). Everything else is the game's: its own code, ImGui and every static library
// linked into the program, Bullet and Recast, and the C and C++ runtimes. The split errs towards
// the game: a driver allocation made through a runtime helper (strdup, a std::string inside
// LLVM) is counted as the game's, so a game count of 0 cannot hide one of the game's own.
// The driver's libraries are loaded when the window opens: call RefreshDriverRanges() after that.
//
// Under AddressSanitizer only operator new is counted: the sanitizer owns the C allocator.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>

#if !defined(__SANITIZE_ADDRESS__)
#include <link.h>
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}
#endif

namespace bench {

// Allocations made by the game (see above), and by the driver and window system.
inline std::atomic<long> allocations{0};
inline std::atomic<long> driverAllocations{0};

namespace detail {
struct Range {
    std::uintptr_t begin, end;
};
inline Range driverRanges[128];
inline std::atomic<int> driverRangeCount{0};
inline const pthread_t mainThread = pthread_self();

inline bool FromDriver(const void* caller) {
    if (!pthread_equal(pthread_self(), mainThread)) return true;
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    const int n = driverRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (at >= driverRanges[i].begin && at < driverRanges[i].end) return true;
    return false;
}

inline void Count(const void* caller) {
    (FromDriver(caller) ? driverAllocations : allocations).fetch_add(1, std::memory_order_relaxed);
}
} // namespace detail

#if !defined(__SANITIZE_ADDRESS__)
// Finds the code segments of the driver's and window system's libraries loaded so far.
inline void RefreshDriverRanges() {
    static const char* const names[] = {"libGL",  "libEGL",  "libOpenGL", "libgallium", "_dri.so", "libLLVM",
                                        "glapi",  "libdrm",  "libgbm",    "libSDL2",    "libX",    "libxcb",
                                        "libwayland", "libxkbcommon", "libdecor", "libvulkan"};
    struct Found {
        detail::Range ranges[128];
        int count = 0;
    };
    static Found found; // static: no allocation while the list is gathered
    found.count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* out = static_cast<Found*>(data);
            const char* path = info->dlpi_name;
            if (!path || !*path) return 0;
            bool driver = false;
            for (const char* n : names) driver = driver || std::strstr(path, n) != nullptr;
            if (!driver) return 0;
            for (int i = 0; i < info->dlpi_phnum && out->count < 128; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
                const std::uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
                out->ranges[out->count++] = {begin, begin + ph.p_memsz};
            }
            return 0;
        },
        &found);
    // Only the main thread reads the ranges (other threads are the driver's without looking).
    for (int i = 0; i < found.count; ++i) detail::driverRanges[i] = found.ranges[i];
    detail::driverRangeCount.store(found.count, std::memory_order_release);
}
#else
inline void RefreshDriverRanges() {}
#endif

} // namespace bench

// The replacement pairs malloc with free on purpose; GCC cannot see that both ends are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* malloc(std::size_t size) {
    bench::detail::Count(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    bench::detail::Count(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // Shrinking or freeing through realloc takes nothing new from the heap.
    if (!p || size) bench::detail::Count(__builtin_return_address(0));
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
    bench::detail::Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    bench::detail::Count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    bench::detail::Count(__builtin_return_address(0));
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22; // EINVAL
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace bench::detail {
inline void* NewCounted(std::size_t size, const void* caller) {
    Count(caller);
#if !defined(__SANITIZE_ADDRESS__)
    if (void* p = __libc_malloc(size ? size : 1)) return p;
#else
    if (void* p = std::malloc(size ? size : 1)) return p;
#endif
    throw std::bad_alloc();
}
inline void FreeCounted(void* p) noexcept {
#if !defined(__SANITIZE_ADDRESS__)
    __libc_free(p);
#else
    std::free(p);
#endif
}
} // namespace bench::detail

void* operator new(std::size_t size) { return bench::detail::NewCounted(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return bench::detail::NewCounted(size, __builtin_return_address(0)); }
void operator delete(void* p) noexcept { bench::detail::FreeCounted(p); }
void operator delete[](void* p) noexcept { bench::detail::FreeCounted(p); }
void operator delete(void* p, std::size_t) noexcept { bench::detail::FreeCounted(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::detail::FreeCounted(p); }
