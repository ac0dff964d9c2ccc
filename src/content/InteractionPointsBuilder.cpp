#include "content/InteractionPointsBuilder.h"
#include "content/AudioBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/BaggageSearchInfo.h"
#include "game/cabin/FlightBaggage.h"
#include "game/player/InteractionPoint.h"
#include "game/player/MachineGun.h"
#include <algorithm>
#include <string>

namespace content {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;
using engine::Vec4;
using game::InteractableType;
using game::InteractionPoint;
namespace L = CabinLayout;

namespace {

constexpr Vec4 LeverColor{0.85f, 0.12f, 0.1f, 1.0f};
constexpr Vec4 SteelColor{0.35f, 0.37f, 0.4f, 1.0f};
constexpr Vec4 HandleColor{0.55f, 0.36f, 0.2f, 1.0f};
constexpr Vec4 BottleColor{0.85f, 0.08f, 0.06f, 1.0f};
constexpr Vec4 DoorColor{0.58f, 0.62f, 0.70f, 1.0f};
constexpr Vec4 BagColors[] = {{0.2f, 0.25f, 0.45f, 1.0f}, {0.45f, 0.2f, 0.18f, 1.0f}, {0.15f, 0.35f, 0.2f, 1.0f},
                              {0.3f, 0.3f, 0.32f, 1.0f}};
constexpr Vec3 BagSize{0.9f, 0.38f, 0.6f};
constexpr float DoorOpenSeconds = 0.6f;

GameObject* Find(engine::Scene& scene, const std::string& name) { return scene.FindIncludingInactive(name); }

// A cabin object the points need; a missing one is reported.
GameObject* Require(engine::Scene& scene, const std::string& name) {
    GameObject* g = Find(scene, name);
    if (!g) engine::Log::Warning("Interaction points: no cabin object named " + name);
    return g;
}

engine::BoxCollider* Trigger(GameObject* g, Vec3 size, Vec3 centre) {
    auto* box = g->AddComponent<engine::BoxCollider>(size, centre);
    box->SetIsTrigger(true);
    return box;
}

InteractionPoint* AddPoint(GameObject* g, InteractableType type) {
    auto* point = g->GetComponent<InteractionPoint>();
    if (!point) point = g->AddComponent<InteractionPoint>();
    point->Type = type;
    return point;
}

// A trigger volume carrying an interaction point, placed beside the object it serves (same parent
// and local position), so hiding or stopping that object never takes the point with it.
InteractionPoint* PointBeside(engine::Scene& scene, GameObject* target, const std::string& name, InteractableType type,
                              Vec3 size, Vec3 centre) {
    GameObject* g = scene.CreateObject(name, target->transform()->Parent());
    g->SetLayer(Layers::Interaction);
    g->transform()->SetLocalPosition(target->transform()->localPosition());
    g->transform()->SetLocalRotation(target->transform()->localRotation());
    Trigger(g, size, centre);
    return AddPoint(g, type);
}

// An interaction point on a marker, with a trigger box round it.
InteractionPoint* PointOn(GameObject* target, InteractableType type, Vec3 size, Vec3 centre = Vec3(0.0f)) {
    if (!target->GetComponent<engine::Collider>()) {
        target->SetLayer(Layers::Interaction);
        Trigger(target, size, centre);
    }
    return AddPoint(target, type);
}

// Hull panels, fire slots and ice slots of the cabin (indices as the flight timeline counts them).
void BuildDamagePoints(engine::Scene& scene) {
    for (int i = 0; i < static_cast<int>(L::HullPanels.size()); ++i) {
        std::string n = std::to_string(i + 1);
        if (GameObject* panel = Require(scene, "HullPanel_" + n))
            PointBeside(scene, panel, "HullRepair_" + n, InteractableType::HullHammerRepair,
                        L::HullPanelSize + Vec3(0.4f, 0.1f, 0.1f), Vec3(0.0f))
                ->hullIndex = i;
    }
    for (int i = 0; i < static_cast<int>(L::FireSlots.size()); ++i) {
        std::string n = std::to_string(i);
        if (GameObject* slot = Require(scene, "FireSlot_" + n))
            PointBeside(scene, slot, "FirePoint_" + n, InteractableType::Fires, Vec3(1.2f, 1.5f, 1.2f),
                        Vec3(0.0f, 0.75f, 0.0f))
                ->fireIndex = i;
    }
    for (int i = 0; i < static_cast<int>(L::IceSlots.size()); ++i) {
        std::string n = std::to_string(i);
        if (GameObject* slot = Require(scene, "IceSlot_" + n))
            PointBeside(scene, slot, "IcePoint_" + n, InteractableType::Ice, L::IcePatchSize + Vec3(0.5f, 0.2f, 0.2f),
                        Vec3(0.0f))
                ->iceIndex = i;
    }
}

// A door gun on its mount, which faces out of its door: a post, the yaw pivot turning on it and
// the pitch pivot carrying the body and the barrel (along its forward axis) with the muzzle fire
// at the tip; the hit sparks, the firing sound and a lamp that lights while the gun is "On".
void BuildDoorGun(engine::Scene& scene, GameObject* mount, game::MachineGun& gun, bool right) {
    engine::Transform* m = mount->transform();
    GameObject* post = kit::Node(scene, "GunPostLook", m);
    kit::Shape(scene, "GunPost", post->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0, -0.6f, 0), Vec3(0.08f, 0.6f, 0.08f),
               SteelColor);
    kit::DressGear(scene, post, "GunPost");
    GameObject* yaw = kit::Node(scene, "GunYaw", m);
    GameObject* pitch = kit::Node(scene, "GunPitch", yaw->transform());
    engine::Transform* p = pitch->transform();
    kit::Shape(scene, "GunBody", p, MeshRenderer::Mesh::Box, Vec3(0), Vec3(0.2f, 0.22f, 0.4f), SteelColor);
    kit::Shape(scene, "GunBarrel", p, MeshRenderer::Mesh::Cylinder, Vec3(0, 0.02f, 0.5f), Vec3(0.07f, 0.35f, 0.07f),
               SteelColor, Vec3(90.0f, 0, 0));
    kit::Shape(scene, "GunGrips", p, MeshRenderer::Mesh::Box, Vec3(0, -0.02f, -0.28f), Vec3(0.34f, 0.06f, 0.06f),
               HandleColor);
    kit::DressGear(scene, pitch, "DoorGun");
    GameObject* muzzle = kit::Node(scene, "MuzzleFlash", p, Vec3(0, 0.02f, 0.88f));
    auto* flash = muzzle->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Muzzle);
    flash->main.simulationSpace = engine::ParticleSystem::Space::World;
    GameObject* sparks = kit::Node(scene, std::string("GunHitSparks") + (right ? "_R" : "_L"), nullptr);
    auto* hit = sparks->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Sparks);
    hit->main.playOnAwake = false;
    hit->main.simulationSpace = engine::ParticleSystem::Space::World;
    hit->main.startSize = {0.15f, 0.35f};
    hit->main.startSpeed = {6.0f, 14.0f};
    hit->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    auto* sound = AddEffectSound(mount, "Gunfire", true, 0.6f, 40.0f);

    GameObject* lamp = kit::Shape(scene, "GunLamp", p, MeshRenderer::Mesh::Sphere, Vec3(0.11f, 0.06f, 0.1f), Vec3(0.035f),
                                  Vec4(0.3f, 0.1f, 0.1f, 1.0f));
    auto* animator = lamp->AddComponent<engine::Animator>();
    animator->AddParameter("On", engine::Animator::ParamType::Bool);
    const int layer = animator->AddLayer("Base");
    engine::Ref<MeshRenderer> light = lamp->GetComponent<MeshRenderer>();
    auto shine = [light](bool on) {
        return [light, on](engine::Animator&, float, float) {
            if (MeshRenderer* r = light.Get()) r->material.emissive = on ? Vec3(1.0f, 0.25f, 0.1f) : Vec3(0.0f);
        };
    };
    animator->AddState(layer, {"Off", 1.0f, true, shine(false)}, true);
    animator->AddState(layer, {"On", 1.0f, true, shine(true)});
    using Cond = engine::Animator::Condition;
    animator->AddTransition(layer, {"Off", "On", {{"On", Cond::Op::IsTrue, 0.0f}}, false});
    animator->AddTransition(layer, {"On", "Off", {{"On", Cond::Op::IsFalse, 0.0f}}, false});

    gun.yawPivot = yaw->transform();
    gun.pitchPivot = p;
    gun.gunParticle = flash;
    gun.hitparticle = hit;
    gun.sound = sound;
    gun.anim = animator;
    gun.rightGun = right;
}

