/*
 * Builds the world seen from the cabin windows, with its sky, lights, ground, clouds, wings, hit
 * volumes and hazards, out of simple meshes. BuildOutside makes the scenery first, then registers
 * the hazard templates in the flight model library, and only if the scene holds a ScenarioManager
 * creates the volcano, the storm and the spawners that use those templates. The helpers pass on
 * their results by filling in fields of the event, scenario and game managers. The plane stays
 * still: drift components carry the scenery past it, while FollowSteering shifts the hazard and
 * air roots against the steering input. Cabin, scenario manager and steering animator must exist
 * beforehand to be linked up.
 */
#include "content/OutsideBuilder.h"
#include "content/AudioBuilder.h"
#include "engine/audio/AudioSource.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "content/OutsideLayout.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/cabin/FlightModelLibrary.h"
#include "game/flight/EventManager.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/BirdFlock.h"
#include "game/plane/BirdFlockManager.h"
#include "game/plane/Bolt.h"
#include "game/plane/Building.h"
#include "game/plane/BuildingSpawn.h"
#include "game/plane/Canyon.h"
#include "game/plane/CanyonSpawn.h"
#include "game/plane/Hitbox.h"
#include "game/plane/IceSpaw.h"
#include "game/plane/Lightning.h"
#include "game/plane/OutsideDrift.h"
#include "game/plane/Volcano.h"
#include "game/plane/VolcanoBall.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace content {

