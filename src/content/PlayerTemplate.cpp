/*
 * Builds the player character on demand: a root object with the rigged body below it, tools and
 * skill gear at the right hand, and physics, input and visibility components on the root. The rig
 * comes first because the hand and head are looked up in it by name. Tools start as primitive
 * shapes, which the kit covers with model pieces when it can. The layer is set once the child
 * objects exist and before the rigid body and player components join the root.
 */
#include "content/PlayerTemplate.h"
#include "content/CharacterPresentation.h"
#include "content/CharacterRig.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerVisibility.h"
#include "engine/render/WorldLabel.h"
#include "game/player/Hook.h"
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

// The hammer in the right hand: a wooden handle with a steel head.
GameObject* BuildHammer(engine::Scene& scene, Transform* hand) {
    // The quarter turn about X lays the tool's own Y axis, along which handle and head are placed,
    // onto the hand's Z axis.
    GameObject* hammer = kit::Node(scene, "Hammer", hand, Vec3(0, -0.06f, 0.04f), Vec3(90, 0, 0));
    kit::Shape(scene, "HammerHandle", hammer->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0.12f, 0),
               Vec3(0.035f, 0.16f, 0.035f), Vec4(0.55f, 0.36f, 0.2f, 1));
    kit::Shape(scene, "HammerHead", hammer->transform(), MeshRenderer::Mesh::Box, Vec3(0, 0.3f, 0),
               Vec3(0.16f, 0.07f, 0.07f), Vec4(0.5f, 0.52f, 0.55f, 1));
    // Needs both shapes in place, since it hides the meshes it finds directly below the tool. If
    // the model or its piece is missing, they remain as the look, so the result can be ignored.
    kit::DressGear(scene, hammer, "Hammer");
    hammer->SetActive(false);
    return hammer;
}

// The extinguisher in the right hand: a red bottle with a nozzle and its spray.
GameObject* BuildExtinguisher(engine::Scene& scene, Transform* hand) {
    GameObject* extinguisher = kit::Node(scene, "Extinguisher", hand, Vec3(0, -0.12f, 0.06f));
    kit::Shape(scene, "ExtinguisherBody", extinguisher->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0, 0),
               Vec3(0.12f, 0.15f, 0.12f), Vec4(0.85f, 0.08f, 0.06f, 1));
    kit::Shape(scene, "ExtinguisherNozzle", extinguisher->transform(), MeshRenderer::Mesh::Cylinder,
               Vec3(0, 0.17f, 0.08f), Vec3(0.035f, 0.06f, 0.035f), Vec4(0.15f, 0.15f, 0.15f, 1));
    kit::DressGear(scene, extinguisher, "Extinguisher");
    // Hangs on the unscaled tool node and not on the nozzle shape, whose small scale a child would
    // inherit.
    GameObject* spray = kit::Node(scene, "ExtinguisherSpray", extinguisher->transform(), Vec3(0, 0.2f, 0.14f));
    auto* particles = spray->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Spray);
    particles->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    extinguisher->SetActive(false);
    return extinguisher;
}