// The departure lever, the tool racks (with their tools on show) and the two door guns.
void BuildFittings(engine::Scene& scene) {
    if (GameObject* mount = Require(scene, "LeverMount")) {
        engine::Transform* t = mount->transform();
        kit::Shape(scene, "LeverShaft", t, MeshRenderer::Mesh::Cylinder, Vec3(0, 0.0f, 0), Vec3(0.05f, 0.15f, 0.05f),
                   SteelColor, Vec3(-20.0f, 0, 0));
        kit::Shape(scene, "LeverKnob", t, MeshRenderer::Mesh::Sphere, Vec3(0, 0.14f, -0.05f), Vec3(0.1f), LeverColor);
        PointOn(mount, InteractableType::Lever, Vec3(0.6f, 0.7f, 0.6f), Vec3(0, 0.1f, 0));
    }
    if (GameObject* rack = Require(scene, "HammerRack")) {
        engine::Transform* t = rack->transform();
        kit::Shape(scene, "RackHammerHandle", t, MeshRenderer::Mesh::Cylinder, Vec3(0, -0.05f, 0.05f),
                   Vec3(0.04f, 0.18f, 0.04f), HandleColor);
        kit::Shape(scene, "RackHammerHead", t, MeshRenderer::Mesh::Box, Vec3(0, 0.14f, 0.05f),
                   Vec3(0.18f, 0.08f, 0.08f), SteelColor);
        if (kit::DressGear(scene, kit::Node(scene, "RackHammer", t, Vec3(0, -0.17f, 0.05f)), "Hammer")) {
            kit::HidePrimitive(t->Find("RackHammerHandle")->gameObject());
            kit::HidePrimitive(t->Find("RackHammerHead")->gameObject());
        }
        PointOn(rack, InteractableType::Hammer, Vec3(0.6f, 0.7f, 0.5f), Vec3(0, 0, 0.1f));
    }
    if (GameObject* rack = Require(scene, "ExtinguisherRack")) {
        engine::Transform* t = rack->transform();
        kit::Shape(scene, "RackExtinguisher", t, MeshRenderer::Mesh::Cylinder, Vec3(0, 0, 0.08f),
                   Vec3(0.14f, 0.22f, 0.14f), BottleColor);
        GameObject* bottle = kit::Node(scene, "RackBottle", t, Vec3(0, 0, 0.08f));
        bottle->transform()->SetLocalScale(Vec3(1.2f));
        if (kit::DressGear(scene, bottle, "Extinguisher")) kit::HidePrimitive(t->Find("RackExtinguisher")->gameObject());
        PointOn(rack, InteractableType::Extingisher, Vec3(0.6f, 0.8f, 0.5f), Vec3(0, 0, 0.1f));
    }
    const struct {
        const char* mount;
        InteractableType type;
    } guns[] = {{"GunMount_R", InteractableType::MGRight}, {"GunMount_L", InteractableType::MGLeft}};
    for (const auto& g : guns) {
        GameObject* mount = Require(scene, g.mount);
        if (!mount) continue;
        auto* gun = mount->GetComponent<game::MachineGun>();
        if (!gun) gun = mount->AddComponent<game::MachineGun>();
        BuildDoorGun(scene, mount, *gun, g.type == InteractableType::MGRight);
        PointOn(mount, g.type, Vec3(0.8f, 0.8f, 1.0f), Vec3(0, 0, 0.2f))->mg = gun;
    }
}

