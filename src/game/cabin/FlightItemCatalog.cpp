/*
 * Finds catalog entries by name and picks a model for them. Names go through an index built on
 * demand from the three groups, and variants are resolved by the scene's model library at each
 * call, so nothing about models is cached here. The index holds plain pointers into entries the
 * groups own. A model counts only if it passes IsRealModel, and the check for whether an item can
 * spawn and the random pick both use that test, so they agree.
 */
#include "game/cabin/FlightItemCatalog.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Label.h"
#include "game/cabin/FlightModelLibrary.h"

namespace game {

namespace {

// Looks from the node up to root, root included, for a text component, so that meshes belonging to
// a label can be told from the model's own.
bool UnderTextLabel(const engine::GameObject* node, const engine::GameObject* root) {
    for (const engine::GameObject* g = node; g; g = g->ParentObject()) {
        if (g->GetComponent<engine::WorldLabel>() || g->GetComponent<engine::Label>()) return true;
        if (g == root) break;
    }
    return false;
}

// Visits every mesh renderer of the hierarchy, inactive nodes included, until visit says stop.
template <class F> bool AnyRenderer(const engine::GameObject* g, F&& visit) {
    for (const auto& c : g->Components())
        if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get()))
            if (visit(*r)) return true;
    for (size_t i = 0, n = g->ChildCount(); i < n; ++i)
        if (AnyRenderer(g->ChildAt(i), visit)) return true;
    return false;
}

} // namespace

std::vector<FlightItemCatalog::Entry*> FlightItemCatalog::Entries() const {
    std::vector<Entry*> out;
    ForEachEntry([&](const Entry& e, const Group&) { out.push_back(const_cast<Entry*>(&e)); });
    return out;
}

// Notes which lists the index was built from, so Find can tell when a group has been given another
// list.
void FlightItemCatalog::Reindex() const {
    lookup.clear();
    indexedFood = food ? food->entries.get() : nullptr;
    indexedCollectibles = collectibles ? collectibles->entries.get() : nullptr;
    indexedProps = props ? props->entries.get() : nullptr;
    ForEachEntry([&](const Entry& e, const Group&) {
        // try_emplace leaves an existing key alone, which is what makes the first entry of a name
        // win. Unnamed entries are left out.
        if (!e.itemName.empty()) lookup.try_emplace(e.itemName, const_cast<Entry*>(&e));
    });
}

void FlightItemCatalog::OnValidate() const {
    lookup.clear();
    indexedFood = indexedCollectibles = indexedProps = nullptr;
}

// Rebuilds the index when a list was swapped or the index is empty. Edits inside a list do not
// show in those pointers, so a miss rebuilds once more and tries again; an unknown name therefore
// costs a full rebuild.
FlightItemCatalog::Entry* FlightItemCatalog::Find(std::string_view itemName) const {
    if (itemName.empty()) return nullptr;
    auto current = [](const std::shared_ptr<Group>& g) { return g ? g->entries.get() : nullptr; };
    if (indexedFood != current(food) || indexedCollectibles != current(collectibles) ||
        indexedProps != current(props) || lookup.empty())
        Reindex();
    auto lookupOnce = [&]() -> Entry* {
        auto it = lookup.find(itemName);
        // An entry renamed since indexing still sits under its old key and must not be returned
        // for it.
        if (it == lookup.end() || it->second->itemName != itemName) return nullptr;
        return it->second;
    };
    if (Entry* e = lookupOnce()) return e;
    Reindex();
    return lookupOnce();
}

engine::GameObject* FlightItemCatalog::ResolveVariant(std::string_view variantName) {
    FlightModelLibrary* library = FlightModelLibrary::Instance;
    return library ? library->Find(variantName) : nullptr;
}

bool FlightItemCatalog::HasUsableVariants(const Entry* entry) {
    if (!entry || !entry->enabled || !entry->variants) return false;
    for (const std::string& v : *entry->variants)
        if (IsRealModel(ResolveVariant(v))) return true;
    return false;
}

engine::GameObject* FlightItemCatalog::Pick(std::string_view itemName) const {
    const Entry* entry = Find(itemName);
    if (!HasUsableVariants(entry)) return nullptr;
    // The first pass counts real models, the second walks to the chosen one, so no list is needed.
    // With variants A, placeholder, C the count is 2; a draw of 1 passes A, skips the placeholder
    // without counting down, and returns C. A name listed twice is twice as likely.
    int real = 0;
    for (const std::string& v : *entry->variants)
        if (IsRealModel(ResolveVariant(v))) ++real;
    int chosen = engine::Random::Range(0, real);
    for (const std::string& v : *entry->variants) {
        engine::GameObject* model = ResolveVariant(v);
        if (IsRealModel(model) && chosen-- == 0) return model;
    }
    return nullptr;
}

// Checks each node's own flag and stops at root, so an inactive parent above the model does not
// matter. A node that is not below root gives false.
bool FlightItemCatalog::IsVisibleInModel(const engine::GameObject* node, const engine::GameObject* root) {
    for (const engine::GameObject* g = node; g; g = g->ParentObject()) {
        if (!g->activeSelf()) return false;
        if (g == root) return true;
    }
    return false;
}

bool FlightItemCatalog::IsRealModel(const engine::GameObject* model) {
    if (!model || !model->activeSelf()) return false;
    const std::string& name = model->name();
    if (name.starts_with("Placeholder_") || name.find("占位") != std::string::npos) return false;
    // One enabled mesh that is visible within the model and not part of a text label is enough.
    return AnyRenderer(model, [&](const engine::MeshRenderer& r) {
        const engine::GameObject* node = r.gameObject();
        return r.enabled() && !UnderTextLabel(node, model) && IsVisibleInModel(node, model);
    });
}

} // namespace game
