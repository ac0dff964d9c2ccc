// Start-up cost of the packaged assets: reading and preparing every model and every sound from
// disk, as the first scene does (the caches are bypassed so that each run pays in full). The goal
// for both together is well under a second.
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/ModelLibrary.h"
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lists the regular files directly inside one folder under the resource root, without entering
// subfolders. The extension is compared with its dot and its case, so ".wav" does not match
// "A.WAV".
std::vector<fs::path> Files(const char* folder, const char* extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    // Given ec, a folder that cannot be opened yields no entries instead of throwing, so the
    // caller gets an empty list and reports that.
    for (const auto& e : fs::directory_iterator(engine::Resources::Root() / folder, ec))
        if (e.is_regular_file(ec) && e.path().extension() == extension) out.push_back(e.path());
    return out;
}

void BM_LoadEveryModel(benchmark::State& state) {
    const std::vector<std::string> names = engine::ModelLibrary::PackagedNames();
    // An error set before the loop makes the loop below run no iterations, so no return is needed
    // here.
    if (names.empty()) state.SkipWithError("no models packaged");
    size_t nodes = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            std::string error;
            auto model = engine::ModelLibrary::LoadFile(
                engine::Resources::Root() / engine::ModelLibrary::Folder / (name + ".glb"), error);
            if (!model) {
                state.SkipWithError(error.c_str());
                // SkipWithError does not leave a range-for loop by itself; without this return the
                // null model would be dereferenced below.
                return;
            }
            nodes += model->Nodes().size();
            benchmark::DoNotOptimize(model.get());
        }
    }
    state.counters["models"] = static_cast<double>(names.size());
    benchmark::DoNotOptimize(nodes);
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

void BM_LoadEverySound(benchmark::State& state) {
    // Gathered before the loop, so the directory scan is not timed; the timed part starts with
    // opening each file.
    const std::vector<fs::path> files = Files("audio", ".wav");
    if (files.empty()) state.SkipWithError("no sounds packaged");
    for (auto _ : state) {
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            auto clip = engine::AudioClip::FromWav(file.stem().string(), bytes, &error);
            if (!clip) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(clip.get());
        }
    }
    state.counters["sounds"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadEverySound)->Unit(benchmark::kMillisecond);

} // namespace
