/*
 * Loads packaged models by name and keeps the outcome, good or bad, in one process-wide map. Get
 * consults that map first, then checks the name, locates the file and hands it to LoadFile, which
 * reads the bytes and lets Model::FromGlb parse them. LoadFile and PackagedNames bypass the map,
 * so calling them neither fills nor consults it.
 */
#include "engine/render/ModelLibrary.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Name → model; a null entry remembers a failure so that it is reported only once.
std::map<std::string, std::shared_ptr<const Model>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const Model>, std::less<>> c;
    return c;
}

// The name becomes part of a path, so dots and slashes are refused: "../x" fails here, as does an
// empty name.
bool plainName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

std::shared_ptr<const Model> ModelLibrary::LoadFile(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "model " + file.string() + ": the file is missing or unreadable";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto model = Model::FromGlb(bytes.data(), bytes.size(), why);
    if (!model) error = "model " + file.string() + ": " + why;
    return model;
}

std::shared_ptr<const Model> ModelLibrary::Get(std::string_view name) {
    auto& c = cache();
    // A stored null counts as a hit too, so a failed name costs neither a second disk read nor a
    // second log line until Clear.
    if (auto it = c.find(name); it != c.end()) return it->second;
    std::shared_ptr<const Model> model;
    const std::string relative = std::string(Folder) + "/" + std::string(name) + ".glb";
    std::string error;
    if (!plainName(name)) {
        error = "model \"" + std::string(name) + "\": not a plain model name";
    } else if (auto file = Resources::Locate(relative)) {
        model = LoadFile(*file, error);
    } else {
        error = "model " + (Resources::Root() / relative).string() + ": the file is missing";
    }
    if (!model) Log::Error(error + "; drawing its primitive shape instead");
    c.emplace(std::string(name), model);
    return model;
}

std::vector<std::string> ModelLibrary::PackagedNames() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(Resources::Root() / Folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".glb") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void ModelLibrary::Clear() { cache().clear(); }

} // namespace engine
