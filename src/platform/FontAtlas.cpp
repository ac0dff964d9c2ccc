/*
 * Gathers the characters the game's texts use and builds an ImGui font atlas holding just those.
 * AddText, fed by AddScene and AddLanguageTable, sets bits in a glyph set and marks it dirty;
 * Build splits the set between a main CJK face and a fallback face and rasterizes it through
 * FreeType. If no face can be used, ImGui's built-in font takes over and Build still returns
 * false. Every successful build, built-in included, raises the generation and replaces the fonts,
 * so earlier ImFont pointers and textures are stale. Building works on the current ImGui context,
 * which must therefore exist.
 */
#include "platform/FontAtlas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>
#include <iterator>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Punctuation and symbols any Chinese text may carry, beyond printable ASCII.
const char* kAlwaysIncluded = "，。！？：；、“”‘’（）《》【】…—·￥％＋－×÷～·「」『』〈〉";


// Decodes one UTF-8 character; malformed bytes read as U+FFFD and advance by one.
unsigned decode(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead. A sequence cut off by the end of the string is treated the same way.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    unsigned c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cb & 0xC0) != 0x80) {
            // Advances one byte only, so a valid character that starts inside the broken sequence
            // is still decoded.
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D.
        c = (c << 6) | (cb & 0x3Fu);
    }
    i += static_cast<size_t>(len);
    return c;
}

// Turns a set of characters into ImGui's zero-terminated list of inclusive ranges.
void toRanges(const std::vector<unsigned>& chars, std::vector<unsigned short>& out) {
    // Needs ascending input without duplicates, which scanning the glyph set in order provides.
    // 0x41, 0x42, 0x43, 0x4E00 becomes 0x41, 0x43, 0x4E00, 0x4E00, 0; an empty input becomes a
    // lone 0.
    out.clear();
    for (size_t i = 0; i < chars.size();) {
        size_t j = i;
        while (j + 1 < chars.size() && chars[j + 1] == chars[j] + 1) ++j;
        out.push_back(static_cast<unsigned short>(chars[i]));
        out.push_back(static_cast<unsigned short>(chars[j]));
        i = j + 1;
    }
    out.push_back(0);
}
} // namespace

const char* FontAtlas::PrimaryFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }
// A .ttc file holds several faces, so this path goes with face index 2 and the primary one with
// index 0.
const char* FontAtlas::FallbackFontPath() { return "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"; }

// The previous context is read before the new one is created, because CreateContext makes its own
// context current when there was none. The destructor puts the previous one back.
FontAtlas::ScratchContext::ScratchContext() : context(nullptr), previous(ImGui::GetCurrentContext()) {
    context = ImGui::CreateContext();
}

FontAtlas::ScratchContext::~ScratchContext() {
    ImGui::DestroyContext(static_cast<ImGuiContext*>(context));
    if (previous) ImGui::SetCurrentContext(static_cast<ImGuiContext*>(previous));
}

FontAtlas::FontAtlas() {
    for (unsigned c = 0x20; c < 0x7F; ++c) glyphs.set(c);
    // The replacement character is what decode returns for malformed bytes, so it has to be
    // drawable.
    glyphs.set(0xFFFD);
    AddText(kAlwaysIncluded);
}

// Maps the file read-only where possible and otherwise reads it into memory; either way data and
// size look the same to callers. A missing or empty file gives false.
bool FontAtlas::FontFile::Open(const char* path) {
    Close();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            void* at = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                mapping = at;
                bytes = static_cast<const unsigned char*>(at);
                length = static_cast<size_t>(info.st_size);
            }
        }
        ::close(fd);
        // The mapping outlives the closed descriptor.
        if (mapping) return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    copy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes = copy.data();
    length = copy.size();
    return length > 0;
}

void FontAtlas::FontFile::Evict() {
    // Drops the resident pages but keeps the address range: a later read brings them back from the
    // file, so open faces stay usable. A copy read into memory is left alone.
    if (mapping) madvise(mapping, length, MADV_DONTNEED);
}

void FontAtlas::FontFile::Close() {
    if (mapping) munmap(mapping, length);
    mapping = nullptr;
    copy.clear();
    copy.shrink_to_fit();
    bytes = nullptr;
    length = 0;
}

