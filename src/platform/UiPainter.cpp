/*
 * Paints canvases, world labels and off-screen arrows into an ImGui draw list. Canvas graphics
 * arrive as items in paint order: screen canvases only need scaling to pixels, while world
 * canvases are projected through the main camera and sorted far to near. Both end in PaintItem,
 * which draws the graphic and then any control parts over it. Text goes through DrawText, which
 * breaks, aligns and colours it. Textures are made on first use, so painting needs a current GL
 * context. The line, placement and rich-text storage is kept between calls and overwritten by the
 * next use.
 */
#include "platform/UiPainter.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "platform/FontAtlas.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <SDL_opengl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <imgui.h>
#include <stb_image.h>

namespace platform {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {
// The alpha factor is applied before clamping, so the packed bytes cannot overflow whatever the
// inputs are.
ImU32 toColor(Vec4 c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a * alpha, 0.0f, 1.0f)));
}
ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

// A pie from twelve o'clock, clockwise, drawn as a fan so that fills past one half stay right.
void radialFill(ImDrawList* list, Vec2 centre, float radius, float amount, ImU32 col) {
    // The number of slices follows the amount, so the arc stays equally smooth: 0.5 gives 24
    // slices, and 0.01 would give none but for the floor of 3. Screen y runs down, which makes
    // minus a quarter turn twelve o'clock and growing angles clockwise.
    const int segments = std::max(3, static_cast<int>(48 * amount));
    const float start = -engine::Mathf::PI * 0.5f;
    const float sweep = 2.0f * engine::Mathf::PI * amount;
    Vec2 prev = centre + Vec2(std::cos(start), std::sin(start)) * radius;
    for (int i = 1; i <= segments; ++i) {
        float a = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 p = centre + Vec2(std::cos(a), std::sin(a)) * radius;
        list->AddTriangleFilled(iv(centre), iv(prev), iv(p), col);
        prev = p;
    }
}
} // namespace

unsigned UiPainter::SpriteTexture(const std::string& sprite) {
    // Failures are cached too, as 0: a missing picture is searched for and logged once, and
    // callers draw a plain shape for it.
    if (auto it = sprites.find(sprite); it != sprites.end()) return it->second;
    unsigned texture = 0;
    auto file = engine::Resources::Locate(sprite);
    // The name is tried as given first, then with the extension added.
    if (!file) file = engine::Resources::Locate(sprite + ".png");
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels yields RGBA whatever the file holds, which is what the upload below
    // expects.
    unsigned char* pixels = file ? stbi_load(file->c_str(), &w, &h, &channels, 4) : nullptr;
    if (pixels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // No mipmaps are uploaded, and the default minifying filter needs them; without this the
        // texture would be incomplete and not show its picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The rows are tightly packed. A larger alignment left set elsewhere, such as 8, would
        // misread pictures of odd width.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
        texture = id;
    } else {
        engine::Log::Warning("picture missing or unreadable: " + sprite);
    }
    sprites.emplace(sprite, texture);
    return texture;
}

// The pointer must not be null. Sizes that do not match the pixel store are turned away first,
// because the upload reads width x height x 4 bytes: a 64 x 32 picture needs 8192. The 0 returned
// then makes PaintItem draw a plain shape.
unsigned UiPainter::PictureTexture(const std::shared_ptr<engine::RenderTexture>& shown) {
    const engine::RenderTexture& picture = *shown;
    if (picture.width() <= 0 || picture.height() <= 0 ||
        picture.Pixels().size() < static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height()) * 4)
        return 0;
    if (pictureTexture == 0) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pictureTexture = id;
    }
    // Uploaded again only when another picture or a new render of it is shown.
    if (pictureSource.lock() != shown || picture.Version() != pictureVersion) {
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.Pixels().data());
        // The source is held weakly, so it is not kept alive from here. Once it is gone the lock
        // gives null, and a new picture counts as different even if it lands at the same address.
        pictureSource = shown;
        pictureVersion = picture.Version();
    }
    return pictureTexture;
}

