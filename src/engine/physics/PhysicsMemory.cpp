// The physics library's memory comes from free lists of a few block sizes: a query against a
// compound body builds and drops small work objects every time, and with the lists those are
// recycled instead of asking the system allocator on every frame.
#include "engine/physics/PhysicsInternal.h"
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::physics_detail {
// Under AddressSanitizer the library keeps the system allocator, so that its checks see every block.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Every block starts with this header, so that a block can be told from one the library took from
// the system before the lists were installed.
struct alignas(16) BlockHeader {
    std::uint64_t magic;
    std::int64_t sizeClass; // index into the lists, or -1 for a block too large for them
};
constexpr std::uint64_t Magic = 0x536b79506f6f6c31ull;
constexpr std::size_t SmallestBlock = 64;
constexpr int SizeClasses = 10; // 64 bytes … 32 KiB

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex lock;
    std::array<FreeBlock*, SizeClasses> heads{};
};

Lists& lists() {
    static Lists* l = new Lists(); // never destroyed: the library may free blocks at exit
    return *l;
}

int ClassFor(std::size_t total) {
    std::size_t block = SmallestBlock;
    for (int c = 0; c < SizeClasses; ++c, block <<= 1)
        if (total <= block) return c;
    return -1;
}

void* Allocate(std::size_t size) {
    const std::size_t total = size + sizeof(BlockHeader);
    const int c = ClassFor(total);
    void* raw = nullptr;
    if (c >= 0) {
        Lists& l = lists();
        std::lock_guard<std::mutex> guard(l.lock);
        if (FreeBlock* b = l.heads[static_cast<std::size_t>(c)]) {
            l.heads[static_cast<std::size_t>(c)] = b->next;
            raw = b;
        }
    }
    if (!raw) raw = std::malloc(c >= 0 ? SmallestBlock << c : total);
    if (!raw) return nullptr;
    auto* header = static_cast<BlockHeader*>(raw);
    header->magic = Magic;
    header->sizeClass = c;
    return header + 1;
}

void Release(void* p) {
    if (!p) return;
    auto* header = static_cast<BlockHeader*>(p) - 1;
    if (header->magic != Magic) {
        std::free(p); // taken from the system before the lists were installed
        return;
    }
    const std::int64_t c = header->sizeClass;
    if (c < 0 || c >= SizeClasses) {
        header->magic = 0;
        std::free(header);
        return;
    }
    Lists& l = lists();
    std::lock_guard<std::mutex> guard(l.lock);
    auto* b = reinterpret_cast<FreeBlock*>(header);
    b->next = l.heads[static_cast<std::size_t>(c)];
    l.heads[static_cast<std::size_t>(c)] = b;
}

} // namespace
#endif

void InstallPhysicsMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Release);
        return true;
    }();
    (void)installed;
#endif
}

} // namespace engine::physics_detail
