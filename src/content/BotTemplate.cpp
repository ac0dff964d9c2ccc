/*
 * Builds a crew mate from nothing each time the returned template is called. The character rig
 * comes first, then the name tag and the two tools hung from the right hand, and after these the
 * layer, the physics body, the navigation agent and the Bot behaviour. Bot comes last because it
 * is given pointers to the tools, the spray and the label made before it. Both tools start
 * inactive.
 */
#include "content/BotTemplate.h"
#include "content/CharacterPresentation.h"
#include "content/CharacterRig.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "content/SceneNames.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/bots/Bot.h"
#include "game/flow/NetworkObject.h"

namespace content {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;

namespace {

// The capsule's centre is raised by half its height, 0.9, so that its foot rests at the root's
// origin and the root can be placed by a floor point.
constexpr float CapsuleRadius = 0.35f;
constexpr float CapsuleHeight = 1.8f;

// The hammer a crew mate carries in its right hand.
GameObject* BuildHammer(engine::Scene& scene, Transform* hand) {
    // The quarter turn about x lays the hammer's own y axis along the hand's z, so the parts are
    // placed simply by going up y: handle at 0.12, head beyond it at 0.3.
    GameObject* hammer = kit::Node(scene, "Hammer", hand, Vec3(0, -0.06f, 0.04f), Vec3(90, 0, 0));
    kit::Shape(scene, "HammerHandle", hammer->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0.12f, 0),
               Vec3(0.035f, 0.16f, 0.035f), Vec4(0.55f, 0.36f, 0.2f, 1));
    kit::Shape(scene, "HammerHead", hammer->transform(), MeshRenderer::Mesh::Box, Vec3(0, 0.3f, 0),
               Vec3(0.16f, 0.07f, 0.07f), Vec4(0.5f, 0.52f, 0.55f, 1));
    kit::DressGear(scene, hammer, "Hammer");
    hammer->SetActive(false);
    return hammer;
}

// The extinguisher a crew mate carries, with the spray it points at a fire.
GameObject* BuildExtinguisher(engine::Scene& scene, Transform* hand, engine::ParticleSystem*& spray) {
    // The return value is the extinguisher itself, so the spray goes back through the reference;
    // the caller needs both for Bot.
    GameObject* extinguisher = kit::Node(scene, "Extinguisher", hand, Vec3(0, -0.12f, 0.06f));
    kit::Shape(scene, "ExtinguisherBody", extinguisher->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, 0, 0),
               Vec3(0.12f, 0.15f, 0.12f), Vec4(0.85f, 0.08f, 0.06f, 1));
    kit::Shape(scene, "ExtinguisherNozzle", extinguisher->transform(), MeshRenderer::Mesh::Cylinder,
               Vec3(0, 0.17f, 0.08f), Vec3(0.035f, 0.06f, 0.035f), Vec4(0.15f, 0.15f, 0.15f, 1));
    kit::DressGear(scene, extinguisher, "Extinguisher");
    GameObject* nozzle = kit::Node(scene, "ExtinguisherSpray", extinguisher->transform(), Vec3(0, 0.2f, 0.14f));
    spray = nozzle->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Spray);
    spray->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    extinguisher->SetActive(false);
    return extinguisher;
}

} // namespace

engine::ObjectTemplate BotTemplate() {
    // The lambda captures nothing, so calls share no state and each crew mate owns its tools, tag
    // and spray.
    return [](engine::Scene& scene) {
        GameObject* root = BuildCharacterRig(scene, names::BotObject, Vec4(0.26f, 0.52f, 0.86f, 1.0f));
        // Name tag floating over the head, on a small world canvas.
        GameObject* tag = kit::Node(scene, names::NameTag, root->transform(), Vec3(0.0f, 2.15f, 0.0f));
        auto* canvas = tag->AddComponent<engine::Canvas>();
        canvas->mode = engine::Canvas::Mode::World;
        // The scale turns canvas units into world units: the 300 by 70 tag below comes out 1.2
        // wide and 0.28 high.
        canvas->worldScale = 0.004f;
        auto* rect = tag->AddComponent<engine::RectTransform>();
        rect->sizeDelta = engine::Vec2(300.0f, 70.0f);
        auto* label = tag->AddComponent<engine::Label>("", 44.0f, Vec4(1.0f));
        label->outline = true;

        // A rig without this bone gives null; the tools then hang from the root, so Bot still gets
        // valid pointers.
        Transform* hand = root->transform()->FindDeep("hand.R");
        engine::ParticleSystem* spray = nullptr;
        GameObject* hammer = BuildHammer(scene, hand ? hand : root->transform());
        GameObject* extinguisher = BuildExtinguisher(scene, hand ? hand : root->transform(), spray);

        // A crew mate is on the crew layer throughout: crew mates pass through each other and through items.
        kit::SetLayerDeep(root, Layers::Crew);
        AddCharacterPresentation(scene, root, root, true);
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->SetMass(3.0f);
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        root->AddComponent<engine::CapsuleCollider>(CapsuleRadius, CapsuleHeight, 1, Vec3(0, CapsuleHeight * 0.5f, 0));
        auto* agent = root->AddComponent<engine::NavMeshAgent>();
        agent->radius = game::Bot::AgentRadius;
        // With both updates off the agent does not move or turn the transform itself, and the
        // kinematic body is not moved by forces or gravity either.
        agent->updatePosition = false;
        agent->updateRotation = false;
        root->AddComponent<game::NetworkObject>();
        auto* bot = root->AddComponent<game::Bot>();
        bot->hammer = hammer;
        bot->extinguisher = extinguisher;
        bot->extinguisherParticle = spray;
        bot->NameTag = label;
        // The field takes a mask, not a layer number, hence Bit().
        bot->threatLayers = Layers::Bit(Layers::Hazards);
        return root;
    };
}

} // namespace content