// Works in two passes: the text is first cut into lines, stored as pointer ranges with their
// widths, then the block is placed by the vertical alignment and each line by the horizontal one.
// The box guides placement and wrapping but does not clip, so text too large for it runs over its
// edges.
void UiPainter::DrawText(ImDrawList* list, std::string_view text, float pixelSize, Vec2 boxMin, Vec2 boxMax, HAlign h,
                         VAlign v, bool wrap, unsigned color, bool outline, bool bold) {
    if (text.empty() || pixelSize < 1.0f) return;
    // Colour markup is drawn as colours: the tags are laid out as nothing, the runs in their colour.
    const bool rich = engine::RichText::HasMarkup(text);
    if (rich) {
        const ImVec4 b = ImGui::ColorConvertU32ToFloat4(color);
        engine::RichText::Parse(text, Vec4(b.x, b.y, b.z, b.w), richPlain, richRuns);
        for (engine::RichText::Run& run : richRuns) run.color.a *= b.w;
        // From here on the text is a view of richPlain. The run offsets and the line pointers both
        // refer to those bytes, so the string must stay unchanged until the last line is drawn.
        text = richPlain;
    }
    // The font atlas gets the text after the tags are stripped, so it sees just the characters to
    // be drawn.
    fonts.AddText(text);
    ImFont* font = fonts.Pick(pixelSize);
    if (!font) return;
    // ImGui's wrapping call takes a scale relative to the font's own size, whereas its measuring
    // and drawing calls take the pixel size.
    const float scale = pixelSize / font->FontSize;
    const float wrapWidth = wrap ? std::max(1.0f, boxMax.x - boxMin.x) : 1e9f;
    lines.clear();
    const char* s = text.data();
    const char* end = text.data() + text.size();
    while (s < end) {
        const char* lineEnd = s;
        // Wrapping looks no further than the next newline, so a written line break is kept even
        // where more words would fit.
        const char* nl = static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(end - s)));
        const char* hardEnd = nl ? nl : end;
        lineEnd = wrap ? font->CalcWordWrapPositionA(scale, s, hardEnd, wrapWidth) : hardEnd;
        if (lineEnd <= s) { // always make progress: at least one character per line
            // UTF-8 continuation bytes start with the bits 10. Stepping over them keeps a
            // three-byte character whole instead of cutting it after its first byte.
            lineEnd = s + 1;
            while (lineEnd < hardEnd && (static_cast<unsigned char>(*lineEnd) & 0xC0) == 0x80) ++lineEnd;
        }
        float width = font->CalcTextSizeA(pixelSize, 1e9f, 0.0f, s, lineEnd).x;
        lines.push_back({s, lineEnd, width});
        s = lineEnd;
        // A written break uses up its newline. After a wrap the spaces at the break are skipped,
        // so the next line starts with its word and its width is not padded.
        if (s < end && *s == '\n') ++s;
        else
            while (s < hardEnd && *s == ' ') ++s;
    }
    const float lineHeight = pixelSize * 1.15f;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = v == VAlign::Top ? boxMin.y : v == VAlign::Bottom ? boxMax.y - total : (boxMin.y + boxMax.y - total) * 0.5f;
    // The shadow is black and keeps the top two bits of the text's alpha: 255 becomes 192, 100
    // becomes 64, and below 64 it vanishes. The mask relies on alpha being the top byte.
    const ImU32 shadow = IM_COL32(0, 0, 0, (color >> IM_COL32_A_SHIFT) & 0xFF) & 0xC0FFFFFF;
    for (const Line& line : lines) {
        float x = h == HAlign::Left ? boxMin.x : h == HAlign::Right ? boxMax.x - line.width
                                                                    : (boxMin.x + boxMax.x - line.width) * 0.5f;
        // Whole pixel positions keep the glyphs from blurring. Half of the extra line height goes
        // above the text, 1.5 pixels at size 20.
        ImVec2 p(std::floor(x), std::floor(y + (lineHeight - pixelSize) * 0.5f));
        if (outline) {
            // Four shifted copies drawn first form the outline, and the text then covers their
            // middle. The shift is 1 pixel up to size 18 and 2 at size 36.
            const float o = std::max(1.0f, pixelSize / 18.0f);
            for (ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o)})
                list->AddText(font, pixelSize, ImVec2(p.x + d.x, p.y + d.y), shadow, line.begin, line.end);
        }
        if (!rich) {
            list->AddText(font, pixelSize, p, color, line.begin, line.end);
            if (bold)
                list->AddText(font, pixelSize, ImVec2(p.x + std::max(1.0f, pixelSize / 28.0f), p.y), color, line.begin,
                              line.end);
        } else {
            // Runs and lines are cut independently, so each line draws its overlap with each run:
            // a line over bytes 10 to 20 and a run over 5 to 14 give 10 to 14. The pen moves on by
            // the width of each piece, which requires the runs to be in text order, and bytes
            // outside all runs are not drawn.
            const size_t lineBegin = static_cast<size_t>(line.begin - text.data());
            const size_t lineEnd = static_cast<size_t>(line.end - text.data());
            float penX = p.x;
            for (const engine::RichText::Run& run : richRuns) {
                const size_t a = std::max(run.begin, lineBegin), b = std::min(run.end, lineEnd);
                if (a >= b) continue;
                const char* sa = text.data() + a;
                const char* sb = text.data() + b;
                const ImU32 runColor = toColor(run.color);
                list->AddText(font, pixelSize, ImVec2(penX, p.y), runColor, sa, sb);
                if (bold)
                    list->AddText(font, pixelSize, ImVec2(penX + std::max(1.0f, pixelSize / 28.0f), p.y), runColor, sa, sb);
                penX += font->CalcTextSizeA(pixelSize, 1e9f, 0.0f, sa, sb).x;
            }
        }
        y += lineHeight;
    }
}