namespace {

using engine::Animator;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Scene;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using Mesh = engine::MeshRenderer::Mesh;
namespace O = OutsideLayout;
namespace L = CabinLayout;

// ---- looks ----
constexpr Vec4 SkyDay{0.53f, 0.72f, 0.92f, 1.0f};
constexpr Vec4 SkyDusk{0.93f, 0.56f, 0.38f, 1.0f};
constexpr Vec4 SkyNight{0.04f, 0.06f, 0.16f, 1.0f};
// The ambient colours travel in the emissive field of the sky materials, see BuildLightRigs, so
// they have no alpha.
constexpr Vec3 AmbientDay{0.42f, 0.45f, 0.5f};
constexpr Vec3 AmbientDusk{0.46f, 0.36f, 0.36f};
constexpr Vec3 AmbientNight{0.2f, 0.22f, 0.32f};
constexpr Vec4 CloudDay{1.0f, 1.0f, 1.0f, 0.8f};
constexpr Vec4 CloudDusk{1.0f, 0.74f, 0.62f, 0.8f};
constexpr Vec4 CloudNight{0.32f, 0.36f, 0.5f, 0.7f};
constexpr Vec4 WingColor{0.78f, 0.8f, 0.84f, 1.0f};
constexpr Vec4 EngineColor{0.55f, 0.57f, 0.62f, 1.0f};
constexpr Vec4 Lava{1.0f, 0.36f, 0.04f, 1.0f};
constexpr Vec4 Rock{0.36f, 0.26f, 0.22f, 1.0f};
constexpr Vec4 CanyonRock{0.62f, 0.34f, 0.22f, 1.0f};
constexpr Vec4 BirdColor{0.12f, 0.11f, 0.1f, 1.0f};
constexpr Vec4 TowerGlass{0.36f, 0.47f, 0.58f, 1.0f};
constexpr Vec4 TowerBand{0.82f, 0.86f, 0.9f, 1.0f};
constexpr Vec4 IceColor{0.7f, 0.9f, 1.0f, 0.8f};
constexpr Vec4 BoltColor{0.85f, 0.92f, 1.0f, 1.0f};
constexpr Vec4 StormCloud{0.2f, 0.21f, 0.26f, 0.9f};

engine::Material Look(Vec4 color, Vec3 emissive = Vec3(0.0f), bool unlit = false) {
    engine::Material m;
    m.color = color;
    m.emissive = emissive;
    m.unlit = unlit;
    return m;
}

// Every visible part here that goes through this helper casts no shadow. The renderer is used
// unchecked, so kit::Shape must return an object that has one.
GameObject* Piece(Scene& scene, const std::string& name, Transform* parent, Mesh mesh, Vec3 at, Vec3 size, Vec4 color,
                  Vec3 euler = Vec3(0.0f)) {
    GameObject* g = kit::Shape(scene, name, parent, mesh, at, size, color, euler);
    g->GetComponent<MeshRenderer>()->castShadows = false;
    return g;
}

// The emissive colour is the base colour's RGB times glow, with alpha dropped. A glow above 1
// pushes channels past the base colour: Lava at 1.4 gives a red of 1.4.
GameObject* Glowing(Scene& scene, const std::string& name, Transform* parent, Mesh mesh, Vec3 at, Vec3 size, Vec4 color,
                    float glow) {
    GameObject* g = Piece(scene, name, parent, mesh, at, size, color);
    g->GetComponent<MeshRenderer>()->material.emissive = Vec3(color) * glow;
    return g;
}

// A hit volume for Check: its box collider gives the centre and size and stays out of physics.
GameObject* HitVolume(Scene& scene, const std::string& name, Transform* parent, Vec3 at, Vec3 size) {
    GameObject* g = kit::Node(scene, name, parent, at);
    g->SetLayer(Layers::Hazards);
    auto* box = g->AddComponent<engine::BoxCollider>(size);
    box->SetIsTrigger(true);
    box->SetEnabled(false);
    return g;
}

// A hit volume that also carries a Hitbox. The flag tells the two users apart: canyon walls pass
// false, ice shards pass true.
GameObject* HitboxVolume(Scene& scene, const std::string& name, Transform* parent, Vec3 at, Vec3 size, bool ice) {
    GameObject* g = HitVolume(scene, name, parent, at, size);
    g->AddComponent<game::Hitbox>()->iceCanyon = ice;
    return g;
}

// ---- sky, light and scenery ----

void BuildLightRigs(Scene& scene, Transform* root, game::EventManager& events) {
    GameObject* day = kit::Node(scene, "DayLight", root);
    // A sun already in the scene, even an inactive one, is moved into the day rig, so the rig does
    // not end up with a second one. The fallback sun is made only when the lookup finds nothing.
    if (GameObject* sun = scene.FindIncludingInactive("Sun")) sun->transform()->SetParent(day->transform(), true);
    else
        kit::Node(scene, "Sun", day->transform(), Vec3(0.0f), Vec3(50.0f, -30.0f, 0.0f))
            ->AddComponent<engine::Light>(engine::Light::Type::Directional, Vec3(1.0f, 0.96f, 0.9f), 1.1f);
    GameObject* dusk = kit::Node(scene, "DuskLight", root);
    kit::Node(scene, "LowSun", dusk->transform(), Vec3(0.0f), Vec3(14.0f, -70.0f, 0.0f))
        ->AddComponent<engine::Light>(engine::Light::Type::Directional, Vec3(1.0f, 0.62f, 0.38f), 0.95f);
    GameObject* night = kit::Node(scene, "NightLight", root);
    kit::Node(scene, "Moon", night->transform(), Vec3(0.0f), Vec3(40.0f, 30.0f, 0.0f))
        ->AddComponent<engine::Light>(engine::Light::Type::Directional, Vec3(0.5f, 0.6f, 0.9f), 0.4f);
    // Stars high over the plane, and the lit windows of towns far below.
    for (int i = 0; i < 60; ++i) {
        // Each star is turned about 137.5 degrees on from the last, so the sixty spread round the
        // whole circle without lining up in spokes. The distance cycles through seven rings from
        // 900 to 1140.
        const float a = static_cast<float>(i) * 2.399963f;
        const float r = 900.0f + 40.0f * static_cast<float>(i % 7);
        // Low over the horizon, where the windows show the sky.
        const Vec3 at(std::cos(a) * r, 25.0f + 6.0f * static_cast<float>((i * 37) % 25), std::sin(a) * r);
        Piece(scene, "Star", night->transform(), Mesh::Sphere, at, Vec3(6.0f + static_cast<float>(i % 3)),
              Vec4(1.0f, 1.0f, 0.92f, 1.0f))
            ->GetComponent<MeshRenderer>()
            ->material.unlit = true;
    }
    // Only the day rig is left on, so the scene starts in daylight.
    dusk->SetActive(false);
    night->SetActive(false);
    // The light, sky and cloud lists are all filled in the order day, dusk, night, so entry 1 is
    // dusk in each. Keep them in step when adding a time of day.
    events.environmentLights = {day, dusk, night};
    events.skyboxMaterials = {Look(SkyDay, AmbientDay), Look(SkyDusk, AmbientDusk), Look(SkyNight, AmbientNight)};
    // Clouds glow a little of their own so their shaded undersides still read as cloud.
    events.cloudMaterials = {Look(CloudDay, Vec3(0.45f)), Look(CloudDusk, Vec3(0.4f, 0.22f, 0.15f)),
                             Look(CloudNight, Vec3(0.06f, 0.07f, 0.12f))};
}

void BuildGround(Scene& scene, Transform* root) {
    GameObject* ground = kit::Node(scene, "Ground", root, Vec3(L::AisleCenterX, O::GroundY, 0.0f));
    const std::array<Vec4, 4> fields = {Vec4(0.36f, 0.52f, 0.28f, 1.0f), Vec4(0.55f, 0.5f, 0.32f, 1.0f),
                                        Vec4(0.3f, 0.45f, 0.3f, 1.0f), Vec4(0.45f, 0.55f, 0.3f, 1.0f)};
    for (int i = 0; i < 2; ++i) {
        // The tiles are centred at z = -2000 and z = 2000, so they meet at 0 and together cover
        // 8000, twice the wrap length each drift gets below. Changing the tile size without the
        // wrap length would break that match.
        const float z = O::GroundTile * (static_cast<float>(i) - 0.5f);
        GameObject* tile = kit::Node(scene, "GroundTile" + std::to_string(i), ground->transform(), Vec3(0.0f, 0.0f, z));
        Piece(scene, "Land", tile->transform(), Mesh::Box, Vec3(0.0f, -1.0f, 0.0f), Vec3(O::GroundTile, 2.0f, O::GroundTile),
              fields[0]);
        // Fields, lakes and a road: patches that show the ground moving past.
        for (int k = 0; k < 24; ++k) {
            // 7 and 24 share no factor, so each of the 24 patches gets its own column from -1800
            // to 1650 while the rows step evenly from -1900 to 1780. The patches stay inside their
            // own tile, so none hangs over the seam where the tiles meet.
            const float fx = -1800.0f + 150.0f * static_cast<float>((k * 7) % 24);
            const float fz = -1900.0f + 160.0f * static_cast<float>(k);
            // Patches 3, 9, 15 and 21 become lakes. The others take field colours 1 to 3, since
            // colour 0 is the land beneath and a patch in it would not show.
            const bool lake = k % 6 == 3;
            Piece(scene, lake ? "Lake" : "Field", tile->transform(), Mesh::Box, Vec3(fx, 0.2f, fz),
                  Vec3(lake ? 160.0f : 220.0f, 0.5f, lake ? 120.0f : 90.0f),
                  lake ? Vec4(0.25f, 0.45f, 0.7f, 1.0f) : fields[static_cast<size_t>(1 + k % 3)]);
        }
        // The road's centre lies 0.2 above that of the patches at the same thickness, so where it
        // crosses a field or lake it covers it instead of sharing a surface and flickering.
        Piece(scene, "Road", tile->transform(), Mesh::Box, Vec3(120.0f, 0.4f, 0.0f), Vec3(12.0f, 0.5f, O::GroundTile),
              Vec4(0.3f, 0.3f, 0.32f, 1.0f));
        // The drift sits on each tile and not on the ground node, so the two tiles can wrap
        // separately. The steering offset is applied further up, on the air root, and the two
        // movements add up.
        auto* drift = tile->AddComponent<game::OutsideDrift>();
        drift->speed = O::GroundSpeed;
        drift->wrapLength = O::GroundTile;
    }
}

void BuildClouds(Scene& scene, Transform* root, game::EventManager& events) {
    GameObject* layer = kit::Node(scene, "CloudLayer", root, Vec3(L::AisleCenterX, 0.0f, 0.0f));
    // The layer's own renderer is a far cloud bank on the horizon ahead.
    layer->AddComponent<MeshRenderer>(Mesh::Sphere, CloudDay)->castShadows = false;
    // The bank and the puffs are children of this node, so any other scale would stretch their
    // sizes and distances.
    layer->transform()->SetLocalScale(Vec3(1.0f));
    Piece(scene, "CloudBank", layer->transform(), Mesh::Sphere, Vec3(0.0f, -120.0f, 1800.0f), Vec3(2600.0f, 120.0f, 300.0f),
          CloudDay);
    for (int i = 0; i < 36; ++i) {
        // Even puffs go left and odd ones right, with centres 40 to 632 from the cabin's centre
        // line and heights from -60 to 72.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float x = side * (40.0f + 37.0f * static_cast<float>((i * 5) % 17));
        const float y = -60.0f + 6.0f * static_cast<float>((i * 13) % 23);
        // The puffs are spaced evenly over the full range from -CloudWrap to +CloudWrap, about 83
        // apart, so the sky is equally full wherever the wrap has got to. Puff 18 starts at z = 0.
        const float z = -O::CloudWrap + 2.0f * O::CloudWrap * static_cast<float>(i) / 36.0f;
        GameObject* puff = kit::Node(scene, "Cloud" + std::to_string(i), layer->transform(), Vec3(x, y, z));
        const float s = 30.0f + 6.0f * static_cast<float>(i % 5);
        Piece(scene, "Puff", puff->transform(), Mesh::Sphere, Vec3(0.0f), Vec3(s * 2.2f, s * 0.8f, s * 1.5f), CloudDay);
        Piece(scene, "Puff", puff->transform(), Mesh::Sphere, Vec3(s * 0.7f, s * 0.25f, s * 0.3f), Vec3(s * 1.3f, s, s),
              CloudDay);
        auto* drift = puff->AddComponent<game::OutsideDrift>();
        drift->speed = O::CloudSpeed;
        drift->wrapLength = O::CloudWrap;
    }
    events.cloudMeshRenderer = layer->GetComponent<MeshRenderer>();
}

// Wings and engines seen from the overwing windows, and the boxes hazards strike.
void BuildPlaneOutside(Scene& scene, Transform* cabin, game::GameManager& game) {
    GameObject* wings = kit::Node(scene, "Wings", cabin);
    const float z = (L::WingMinZ + L::WingMaxZ) * 0.5f;
    // The box is placed by its centre, so it is shifted half a span out from the root: 0.3 - 12 =
    // -11.7 for the left wing. The opposite yaw angles on the two sides mirror the sweep.
    Piece(scene, "Wing_L", wings->transform(), Mesh::Box, Vec3(O::WingRootLeftX - O::WingSpan * 0.5f, -0.4f, z - 0.6f),
          Vec3(O::WingSpan, 0.35f, 6.0f), WingColor, Vec3(0.0f, -12.0f, 0.0f));
    Piece(scene, "Wing_R", wings->transform(), Mesh::Box, Vec3(O::WingRootRightX + O::WingSpan * 0.5f, -0.4f, z - 0.6f),
          Vec3(O::WingSpan, 0.35f, 6.0f), WingColor, Vec3(0.0f, 12.0f, 0.0f));
    for (Vec3 at : {O::EngineLeft, O::EngineRight})
        Piece(scene, "Engine", wings->transform(), Mesh::Cylinder, at, Vec3(2.2f, 2.4f, 2.2f), EngineColor,
              Vec3(90.0f, 0.0f, 0.0f));

    GameObject* volumes = kit::Node(scene, "PlaneHitVolumes", cabin);
    for (auto [name, centre, size] : {std::tuple{"HullVolume", O::HullCentre, O::HullSize},
                                      std::tuple{"WingVolume", O::WingsCentre, O::WingsSize}}) {
        GameObject* box = kit::Node(scene, name, volumes->transform(), centre);
        // Unlike the hazards' volumes, these colliders stay enabled. They sit on the Plane layer,
        // the one the mask handed to the game manager below is for.
        box->SetLayer(Layers::Plane);
        box->AddComponent<engine::BoxCollider>(size);
    }
    game.planeLayerMask = Layers::PlaneMask;
}

// ---- hazard templates ----

GameObject* LavaBall(Scene& scene) {
    // The root carries the collider, the body and the behaviour, while the meshes are plain
    // children. The collider radius of 0.05 is half the magma's size of 0.1, so the two must be
    // changed together.
    GameObject* ball = scene.CreateObject("LavaBall");
    ball->SetLayer(Layers::Hazards);
    GameObject* magma = Glowing(scene, "Magma", ball->transform(), Mesh::Sphere, Vec3(0.0f), Vec3(0.1f), Lava, 1.0f);
    // Unlit, it glows in its own deep orange by day and by night.
    magma->GetComponent<MeshRenderer>()->material.unlit = true;
    // Glowing has just filled this in with the lava colour. Clearing it leaves the unlit base
    // colour to set the look.
    magma->GetComponent<MeshRenderer>()->material.emissive = Vec3(0.0f);
    Piece(scene, "Crust", ball->transform(), Mesh::Sphere, Vec3(0.02f, 0.025f, 0.0f), Vec3(0.06f, 0.05f, 0.07f),
          Vec4(0.45f, 0.12f, 0.04f, 1.0f));
    ball->AddComponent<engine::SphereCollider>(0.05f);
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetMass(0.3f);
    ball->AddComponent<game::VolcanoBall>();
    return ball;
}

GameObject* FlockOfBirds(Scene& scene) {
    GameObject* flock = scene.CreateObject("BirdFlock");
    for (int i = 0; i < 11; ++i) {
        // Integer division pairs the birds up behind a leader to form a V. Bird 0 is row 0 at the
        // tip, birds 1 and 2 are row 1, and bird 3 is row 2 on the left, at x = -6.4 and z = -6.
        // The last pair, row 5, is at x = -16 and 16, z = -15.
        const float row = static_cast<float>((i + 1) / 2);
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        GameObject* bird = kit::Node(scene, "Bird", flock->transform(),
                                     Vec3(side * row * 3.2f, 0.6f * static_cast<float>(i % 3), -row * 3.0f));
        Piece(scene, "Body", bird->transform(), Mesh::Capsule, Vec3(0.0f), Vec3(0.5f, 0.6f, 0.5f), BirdColor,
              Vec3(90.0f, 0.0f, 0.0f));
        Piece(scene, "WingL", bird->transform(), Mesh::Box, Vec3(-0.9f, 0.2f, 0.0f), Vec3(1.6f, 0.08f, 0.5f), BirdColor,
              Vec3(0.0f, 0.0f, 18.0f));
        Piece(scene, "WingR", bird->transform(), Mesh::Box, Vec3(0.9f, 0.2f, 0.0f), Vec3(1.6f, 0.08f, 0.5f), BirdColor,
              Vec3(0.0f, 0.0f, -18.0f));
    }
    // One box covers the whole V: x from -18 to 18 and z from -16.5 to 1.5, against birds at up to
    // 16 to each side and 15 back. Adding rows or widening the spacing means enlarging it. The
    // name comes from BirdFlock's own constant, so the two cannot drift apart.
    HitVolume(scene, game::BirdFlock::HitboxName, flock->transform(), Vec3(0.0f, 0.6f, -7.5f), Vec3(36.0f, 8.0f, 18.0f));
    AddEffectSound(flock, "BirdCaw", false, 0.7f, 200.0f);
    flock->AddComponent<game::BirdFlock>();
    return flock;
}

// Returns the builder function rather than a tower. The variant is captured by value, so the
// function stays valid after this call has returned.
engine::ObjectTemplate Skyscraper(int variant) {
    return [variant](Scene& scene) {
        GameObject* tower = scene.CreateObject("Skyscraper_" + std::to_string(variant));
        const float width = 36.0f + 10.0f * static_cast<float>(variant);
        // Height is measured from a base on the ground at -80, so variants 0, 1 and 2 are 60, 90
        // and 120 high and their roofs come to -20, 10 and 40. Each step up is also 10 wider.
        const float height = -O::GroundY - 20.0f + 30.0f * static_cast<float>(variant);
        Piece(scene, "Tower", tower->transform(), Mesh::Box, Vec3(0.0f, height * 0.5f, 0.0f), Vec3(width, height, width),
              TowerGlass);
        // One band every 14 up the facade, each standing 0.3 proud of the glass on every side so
        // that it shows. Variant 0, 60 high, gets four, at 12, 26, 40 and 54.
        for (float y = 12.0f; y < height; y += 14.0f)
            Piece(scene, "Band", tower->transform(), Mesh::Box, Vec3(0.0f, y, 0.0f), Vec3(width + 0.6f, 2.0f, width + 0.6f),
                  TowerBand);
        Glowing(scene, "RoofLight", tower->transform(), Mesh::Sphere, Vec3(0.0f, height + 4.0f, 0.0f), Vec3(5.0f),
                Vec4(1.0f, 0.15f, 0.1f, 1.0f), 1.2f);
        // The volume matches the glass box exactly, so the bands' edges and the roof light lie
        // outside it.
        HitVolume(scene, "TowerVolume", tower->transform(), Vec3(0.0f, height * 0.5f, 0.0f), Vec3(width, height, width));
        tower->AddComponent<game::Building>();
        return tower;
    };
}

GameObject* CanyonPiece(Scene& scene) {
    GameObject* canyon = scene.CreateObject("CanyonPiece");
    auto* component = canyon->AddComponent<game::Canyon>();
    // With its foot on the ground at -80, a wall of this height, 160, reaches 80.
    const float wallHeight = -O::GroundY + 80.0f;
    auto wall = [&](Transform* parent, const std::string& name, Vec3 at, Vec3 size) {
        Piece(scene, name, parent, Mesh::Box, at, size, CanyonRock);
        // The ledge's centre is 20 below the top of the wall and it sticks out 5 on each side in
        // x. On the bridge, only 40 high, that puts it at mid-height. It is decoration: the hit
        // volume below has the size of the wall alone.
        Piece(scene, name + "Ledge", parent, Mesh::Box, at + Vec3(0.0f, size.y * 0.5f - 20.0f, 0.0f),
              Vec3(size.x + 10.0f, 14.0f, size.z * 0.8f), Vec4(0.52f, 0.28f, 0.18f, 1.0f));
        HitboxVolume(scene, name + "Volume", parent, at, size, false);
    };
    GameObject* gorge = kit::Node(scene, "Gorge", canyon->transform());
    // The walls' inner faces are at x = -60 and 60, which leaves a gap of 120, or 110 between the
    // ledges. The right wall is set 40 further along z, so the ends are staggered.
    wall(gorge->transform(), "WallL", Vec3(-85.0f, wallHeight * 0.5f, 0.0f), Vec3(50.0f, wallHeight, 320.0f));
    wall(gorge->transform(), "WallR", Vec3(85.0f, wallHeight * 0.5f, 40.0f), Vec3(50.0f, wallHeight, 320.0f));
    GameObject* arch = kit::Node(scene, "Arch", canyon->transform());
    wall(arch->transform(), "PillarL", Vec3(-70.0f, wallHeight * 0.5f, 0.0f), Vec3(40.0f, wallHeight, 60.0f));
    wall(arch->transform(), "PillarR", Vec3(70.0f, wallHeight * 0.5f, 0.0f), Vec3(40.0f, wallHeight, 60.0f));
    // The bridge spans 120 to 160 above the foot and is 180 wide, so it reaches the outer faces of
    // both pillars. The opening beneath it is 100 wide.
    wall(arch->transform(), "Bridge", Vec3(0.0f, wallHeight - 20.0f, 0.0f), Vec3(180.0f, 40.0f, 60.0f));
    GameObject* spires = kit::Node(scene, "Spires", canyon->transform());
    wall(spires->transform(), "SpireA", Vec3(-50.0f, wallHeight * 0.5f, -60.0f), Vec3(30.0f, wallHeight, 30.0f));
    wall(spires->transform(), "SpireB", Vec3(45.0f, wallHeight * 0.5f, 30.0f), Vec3(34.0f, wallHeight, 34.0f));
    // This spire is shorter than the others, so its centre drops to 0.45 of the wall height to
    // match: half of 0.9, which keeps its foot at 0.
    wall(spires->transform(), "SpireC", Vec3(-5.0f, wallHeight * 0.45f, 140.0f), Vec3(26.0f, wallHeight * 0.9f, 26.0f));
    // The three layouts are built on top of each other at the same origin and are all still active
    // at this point. The list gives the component a handle on each.
    component->canyonVariants = {gorge, arch, spires};
    return canyon;
}

GameObject* IceShards(Scene& scene) {
    GameObject* ice = scene.CreateObject("IceShards");
    // Shards over both wings, one below them and two wide of the plane.
    const std::array<Vec3, 5> at = {Vec3(-14.0f, -0.5f, 0.0f), Vec3(24.0f, -0.4f, 14.0f), Vec3(-40.0f, 3.0f, 22.0f),
                                    Vec3(50.0f, 2.0f, -8.0f), Vec3(-6.0f, -9.0f, 30.0f)};
    for (size_t i = 0; i < at.size(); ++i) {
        const float s = 2.5f + static_cast<float>(i % 3);
        // The hit volume is an upright cube of side s, cycling through 2.5, 3.5 and 4.5. The tilt
        // goes on the crystal child only, so turning the look leaves the volume straight, and the
        // crystal's longer side can reach past it.
        GameObject* shard = HitboxVolume(scene, "Shard" + std::to_string(i), ice->transform(), at[i], Vec3(s), true);
        GameObject* look = Piece(scene, "Crystal", shard->transform(), Mesh::Box, Vec3(0.0f), Vec3(s, s * 1.6f, s * 0.7f),
                                 IceColor, Vec3(25.0f * static_cast<float>(i), 40.0f, 30.0f));
        look->GetComponent<MeshRenderer>()->material.smoothness = 0.9f;
        look->GetComponent<MeshRenderer>()->material.emissive = Vec3(0.15f, 0.25f, 0.35f);
    }
    auto* drift = ice->AddComponent<game::OutsideDrift>();
    // The ice gets a lifetime where the ground and clouds get a wrap length, so it is a passing
    // group and not an endless loop.
    drift->speed = 20.0f;
    drift->lifetime = 8.0f;
    return ice;
}

// ---- scenario scenery ----

void BuildVolcano(Scene& scene, Transform* root, game::ScenarioManager& timeline, GameObject* ballTemplate) {
    GameObject* scenery = kit::Node(scene, "VolcanoScenery", root, O::VolcanoStart);
    Transform* t = scenery->transform();
    const float h = O::VolcanoHeight;
    Piece(scene, "Slope", t, Mesh::Cylinder, Vec3(0.0f, h * 0.25f, 0.0f), Vec3(320.0f, h * 0.25f, 320.0f), Rock);
    Piece(scene, "Cone", t, Mesh::Cylinder, Vec3(0.0f, h * 0.65f, 0.0f), Vec3(190.0f, h * 0.17f, 190.0f), Rock);
    Piece(scene, "Rim", t, Mesh::Cylinder, Vec3(0.0f, h * 0.9f, 0.0f), Vec3(100.0f, h * 0.1f, 100.0f),
          Vec4(0.26f, 0.18f, 0.15f, 1.0f));
    // Kept in a variable because the eruption state below animates this renderer's emissive
    // colour.
    GameObject* glow = Glowing(scene, "CraterGlow", t, Mesh::Cylinder, Vec3(0.0f, h, 0.0f), Vec3(72.0f, 1.5f, 72.0f),
                               Lava, 1.4f);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 1.3f;
        // Minus the angle a, turned into degrees, points each box's own x axis outwards from the
        // cone. The 28 degree tilt then leans all five flows against the slope in the same way.
        Glowing(scene, "LavaFlow", t, Mesh::Box, Vec3(std::cos(a) * 75.0f, h * 0.55f, std::sin(a) * 75.0f),
                Vec3(10.0f, h * 0.8f, 6.0f), Lava, 1.0f)
            ->transform()
            ->SetLocalEulerAngles(Vec3(0.0f, -a * 57.3f, 28.0f));
    }
    GameObject* crater = kit::Node(scene, "Crater", t, Vec3(0.0f, h + 5.0f, 0.0f));
    auto* smoke = crater->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Smoke);
    smoke->main.startSize = {20.0f, 40.0f};
    smoke->main.startSpeed = {10.0f, 18.0f};
    smoke->main.startLifetime = {6.0f, 9.0f};
    smoke->main.maxParticles = 120;
    // In world space, smoke already released is left behind as the mountain drifts on, instead of
    // sliding along with it.
    smoke->main.simulationSpace = engine::ParticleSystem::Space::World;
    smoke->main.playOnAwake = true;
    // Turns the crater's forward axis, +z, straight up.
    crater->transform()->SetLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
    auto* volcano = crater->AddComponent<game::Volcano>();
    volcano->ballTemplate = ballTemplate;
    // The eruption: the crater's glow pulses.
    auto* anim = scenery->AddComponent<Animator>();
    const int layer = anim->AddLayer("Base");
    engine::Ref<GameObject> glowRef = glow;
    // Idle is the starting state and has no update function, so it leaves the glow as it finds it:
    // 1.4 at first, later whatever the last pulse set.
    anim->AddState(layer, {"Idle", 1.0f, true, nullptr}, true);
    // The time passed in runs from 0 to 1 over the state's length, so one full sine wave fits each
    // two-second loop and the brightness joins up at the repeat. It swings between 0.4 and 1.6
    // times the lava colour. A glow reference that comes back null is skipped.
    anim->AddState(layer, {"volcano", 2.0f, true, [glowRef](Animator&, float time, float) {
                               if (GameObject* g = glowRef.Get())
                                   g->GetComponent<MeshRenderer>()->material.emissive =
                                       Vec3(Lava) * (1.0f + 0.6f * std::sin(time * 6.2831853f));
                           }});
    auto* drift = scenery->AddComponent<game::OutsideDrift>();
    drift->speed = O::VolcanoSpeed;
    // Each showing should begin at VolcanoStart, 700 ahead, and not where the last one had drifted
    // to.
    drift->resetOnEnable = true;
    scenery->SetActive(false);
    timeline.volcanoParent = scenery;
}