FontAtlas::~FontAtlas() {
    // Faces are closed before the library that owns them, and while the font bytes they read from
    // still exist.
    if (primaryFace) FT_Done_Face(static_cast<FT_Face>(primaryFace));
    if (fallbackFace) FT_Done_Face(static_cast<FT_Face>(fallbackFace));
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

bool FontAtlas::AddText(std::string_view s) {
    bool added = false;
    for (size_t i = 0; i < s.size();) {
        unsigned c = decode(s, i);
        // Skips control characters and anything beyond 16 bits, such as most emoji. The range test
        // comes first so that the glyph lookup stays within the set.
        if (c < 0x20 || c > 0xFFFF || glyphs.test(c)) continue;
        glyphs.set(c);
        added = true;
    }
    if (added) dirty = true;
    return added;
}

void FontAtlas::AddScene(const engine::Scene& scene) {
    scene.ForEachObject(
        [this](engine::GameObject* g) {
            for (const auto& c : g->Components()) {
                // AddText's result can be ignored, since it records new characters in the dirty
                // flag itself.
                if (auto* label = dynamic_cast<engine::Label*>(c.get())) AddText(label->text);
                else if (auto* drop = dynamic_cast<engine::Dropdown*>(c.get())) {
                    for (const auto& o : drop->options) AddText(o);
                } else if (auto* field = dynamic_cast<engine::InputField*>(c.get())) AddText(field->text());
                else if (auto* world = dynamic_cast<engine::WorldLabel*>(c.get())) AddText(world->text);
            }
        },
        true);
}

void FontAtlas::AddLanguageTable() {
    auto text = engine::Resources::LoadText("My/lang");
    if (!text) return;
    // Keys and separators are ASCII, which the atlas holds anyway: the whole text is gathered.
    AddText(*text);
}

void FontAtlas::SetFontPaths(std::string primary, std::string fallback) {
    // Has to come before the first Build: once the main face is open or has failed, LoadFaces
    // returns without looking at the paths again.
    primaryPath = std::move(primary);
    fallbackPath = std::move(fallback);
}

// Opens the main face once. Success and failure are both remembered, so later builds neither
// reopen the file nor search the disk again for a font that was not there.
bool FontAtlas::LoadFaces(std::string& error) {
    if (primaryFace) return true;
    if (facesFailed) {
        error = faceError;
        return false;
    }
    auto fail = [&](std::string reason) {
        facesFailed = true;
        faceError = error = std::move(reason);
        primaryData.Close();
        return false;
    };
    if (!library) {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib)) return fail("FreeType could not start");
        library = lib;
    }
    if (!primaryData.Open(primaryPath.c_str())) {
        // Without the main face the fallback face carries everything.
        if (!primaryData.Open(fallbackPath.c_str()))
            return fail("no CJK font: neither " + primaryPath + " nor " + fallbackPath);
        // The fallback file now serves as the main face, so Build must not open it a second time
        // as a fallback.
        fallbackTried = true;
    }
    FT_Face face = nullptr;
    primaryFaceIndex = fallbackTried ? 2 : 0;
    // FreeType does not copy the memory, so primaryData has to stay open as long as the face does.
    if (FT_New_Memory_Face(static_cast<FT_Library>(library), primaryData.data(),
                           static_cast<FT_Long>(primaryData.size()), primaryFaceIndex, &face))
        return fail("the CJK font face could not be opened");
    primaryFace = face;
    return true;
}

bool FontAtlas::BuildBuiltInFont() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    ImFontConfig cfg;
    cfg.SizePixels = SmallSize;
    // Both sizes share one font. If the build fails both become null, which Pick and CanDraw check
    // for.
    small = large = atlas->AddFontDefault(&cfg);
    if (!atlas->Build()) {
        small = large = nullptr;
        return false;
    }
    builtInFont = true;
    ++generation;
    return true;
}

