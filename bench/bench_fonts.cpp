// Font atlas build time: the game's own character set (both scenes' texts and the language table,
// as the running game gathers them), and a stress set of a few thousand CJK characters.
#include "content/Scenes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "platform/FontAtlas.h"
#include <benchmark/benchmark.h>
#include <functional>
#include <string>

namespace {

std::string Utf8(unsigned c) {
    std::string s;
    if (c < 0x80) s += static_cast<char>(c);
    else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The first build also reads the font file; later ones (new characters in play) only rebuild.
void BuildWith(benchmark::State& state, const std::function<void(platform::FontAtlas&)>& gather) {
    platform::FontAtlas::ScratchContext imgui;
    platform::FontAtlas atlas;
    gather(atlas);
    std::string error;
    if (!atlas.Build(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double firstMs = atlas.LastBuildMilliseconds();
    double totalMs = 0;
    unsigned extra = 0xAC00; // one new character per rebuild
    for (auto _ : state) {
        state.PauseTiming();
        atlas.AddText(Utf8(extra++));
        state.ResumeTiming();
        if (!atlas.Build(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        totalMs += atlas.LastBuildMilliseconds();
    }
    state.counters["chars"] = static_cast<double>(atlas.CharacterCount());
    state.counters["first_ms"] = firstMs;
    state.counters["rebuild_ms"] = state.iterations() ? totalMs / static_cast<double>(state.iterations()) : 0.0;
}

void BM_FontAtlasGameStrings(benchmark::State& state) {
    BuildWith(state, [](platform::FontAtlas& atlas) {
        auto previous = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
        engine::Prefs::CloseWithoutSaving();
        engine::Engine e;
        content::RegisterScenes(e);
        for (int scene : {content::StartupSceneIndex, content::GameSceneIndex}) {
            e.LoadSceneNow(scene);
            if (e.scene()) atlas.AddScene(*e.scene());
        }
        atlas.AddLanguageTable();
        engine::Log::SetSink(previous);
    });
}
BENCHMARK(BM_FontAtlasGameStrings)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FontAtlasThreeThousandCjk(benchmark::State& state) {
    std::string text;
    for (unsigned c = 0x4E00; c < 0x4E00 + 3000; ++c) text += Utf8(c);
    BuildWith(state, [&](platform::FontAtlas& atlas) { atlas.AddText(text); });
}
BENCHMARK(BM_FontAtlasThreeThousandCjk)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
