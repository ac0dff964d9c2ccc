#pragma once
#include "engine/Math.h"
#include <cstdint>
#include <vector>

namespace engine {

// An off-screen picture a camera draws into; after Camera::Render its pixels are read back here
// as 8-bit RGBA, row 0 at the top.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);

    int width() const { return w; }
    int height() const { return h; }
    int depthBits() const { return depth; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    std::vector<uint8_t>& MutablePixels() { return pixels; }
    // RGBA of one pixel (x from the left, y from the top), 0 … 1.
    Vec4 GetPixel(int x, int y) const;
    void Fill(Vec4 color);
    // Bumped by every render into the picture.
    uint32_t Version() const { return version; }
    void MarkRendered() { ++version; }

private:
    int w;
    int h;
    int depth;
    std::vector<uint8_t> pixels;
    uint32_t version = 0;
};

} // namespace engine