bool FontAtlas::Build(std::string& error) {
    auto start = std::chrono::steady_clock::now();
    if (!LoadFaces(error)) {
        // No CJK face: Latin text and digits still draw with the built-in font, made once.
        dirty = false;
        // The flag keeps later calls from rebuilding the same font, repeating the warning and
        // raising the generation for nothing.
        if (!builtInFont && BuildBuiltInFont())
            engine::Log::Warning("Fonts: " + error + "; drawing text with the built-in Latin font");
        missing = 0;
        // Counts from 0x100 because the built-in font covers the Latin-1 range below it.
        for (unsigned c = 0x100; c < 65536; ++c) missing += glyphs.test(c) ? 1u : 0u;
        buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return false;
    }
    // Characters the main face lacks go to the fallback face (Simplified Chinese is its face 2).
    std::vector<unsigned> own, lacking;
    own.reserve(glyphs.count());
    for (unsigned c = 0; c < 65536; ++c) {
        if (!glyphs.test(c)) continue;
        // Index 0 is FreeType's answer for a character the face does not have.
        if (FT_Get_Char_Index(static_cast<FT_Face>(primaryFace), c) != 0) own.push_back(c);
        else lacking.push_back(c);
    }
    missing = 0;
    std::vector<unsigned> borrowed;
    if (!lacking.empty() && !fallbackTried) {
        // Set before the attempt, so a fallback that cannot be opened is not tried again. It is
        // opened at all only when some character needs it.
        fallbackTried = true;
        FT_Face face = nullptr;
        if (fallbackData.Open(fallbackPath.c_str()) &&
            !FT_New_Memory_Face(static_cast<FT_Library>(library), fallbackData.data(),
                                static_cast<FT_Long>(fallbackData.size()), 2, &face))
            fallbackFace = face;
    }
    for (unsigned c : lacking) {
        if (fallbackFace && FT_Get_Char_Index(static_cast<FT_Face>(fallbackFace), c) != 0) borrowed.push_back(c);
        else ++missing;
    }
    toRanges(own, primaryRanges);
    toRanges(borrowed, fallbackRanges);

    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Frees the old fonts, so small and large dangle until they are assigned again below.
    atlas->Clear();
    atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    atlas->TexDesiredWidth = 2048;
    // The atlas reads the faces straight from the mapped files: marked as its own they are not
    // copied (a copy of each face for each size), and handed back before anything could free them.
    auto addFace = [&](float size, ImFont*& out) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = true;
        cfg.FontNo = primaryFaceIndex;
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        out = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(primaryData.data()), static_cast<int>(primaryData.size()), size, &cfg,
                                          primaryRanges.data());
        // An empty range list still holds its terminating 0, so more than one entry means there is
        // something to borrow.
        if (fallbackFace && fallbackRanges.size() > 1) {
            ImFontConfig merge;
            merge.FontDataOwnedByAtlas = true;
            merge.FontNo = 2;
            // Merging adds the glyphs to the font added just before, so this call must directly
            // follow the main face of the same size.
            merge.MergeMode = true;
            merge.OversampleH = merge.OversampleV = 1;
            atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(fallbackData.data()), static_cast<int>(fallbackData.size()), size, &merge,
                                        fallbackRanges.data());
        }
    };
    addFace(SmallSize, small);
    // The large face costs four times the small one; with thousands of characters the small face
    // alone keeps the rebuild short and big text is scaled up from it.
    if (glyphs.count() <= LargeFaceLimit) addFace(LargeSize, large);
    else large = small;
    // The result is kept rather than acted on at once, because the clean-up below must run after a
    // failed build too.
    const bool built = atlas->Build();
    // The glyphs are in the atlas now; what they were built from is not needed until the next build.
    for (ImFontConfig& cfg : atlas->ConfigData) cfg.FontDataOwnedByAtlas = false;
    // This frees font data still marked as the atlas's own, so the flags have to be cleared first;
    // otherwise ImGui would release memory that belongs to the mapped files. It also empties the
    // font configurations, leaving nothing for the next Clear to free.
    atlas->ClearInputData();
    if (!built) {
        error = "the font atlas could not be built";
        small = large = nullptr;
        dirty = false; // tried again only when new characters arrive
        // No builtInFont check here, unlike above: the atlas has been cleared since, so the
        // built-in font must be made anew.
        if (BuildBuiltInFont()) engine::Log::Warning("Fonts: " + error + "; drawing text with the built-in Latin font");
        return false;
    }
    dirty = false;
    builtInFont = false;
    ++generation;
    // The glyphs are in the atlas: the faces' outlines need not stay in memory until the next build.
    primaryData.Evict();
    fallbackData.Evict();
    buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return true;
}

bool FontAtlas::CanDraw(unsigned codepoint) const {
    // Asks without fallback, since the ordinary lookup would return the substitute glyph and hide
    // a missing character. Only the small font is asked, as both sizes are built from the same
    // ranges.
    return small && codepoint <= 0xFFFF && small->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

ImFont* FontAtlas::Pick(float pixelSize) const {
    if (!small) return nullptr;
    // The small face is stretched by up to 15 percent before the large one is used. Both may be
    // the same font.
    return pixelSize <= SmallSize * 1.15f ? small : large;
}

} // namespace platform