void UiPainter::PaintWorldLabels(ImDrawList* list, Vec2 screen) {
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam || engine::WorldLabel::AllLabels().empty()) return;
    // Pixels that one world unit covers at distance 1. A 720 pixel high screen with a 60 degree
    // view gives about 623.5, so a label of size 0.5 at distance 10 is about 31 pixels high.
    const float focal = screen.y / (2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    for (const engine::WorldLabel* label : engine::WorldLabel::AllLabels()) {
        if (label->text.empty()) continue;
        Vec3 sp = cam->WorldToViewportPoint(label->transform()->position());
        // Labels at or before the near plane are dropped, which also keeps the division by the
        // depth below away from zero and negative values.
        if (sp.z <= cam->nearClipPlane || sp.z > label->maxDistance) continue;
        Vec2 p(sp.x * screen.x, sp.y * screen.y);
        float px = label->size * focal / sp.z;
        // Text under 4 pixels is left out, and the cap stops a label from growing further as the
        // camera comes close.
        if (px < 4.0f) continue;
        px = std::min(px, 160.0f);
        HAlign h = label->align == engine::WorldLabel::Align::Left    ? HAlign::Left
                   : label->align == engine::WorldLabel::Align::Right ? HAlign::Right
                                                                      : HAlign::Center;
        DrawText(list, label->text, px, p - Vec2(2000.0f, px), p + Vec2(2000.0f, px), h, VAlign::Middle, false,
                 toColor(label->color), label->outline, false);
    }
}

void UiPainter::PaintIndicators(ImDrawList* list) {
    const engine::OffscreenIndicator* view = engine::OffscreenIndicator::Instance;
    if (!view || !view->IsActiveAndEnabled()) return;
    const float s = view->arrowSize;
    for (const auto& a : view->Arrows()) {
        ImU32 col = toColor(a.color);
        Vec2 c = a.screenPosition;
        if (a.onScreen) {
            list->AddCircleFilled(iv(c), s * 0.3f, col);
            continue;
        }
        // The angle is in radians and used directly in screen space, so positive turns run
        // clockwise. With size 40 and angle 0 the tip lies 24 pixels right of the point and the
        // rear corners 16 to its left, 18 above and below.
        Vec2 d(std::cos(a.angle), std::sin(a.angle));
        Vec2 n(-d.y, d.x);
        Vec2 tip = c + d * s * 0.6f, left = c - d * s * 0.4f + n * s * 0.45f, right = c - d * s * 0.4f - n * s * 0.45f;
        list->AddTriangleFilled(iv(tip), iv(left), iv(right), col);
        list->AddTriangle(iv(tip), iv(left), iv(right), IM_COL32(0, 0, 0, 160), 1.5f);
    }
}

void UiPainter::PaintCanvases(ImDrawList* list, const engine::Scene& scene, const engine::Selectable* hovered,
                              const engine::Selectable* pressed) {
    engine::UiEvents::CollectPaintOrder(scene, items);
    for (const auto& item : items) {
        // Rectangles are in the units of the item's own canvas, so the scale is read per item. At
        // 1.5 a rectangle from x 100 with width 200 covers pixels 150 to 450. The collected order
        // is kept, so later items cover earlier ones.
        const float k = item.canvas->ScaleFactor();
        const Vec2 lo(item.rect.x * k, item.rect.y * k), hi((item.rect.x + item.rect.width) * k,
                                                             (item.rect.y + item.rect.height) * k);
        PaintItem(list, item, lo, hi, k, hovered, pressed);
    }
}