// The cockpit door: a leaf on a hinge at the left jamb that swings into the cockpit while its
// animator's "Open" is set. It starts shut; the hinge is kinematic, so the nav mesh keeps the
// doorway (crew mates open closed doors they pass).
void BuildCockpitDoor(engine::Scene& scene, engine::Transform* cabin) {
    GameObject* hinge = kit::Node(scene, "CockpitDoor", cabin, L::CockpitDoorHinge);
    kit::Solid(scene, "DoorLeaf", hinge->transform(),
               Vec3(L::CockpitDoorWidth * 0.5f, L::CockpitDoorHeight * 0.5f, 0.0f),
               Vec3(L::CockpitDoorWidth - 0.04f, L::CockpitDoorHeight - 0.02f, 0.06f), DoorColor);
    auto* body = hinge->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);

    auto* animator = hinge->AddComponent<engine::Animator>();
    animator->AddParameter("Open", engine::Animator::ParamType::Bool);
    int layer = animator->AddLayer("Base");
    engine::Ref<engine::Transform> pivot = hinge->transform();
    auto swing = [pivot](bool opening) {
        return [pivot, opening](engine::Animator&, float t, float) {
            if (engine::Transform* p = pivot.Get()) {
                float k = std::clamp(t, 0.0f, 1.0f);
                k = k * k * (3.0f - 2.0f * k);
                p->SetLocalEulerAngles(Vec3(0.0f, L::CockpitDoorOpenYaw * (opening ? k : 1.0f - k), 0.0f));
            }
        };
    };
    animator->AddState(layer, {"Shut", 1.0f, true, {}}, true);
    animator->AddState(layer, {"Opening", DoorOpenSeconds, false, swing(true)});
    animator->AddState(layer, {"Closing", DoorOpenSeconds, false, swing(false)});
    using Cond = engine::Animator::Condition;
    animator->AddTransition(layer, {"Shut", "Opening", {{"Open", Cond::Op::IsTrue, 0.0f}}, false});
    animator->AddTransition(layer, {"Closing", "Opening", {{"Open", Cond::Op::IsTrue, 0.0f}}, false});
    animator->AddTransition(layer, {"Opening", "Closing", {{"Open", Cond::Op::IsFalse, 0.0f}}, false});
    AddPoint(hinge, InteractableType::Door);
}

