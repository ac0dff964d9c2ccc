/*
 * Adds the working parts to a cabin that is already built: door and take-off scenery, status
 * diagram, pilots' controls and the parachute zone. BuildPlane creates the view component first,
 * and the helpers fill in its fields as they make the objects. Motion comes from animator clips
 * written as lambdas, which hold their objects weakly and set a position or rotation from the
 * clip's time or parameters. The animator that banks the clouds goes from BuildTakeOff to the
 * first steering component, and both steering components are handed to the game manager.
 */
#include "content/PlaneBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/WorldLabel.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/plane/ParachuteZone.h"
#include <string>
#include "game/plane/PlaneSteering.h"
#include "game/plane/PlaneSteering2.h"
#include "game/plane/PlaneView.h"

namespace content {

using engine::Animator;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
namespace L = CabinLayout;

namespace {

constexpr Vec4 DoorColor{0.70f, 0.72f, 0.76f, 1.0f};
constexpr Vec4 CloudColor{0.96f, 0.97f, 1.0f, 0.55f};
constexpr Vec4 StickColor{0.12f, 0.12f, 0.14f, 1.0f};
constexpr Vec4 MarkerColor{1.0f, 0.74f, 0.22f, 0.45f};
constexpr Vec4 Red{0.92f, 0.18f, 0.16f, 1.0f};
constexpr Vec4 Blue{0.22f, 0.52f, 0.95f, 1.0f};
// Length of the take-off scenery (the apron falling away) and of the clouds closing in.
constexpr float AscentSeconds = 12.0f;
// The clouds' rise runs on its own animator, so its length is independent of the ascent's.
constexpr float CloudSeconds = 6.0f;
constexpr float DoorSeconds = 2.0f;

// One state "Play" that runs once; the default state "Idle" does nothing.
Animator* OneShot(GameObject* g, float seconds, Animator::Clip clip) {
    // PlaneView owns the name of the state, so the code that plays it and the code that builds it
    // use one constant.
    auto* a = g->AddComponent<Animator>();
    const int layer = a->AddLayer("Base");
    // With no clip here, the object stays where it was built until the other state is entered.
    a->AddState(layer, {"Idle", 1.0f, true, nullptr}, true);
    a->AddState(layer, {game::PlaneView::PlayState, seconds, false, std::move(clip)});
    return a;
}

// Returns the outside view's steering animator.
Animator* BuildTakeOff(engine::Scene& scene, GameObject* cabin, game::PlaneView& view) {
    Transform* root = cabin->transform();
    // The rear door leaf slides shut across the opening when the lever is pulled.
    GameObject* door = kit::Shape(scene, "RearDoorLeaf", root, MeshRenderer::Mesh::Box,
                                  L::RearDoor + Vec3(-L::RearDoorWidth, L::RearDoorHeight * 0.5f, -0.05f),
                                  Vec3(L::RearDoorWidth, L::RearDoorHeight, 0.08f), DoorColor);
    // The leaf is built in its open place, one door width to the side of the opening. Open and
    // shut differ in x alone, so closing slides the leaf by RearDoorWidth along +x.
    const Vec3 open = door->transform()->localPosition();
    const Vec3 shut = L::RearDoor + Vec3(0.0f, L::RearDoorHeight * 0.5f, -0.05f);
    auto* body = cabin->AddComponent<Animator>();
    const int layer = body->AddLayer("Base");
    engine::Ref<GameObject> leaf = door;
    // Sets the open position whenever it runs, so a return to this state also puts the door back.
    body->AddState(layer, {"Open", 1.0f, true, [leaf, open](Animator&, float, float) {
                               if (GameObject* d = leaf.Get()) d->transform()->SetLocalPosition(open);
                           }},
                   true);
    // At t = 0.5 the leaf is halfway. The clamp holds it at the shut position should t go past 1.
    body->AddState(layer, {game::PlaneView::DoorCloseState, DoorSeconds, false, [leaf, open, shut](Animator&, float t, float) {
                               if (GameObject* d = leaf.Get())
                                   d->transform()->SetLocalPosition(open + (shut - open) * engine::Mathf::Clamp01(t));
                           }});
    view.PlaneAnim = body;

    // The apron stays behind on the ground: it leaves the cabin's hierarchy so that the photograph
    // frames the plane alone, and falls away during the climb.
    GameObject* outside = kit::Node(scene, "OutsideWorld", nullptr);
    // If there is no boarding area, startingScene is left unset, and the clouds are still built.
    if (GameObject* apron = scene.FindIncludingInactive("BoardingArea")) {
        apron->transform()->SetParent(outside->transform(), true);
        engine::Ref<GameObject> ground = apron;
        // Read after the change of parent, because the clip sets a position local to the new one.
        const Vec3 start = apron->transform()->localPosition();
        // The square makes the ground leave slowly and then faster: it is 20 down at t = 0.5 and
        // 80 down at t = 1.
        view.startingScene = OneShot(outside, AscentSeconds, [ground, start](Animator&, float t, float) {
            if (GameObject* g = ground.Get()) g->transform()->SetLocalPosition(start - Vec3(0.0f, 80.0f * t * t, 0.0f));
        });
    }
    // Starts 60 below the origin, out of the way until the clip further down brings the layer up.
    GameObject* clouds = kit::Node(scene, "Clouds", outside->transform(), Vec3(L::AisleCenterX, -60.0f, 20.0f));
    for (int i = 0; i < 6; ++i) {
        // The clouds alternate left and right, each farther out and farther along z than the one
        // before: the first is at x = -14, z = -20 and the last at x = 34, z = 40.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        kit::Shape(scene, "Cloud_" + std::to_string(i), clouds->transform(), MeshRenderer::Mesh::Sphere,
                   Vec3(side * (14.0f + 4.0f * static_cast<float>(i)), static_cast<float>(i % 3) * 2.0f,
                        -20.0f + 12.0f * static_cast<float>(i)),
                   Vec3(16.0f, 5.0f, 12.0f), CloudColor)
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
    }
    engine::Ref<GameObject> cloudRef = clouds;
    // Whatever the field's name suggests, the layer moves up here, evenly from -60 to -4.
    view.cloudsDown = OneShot(clouds, CloudSeconds, [cloudRef](Animator&, float t, float) {
        if (GameObject* c = cloudRef.Get()) c->transform()->SetLocalPosition(Vec3(L::AisleCenterX, -60.0f + 56.0f * t, 20.0f));
    });
    // The outside view banks with the steering command (parameters "Horz" and "Vert").
    auto* steer = kit::Node(scene, "OutsideSteer", outside->transform())->AddComponent<Animator>();
    steer->AddParameter("Horz", Animator::ParamType::Float);
    steer->AddParameter("Vert", Animator::ParamType::Float);
    const int bank = steer->AddLayer("Steer");
    engine::Ref<GameObject> cloudBank = clouds;
    // Works on the same object as the clip before it. That one sets only the position and this one
    // only the rotation, so both can run at once. A command of 1 tilts the clouds by 4 degrees for
    // "Vert" and by 8 for "Horz".
    steer->AddState(bank, {"Bank", 1.0f, true, [cloudBank](Animator& a, float, float) {
                               if (GameObject* c = cloudBank.Get())
                                   c->transform()->SetLocalEulerAngles(
                                       Vec3(a.GetFloat("Vert") * 4.0f, 0.0f, -a.GetFloat("Horz") * 8.0f));
                           }},
                    true);
    return steer;
}

// The status diagram: a small plane on the console, each part red when damaged, blue when whole.
void BuildStatusDiagram(engine::Scene& scene, Transform* cockpit, game::PlaneView& view) {
    // The view receives both colours as well as the renderers, which is what it takes to recolour
    // a part later.
    view.planeRed.color = Red;
    view.planeBlue.color = Blue;
    GameObject* diagram = kit::Node(scene, "StatusDiagram", cockpit, Vec3(L::AisleCenterX, 1.18f, L::NoseWallZ - 0.5f));
    Transform* d = diagram->transform();
    // Doubles all the measures below: a wing given as 0.3 long shows as 0.6.
    d->SetLocalScale(Vec3(2.0f));
    // Each part starts in blue, the colour for whole.
    auto part = [&](const char* name, Vec3 at, Vec3 size) {
        return kit::Shape(scene, name, d, MeshRenderer::Mesh::Box, at, size, Blue)->GetComponent<MeshRenderer>();
    };
    // Seen from the pilot's seats: the nose points away (+z), left is −x.
    view.hullLeft1 = part("HullLeft1", Vec3(-0.05f, 0.0f, -0.14f), Vec3(0.09f, 0.03f, 0.16f));
    // On both sides number 2 is the front half of the hull and number 1 the rear, as +z is the
    // nose.
    view.hullLeft2 = part("HullLeft2", Vec3(-0.05f, 0.0f, 0.06f), Vec3(0.09f, 0.03f, 0.16f));
    view.hullRight2 = part("HullRight2", Vec3(0.05f, 0.0f, 0.06f), Vec3(0.09f, 0.03f, 0.16f));
    view.hullRight1 = part("HullRight1", Vec3(0.05f, 0.0f, -0.14f), Vec3(0.09f, 0.03f, 0.16f));
    view.leftWingUI = part("LeftWing", Vec3(-0.26f, 0.0f, 0.0f), Vec3(0.3f, 0.02f, 0.08f));
    view.rightWingUI = part("RightWing", Vec3(0.26f, 0.0f, 0.0f), Vec3(0.3f, 0.02f, 0.08f));
    view.leftEngineUI = part("LeftEngine", Vec3(-0.22f, -0.02f, 0.07f), Vec3(0.06f, 0.05f, 0.09f));
    view.rightEngineUI = part("RightEngine", Vec3(0.22f, -0.02f, 0.07f), Vec3(0.06f, 0.05f, 0.09f));
}

// A seat's stick in front of it and its volume, 1 m above the seat point.
void BuildSeatControls(engine::Scene& scene, Transform* cockpit, Vec3 seat, const char* tag, engine::Ref<Transform>& stick,
                       engine::Ref<GameObject>& volume) {
    // The pivot is an empty node at the foot of the stick, with shaft and grip above it, so
    // turning the pivot tilts the whole stick about its base.
    GameObject* pivot = kit::Node(scene, std::string("Joystick") + tag, cockpit, seat + Vec3(0.0f, 0.55f, 0.75f));
    kit::Shape(scene, "Shaft", pivot->transform(), MeshRenderer::Mesh::Cylinder, Vec3(0.0f, 0.15f, 0.0f),
               Vec3(0.05f, 0.15f, 0.05f), StickColor);
    kit::Shape(scene, "Grip", pivot->transform(), MeshRenderer::Mesh::Sphere, Vec3(0.0f, 0.32f, 0.0f), Vec3(0.09f), Red);
    stick = pivot->transform();
    GameObject* box = kit::Node(scene, std::string("PilotVolume") + tag, cockpit, seat + Vec3(0.0f, 1.0f, 0.0f));
    // The volume has no collider: its size is carried by the node's scale alone, so that scale
    // must not be reset.
    box->transform()->SetLocalScale(L::SteeringBoxSize);
    volume = box;
}

constexpr Vec4 PackColor{0.15f, 0.45f, 0.85f, 1.0f};

void BuildJumpZone(engine::Scene& scene, Transform* root) {
    // The zone takes its place from the spot object, not from the layout constant. The position is
    // copied as a local one, so the spot has to be a direct child of the same root.
    GameObject* spot = kit::FindOrNode(scene, root, "ParachuteSpot", root, L::ParachuteSpot);
    GameObject* zoneObject = kit::Node(scene, "ParachuteZone", root, spot->transform()->localPosition());
    // The box is read, never collided with: it stays out of the physics world.
    auto* area = zoneObject->AddComponent<engine::BoxCollider>(L::ParachuteZoneSize,
                                                               Vec3(0.0f, L::ParachuteZoneSize.y * 0.5f, 0.0f));
    // The box's centre is raised by half its height, so the box stands on the zone's origin and
    // does not reach below it.
    area->SetIsTrigger(true);
    area->SetEnabled(false);
    GameObject* marker = kit::Shape(scene, "JumpMarker", zoneObject->transform(), MeshRenderer::Mesh::Cylinder,
                                    Vec3(0.0f, 0.05f, 0.0f), Vec3(2.6f, 0.02f, 2.6f), MarkerColor);
    marker->GetComponent<MeshRenderer>()->castShadows = false;
    // While the marker shows, an arrow at the screen edge points the way to it.
    auto* pointer = marker->AddComponent<engine::OffscreenTarget>();
    pointer->color = Vec4(1.0f, 0.74f, 0.22f, 1.0f);
    pointer->heightOffset = 1.0f;
    // Inactive at first, which keeps the arrow off too, since its component sits on this object.
    marker->SetActive(false);
    GameObject* guide = kit::Node(scene, "JumpLabel", zoneObject->transform(), Vec3(0.0f, 2.3f, 0.0f));
    guide->AddComponent<engine::WorldLabel>("跳伞点：到这里按住跳伞", 0.22f, Vec4(1.0f, 0.85f, 0.3f, 1.0f))->maxDistance = 80.0f;
    guide->SetActive(false);
    // The packs hang on the rear wall beside the door, where the way out is.
    GameObject* packs = kit::Node(scene, "ParachutePacks", root, L::RearDoor + Vec3(1.7f, 1.55f, 0.12f));
    // The packs hang 0.5 apart and are 0.38 wide, which leaves a gap of 0.12 between them.
    for (int i = 0; i < 3; ++i) {
        GameObject* pack = kit::Node(scene, "ParachutePack_" + std::to_string(i), packs->transform(),
                                     Vec3(0.5f * static_cast<float>(i), 0.0f, 0.0f));
        kit::Shape(scene, "Pack", pack->transform(), MeshRenderer::Mesh::Box, Vec3(0.0f, -0.26f, 0.0f),
                   Vec3(0.38f, 0.48f, 0.2f), PackColor);
        kit::DressGear(scene, pack, "ParachutePack");
    }
    // Added last, when the area, the marker and the label it needs all exist.
    auto* zone = zoneObject->AddComponent<game::ParachuteZone>();
    zone->area = area;
    zone->marker = marker;
    zone->label = guide->GetComponent<engine::WorldLabel>();
}

} // namespace