// The held item's name, floating above the tip of the right hand; shown only while an item is held.
void BuildHeldItemName(engine::Scene& scene, Transform* hand) {
    Transform* tip = hand ? hand->Find("hand.R_end") : nullptr;
    // A rig without this bone simply gets no name label.
    if (!tip) return;
    GameObject* node = kit::Node(scene, "HeldItemName", tip, Vec3(0.0f));
    auto* label = node->AddComponent<engine::WorldLabel>("", 0.045f, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // The text turns with the hand's tip instead of towards the viewer.
    label->faceCamera = false;
    label->maxDistance = 5.0f;
    node->SetActive(false);
}

// The skills' pieces: the grapple's rope origin at the hand, its hook (hidden until thrown) with
// the rope, the rocket's trail from the shoulder and its blast.
void BuildSkillGear(engine::Scene& scene, Transform* root, Transform* hand) {
    kit::Node(scene, "Origin", hand, Vec3(0, -0.05f, 0.1f));
    GameObject* hook = kit::Node(scene, "Grapple", hand);
    kit::Shape(scene, "HookHead", hook->transform(), MeshRenderer::Mesh::Sphere, Vec3(0), Vec3(0.14f),
               Vec4(0.2f, 0.2f, 0.22f, 1));
    auto* rope = hook->AddComponent<engine::LineRenderer>();
    rope->startWidth = rope->endWidth = 0.03f;
    rope->startColor = rope->endColor = Vec4(0.55f, 0.42f, 0.25f, 1);
    // Two points, one for each end, make the rope a single straight segment.
    rope->SetPositionCount(2);
    hook->AddComponent<game::Hook>();

    GameObject* trail = kit::Node(scene, "RocketShot", root, Vec3(0.25f, 1.45f, 0.3f));
    auto* rocket = trail->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Smoke);
    // One shot per play: smoke leaves for 0.6 s and the last of it is gone after at most 1.6 s. At
    // constant speed a puff covers between 40 × 0.6 = 24 and 50 × 1.0 = 50 units.
    rocket->main.looping = false;
    rocket->main.duration = 0.6f;
    rocket->main.startSpeed = {40.0f, 50.0f};
    rocket->main.startLifetime = {0.6f, 1.0f};
    // In world space, smoke already emitted stays on its course when the player moves or turns.
    rocket->main.simulationSpace = engine::ParticleSystem::Space::World;
    rocket->main.playOnAwake = false;
    rocket->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    GameObject* blast = kit::Node(scene, "Rocket (1)", root);
    auto* burst = blast->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Explosion);
    burst->main.simulationSpace = engine::ParticleSystem::Space::World;
    burst->main.startSize = {1.5f, 3.5f};
    burst->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
}

} // namespace

engine::ObjectTemplate PlayerTemplate() {
    // Captures nothing, so each run builds a separate player from scratch in the scene it is
    // given.
    return [](engine::Scene& scene) {
        GameObject* root = scene.CreateObject("Player");
        Transform* r = root->transform();

        GameObject* rig = BuildCharacterRig(scene, "Body", Vec4(0.2f, 0.42f, 0.78f, 1.0f));
        rig->transform()->SetParent(r, false);

        // The pivot is a child of the root and not of the head bone, so animating the head does
        // not shake it.
        GameObject* pivot = kit::Node(scene, "CameraPivot", r, Vec3(0, EyeHeight, 0));
        kit::Node(scene, "CameraHandle", pivot->transform(), Vec3(0, 0, 0.08f));

        // May be null if the rig has no such bone; the tools and skill gear then hang on the root
        // instead.
        Transform* hand = rig->transform()->FindDeep("hand.R");
        BuildHammer(scene, hand ? hand : r);
        BuildExtinguisher(scene, hand ? hand : r);
        BuildHeldItemName(scene, hand);
        AddCharacterPresentation(scene, rig, root, false);
        // The layer call below reaches only objects that already exist under the root, so any new
        // child part belongs above it.
        BuildSkillGear(scene, r, hand ? hand : r);

        // Before the body and the character wake: the character reads its collision mask there.
        kit::SetLayerDeep(root, Layers::Player);
        auto* body = root->AddComponent<engine::Rigidbody>();
        // Light enough that a jump (impulse 10) lifts about half a metre and a strike (impulse 20) knocks over.
        body->SetMass(3.0f);
        // A centre at half the height, 0.9, puts the capsule's lower end at the root's origin, so
        // the root's position is where the feet stand.
        root->AddComponent<engine::CapsuleCollider>(CapsuleRadius, CapsuleHeight, 1, Vec3(0, CapsuleHeight * 0.5f, 0));
        // The crew mates' navigation agents steer round the player.
        root->AddComponent<engine::NavMeshObstacle>(CapsuleRadius);
        root->AddComponent<game::PlayerInput>();
        auto* player = root->AddComponent<game::Player>();
        // Without a head bone, headScale keeps its default.
        if (Transform* head = rig->transform()->FindDeep("head")) player->headScale = head->gameObject();
        auto* visibility = root->AddComponent<game::PlayerVisibility>();
        // Alpha 0 hides the surface, and unlit keeps shading out of it.
        engine::Material invisible;
        invisible.color = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
        invisible.unlit = true;
        // Alpha 0.35 leaves the body as a faint bluish shape; unlike the material above, its
        // lighting setting stays at the default.
        engine::Material translucent;
        translucent.color = Vec4(0.75f, 0.85f, 1.0f, 0.35f);
        visibility->invisibleMaterial = invisible;
        visibility->translucentMaterial = translucent;
        return root;
    };
}

} // namespace content