void UiPainter::PaintWorldCanvases(ImDrawList* list, const engine::Scene& scene, Vec2 screen) {
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    engine::UiEvents::CollectWorldPaintOrder(scene, items);
    if (items.empty()) return;
    // The same pixels-per-unit factor as for the world labels.
    const float focal = screen.y / (2.0f * std::tan(glm::radians(cam->fieldOfView) * 0.5f));
    // Each graphic becomes a picture facing the view at its point in the world, sized by its
    // distance; canvases farther away are painted first.
    placed.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        // Uses PaintItem's own limit, so graphics it would refuse are not projected or sorted.
        if (item.alpha <= 0.002f) continue;
        const engine::Canvas* canvas = item.canvas;
        const engine::Transform* t = canvas->transform();
        const engine::Rect whole = canvas->CanvasRect();
        // Scales of the graphic's object and its parents below the canvas, each about its own rectangle.
        Vec2 centre(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
        Vec2 half(item.rect.width * 0.5f, item.rect.height * 0.5f);
        float grown = 1.0f; // text and corners grow with the rectangle
        // Walks from the graphic up to its canvas, leaving out the canvas object itself. Each
        // scale moves the centre about the middle of that object's rectangle and stretches the
        // half size: scale 2 about (100, 50) moves a centre at (120, 50) to (140, 50).
        for (const engine::GameObject* g = item.graphic->gameObject(); g && g != canvas->gameObject();
             g = g->ParentObject()) {
            const Vec3 s = g->transform()->localScale();
            if (s.x == 1.0f && s.y == 1.0f) continue;
            const auto* rt = g->GetComponent<engine::RectTransform>();
            const engine::Rect r = rt ? rt->WorldRect() : item.rect;
            const Vec2 pivot(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            centre = pivot + (centre - pivot) * Vec2(s.x, s.y);
            // A negative scale mirrors the position above, but the size must stay positive or
            // PaintItem would drop the item as empty.
            half *= Vec2(std::fabs(s.x), std::fabs(s.y));
            grown *= std::fabs(s.y);
        }
        const float ws = canvas->worldScale;
        // Offsets are taken from the canvas middle, with y flipped because canvas y runs down and
        // the world's up does not. On a 400 x 200 canvas at world scale 0.01, the point (300, 50)
        // lies 1 unit right of the canvas position and 0.5 above it.
        const Vec3 world = t->position() + t->right() * ((centre.x - whole.width * 0.5f) * ws) +
                           t->up() * ((whole.height * 0.5f - centre.y) * ws);
        const Vec3 sp = cam->WorldToViewportPoint(world);
        // Each graphic is tested by its own centre, so a canvas near a limit can lose some of its
        // graphics and keep others.
        if (sp.z <= cam->nearClipPlane || sp.z > WorldCanvasMaxDistance) continue;
        // Pixels per canvas unit at this depth: world scale 0.01, focal 623.5 and distance 5 give
        // about 1.25.
        const float k = ws * focal / sp.z;
        const Vec2 p(sp.x * screen.x, sp.y * screen.y);
        // The half size already contains the object scales while k does not, so k is multiplied by
        // them for text and corners. The index refers to the items list, which must not change
        // before the painting loop.
        placed.push_back({i, canvas->transform()->position(), p - half * k, p + half * k, k * grown});
    }
    const Vec3 eye = cam->transform()->position();
    // Graphics of one canvas share its position and compare equal. A stable sort leaves them in
    // their collected order; otherwise a background could end up over its own text.
    std::stable_sort(placed.begin(), placed.end(), [eye](const Placed& a, const Placed& b) {
        return glm::length(a.anchor - eye) > glm::length(b.anchor - eye);
    });
    // Null for hovered and pressed: graphics on world canvases get no pointer tint.
    for (const Placed& p : placed) PaintItem(list, items[p.index], p.lo, p.hi, p.k, nullptr, nullptr);
}

void UiPainter::PaintItem(ImDrawList* list, const engine::UiEvents::Item& item, Vec2 lo, Vec2 hi, float k,
                          const engine::Selectable* hovered, const engine::Selectable* pressed) {
    if (item.alpha <= 0.002f || hi.x <= lo.x || hi.y <= lo.y) return;
    const engine::GameObject* owner = item.graphic->gameObject();
    Vec4 color = item.graphic->color;
    // The item's alpha replaces the graphic's own instead of multiplying it.
    color.a = item.alpha;
    // Buttons brighten under the pointer and darken while pressed.
    const engine::Selectable* sel = owner->GetComponent<engine::Selectable>();
    // The first match wins: disabled, then pressed, then hovered. Disabled colours are pulled
    // towards grey, white to 0.75 and black to 0.2. The Selectable is looked up on the graphic's
    // own object, so graphics on child objects are not tinted by it.
    if (sel && !sel->IsInteractable()) color = Vec4(Vec3(color) * 0.55f + 0.2f, color.a);
    else if (sel && sel == pressed) color = Vec4(Vec3(color) * 0.8f, color.a);
    else if (sel && sel == hovered) color = Vec4(glm::min(Vec3(color) * 1.12f + 0.03f, Vec3(1.0f)), color.a);

    if (const auto* image = dynamic_cast<const engine::Image*>(item.graphic)) {
        ImU32 col = toColor(color);
        float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        // The radius is scaled to pixels and limited to half the shorter side: a radius of 16 on a
        // 100 x 20 box becomes 10.
        float rounding = image->shape == engine::Image::Shape::Rounded
                             ? std::min(image->cornerRadius * k, std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f)
                             : 0.0f;
        Vec2 centre = (lo + hi) * 0.5f;
        float radius = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
        // A render picture takes precedence over a sprite name. If neither yields a texture, the
        // flat shape below is drawn.
        const unsigned texture = image->picture                ? PictureTexture(image->picture)
                                 : image->sprite.empty() ? 0
                                                         : SpriteTexture(image->sprite);
        if (texture != 0) {
            // ImGui carries the GL texture name inside its own id type; the step through intptr_t
            // widens it to pointer size first.
            const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
            list->AddImageRounded(id, iv(lo), iv(hi), ImVec2(0, 0), ImVec2(1, 1), col, rounding);
        } else {
            // Fill modes apply to untextured images. Horizontal grows from the left edge and
            // vertical from the bottom: between y 100 and 200, a fill of 0.25 starts at 175. An
            // empty fill draws nothing.
            switch (image->fill) {
            case engine::Image::Fill::None:
                if (image->shape == engine::Image::Shape::Circle) list->AddCircleFilled(iv(centre), radius, col, 48);
                else list->AddRectFilled(iv(lo), iv(hi), col, rounding);
                break;
            case engine::Image::Fill::Horizontal:
                if (fill > 0.0f) list->AddRectFilled(iv(lo), ImVec2(lo.x + (hi.x - lo.x) * fill, hi.y), col, rounding);
                break;
            case engine::Image::Fill::Vertical:
                if (fill > 0.0f) list->AddRectFilled(ImVec2(lo.x, hi.y - (hi.y - lo.y) * fill), iv(hi), col, rounding);
                break;
            case engine::Image::Fill::Radial:
                // From 0.999 on a plain circle takes the place of the fan.
                if (fill >= 0.999f) list->AddCircleFilled(iv(centre), radius, col, 48);
                else if (fill > 0.0f) radialFill(list, centre, radius, fill, col);
                break;
            }
        }
    } else if (const auto* label = dynamic_cast<const engine::Label*>(item.graphic)) {
        // Alignments run top-left … bottom-right, three to a row.
        int a = static_cast<int>(label->alignment);
        // Relies on the order of the alignment values: 5 gives column 2 and row 1, which is right
        // and middle.
        HAlign h = (a % 3 == 0) ? HAlign::Left : (a % 3 == 1) ? HAlign::Center : HAlign::Right;
        VAlign v = (a / 3 == 0) ? VAlign::Top : (a / 3 == 1) ? VAlign::Middle : VAlign::Bottom;
        DrawText(list, label->text, label->fontSize * k, lo, hi, h, v, label->wrap, toColor(color), label->outline,
                 label->bold);
    }

    // The moving parts of controls without authored parts of their own, painted over their
    // background graphic. A slider with a fill or a handle, or a toggle with a knob, shows its
    // value through those children instead.
    const auto* slider = owner->GetComponent<engine::Slider>();
    const auto* toggle = owner->GetComponent<engine::Toggle>();
    const bool authoredParts = (slider && (slider->fillImage || slider->handleRect)) || (toggle && toggle->knob);
    if (slider && !authoredParts) {
        float t = std::clamp(slider->NormalizedValue(), 0.0f, 1.0f);
        // At height 40 the bar is 10 pixels thick and the handle has radius 18; the floors of 4
        // and 6 keep both visible on thin sliders. The colours here scale with the item's alpha,
        // so the parts fade with their background.
        float midY = (lo.y + hi.y) * 0.5f, th = std::max(4.0f, (hi.y - lo.y) * 0.25f);
        list->AddRectFilled(ImVec2(lo.x, midY - th * 0.5f), ImVec2(lo.x + (hi.x - lo.x) * t, midY + th * 0.5f),
                            IM_COL32(255, 196, 64, static_cast<int>(230 * item.alpha)), th * 0.5f);
        list->AddCircleFilled(ImVec2(lo.x + (hi.x - lo.x) * t, midY), std::max(6.0f, (hi.y - lo.y) * 0.45f),
                              IM_COL32(255, 255, 255, static_cast<int>(255 * item.alpha)), 24);
    } else if (toggle && !authoredParts && toggle->isOn()) {
        // The tick sits in a square at the left end of the rectangle, sized by the shorter side,
        // which leaves the rest of a wide toggle free. When the toggle is off nothing is added.
        float side = std::min(hi.x - lo.x, hi.y - lo.y);
        Vec2 c(lo.x + side * 0.5f, (lo.y + hi.y) * 0.5f);
        ImVec2 pts[3] = {ImVec2(c.x - side * 0.28f, c.y), ImVec2(c.x - side * 0.06f, c.y + side * 0.22f),
                         ImVec2(c.x + side * 0.3f, c.y - side * 0.24f)};
        // Flags of 0 leave the line open, so the tick's two ends are not joined.
        list->AddPolyline(pts, 3, IM_COL32(40, 200, 90, static_cast<int>(255 * item.alpha)), 0,
                          std::max(2.0f, side * 0.12f));
    } else if (const auto* drop = owner->GetComponent<engine::Dropdown>();
               drop && dynamic_cast<const engine::Image*>(item.graphic)) {
        // The arrow is centred half a height in from the right edge, and the caption box ends
        // short of it. With height 40 and right edge 300 the arrow spans 272 to 288 and the
        // caption box ends at 264.
        float ah = (hi.y - lo.y) * 0.2f;
        Vec2 c(hi.x - (hi.y - lo.y) * 0.5f, (lo.y + hi.y) * 0.5f);
        list->AddTriangleFilled(ImVec2(c.x - ah, c.y - ah * 0.5f), ImVec2(c.x + ah, c.y - ah * 0.5f),
                                ImVec2(c.x, c.y + ah * 0.6f), IM_COL32(40, 40, 40, static_cast<int>(255 * item.alpha)));
        DrawText(list, drop->CaptionText(), (hi.y - lo.y) * 0.5f, lo + Vec2((hi.y - lo.y) * 0.3f, 0.0f),
                 Vec2(c.x - ah * 2.0f, hi.y), HAlign::Left, VAlign::Middle, false,
                 IM_COL32(30, 30, 30, static_cast<int>(255 * item.alpha)), false, false);
    } else if (const auto* field = owner->GetComponent<engine::InputField>();
               field && dynamic_cast<const engine::Image*>(item.graphic)) {
        // Text is half the box height with a side padding of 0.3 of the height: 20 and 12 pixels
        // for a box 40 high.
        float size = (hi.y - lo.y) * 0.5f;
        Vec2 pad((hi.y - lo.y) * 0.3f, 0.0f);
        DrawText(list, field->text(), size, lo + pad, hi - pad, HAlign::Left, VAlign::Middle, false,
                 IM_COL32(30, 30, 30, static_cast<int>(255 * item.alpha)), false, false);
        // The caret blinks once a second and shows for the first 0.55 of it.
        if (field->focused && std::fmod(ImGui::GetTime(), 1.0) < 0.55) {
            ImFont* font = fonts.Pick(size);
            // Measured with the same size as the drawn text, so the caret stands 2 pixels after
            // the last character; long text stops it at the right padding. Without a font the
            // width counts as 0.
            float w = font ? font->CalcTextSizeA(size, 1e9f, 0.0f, field->text().c_str()).x : 0.0f;
            float x = std::min(lo.x + pad.x + w + 2.0f, hi.x - pad.x);
            list->AddLine(ImVec2(x, lo.y + size * 0.45f), ImVec2(x, hi.y - size * 0.45f),
                          IM_COL32(30, 30, 30, 255), 2.0f);
        }
    }
}

} // namespace platform