void BuildStorm(Scene& scene, Transform* root, game::ScenarioManager& timeline) {
    GameObject* storm = kit::Node(scene, "Storm", root, O::StormCentre);
    for (size_t i = 0; i < std::size(O::BoltZ); ++i) {
        // Only the name and the z distance differ between bolts. The zigzag below depends on k
        // alone, so every bolt has the same shape.
        GameObject* bolt = kit::Node(scene, "Bolt" + std::to_string(i), storm->transform(), Vec3(0.0f, 0.0f, O::BoltZ[i]));
        std::vector<engine::Ref<MeshRenderer>> glows;
        // A jagged column of bright segments from the clouds down to the ground.
        float y = O::BoltTop;
        float x = 0.0f;
        // Drops cycle through 50, 65 and 80 while the side steps alternate in sign, starting 12,
        // -18, 24, -30. From 260 the ends fall at 210, 145, 65, 15, -50 and -130, so six segments
        // are made and the last runs on below the ground, leaving no gap.
        for (int k = 0; y > O::GroundY; ++k) {
            const float drop = 50.0f + 15.0f * static_cast<float>(k % 3);
            const float step = (k % 2 == 0 ? 1.0f : -1.0f) * (12.0f + 6.0f * static_cast<float>(k % 4));
            // The tilt that lays an upright box along the step, with its lower end towards the
            // step's side. The first segment, 12 across and 50 down, is tilted about 13.5 degrees
            // and is about 51.4 long.
            const float angle = std::atan2(step, drop) * 57.29578f;
            const Vec3 mid(x + step * 0.5f, y - drop * 0.5f, 0.0f);
            const float length = std::sqrt(drop * drop + step * step);
            GameObject* core = Piece(scene, "Core", bolt->transform(), Mesh::Box, mid, Vec3(3.0f, length, 3.0f), BoltColor,
                                     Vec3(0.0f, 0.0f, angle));
            core->GetComponent<MeshRenderer>()->material.unlit = true;
            GameObject* glow = Piece(scene, "Glow", bolt->transform(), Mesh::Box, mid, Vec3(16.0f, length, 16.0f),
                                     BoltColor, Vec3(0.0f, 0.0f, angle));
            auto* look = glow->GetComponent<MeshRenderer>();
            look->material.unlit = true;
            look->material.emissive = Vec3(0.6f, 0.7f, 1.0f);
            glows.emplace_back(look);
            x += step;
            y -= drop;
        }
        // The glow flashes and fades; the bright core stays until the bolt goes out.
        bolt->AddComponent<game::Bolt>()->materialInstance = std::move(glows);
        bolt->SetActive(false);
    }
    auto* lightning = storm->AddComponent<game::Lightning>();
    // Thunder: a low rumble with each salvo.
    lightning->audioThunder = AddEffectSound(kit::Node(scene, "Thunder", storm->transform()), "Thunder", false, 0.8f, 0.0f);

    // Dark clouds close in over the plane while the storm lasts.
    GameObject* clouds = kit::Node(scene, "StormClouds", root, Vec3(L::AisleCenterX, 0.0f, 0.0f));
    std::vector<engine::Ref<MeshRenderer>> puffs;
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 0.45f;
        // The puffs stand on an oval, 180 to 240 out to the sides and 300 along z, shifted 100
        // towards the nose so that more of them lie ahead.
        GameObject* puff = Piece(scene, "StormPuff", clouds->transform(), Mesh::Sphere,
                                 Vec3(std::cos(a) * (180.0f + 20.0f * static_cast<float>(i % 4)), 120.0f + 15.0f * static_cast<float>(i % 3),
                                      std::sin(a) * 300.0f + 100.0f),
                                 Vec3(260.0f, 70.0f, 200.0f), StormCloud);
        puffs.emplace_back(puff->GetComponent<MeshRenderer>());
    }
    auto* anim = clouds->AddComponent<Animator>();
    const int layer = anim->AddLayer("Base");
    // Here t is the fraction of the 20 seconds played, so a tenth is two seconds. After one second
    // t is 0.05, k is 0.5 and the alpha is 0.45; from 0.1 to 0.9 k is held at 1. If the state's
    // length changes, the fades change with it.
    anim->AddState(layer, {"Storm", 20.0f, false, [puffs](Animator&, float t, float) {
                               // In over the first two seconds, out over the last two.
                               const float k = std::clamp(std::min(t, 1.0f - t) * 10.0f, 0.0f, 1.0f);
                               for (const auto& ref : puffs)
                                   if (MeshRenderer* r = ref.Get()) {
                                       r->material.color.a = StormCloud.a * k;
                                       // At full fade the renderers are switched off, so clouds
                                       // that cannot be seen are not drawn.
                                       r->SetEnabled(k > 0.0f);
                                   }
                           }},
                   true);
    // Runs the state once at time 0, which sets alpha to 0 and switches the puffs off. It has to
    // come before the animator is disabled, or the clouds would hang in full over the plane until
    // the first storm.
    anim->Tick(0.0f);
    anim->SetEnabled(false);
    timeline.stormAnim = anim;
}

