/*
 * Builds two attack helicopters, the point they aim at and the quick-chat bubble. Each helicopter
 * is put together from primitive shapes, given a gun with its effects, dressed with a model, and
 * then gets an explosion, a layer, a sound and its AIHelicopter component. Many parts are found
 * again by name, so names and build order have to agree. Both helicopters end up inactive and are
 * handed to the EventManager, which brings them in; each circles a node placed to one side of the
 * cabin.
 */
#include "content/HelicopterBuilder.h"
#include "content/AudioBuilder.h"
#include "engine/audio/AudioSource.h"
#include "content/CabinLayout.h"
#include "content/OutsideLayout.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "content/SceneNames.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/menus/RotateObject.h"
#include "game/plane/AIHelicopter.h"
#include "game/player/Player.h"

namespace content {

using engine::GameObject;
using engine::MeshRenderer;
using engine::ParticleSystem;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
namespace L = CabinLayout;
namespace O = OutsideLayout;

namespace {

constexpr Vec4 HullRed{0.88f, 0.22f, 0.1f, 1.0f};
constexpr Vec4 Stripe{0.98f, 0.85f, 0.15f, 1.0f};
constexpr Vec4 Dark{0.16f, 0.17f, 0.19f, 1.0f};
constexpr Vec4 Glass{0.25f, 0.75f, 1.0f, 0.85f};
constexpr Vec4 Blade{0.1f, 0.1f, 0.11f, 1.0f};
// How far out from the cabin's centre line each helicopter circles, and how widely.
constexpr float SideDistance = 40.0f;
// Smaller than SideDistance on purpose: 40 - 22 leaves 18 units between the circle and the cabin's
// centre line.
constexpr float CircleRadius = 22.0f;
constexpr const char* HelicopterModelName = "helicopter";

// The point the helicopters aim their guns at: the middle of the fuselage (whose hit volume the
// outside world builds on the plane layer).
GameObject* BuildAimPoint(engine::Scene& scene, Transform* cabin) {
    // An existing target is kept as it is, wherever it stands. A second object of the same name
    // would make a lookup by name ambiguous.
    if (GameObject* existing = scene.FindIncludingInactive(game::AIHelicopter::TargetName)) return existing;
    return kit::Node(scene, game::AIHelicopter::TargetName, cabin, O::HullCentre);
}

// Creates one primitive and returns its transform. DressHelicopter finds the pieces by these
// names, so a renamed piece must be renamed in its list too.
Transform* Piece(engine::Scene& scene, const char* name, Transform* parent, MeshRenderer::Mesh mesh, Vec3 at, Vec3 size,
                 Vec4 color, Vec3 euler = Vec3(0.0f)) {
    return kit::Shape(scene, name, parent, mesh, at, size, color, euler)->transform();
}

// The gun under the nose with its charging glow and its tracer, both along its forward axis.
void BuildNoseGun(engine::Scene& scene, Transform* root) {
    // The names of the gun, the charge and the tracer come from AIHelicopter's constants, so the
    // builder and that class can't drift apart. Turning this node aims the turret, barrel and both
    // effects together.
    GameObject* gun = kit::Node(scene, game::AIHelicopter::GunName, root, Vec3(0.0f, -1.5f, 3.4f));
    Transform* g = gun->transform();
    Piece(scene, "GunTurret", g, MeshRenderer::Mesh::Sphere, Vec3(0), Vec3(0.8f), Dark);
    // A cylinder stands along y, so a quarter turn about x lays the barrel along the gun's forward
    // axis. The tail boom and rocket pods are turned the same way.
    Piece(scene, "GunBarrel", g, MeshRenderer::Mesh::Cylinder, Vec3(0, 0, 0.9f), Vec3(0.18f, 0.6f, 0.18f), Dark,
          Vec3(90, 0, 0));

    GameObject* chargeObject = kit::Node(scene, game::AIHelicopter::ChargeName, g, Vec3(0, 0, 1.6f));
    auto* charge = chargeObject->AddComponent<ParticleSystem>();
    charge->main.looping = true;
    charge->main.startLifetime = {0.25f, 0.45f};
    // Negative speeds pull the particles inward, which looks like energy gathering at the muzzle.
    // The farthest one travels 2.5 * 0.45 = 1.125 units, less than the sphere's radius of 1.6.
    charge->main.startSpeed = {-2.5f, -1.5f};
    charge->main.startSize = {0.9f, 1.8f};
    charge->main.startColor = {0.45f, 0.85f, 1.0f, 1.0f};
    charge->main.startColor2 = {1.0f, 1.0f, 1.0f, 1.0f};
    charge->main.playOnAwake = false;
    charge->emission.rateOverTime = 70.0f;
    charge->shape = {ParticleSystem::Shape::Sphere, 25.0f, 1.6f, Vec3(1.0f), Vec3(0, 0, 1)};
    charge->lifetime = {{1.0f, 1.0f, 1.0f, 0.0f}, 0.3f};
    charge->renderer.look = ParticleSystem::Look::Soft;
    charge->renderer.blend = ParticleSystem::Blend::Additive;
    charge->renderer.emissive = Vec3(0.4f, 0.8f, 1.0f);

    GameObject* tracerObject = kit::Node(scene, game::AIHelicopter::TracerName, g, Vec3(0, 0, 1.6f));
    auto* tracer = tracerObject->AddComponent<ParticleSystem>();
    tracer->main.duration = 0.3f;
    tracer->main.looping = false;
    tracer->main.startLifetime = {0.45f, 0.5f};
    // At 110 to 120 units a second for 0.45 to 0.5 seconds, a tracer flies between 49.5 and 60
    // units before it disappears.
    tracer->main.startSpeed = {110.0f, 120.0f};
    tracer->main.startSize = {0.5f, 0.7f};
    tracer->main.startColor = {1.0f, 0.95f, 0.5f, 1.0f};
    tracer->main.startColor2 = {1.0f, 0.6f, 0.2f, 1.0f};
    // In world space, rounds already fired keep flying straight while the gun turns or the
    // helicopter moves on.
    tracer->main.simulationSpace = ParticleSystem::Space::World;
    tracer->main.playOnAwake = false;
    tracer->emission.rateOverTime = 0.0f;
    // One play gives three bursts of six, 18 tracers in all. The last starts at 0.2 seconds,
    // inside the 0.3 second duration, and steady emission is off so nothing is added between them.
    tracer->emission.bursts = {{0.0f, 6}, {0.1f, 6}, {0.2f, 6}};
    tracer->shape = {ParticleSystem::Shape::Cone, 0.5f, 0.05f, Vec3(1.0f), Vec3(0, 0, 1)};
    tracer->renderer.look = ParticleSystem::Look::Spark;
    tracer->renderer.blend = ParticleSystem::Blend::Additive;
    tracer->renderer.stretch = true;
    tracer->renderer.lengthScale = 0.08f;
    tracer->renderer.emissive = Vec3(1.0f, 0.8f, 0.3f);
}

// Takes the stock explosion and makes it large enough for a helicopter. World space leaves the
// debris where it burst instead of dragging it along with the body.
ParticleSystem* BuildExplosion(engine::Scene& scene, Transform* root) {
    GameObject* blast = kit::Node(scene, "HelicopterExplosion", root);
    auto* burst = blast->AddComponent<ParticleSystem>(ParticleSystem::Preset::Explosion);
    burst->main.startSize = {2.5f, 6.0f};
    burst->main.startSpeed = {8.0f, 22.0f};
    burst->main.startLifetime = {0.8f, 1.8f};
    burst->main.simulationSpace = ParticleSystem::Space::World;
    burst->emission.bursts = {{0.0f, 140}};
    burst->shape.radius = 2.0f;
    // Clears anything the preset may already have started, so the blast stays unseen until it is
    // played.
    burst->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    return burst;
}

// The helicopter model over the primitives: the body on the root, the rotors on their turning
// nodes, the turret on the gun the helicopter aims.
void DressHelicopter(engine::Scene& scene, Transform* h) {
    // Both lookups go by name below the helicopter's root, so all the pieces and the gun must have
    // been built before this function is called.
    auto at = [h](const char* name) { return h->FindDeep(name); };
    auto shape = [h](const char* name) {
        Transform* t = h->FindDeep(name);
        // A name that is not found gives null, and that null is put into the list as it stands.
        return t ? t->gameObject() : nullptr;
    };
    std::vector<GameObject*> primitives;
    for (const char* name : {"Fuselage", "Stripe", "Canopy", "TailBoom", "TailFin", "TailPlane", "TailBladeA",
                             "TailBladeB", "SkidL", "SkidR", "StrutFrontL", "StrutFrontR", "StrutRearL", "StrutRearR",
                             "RocketPodL", "RocketPodR", "StubWings", "RotorMast", "Hub", "BladeA", "BladeB",
                             "GunTurret", "GunBarrel"})
        primitives.push_back(shape(name));
    // Body and mast stay fixed to the root. The rotors and gun are tied to their own nodes so that
    // the model's parts turn with them.
    kit::DressNodes(scene, HelicopterModelName,
                    {{"Body", h}, {"Mast", h}, {"Rotor", at("Rotor")}, {"TailRotor", at("TailRotor")},
                     {"Gun", at(game::AIHelicopter::GunName)}},
                    primitives);
}

// One helicopter, nose along +z: a red body with a yellow stripe, a glass canopy, a tail boom with
// its fin and a turning tail rotor, skids, stub wings with rocket pods and a turning main rotor.
game::AIHelicopter* BuildHelicopter(engine::Scene& scene, const char* name, Transform* circleCentre) {
    // Created without a parent, so it flies independently of the cabin; only the centre of its
    // circle is tied to the plane.
    GameObject* heli = scene.CreateObject(name);
    Transform* h = heli->transform();
    // One box serves as the hit volume. Along z it runs from 0.2 - 4.5 = -4.3 to 4.7, which takes
    // in the fuselage and canopy but leaves out most of the tail and the wide rotor blades.
    heli->AddComponent<engine::BoxCollider>(Vec3(3.4f, 3.4f, 9.0f), Vec3(0.0f, -0.2f, 0.2f));
    using M = MeshRenderer::Mesh;
    Piece(scene, "Fuselage", h, M::Sphere, Vec3(0, 0, 0.4f), Vec3(3.2f, 3.0f, 7.0f), HullRed);
    Piece(scene, "Stripe", h, M::Box, Vec3(0, 0.1f, -1.4f), Vec3(3.0f, 0.5f, 1.2f), Stripe);
    Piece(scene, "Canopy", h, M::Sphere, Vec3(0, 0.35f, 2.6f), Vec3(2.3f, 1.9f, 2.8f), Glass);
    Piece(scene, "TailBoom", h, M::Cylinder, Vec3(0, 0.5f, -5.8f), Vec3(0.7f, 3.2f, 0.7f), HullRed, Vec3(90, 0, 0));
    Piece(scene, "TailFin", h, M::Box, Vec3(0, 1.6f, -8.9f), Vec3(0.22f, 2.4f, 1.4f), Stripe);
    Piece(scene, "TailPlane", h, M::Box, Vec3(0, 0.6f, -8.4f), Vec3(2.6f, 0.15f, 0.8f), HullRed);
    // The blades are laid flat in the node's x-z plane, as on the main rotor. Rolling the node 90
    // degrees about z stands that plane upright at the side of the fin.
    GameObject* tailRotor = kit::Node(scene, "TailRotor", h, Vec3(0.35f, 1.6f, -9.1f), Vec3(0, 0, 90));
    tailRotor->AddComponent<game::RotateObject>()->Speed = 1400.0f;
    Piece(scene, "TailBladeA", tailRotor->transform(), M::Box, Vec3(0), Vec3(2.2f, 0.05f, 0.22f), Blade);
    Piece(scene, "TailBladeB", tailRotor->transform(), M::Box, Vec3(0), Vec3(0.22f, 0.05f, 2.2f), Blade);
    // Builds the paired parts, mirrored by the sign of x: -1 is left and 1 is right.
    for (float side : {-1.0f, 1.0f}) {
        Piece(scene, side < 0 ? "SkidL" : "SkidR", h, M::Box, Vec3(1.25f * side, -2.0f, 0.3f), Vec3(0.15f, 0.15f, 5.6f),
              Dark);
        Piece(scene, side < 0 ? "StrutFrontL" : "StrutFrontR", h, M::Box, Vec3(1.1f * side, -1.55f, 1.6f),
              Vec3(0.12f, 0.9f, 0.12f), Dark);
        Piece(scene, side < 0 ? "StrutRearL" : "StrutRearR", h, M::Box, Vec3(1.1f * side, -1.55f, -1.0f),
              Vec3(0.12f, 0.9f, 0.12f), Dark);
        Piece(scene, side < 0 ? "RocketPodL" : "RocketPodR", h, M::Cylinder, Vec3(2.7f * side, -0.55f, 0.6f),
              Vec3(0.55f, 0.9f, 0.55f), Dark, Vec3(90, 0, 0));
    }
    Piece(scene, "StubWings", h, M::Box, Vec3(0, -0.35f, 0.6f), Vec3(5.0f, 0.18f, 1.1f), HullRed);
    Piece(scene, "RotorMast", h, M::Cylinder, Vec3(0, 1.8f, 0.2f), Vec3(0.3f, 0.35f, 0.3f), Dark);
    // The rotor has a node of its own so that the hub and blades spin while the mast below stays
    // still.
    GameObject* rotor = kit::Node(scene, "Rotor", h, Vec3(0, 2.2f, 0.2f));
    rotor->AddComponent<game::RotateObject>()->Speed = 720.0f;
    Piece(scene, "Hub", rotor->transform(), M::Cylinder, Vec3(0), Vec3(0.6f, 0.12f, 0.6f), Dark);
    Piece(scene, "BladeA", rotor->transform(), M::Box, Vec3(0), Vec3(13.0f, 0.08f, 0.55f), Blade);
    Piece(scene, "BladeB", rotor->transform(), M::Box, Vec3(0), Vec3(0.55f, 0.08f, 13.0f), Blade);
    // The gun has to be in place before dressing, which looks up its node, turret and barrel.
    BuildNoseGun(scene, h);
    DressHelicopter(scene, h);
    ParticleSystem* blast = BuildExplosion(scene, h);
    // Comes after the pieces, model and effects so that all of them get the layer. It must agree
    // with the enemy mask that BuildHelicopters gives the GameManager.
    kit::SetLayerDeep(heli, Layers::Enemy);
    // The rotor is heard whenever the helicopter is out.
    AddEffectSound(heli, "Helicopter", true, 0.7f, 150.0f)->playOnAwake = true;

    // Added last, when the gun, its effects and the explosion already exist below the root.
    auto* attack = heli->AddComponent<game::AIHelicopter>();
    attack->moveTarget = circleCentre;
    attack->randomness = CircleRadius;
    attack->blowUpParticle = blast;
    // Stays out of the scene until it is sent in. The returned component can still be used to
    // reach the inactive object.
    heli->SetActive(false);
    return attack;
}

// The quick-chat bubble over the crosshair: "PlayComm" shows the phrase for its two seconds.
void BuildSpeechBubble(engine::Scene& scene) {
    // Without the HUD group there is nowhere to put the bubble, so nothing is built. A hidden
    // group is found as well.
    GameObject* hud = scene.FindIncludingInactive(names::NormalUi);
    if (!hud) return;
    engine::Label* text = ui::Text(scene, game::Player::CommsTextName, hud, {0.5f, 0.5f}, {700, 70}, "",
                                   ui::Outlined(40, palette::Accent), {0, -160});
    text->bold = true;
    auto* animator = text->gameObject()->AddComponent<engine::Animator>();
    const int layer = animator->AddLayer("Base");
    engine::Ref<engine::Label> label = text;
    // Makes the update function for either state; it holds a Ref to the label and does nothing
    // once that is gone. While shown, alpha stays 1 until t = 0.85, which is 1.7 of the 2 seconds,
    // and then falls to 0: at t = 0.925 it is 0.075 / 0.15 = 0.5.
    auto fade = [label](bool shown) {
        return [label, shown](engine::Animator&, float t, float) {
            if (engine::Label* l = label.Get()) l->color.a = shown ? (t < 0.85f ? 1.0f : (1.0f - t) / 0.15f) : 0.0f;
        };
    };
    // The default state loops and keeps writing alpha 0, so the label is invisible until PlayComm
    // is entered.
    animator->AddState(layer, {"Hidden", 1.0f, true, fade(false)}, true);
    animator->AddState(layer, {"PlayComm", 2.0f, false, fade(true)});
    // With no conditions listed, the return to Hidden waits only for PlayComm to finish.
    animator->AddTransition(layer, {"PlayComm", "Hidden", {}, true});
}

} // namespace

// Expects the HUD and the EventManager to be in the scene already, since both are looked up here
// and their steps are skipped when missing.
void BuildHelicopters(engine::Scene& scene, GameObject* cabin, game::GameManager& game) {
    Transform* root = cabin ? cabin->transform() : nullptr;
    BuildAimPoint(scene, root);
    game.enemylayer = Layers::EnemyMask;
    const Vec3 middle(L::AisleCenterX, 3.0f, 10.0f);
    // The circle centres are children of the cabin, so they follow it if it moves. They lie 40
    // units to either side of the aisle centre at the same height, and must exist before the
    // helicopters that receive them.
    Transform* right = kit::Node(scene, "HelicopterCircle_R", root, middle + Vec3(SideDistance, 0, 0))->transform();
    Transform* left = kit::Node(scene, "HelicopterCircle_L", root, middle - Vec3(SideDistance, 0, 0))->transform();
    game::AIHelicopter* first = BuildHelicopter(scene, names::Helicopter, right);
    game::AIHelicopter* second = BuildHelicopter(scene, names::Helicopter2, left);
    // The announcer sends them in: side 0 is the right one, side 1 the left.
    if (auto* events = scene.FindObjectOfType<game::EventManager>(true)) {
        // Direct handles are stored because both helicopters are inactive, which an ordinary
        // search can miss. If there is no EventManager, they are built but remain hidden.
        events->heliEnable = first->gameObject();
        events->heliEnable2 = second->gameObject();
    }
    BuildSpeechBubble(scene);
}

} // namespace content
