/*
 * Stores a picture as four bytes per pixel, row after row, and converts between those bytes and 0
 * … 1 colours.
 */
#include "engine/render/RenderTexture.h"
#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : w(std::max(1, width)), h(std::max(1, height)), depth(depthBits),
      pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0) {}

Vec4 RenderTexture::GetPixel(int x, int y) const {
    // Coordinates outside the picture read the nearest edge pixel; the constructor's minimum size
    // of 1 × 1 keeps both ranges valid.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u];
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void RenderTexture::Fill(Vec4 color) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto to8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t c[4] = {to8(color.r), to8(color.g), to8(color.b), to8(color.a)};
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (size_t k = 0; k < 4; ++k) pixels[i + k] = c[k];
    ++version;
}

} // namespace engine