// The plane's steering moves it among the hazards: the outside world slides the other way, up
// to a limit, on a layer of the outside view's steering animator ("Horz", "Vert").
void FollowSteering(Scene& scene, std::vector<engine::Ref<GameObject>> movers) {
    GameObject* steerObject = scene.FindIncludingInactive("OutsideSteer");
    Animator* steer = steerObject ? steerObject->GetComponent<Animator>() : nullptr;
    // Without the steering object or its animator the outside world simply does not react to
    // steering, and nothing is reported. The steering animator therefore has to be built first.
    if (!steer || movers.empty()) return;
    std::vector<Vec3> bases;
    // A null mover still gets an entry, so that bases and movers keep the same indices.
    for (const auto& m : movers) bases.push_back(m ? m->transform()->localPosition() : Vec3(0.0f));
    const int layer = steer->AddLayer("Drift");
    // The offset lives inside the lambda and builds up from one update to the next. With the
    // controls released it stays where it is: the world does not slide back to the middle.
    steer->AddState(layer, {"Drift", 1.0f, true, [movers, bases, offset = Vec3(0.0f)](Animator& a, float, float) mutable {
                                const float dt = engine::Time::DeltaTime();
                                // The minus sign makes the world slide left when the input is
                                // positive. At full input it moves 25 a second and meets the limit
                                // of 160 after 6.4 seconds; the climb below, at 8 a second, meets
                                // 40 after 5.
                                offset.x = std::clamp(offset.x - a.GetFloat("Horz") * O::SteerSideSpeed * dt,
                                                      -O::SteerSideLimit, O::SteerSideLimit);
                                offset.y = std::clamp(offset.y - a.GetFloat("Vert") * O::SteerClimbSpeed * dt,
                                                      -O::SteerClimbLimit, O::SteerClimbLimit);
                                // Positions are set from the stored base, not added to, so
                                // rounding errors do not pile up, and a mover already in place is
                                // left untouched. Anything else that moves these roots locally is
                                // overwritten, so other motion belongs on their children.
                                for (size_t i = 0; i < movers.size(); ++i)
                                    if (GameObject* g = movers[i].Get(); g && g->transform()->localPosition() != bases[i] + offset)
                                        g->transform()->SetLocalPosition(bases[i] + offset);
                            }},
                    true);
}

} // namespace

