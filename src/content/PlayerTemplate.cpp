#include "content/PlayerTemplate.h"
#include "content/CharacterRig.h"
#include "content/Layers.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace content {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float CapsuleRadius = 0.35f;
constexpr float CapsuleHeight = 1.8f;
constexpr float EyeHeight = 1.62f;

GameObject* Part(engine::Scene& scene, const char* name, Transform* parent, MeshRenderer::Mesh mesh, Vec3 position,
                 Vec3 size, Vec4 color) {
    GameObject* part = scene.CreateObject(name, parent);
    part->transform()->SetLocalPosition(position);
    part->transform()->SetLocalScale(size);
    part->AddComponent<MeshRenderer>(mesh, color);
    return part;
}

// The hammer in the right hand: a wooden handle with a steel head.
GameObject* BuildHammer(engine::Scene& scene, Transform* hand) {
    GameObject* hammer = scene.CreateObject("Hammer", hand);
    hammer->transform()->SetLocalPosition(Vec3(0, -0.06f, 0.04f));
    hammer->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));
    Part(scene, "HammerHandle", hammer->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0.12f, 0),
         Vec3(0.035f, 0.16f, 0.035f), Vec4(0.55f, 0.36f, 0.2f, 1));
    Part(scene, "HammerHead", hammer->transform(), MeshRenderer::Mesh::Box, Vec3(0, 0.3f, 0), Vec3(0.16f, 0.07f, 0.07f),
         Vec4(0.5f, 0.52f, 0.55f, 1));
    hammer->SetActive(false);
    return hammer;
}

// The extinguisher in the right hand: a red bottle with a nozzle and its spray.
GameObject* BuildExtinguisher(engine::Scene& scene, Transform* hand) {
    GameObject* extinguisher = scene.CreateObject("Extinguisher", hand);
    extinguisher->transform()->SetLocalPosition(Vec3(0, -0.12f, 0.06f));
    Part(scene, "ExtinguisherBody", extinguisher->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0, 0),
         Vec3(0.12f, 0.15f, 0.12f), Vec4(0.85f, 0.08f, 0.06f, 1));
    Part(scene, "ExtinguisherNozzle", extinguisher->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0.17f, 0.08f),
         Vec3(0.035f, 0.06f, 0.035f), Vec4(0.15f, 0.15f, 0.15f, 1));
    GameObject* spray = scene.CreateObject("ExtinguisherSpray", extinguisher->transform());
    spray->transform()->SetLocalPosition(Vec3(0, 0.2f, 0.14f));
    auto* particles = spray->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Spray);
    particles->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    extinguisher->SetActive(false);
    return extinguisher;
}

// The whole character is on one layer, so queries and the collision matrix treat it as one.
void SetLayerDeep(GameObject* g, int layer) {
    g->SetLayer(layer);
    for (Transform* child : g->transform()->Children()) SetLayerDeep(child->gameObject(), layer);
}

} // namespace

engine::ObjectTemplate PlayerTemplate() {
    return [](engine::Scene& scene) {
        GameObject* root = scene.CreateObject("Player");
        Transform* r = root->transform();

        GameObject* rig = BuildCharacterRig(scene, "Body", Vec4(0.2f, 0.42f, 0.78f, 1.0f));
        rig->transform()->SetParent(r, false);

        GameObject* pivot = scene.CreateObject("CameraPivot", r);
        pivot->transform()->SetLocalPosition(Vec3(0, EyeHeight, 0));
        GameObject* handle = scene.CreateObject("CameraHandle", pivot->transform());
        handle->transform()->SetLocalPosition(Vec3(0, 0, 0.08f));

        Transform* hand = rig->transform()->FindDeep("hand.R");
        BuildHammer(scene, hand ? hand : r);
        BuildExtinguisher(scene, hand ? hand : r);

        // Before the body and the character wake: the character reads its collision mask there.
        SetLayerDeep(root, Layers::Player);
        auto* body = root->AddComponent<engine::Rigidbody>();
        // Light enough that a jump (impulse 10) lifts about half a metre and a strike (impulse 20) knocks over.
        body->SetMass(3.0f);
        root->AddComponent<engine::CapsuleCollider>(CapsuleRadius, CapsuleHeight, 1, Vec3(0, CapsuleHeight * 0.5f, 0));
        root->AddComponent<game::PlayerInput>();
        auto* player = root->AddComponent<game::Player>();
        if (Transform* head = rig->transform()->FindDeep("head")) player->headScale = head->gameObject();
        return root;
    };
}

} // namespace content
