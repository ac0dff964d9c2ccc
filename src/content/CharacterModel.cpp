/*
 * Replaces the primitive look of a rig with the pieces of a loaded model, pairing bones with model
 * nodes by name. DressCharacter adds a colour rule keyed on material names and leaves the rest to
 * DressRig. That function loads the model, lists the bones, then hides the primitive and attaches
 * the model's parts bone by bone. A null rig or a model that fails to load ends it before anything
 * on the rig has changed.
 */
#include "content/CharacterModel.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/ModelLibrary.h"
#include <string>
#include <vector>

namespace content {

namespace {

void Collect(engine::Transform* t, std::vector<engine::Transform*>& out) {
    out.push_back(t);
    for (engine::Transform* c : t->Children()) Collect(c, out);
}

} // namespace

bool DressCharacter(engine::Scene& scene, engine::Transform* rig, const CharacterColors& colors) {
    auto restyle = [&colors](const engine::Model::Part& part, engine::Material& look) {
        const std::string& m = part.materialName;
        // A material with another name keeps the colour it has in the model.
        if (m == "Body") look.color = colors.body;
        else if (m == "Trousers") look.color = colors.trousers;
        else if (m == "Skin") look.color = colors.skin;
        else if (m == "Hair") look.color = colors.hair;
    };
    return DressRig(scene, rig, CharacterModelName, restyle) != nullptr;
}

std::shared_ptr<const engine::Model> DressRig(engine::Scene& scene, engine::Transform* rig, std::string_view name,
                                              const engine::Model::Restyle& restyle) {
    if (!rig) return nullptr;
    auto model = engine::ModelLibrary::Get(name);
    if (!model) return nullptr;
    // The bones first, then the dressing: new children must not be walked as bones.
    std::vector<engine::Transform*> bones;
    Collect(rig, bones);
    for (engine::Transform* bone : bones) {
        const engine::Model::Node* node = model->FindNode(bone->gameObject()->name());
        // A bone the model has nothing for is skipped before its primitive is hidden, so it stays
        // visible.
        if (!node || node->parts.empty()) continue;
        if (engine::Transform* primitive = bone->Find(bone->gameObject()->name() + ".mesh"))
            kit::HidePrimitive(primitive->gameObject());
        engine::GameObject* look = scene.CreateObject(bone->gameObject()->name() + ".look", bone);
        look->SetLayer(bone->gameObject()->layer());
        engine::Model::AttachParts(scene, *node, look->transform(), restyle);
    }
    return model;
}

} // namespace content