void BuildOutside(Scene& scene, game::GameManager& game) {
    // Paired with EndBatch on the last line. An early return added in between would leave the
    // batch open.
    scene.BeginBatch();
    // If there is no cabin, the wings and hit volumes are built without a parent.
    GameObject* cabin = scene.FindIncludingInactive("Cabin");
    Transform* cabinRoot = cabin ? cabin->transform() : nullptr;
    game::ScenarioManager* timeline = scene.FindObjectOfType<game::ScenarioManager>(true);

    GameObject* announcer = scene.CreateObject("EventManager");
    auto* events = announcer->AddComponent<game::EventManager>();
    GameObject* sky = kit::Node(scene, "SkyScenery", nullptr);
    GameObject* air = kit::Node(scene, "NormalAir", sky->transform());
    events->normalAir = air;
    BuildLightRigs(scene, sky->transform(), *events);
    BuildGround(scene, air->transform());
    BuildClouds(scene, air->transform(), *events);
    BuildPlaneOutside(scene, cabinRoot, game);
    GameObject* snow = kit::Node(scene, "Snowfall", sky->transform(), Vec3(L::AisleCenterX, 25.0f, 40.0f));
    auto* flakes = snow->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Snow);
    // Snow must not start with the scene, so the event manager is given the system to start it.
    flakes->main.playOnAwake = false;
    events->snowParticle = flakes;

    // The view's camera shaker.
    if (engine::GameObject* holder = game.camHolder.Get())
        if (!holder->GetComponentInChildren<engine::CameraShake>(true))
            if (engine::Camera* cam = holder->GetComponentInChildren<engine::Camera>(true))
                cam->gameObject()->AddComponent<engine::CameraShake>();

    // The templates are registered whether or not there is a timeline. They must exist before the
    // block below, which hands them to the spawners.
    game::FlightModelLibrary& library = game::FlightModelLibrary::Ensure(scene);
    GameObject* ball = library.Add("LavaBall", LavaBall);
    GameObject* flock = library.Add("BirdFlock", FlockOfBirds);
    std::vector<engine::Ref<GameObject>> towers;
    for (int v = 0; v < 3; ++v) towers.emplace_back(library.Add("Skyscraper_" + std::to_string(v), Skyscraper(v)));
    GameObject* canyon = library.Add("CanyonPiece", CanyonPiece);
    GameObject* ice = library.Add("IceShards", IceShards);

    if (timeline) {
        GameObject* hazards = kit::Node(scene, "Hazards", nullptr);
        Transform* h = hazards->transform();
        BuildVolcano(scene, h, *timeline, ball);
        BuildStorm(scene, h, *timeline);

        GameObject* birds = kit::Node(scene, "BirdSky", h);
        timeline->birdFlockParent = birds;
        // The spawn point and the flock manager are siblings of BirdSky, not children, so hiding
        // BirdSky below leaves them active.
        timeline->birdSpawn = kit::Node(scene, "BirdSpawn", h, O::BirdSpawn);
        auto* flocks = kit::Node(scene, "BirdFlocks", h)->AddComponent<game::BirdFlockManager>();
        flocks->birdFlockTemplate = flock;
        birds->SetActive(false);

        GameObject* field = kit::Node(scene, "BuildingField", h, O::BuildingField);
        timeline->buildingSpawnAndParent = field;
        auto* builder = kit::Node(scene, "Skyscrapers", h)->AddComponent<game::BuildingSpawn>();
        builder->buildingTemplates = towers;
        kit::Node(scene, "Canyons", h, O::BuildingField)->AddComponent<game::CanyonSpawn>()->canyonTemplate = canyon;
        kit::Node(scene, "IceSpawner", h)->AddComponent<game::IceSpaw>()->iceTemplate = ice;
        // Hazards and air move by the same offset, so they keep their places relative to each
        // other. The light rigs and the snowfall hang directly under the sky node and do not
        // follow the steering.
        FollowSteering(scene, {hazards, air});
    }
    scene.EndBatch();
}

} // namespace content
