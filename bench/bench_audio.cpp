// Reading and decoding every packaged sound of the game, as the first scene load does.
#include "content/AudioBuilder.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <string>

static void BM_DecodeEverySound(benchmark::State& state) {
    int64_t bytes = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter holds the size of one pass: files of 100 and 50 bytes
        // report 150 however many iterations run.
        bytes = 0;
        for (std::string_view name : content::SoundNames()) {
            // The names come from the game's own list, not from a directory scan, so a sound that
            // is not found stops the benchmark with an error. This lookup is part of the timed
            // work.
            auto path = engine::Resources::Locate("audio/" + std::string(name) + ".wav");
            if (!path) {
                state.SkipWithError("a packaged sound is missing");
                return;
            }
            std::ifstream in(*path, std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += static_cast<int64_t>(data.size());
            benchmark::DoNotOptimize(engine::AudioClip::FromWav(std::string(name), data));
        }
    }
    state.counters["files"] = static_cast<double>(content::SoundNames().size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DecodeEverySound)->Unit(benchmark::kMillisecond);