// Expects the cockpit, the pilot seats and the boarding area to be in the scene already, as it and
// its helpers look them up by name.
void BuildPlane(engine::Scene& scene, GameObject* cabin, game::GameManager& game) {
    // Without a cabin nothing is built, and the game's steering pointers keep the values they had.
    if (!cabin) return;
    // Paired with EndBatch at the end; a return added in between would leave the batch open.
    scene.BeginBatch();
    Transform* root = cabin->transform();
    GameObject* cockpitObject = scene.FindIncludingInactive("Cockpit");
    // The cabin's root stands in for a missing cockpit, so the helpers get a parent in either
    // case.
    Transform* cockpit = cockpitObject ? cockpitObject->transform() : root;

    GameObject* viewObject = kit::Node(scene, "PlaneView", root);
    auto* view = viewObject->AddComponent<game::PlaneView>();
    // The view must exist by now, because this call and the next write into its fields.
    Animator* outsideSteer = BuildTakeOff(scene, cabin, *view);
    BuildStatusDiagram(scene, cockpit, *view);

    GameObject* seat1 = scene.FindIncludingInactive("PilotSeat1");
    GameObject* seat2 = scene.FindIncludingInactive("PilotSeat2");
    // Goes on the pilot's seat, failing that on the cockpit, and failing that on the cabin, so
    // both steering components are made whatever the scene lacks.
    auto* first = (seat1 ? seat1 : cockpitObject ? cockpitObject : cabin)->AddComponent<game::PlaneSteering>();
    auto* second = (seat2 ? seat2 : cockpitObject ? cockpitObject : cabin)->AddComponent<game::PlaneSteering2>();
    // Placed from the layout's seat points rather than the seat objects found above, so stick and
    // volume are built even without a seat. The last two arguments are references to the
    // component's fields, which the call fills in.
    BuildSeatControls(scene, cockpit, L::PilotSeat1, "1", first->joystickPivot, first->detectionPilot1);
    BuildSeatControls(scene, cockpit, L::PilotSeat2, "2", second->joystickPivot, second->detectionPilot1);
    // The link is set one way: the first component gets the second, and it alone gets the animator
    // that banks the clouds.
    first->steer2 = second;
    first->scenarioAnim = outsideSteer;
    game.planeSteering = first;
    game.planeSteering2 = second;

    BuildJumpZone(scene, root);
    scene.EndBatch();
}

} // namespace content
