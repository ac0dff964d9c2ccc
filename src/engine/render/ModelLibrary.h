#pragma once
#include "engine/render/Model.h"
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The packaged models, assets/models/NAME.glb, each read once for the life of the process. A
// model that is missing or does not read is reported once, naming the file and the reason, and
// answers null so that its builder draws the primitive instead.
class ModelLibrary {
public:
    static constexpr const char* Folder = "models";

    // The model called `name` (no folder, no extension), or null.
    static std::shared_ptr<const Model> Get(std::string_view name);
    // Reads one .glb file; null with a reason naming the file.
    static std::shared_ptr<const Model> LoadFile(const std::filesystem::path& file, std::string& error);
    // The names of every .glb in the models folder, sorted.
    static std::vector<std::string> PackagedNames();
    // Forgets every cached model and report (tests that swap the assets folder).
    static void Clear();
};

} // namespace engine
