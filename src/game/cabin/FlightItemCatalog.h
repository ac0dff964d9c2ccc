#pragma once
#include "engine/Math.h"
#include "game/flight/FlightItemKind.h"
#include "game/flight/FoodCategory.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

// Everything that can be found in baggage, in three groups (food, collectibles, props), as
// authored in the catalog files. Read-only at run time. Variants name model templates, which the
// scene's model library (FlightModelLibrary) resolves.
class FlightItemCatalog {
public:
    static constexpr const char* ResourceName = "FlightItemCatalog";
    static constexpr int RouteCount = 6;

    // How a model sits in a hand.
    struct Pose {
        bool autoFit = true;
        float size = 0.2f;
        engine::Vec3 localPosition{0.0f};
        engine::Vec3 gripPoint{0.0f};
        engine::Vec3 localEulerAngles{0.0f};
        engine::Vec3 localScale{1.0f};
    };

    struct Entry {
        std::string itemName;
        bool enabled = true;
        bool playExplosionSound = false;
        FoodCategory foodType = FoodCategory::Food;
        // Names of interchangeable model templates; absent when the entry names none.
        std::optional<std::vector<std::string>> variants;
        int32_t valueMin = 0;
        int32_t valueMax = 0;
        std::shared_ptr<std::vector<int32_t>> routeWeights = std::make_shared<std::vector<int32_t>>(RouteCount, 0);
        // Shared so a held model notices an edited pose by identity.
        std::shared_ptr<Pose> player = std::make_shared<Pose>();
        std::shared_ptr<Pose> passenger = std::make_shared<Pose>();
    };

    using EntryList = std::vector<std::shared_ptr<Entry>>;

    struct Group {
        FlightItemKind kind = FlightItemKind::Food;
        // Absent entries (null) may sit in the list; an absent list holds no entries.
        std::shared_ptr<EntryList> entries;
    };

    std::shared_ptr<Group> food;
    std::shared_ptr<Group> collectibles;
    std::shared_ptr<Group> props;

    // Every present entry of food, collectibles and props, each group in list order.
    template <class F> void ForEachEntry(F&& visit) const {
        for (const Group* g : {food.get(), collectibles.get(), props.get()})
            if (g && g->entries)
                for (const auto& e : *g->entries)
                    if (e) visit(*e, *g);
    }
    std::vector<Entry*> Entries() const;

    // Name lookup; the first entry of a name wins, in food, collectibles, props order.
    Entry* Find(std::string_view itemName) const;
    // Rebuilds the name index.
    void Reindex() const;
    // The authoring edit hook: the next Find rebuilds the index.
    void OnValidate() const;

    static bool HasUsableVariants(const Entry* entry);
    bool CanSpawn(std::string_view itemName) const { return HasUsableVariants(Find(itemName)); }
    // One of the entry's real variants, chosen uniformly at random; null when it cannot spawn.
    engine::GameObject* Pick(std::string_view itemName) const;
    // The template a variant names, from the current scene's model library; null without one.
    static engine::GameObject* ResolveVariant(std::string_view variantName);

    // A finished model rather than a placeholder: active, not named as a placeholder, and some
    // visible mesh in its hierarchy.
    static bool IsRealModel(const engine::GameObject* model);
    // Every node from node up to root (included) is active on its own.
    static bool IsVisibleInModel(const engine::GameObject* node, const engine::GameObject* root);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::unordered_map<std::string, Entry*, NameHash, std::equal_to<>> lookup;
    mutable const EntryList* indexedFood = nullptr;
    mutable const EntryList* indexedCollectibles = nullptr;
    mutable const EntryList* indexedProps = nullptr;
};

} // namespace game
