#include "content/InteractionPointsBuilder.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "game/player/InteractionPoint.h"
#include <string>

namespace content {

using engine::GameObject;
using engine::Vec3;
using game::InteractableType;
using game::InteractionPoint;

namespace {

// A trigger volume carrying an interaction point, placed beside the object it serves (same parent
// and local position), so hiding or stopping that object never takes the point with it.
InteractionPoint* PointBeside(engine::Scene& scene, GameObject* target, const std::string& name, InteractableType type,
                              Vec3 size, Vec3 centre) {
    engine::Transform* parent = target->transform()->Parent();
    GameObject* g = scene.CreateObject(name, parent);
    g->transform()->SetLocalPosition(target->transform()->localPosition());
    auto* box = g->AddComponent<engine::BoxCollider>(size, centre);
    box->SetIsTrigger(true);
    auto* point = g->AddComponent<InteractionPoint>();
    point->Type = type;
    return point;
}

// An interaction point on the object itself, with a trigger box when it has no collider.
InteractionPoint* PointOn(GameObject* target, InteractableType type, Vec3 size, Vec3 centre = Vec3(0.0f)) {
    if (!target->GetComponent<engine::Collider>()) {
        auto* box = target->AddComponent<engine::BoxCollider>(size, centre);
        box->SetIsTrigger(true);
    }
    auto* point = target->GetComponent<InteractionPoint>();
    if (!point) point = target->AddComponent<InteractionPoint>();
    point->Type = type;
    return point;
}

GameObject* Find(engine::Scene& scene, const std::string& name) { return scene.FindIncludingInactive(name); }

void BuildDamagePoints(engine::Scene& scene) {
    for (int i = 0; i < 4; ++i) {
        std::string n = std::to_string(i + 1);
        if (GameObject* panel = Find(scene, "HullPanel" + n)) {
            // The panel is scaled to its size: measure the box in world units.
            Vec3 size = panel->transform()->localScale() + Vec3(0.3f, 0.1f, 0.1f);
            PointBeside(scene, panel, "HullRepair" + n, InteractableType::HullHammerRepair, size, Vec3(0.0f))->hullIndex = i;
        }
    }
    for (int i = 0;; ++i) {
        GameObject* slot = Find(scene, "FireSlot" + std::to_string(i + 1));
        if (!slot) break;
        PointBeside(scene, slot, "FirePoint" + std::to_string(i + 1), InteractableType::Fires, Vec3(1.4f, 1.6f, 1.4f),
                    Vec3(0.0f, 0.8f, 0.0f))
            ->fireIndex = i;
    }
    for (int i = 0;; ++i) {
        GameObject* patch = Find(scene, "WingIce" + std::to_string(i + 1));
        if (!patch) break;
        Vec3 size = patch->transform()->localScale() + Vec3(0.2f, 0.6f, 0.2f);
        PointBeside(scene, patch, "IcePoint" + std::to_string(i + 1), InteractableType::Ice, size, Vec3(0.0f, 0.2f, 0.0f))
            ->iceIndex = i;
    }
}

// Cabin furniture placed by the cabin builder, found by name; a missing one is reported once.
struct FurnitureRow {
    const char* name;
    InteractableType type;
    Vec3 size;
    Vec3 centre;
};

void BuildFurniturePoints(engine::Scene& scene) {
    const FurnitureRow rows[] = {
        {"Lever", InteractableType::Lever, Vec3(0.4f, 0.5f, 0.4f), Vec3(0.0f)},
        {"HammerRack", InteractableType::Hammer, Vec3(0.6f, 0.6f, 0.4f), Vec3(0.0f)},
        {"ExtinguisherRack", InteractableType::Extingisher, Vec3(0.6f, 0.8f, 0.4f), Vec3(0.0f)},
        {"MGRight", InteractableType::MGRight, Vec3(0.8f, 0.8f, 0.8f), Vec3(0.0f)},
        {"MGLeft", InteractableType::MGLeft, Vec3(0.8f, 0.8f, 0.8f), Vec3(0.0f)},
    };
    for (const FurnitureRow& row : rows) {
        GameObject* target = Find(scene, row.name);
        if (!target) {
            engine::Log::Warning(std::string("Interaction points: no cabin object named ") + row.name);
            continue;
        }
        PointOn(target, row.type, row.size, row.centre);
    }
}

} // namespace

void BuildInteractionPoints(engine::Scene& scene) {
    BuildDamagePoints(scene);
    BuildFurniturePoints(scene);
}

} // namespace content
