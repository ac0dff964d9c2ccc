#pragma once
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/cabin/FlightItemCatalog.h"
#include "game/cabin/FlightItemCatalogFile.h"
#include "game/cabin/FlightLoot.h"
#include "game/cabin/FlightModelLibrary.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A bare scene with a model library holding a few small models, and catalogs written inline as
// group files. The real catalog is put back after each test.
class CatalogFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::Random::InitState(7);
        library = &game::FlightModelLibrary::Ensure(scene);
        library->Add("Cube", Cube());
        library->Add("Ball", Cube());
        library->Add("Placeholder_Cube", Cube());
        library->Add("占位方块", Cube());
        library->Add("Empty", [](engine::Scene& s) { return s.CreateObject("Empty"); });
    }
    void TearDown() override {
        game::FlightLoot::SetCatalog(nullptr);
        scene.Clear();
    }

    static engine::ObjectTemplate Cube() {
        return [](engine::Scene& s) {
            engine::GameObject* root = s.CreateObject("Cube");
            engine::GameObject* look = s.CreateObject("Look", root->transform());
            look->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, engine::Vec4(1.0f));
            return root;
        };
    }

    // One group file's text: kind and the entries' JSON.
    static std::string Group(const std::string& kind, const std::string& entries) {
        return R"({"format": "skycrew-item-group", "version": 1, "kind": ")" + kind + R"(", "entries": [)" + entries +
               "]}";
    }
    // An entry with a name, variants and weights, plus any further fields.
    static std::string Item(const std::string& name, const std::string& weights, const std::string& variants = R"(["Cube"])",
                            const std::string& more = "") {
        return R"({"itemName": ")" + name + R"(", "variants": )" + variants + R"(, "routeWeights": )" + weights +
               (more.empty() ? "" : ", " + more) + "}";
    }

    // Installs a catalog of up to three group files; every problem found goes to problems.
    game::FlightItemCatalog* Install(const std::string& food, const std::string& collectibles = "",
                                     const std::string& props = "") {
        std::string catalog = R"({"format": "skycrew-item-catalog", "version": 1)";
        if (!food.empty()) catalog += R"(, "food": "food")";
        if (!collectibles.empty()) catalog += R"(, "collectibles": "collectibles")";
        if (!props.empty()) catalog += R"(, "props": "props")";
        catalog += "}";
        auto source = [&](std::string_view path) -> std::optional<std::string> {
            if (path == "food") return food;
            if (path == "collectibles") return collectibles;
            if (path == "props") return props;
            return std::nullopt;
        };
        problems.clear();
        auto parsed = game::FlightItemCatalogFile::Parse(catalog, "items/FlightItemCatalog.json", source, problems);
        game::FlightLoot::SetCatalog(parsed);
        return parsed.get();
    }

    engine::Scene scene{"CatalogTest", 0};
    game::FlightModelLibrary* library = nullptr;
    std::vector<game::FlightItemCatalogFile::Problem> problems;
};