// Every passenger seat and both pilot seats take a sitting player. The point sits 0.3 m right of
// and 0.1 m ahead of the seat's floor point, so the sitting pose lands on the seat's middle; its
// trigger box covers the whole seat, so a look at any part of it finds the point.
void BuildChairs(engine::Scene& scene) {
    auto chair = [&](GameObject* seat) {
        GameObject* g = kit::Node(scene, "ChairPoint", seat->transform(), Vec3(0.3f, 0.0f, 0.1f));
        g->SetLayer(Layers::Interaction);
        Trigger(g, L::SeatSize + Vec3(0.05f, 0.05f, 0.05f), Vec3(-0.3f, L::SeatSize.y * 0.5f, -0.1f));
        AddPoint(g, InteractableType::Chair);
    };
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c)
            if (GameObject* seat = Require(scene, "Seat_" + std::to_string(r) + "_" + std::to_string(c))) chair(seat);
    for (const char* name : {"PilotSeat1", "PilotSeat2"})
        if (GameObject* seat = Require(scene, name)) chair(seat);
}

// A bag in every rack slot: searchable through the flight HUD while it has searches left; once a
// strike knocks it off its rack, its point returns it.
void BuildBags(engine::Scene& scene, engine::Transform* cabin) {
    GameObject* group = kit::Node(scene, "Bags", cabin);
    for (int i = 0; i < L::BagSlots; ++i) {
        GameObject* bag = kit::Node(scene, "Bag_" + std::to_string(i), group->transform(),
                                    L::BagSlot(i) + Vec3(0.0f, BagSize.y * 0.5f, 0.0f));
        bag->SetLayer(Layers::Items);
        bag->AddComponent<engine::BoxCollider>(BagSize);
        GameObject* look = kit::Shape(scene, "BagLook", bag->transform(), MeshRenderer::Mesh::Box, Vec3(0.0f), BagSize,
                                      BagColors[static_cast<size_t>(i) % std::size(BagColors)]);
        look->SetLayer(Layers::Items);
        // On the rack the bag is kinematic; a strike makes it a tumbling body until it settles.
        auto* body = bag->AddComponent<engine::Rigidbody>();
        body->SetMass(4.0f);
        body->SetIsKinematic(true);
        bag->AddComponent<game::FlightBaggage>();
        AddPoint(bag, InteractableType::Bag)->_CannotInteract = true;
        bag->AddComponent<game::BaggageColor>();
    }
    // The remaining-search count over the bag the player aims at.
    GameObject* info = kit::Node(scene, "BaggageSearchInfo", cabin);
    GameObject* count = kit::Node(scene, "SearchCount", info->transform());
    auto* label = count->AddComponent<engine::WorldLabel>("", 0.22f, Vec4(1.0f, 0.92f, 0.4f, 1.0f));
    label->faceCamera = false;
    count->SetActive(false);
    auto* searchInfo = info->AddComponent<game::BaggageSearchInfo>();
    searchInfo->countGroup = count;
    searchInfo->countText = label;
}

} // namespace

void BuildInteractionPoints(engine::Scene& scene) {
    GameObject* cabin = Require(scene, "Cabin");
    engine::Transform* root = cabin ? cabin->transform() : nullptr;
    BuildDamagePoints(scene);
    BuildFittings(scene);
    BuildCockpitDoor(scene, root);
    BuildChairs(scene);
    BuildBags(scene, root);
}

} // namespace content
