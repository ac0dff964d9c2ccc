#pragma once
#include "engine/Scene.h"
#include <string>
#include <vector>

namespace content {

// The cabin items' 3D models, built from primitives, one template per catalog variant name.
class ItemModels {
public:
    // Every model name the builders know, in a fixed order.
    static const std::vector<std::string>& Names();
    // The template of a model name; empty for a name no builder knows.
    static engine::ObjectTemplate Template(const std::string& name);
    // Adds every item model to the scene's model library (created when missing).
    static void BuildLibrary(engine::Scene& scene);
};

} // namespace content
