#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace engine {
class Scene;
}

namespace platform {

// The CJK text faces for the UI and world labels, built as Dear ImGui fonts with exactly the
// characters the game shows: the scene's texts, the language table and whatever gets painted
// later (new characters rebuild the atlas before the next frame).
class FontAtlas {
public:
    // Pixel sizes the atlas is rasterised at; text picks the nearest size at or above its own.
    static constexpr float SmallSize = 32.0f;
    static constexpr float LargeSize = 64.0f;
    // Above this many characters only the small size is made.
    static constexpr size_t LargeFaceLimit = 600;

    // A Dear ImGui context of its own for building atlases without a window (benchmarks, tools).
    class ScratchContext {
    public:
        ScratchContext();
        ~ScratchContext();
        ScratchContext(const ScratchContext&) = delete;
        ScratchContext& operator=(const ScratchContext&) = delete;

    private:
        void* context;
        void* previous;
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Records the characters of a UTF-8 text; true when some were new.
    bool AddText(std::string_view utf8);
    // Every label, drop-down option, input field and world label of the scene, inactive included.
    void AddScene(const engine::Scene& scene);
    // Every string value of the language table "My/lang", when present.
    void AddLanguageTable();
    bool Dirty() const { return dirty; }
    size_t CharacterCount() const { return glyphs.count(); }

    // Rebuilds the fonts of the current ImGui context (call outside an ImGui frame). False with a
    // reason when no CJK face could be read: the atlas then holds Dear ImGui's built-in font (Latin
    // letters and digits), the faces are not tried again and Dirty() stays false until new
    // characters arrive.
    bool Build(std::string& error);
    // Counts the rebuilds of the ImGui atlas, so the owner knows when to upload its texture anew.
    unsigned AtlasGeneration() const { return generation; }
    bool UsesBuiltInFont() const { return builtInFont; }
    // Reads the faces from other files than the system ones (before the first Build).
    void SetFontPaths(std::string primary, std::string fallback);
    ImFont* Pick(float pixelSize) const;
    // Whether the built fonts hold a glyph for the character.
    bool CanDraw(unsigned codepoint) const;
    // Milliseconds the last Build took.
    double LastBuildMilliseconds() const { return buildMs; }
    // Characters the faces have no glyph for (shown as a box).
    size_t MissingCount() const { return missing; }

    static const char* PrimaryFontPath();
    static const char* FallbackFontPath();

private:
    // A font file mapped read-only into memory: only the pages the glyphs asked for become
    // resident (the fallback collection is about 20 MB). Read into memory where mapping fails.
    class FontFile {
    public:
        FontFile() = default;
        ~FontFile() { Close(); }
        FontFile(const FontFile&) = delete;
        FontFile& operator=(const FontFile&) = delete;
        bool Open(const char* path);
        void Close();
        // Lets the system take back the pages read so far; they are read from the file again
        // when next needed.
        void Evict();
        const unsigned char* data() const { return bytes; }
        size_t size() const { return length; }

    private:
        const unsigned char* bytes = nullptr;
        size_t length = 0;
        void* mapping = nullptr;
        std::vector<unsigned char> copy;
    };

    bool LoadFaces(std::string& error);
    bool BuildBuiltInFont();

    std::bitset<65536> glyphs;
    bool dirty = true;
    FontFile primaryData, fallbackData;
    std::string primaryPath = PrimaryFontPath(), fallbackPath = FallbackFontPath();
    bool fallbackTried = false;
    bool facesFailed = false; // the faces could not be read: not tried again
    std::string faceError;
    bool builtInFont = false;
    unsigned generation = 0;
    int primaryFaceIndex = 0;
    void* library = nullptr;
    void* primaryFace = nullptr;
    void* fallbackFace = nullptr;
    std::vector<unsigned short> primaryRanges, fallbackRanges;
    ImFont* small = nullptr;
    ImFont* large = nullptr;
    double buildMs = 0.0;
    size_t missing = 0;
};

} // namespace platform
