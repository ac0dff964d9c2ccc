/*
 * Turns a label's marked-up string into plain text and coloured runs in one left-to-right scan.
 * The scan jumps from one "<" to the next, copies the text between them, and keeps open colours on
 * a small stack whose top paints what follows. The runs hold byte offsets into the plain text, so
 * the two outputs only make sense together.
 */
#include "engine/ui/RichText.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view OpenTag = "<color=";
constexpr std::string_view CloseTag = "</color>";

// Colours of the open tags; a fixed depth keeps parsing free of allocation.
constexpr int MaxDepth = 16;

} // namespace

bool RichText::ParseHexColor(std::string_view hex, Vec4& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    // Alpha starts at 1, so the six-digit form is opaque: "#FF8000" gives about (1, 0.502, 0, 1).
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Starts past the "#"; the lengths let through leave an even number of digits, so hex[i + 1]
    // stays in range.
    for (size_t i = 1, k = 0; i < hex.size(); i += 2, ++k) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Vec4(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool RichText::HasMarkup(std::string_view text) {
    return text.find(OpenTag) != std::string_view::npos || text.find(CloseTag) != std::string_view::npos;
}

void RichText::Parse(std::string_view text, Vec4 base, std::string& plain, std::vector<Run>& runs) {
    plain.clear();
    runs.clear();
    Vec4 stack[MaxDepth];
    int depth = 0;
    // Colours beyond the fixed depth still pair with their closing tags.
    int overflow = 0;
    auto current = [&]() { return depth > 0 ? stack[depth - 1] : base; };
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        const size_t begin = plain.size();
        plain.append(piece);
        const Vec4 c = current();
        // Joins a piece to the run before it when the colour is unchanged, so a "<" kept as text
        // does not split its run.
        if (!runs.empty() && runs.back().end == begin && runs.back().color == c) runs.back().end = plain.size();
        else runs.push_back({begin, plain.size(), c});
    };
    size_t i = 0;
    while (i < text.size()) {
        const size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            emit(text.substr(i));
            break;
        }
        emit(text.substr(i, lt - i));
        const std::string_view rest = text.substr(lt);
        if (rest.starts_with(CloseTag)) {
            // Tags beyond the depth were opened last, so they close first; a closing tag with
            // nothing open is just removed.
            if (overflow > 0) --overflow;
            else if (depth > 0) --depth;
            i = lt + CloseTag.size();
            continue;
        }
        if (rest.starts_with(OpenTag)) {
            const size_t gt = rest.find('>');
            Vec4 color;
            if (gt != std::string_view::npos &&
                ParseHexColor(rest.substr(OpenTag.size(), gt - OpenTag.size()), color)) {
                if (depth < MaxDepth) stack[depth++] = color;
                else ++overflow;
                i = lt + gt + 1;
                continue;
            }
        }
        // Only the "<" itself is kept as text and the scan resumes right behind it, so in
        // "<<color=#FF0000>" the second "<" still opens a tag.
        emit(text.substr(lt, 1));
        i = lt + 1;
    }
}

} // namespace engine
