/*
 * Puts the cabin together from boxes placed by the numbers in CabinLayout, then lays models over
 * them. BuildCabin() sets the collision matrix and nav settings, opens a batch and runs the
 * builders in turn under one root; DressFittings() comes last because it finds its boxes by name.
 * Where kit::ModelLook() returns true, the boxes the model stands for are hidden but stay as
 * colliders; where it returns false, they remain as the visible cabin. Walls with openings are
 * split into pieces around each hole, so shared layout numbers keep walls, panes and markers in
 * step.
 */
#include "content/CabinBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshModifierVolume.h"
#include "engine/render/MeshRenderer.h"
#include <string>
#include <vector>

namespace content {

using engine::GameObject;
using engine::MeshRenderer;
using engine::Scene;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
namespace L = CabinLayout;

namespace {

constexpr Vec4 FloorColor{0.32f, 0.34f, 0.40f, 1.0f};
constexpr Vec4 WallColor{0.90f, 0.90f, 0.86f, 1.0f};
constexpr Vec4 CeilingColor{0.95f, 0.95f, 0.93f, 1.0f};
// Colour of the seat's plain boxes, seen only when the seat model cannot be shown; the fabric
// colours below tint the model instead.
constexpr Vec4 SeatColor{0.16f, 0.30f, 0.62f, 1.0f};
constexpr Vec4 PilotSeatColor{0.25f, 0.22f, 0.20f, 1.0f};
// The seat model's cover: a bright blue in the cabin, dark leather on the flight deck.
constexpr Vec4 SeatFabric{0.12f, 0.38f, 0.82f, 1.0f};
constexpr Vec4 PilotSeatFabric{0.32f, 0.24f, 0.18f, 1.0f};
constexpr Vec4 RackColor{0.78f, 0.79f, 0.82f, 1.0f};
// Nearly clear: the world outside is seen through it in its own colours.
constexpr Vec4 WindowColor{0.62f, 0.82f, 0.98f, 0.16f};
constexpr Vec4 ConsoleColor{0.18f, 0.19f, 0.22f, 1.0f};
constexpr Vec4 PanelColor{0.82f, 0.83f, 0.80f, 1.0f};
constexpr Vec4 ApronColor{0.42f, 0.42f, 0.40f, 1.0f};

// A seat facing +z; legroom > 0 cuts that much floor in front of it out of the nav mesh.
GameObject* Seat(Scene& scene, const std::string& name, Transform* parent, Vec3 floorPoint, Vec4 color, Vec4 fabric,
                 float legroom) {
    GameObject* seat = kit::Node(scene, name, parent, floorPoint);
    Transform* t = seat->transform();
    Vec3 s = L::SeatSize;
    // The backrest takes 0.2 of the seat's depth and the cushion the rest, so that together they
    // fill SeatSize.z centred on the floor point. With a depth of 1.0 the cushion is 0.8 deep and
    // runs from z -0.3 to 0.5, and the backrest from -0.5 to -0.3, meeting it without a gap.
    float depth = s.z - 0.2f;
    GameObject* cushion = kit::Solid(scene, "Cushion", t, Vec3(0, L::SeatCushionHeight * 0.5f, 0.1f),
                                     Vec3(s.x - 0.1f, L::SeatCushionHeight, depth), color);
    // It stands on the cushion's level: centred midway between cushion top and seat top, with
    // their difference as its height.
    GameObject* backrest =
        kit::Solid(scene, "Backrest", t, Vec3(0, (L::SeatCushionHeight + s.y) * 0.5f, 0.1f - depth * 0.5f - 0.1f),
                   Vec3(s.x - 0.1f, s.y - L::SeatCushionHeight, 0.2f), color);
    // The boxes stay as the seat's colliders; the model is what is seen.
    if (kit::ModelLook(scene, "SeatLook", t, "seat", Vec3(0.0f), Vec3(0.0f), {{"Fabric", fabric}})) {
        kit::HidePrimitive(cushion);
        kit::HidePrimitive(backrest);
    }
    kit::Node(scene, "SitPoint", t, Vec3(0, L::SeatCushionHeight, 0.05f));
    if (legroom > 0.0f) {
        GameObject* leg = kit::Node(scene, "Legroom", t);
        // The volume starts at the seat's front edge and reaches legroom further, hence the half
        // legroom added to the centre. It stands from the floor to 1.0, so the floor surface lies
        // within it.
        leg->AddComponent<engine::NavMeshModifierVolume>(Vec3(s.x, 1.0f, legroom),
                                                         Vec3(0, 0.5f, L::SeatFrontOffset + legroom * 0.5f),
                                                         engine::NavMesh::NotWalkable);
    }
    return seat;
}

// A side wall between x0 and x1 with an opening behind every window: a strip below the windows,
// one above, and a pier between each pair (the window panes close the openings for physics).
std::vector<GameObject*> SideWall(Scene& scene, const std::string& name, Transform* root, float x0, float x1, float zRear,
                                  float zNose) {
    // Collected for the caller, which hides them all at once when the airliner model is shown.
    std::vector<GameObject*> pieces;
    const float top = L::CeilingHeight;
    // y0 and y1 are the lower and upper edges of the window band: the strips end there and the
    // piers fill only what lies between.
    const float y0 = L::WindowHeight - L::WindowSize.y * 0.5f, y1 = L::WindowHeight + L::WindowSize.y * 0.5f;
    // At the rear end the open gun door, above a sill, breaks the wall from the floor to above the windows.
    const float g0 = L::GunDoorMinZ, g1 = L::GunDoorMaxZ;
    // The long strips start at g1, the front edge of the gun door; the rear piece, the sill and
    // the door top deal with the wall behind that.
    pieces.push_back(kit::SolidBetween(scene, name, root, Vec3(x0, 0, g1), Vec3(x1, y0, zNose), WallColor));
    pieces.push_back(kit::SolidBetween(scene, name + "_Top", root, Vec3(x0, y1, g1), Vec3(x1, top, zNose), WallColor));
    pieces.push_back(kit::SolidBetween(scene, name + "_Rear", root, Vec3(x0, 0, zRear), Vec3(x1, top, g0), WallColor));
    pieces.push_back(kit::SolidBetween(scene, name + "_Sill", root, Vec3(x0, 0, g0), Vec3(x1, L::GunDoorSill, g1), WallColor));
    pieces.push_back(kit::SolidBetween(scene, name + "_DoorTop", root, Vec3(x0, L::GunDoorTop, g0), Vec3(x1, top, g1), WallColor));
    // Each pier runs from the front edge of one window to the rear edge of the next, so there is
    // one pier more than windows and the last ends at the nose. With g1 at 8, windows 1 deep at 10
    // and 12, and the nose at 20, the piers are 8 to 9.5, 10.5 to 11.5 and 12.5 to 20. WindowZ
    // must therefore rise from rear to front and begin beyond the gun door, or a pier would get a
    // negative length.
    float z = g1;
    for (size_t i = 0; i <= L::WindowZ.size(); ++i) {
        const float next = i < L::WindowZ.size() ? L::WindowZ[i] - L::WindowSize.z * 0.5f : zNose;
        pieces.push_back(kit::SolidBetween(scene, name + "_Pier" + std::to_string(i), root, Vec3(x0, y0, z), Vec3(x1, y1, next), WallColor));
        if (i < L::WindowZ.size()) z = L::WindowZ[i] + L::WindowSize.z * 0.5f;
    }
    return pieces;
}

void BuildShell(Scene& scene, Transform* root) {
    // Thickness is added outwards: walls grow away from the cabin, the floor downwards and the
    // ceiling upwards. The layout's inner faces thus stay where they are when a thickness changes.
    const float ft = L::FloorThickness, wt = L::WallThickness, top = L::CeilingHeight;
    const float x0 = L::InnerLeft - wt, x1 = L::InnerRight + wt;
    const float zRear = L::RearWallZ - wt, zNose = L::NoseWallZ + wt;
    kit::SolidBetween(scene, "Floor", root, Vec3(x0, L::FloorTop - ft, zRear), Vec3(x1, L::FloorTop, zNose), FloorColor,
                      Layers::Ground);
    kit::SolidBetween(scene, "Ceiling", root, Vec3(x0, top, zRear), Vec3(x1, top + ft, zNose), CeilingColor);
    std::vector<GameObject*> walls = SideWall(scene, "Wall_L", root, x0, L::InnerLeft, zRear, zNose);
    // Both sides go into one list because a single model replaces them; the rear wall, bulkhead
    // and nose wall are not in it and stay visible.
    for (GameObject* piece : SideWall(scene, "Wall_R", root, L::InnerRight, x1, zRear, zNose)) walls.push_back(piece);
    // The airliner around the cabin: its hull's inner face is the side walls, cut for the windows.
    if (kit::ModelLook(scene, "PlaneLook", root, "plane"))
        for (GameObject* piece : walls) kit::HidePrimitive(piece);

    // A doorway is what three boxes leave free: one on each side from floor to ceiling, and one
    // over the door between the same two edges. The bulkhead below repeats the pattern around the
    // aisle.
    const float doorL = L::RearDoor.x - L::RearDoorWidth * 0.5f, doorR = L::RearDoor.x + L::RearDoorWidth * 0.5f;
    kit::SolidBetween(scene, "RearWall_L", root, Vec3(L::InnerLeft, 0, zRear), Vec3(doorL, top, L::RearWallZ),
                      WallColor);
    kit::SolidBetween(scene, "RearWall_R", root, Vec3(doorR, 0, zRear), Vec3(L::InnerRight, top, L::RearWallZ),
                      WallColor);
    kit::SolidBetween(scene, "RearWall_Top", root, Vec3(doorL, L::RearDoorHeight, zRear),
                      Vec3(doorR, top, L::RearWallZ), WallColor);
    kit::Node(scene, "RearDoor", root, L::RearDoor);

    const float cdL = L::AisleCenterX - L::CockpitDoorWidth * 0.5f, cdR = L::AisleCenterX + L::CockpitDoorWidth * 0.5f;
    // The bulkhead's thickness goes towards the nose, so BulkheadZ is its cabin-side face, the one
    // BuildSeats() measures the front row's legroom to.
    const float bz0 = L::BulkheadZ, bz1 = L::BulkheadZ + wt;
    kit::SolidBetween(scene, "Bulkhead_L", root, Vec3(L::InnerLeft, 0, bz0), Vec3(cdL, top, bz1), WallColor);
    kit::SolidBetween(scene, "Bulkhead_R", root, Vec3(cdR, 0, bz0), Vec3(L::InnerRight, top, bz1), WallColor);
    kit::SolidBetween(scene, "Bulkhead_Top", root, Vec3(cdL, L::CockpitDoorHeight, bz0), Vec3(cdR, top, bz1),
                      WallColor);
    // The nose wall leaves the cockpit window open: the pilots see the sky ahead.
    const float wx0 = L::AisleCenterX - L::CockpitWindowSize.x * 0.5f, wx1 = L::AisleCenterX + L::CockpitWindowSize.x * 0.5f;
    const float wy0 = L::CockpitWindowHeight - L::CockpitWindowSize.y * 0.5f;
    const float wy1 = L::CockpitWindowHeight + L::CockpitWindowSize.y * 0.5f;
    // The pieces below and above the window span the full width; the side pieces fill only the
    // height between wy0 and wy1, so the four meet without overlapping.
    kit::SolidBetween(scene, "NoseWall", root, Vec3(L::InnerLeft, 0, L::NoseWallZ), Vec3(L::InnerRight, wy0, zNose),
                      WallColor);
    kit::SolidBetween(scene, "NoseWall_Top", root, Vec3(L::InnerLeft, wy1, L::NoseWallZ), Vec3(L::InnerRight, top, zNose),
                      WallColor);
    kit::SolidBetween(scene, "NoseWall_L", root, Vec3(L::InnerLeft, wy0, L::NoseWallZ), Vec3(wx0, wy1, zNose), WallColor);
    kit::SolidBetween(scene, "NoseWall_R", root, Vec3(wx1, wy0, L::NoseWallZ), Vec3(L::InnerRight, wy1, zNose), WallColor);

    kit::SolidBetween(scene, "Galley_L", root, L::GalleyLeftMin, L::GalleyLeftMax, PanelColor);
    kit::SolidBetween(scene, "Galley_R", root, L::GalleyRightMin, L::GalleyRightMax, PanelColor);
    kit::SolidBetween(scene, "BoardingArea", root, L::BoardingAreaMin, L::BoardingAreaMax, ApronColor, Layers::Ground);
}

void BuildSeats(Scene& scene, Transform* root) {
    Transform* seats = kit::Node(scene, "Seats", root)->transform();
    // Row 0 is the rearmost, so the last row is the one facing the bulkhead. Its legroom is what
    // remains between seat front and bulkhead: with the row at 30, a front offset of 0.5 and the
    // bulkhead at 32, it is 1.5.
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c)
            // The front row's passengers have the floor up to the bulkhead.
            Seat(scene, "Seat_" + std::to_string(r) + "_" + std::to_string(c), seats, L::SeatPosition(r, c), SeatColor, SeatFabric,
                 r == L::SeatRows - 1 ? L::BulkheadZ - L::RowZ[r] - L::SeatFrontOffset : L::LegroomDepth);
}

void BuildRacks(Scene& scene, Transform* root) {
    Transform* racks = kit::Node(scene, "Racks", root)->transform();
    // RackShelfTop is the surface bags lie on; the shelf's thickness hangs below it.
    const float shelf = 0.12f, y0 = L::RackShelfTop - shelf;
    for (int block = 0; block < 2; ++block) {
        float z0 = L::RackStartZ[block], z1 = L::RackEndZ[block];
        std::string b = std::to_string(block);
        // The shelves reach from the side walls to x 3.3 and 7.2, leaving the space over the aisle
        // open. DressFittings() treats every child of "Racks" as a shelf and every child of a
        // shelf as a lip, so other objects added here would be hidden with them.
        GameObject* left = kit::SolidBetween(scene, "Rack_L" + b, racks, Vec3(L::InnerLeft, y0, z0),
                                             Vec3(3.3f, L::RackShelfTop, z1), RackColor);
        GameObject* right = kit::SolidBetween(scene, "Rack_R" + b, racks, Vec3(7.2f, y0, z0),
                                              Vec3(L::InnerRight, L::RackShelfTop, z1), RackColor);
        // Lips on the aisle side keep bags on the shelf; they are children of the shelf groups.
        kit::SolidBetween(scene, "Lip", racks, Vec3(3.25f, L::RackShelfTop, z0),
                          Vec3(3.3f, L::RackShelfTop + 0.18f, z1), RackColor)
            ->transform()
            ->SetParent(left->transform(), true);
        // A lip is 0.05 thick and 0.18 high, flush with the shelf's aisle edge. It is built under
        // "Racks", where its corners are given in the same space as the shelf's, and only then
        // moved under the shelf; the true keeps its place in the world during the move.
        kit::SolidBetween(scene, "Lip", racks, Vec3(7.2f, L::RackShelfTop, z0),
                          Vec3(7.25f, L::RackShelfTop + 0.18f, z1), RackColor)
            ->transform()
            ->SetParent(right->transform(), true);
    }
}

void BuildWindows(Scene& scene, Transform* root) {
    Transform* windows = kit::Node(scene, "Windows", root)->transform();
    for (size_t i = 0; i < L::WindowZ.size(); ++i) {
        // Panes use the same WindowZ, WindowHeight and WindowSize as the openings in SideWall(),
        // so each pane covers its hole exactly.
        float z = L::WindowZ[i];
        std::string n = std::to_string(i);
        // The pane's centre sits 0.01 inside the wall's inner face. It casts no shadow, since an
        // almost clear pane would otherwise darken the cabin like a solid one.
        kit::Solid(scene, "Window_L_" + n, windows, Vec3(L::InnerLeft + 0.01f, L::WindowHeight, z), L::WindowSize,
                   WindowColor)
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
        kit::Solid(scene, "Window_R_" + n, windows, Vec3(L::InnerRight - 0.01f, L::WindowHeight, z), L::WindowSize,
                   WindowColor)
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
    }
}

void BuildCockpit(Scene& scene, Transform* root) {
    Transform* cockpit = kit::Node(scene, "Cockpit", root)->transform();
    // Zero legroom means no cut-out, so the floor in front of the pilots' seats is not taken from
    // the nav mesh by the seats.
    Seat(scene, "PilotSeat1", cockpit, L::PilotSeat1, PilotSeatColor, PilotSeatFabric, 0.0f);
    Seat(scene, "PilotSeat2", cockpit, L::PilotSeat2, PilotSeatColor, PilotSeatFabric, 0.0f);
    GameObject* console = kit::SolidBetween(scene, "Console", cockpit, Vec3(1.5f, 0, L::NoseWallZ - 1.0f),
                                            Vec3(9.0f, 1.1f, L::NoseWallZ), ConsoleColor);
    GameObject* pedestal =
        kit::SolidBetween(scene, "LeverPedestal", cockpit, Vec3(4.85f, 0, 35.6f), Vec3(5.65f, 0.9f, 37.6f), ConsoleColor);
    // One model stands for both console and pedestal, so they are hidden together or not at all.
    if (kit::ModelLook(scene, "CockpitLook", cockpit, "cockpit")) {
        kit::HidePrimitive(console);
        kit::HidePrimitive(pedestal);
    }
    kit::Node(scene, "LeverMount", cockpit, L::Lever);
    // As wide and high as the hole left in the nose wall, and set 0.01 to the cabin side of it.
    GameObject* glass =
        kit::Solid(scene, "CockpitWindow", cockpit, Vec3(L::AisleCenterX, L::CockpitWindowHeight, L::NoseWallZ - 0.01f),
                   Vec3(L::CockpitWindowSize.x, L::CockpitWindowSize.y, 0.04f), WindowColor);
    glass->GetComponent<MeshRenderer>()->castShadows = false;
}

void BuildPanelsAndMarkers(Scene& scene, Transform* root) {
    for (size_t i = 0; i < L::HullPanels.size(); ++i) {
        // Names count from 1 while the array counts from 0: "HullPanel_1" is HullPanels[0]. The
        // other numbered markers below use the array index as it is.
        kit::Shape(scene, "HullPanel_" + std::to_string(i + 1), root, MeshRenderer::Mesh::Box, L::HullPanels[i],
                   L::HullPanelSize, PanelColor);
    }
    kit::Node(scene, "RespawnPoint", root, L::RespawnPoint);
    kit::Node(scene, "StartingSpawn", root, L::StartingSpawn);
    kit::Node(scene, "ParachuteSpot", root, L::ParachuteSpot);
    // Seats and markers face +z when unturned, so a yaw of -90 points the left gun and its gunner
    // out towards -x, and 90 points the right ones towards +x.
    kit::Node(scene, "GunMount_L", root, L::GunMountLeft, Vec3(0, -90, 0));
    kit::Node(scene, "GunMount_R", root, L::GunMountRight, Vec3(0, 90, 0));
    kit::Node(scene, "GunnerSeat_L", root, L::GunnerSeatLeft, Vec3(0, -90, 0));
    kit::Node(scene, "GunnerSeat_R", root, L::GunnerSeatRight, Vec3(0, 90, 0));
    kit::Node(scene, "HammerRack", root, L::HammerRack);
    kit::Node(scene, "ExtinguisherRack", root, L::ExtinguisherRack);
    kit::Node(scene, "ToolSpot", root, L::ToolSpot);
    for (size_t i = 0; i < L::PatrolPoints.size(); ++i)
        kit::Node(scene, "PatrolPoint_" + std::to_string(i), root, L::PatrolPoints[i]);
    kit::Node(scene, "CameraMenuPose", root, L::MenuCameraPosition, L::MenuCameraEuler);
    for (size_t i = 0; i < L::FireSlots.size(); ++i)
        kit::Node(scene, "FireSlot_" + std::to_string(i), root, L::FireSlots[i]);
    for (size_t i = 0; i < L::IceSlots.size(); ++i)
        kit::Node(scene, "IceSlot_" + std::to_string(i), root, L::IceSlots[i]);
}

// The fittings' model draws the racks, their lips and the galleys; their boxes stay as colliders.
void DressFittings(Scene& scene, Transform* root) {
    // Without the model nothing is hidden, and the plain boxes remain the visible fittings.
    if (!kit::ModelLook(scene, "FittingsLook", root, "cabin")) return;
    for (const char* name : {"Galley_L", "Galley_R"})
        if (Transform* t = root->FindDeep(name)) kit::HidePrimitive(t->gameObject());
    // Find() is enough for "Racks", a direct child of the root. The lips need the inner loop
    // because BuildRacks() moved them under their shelves.
    if (Transform* racks = root->Find("Racks"))
        for (Transform* shelf : racks->Children()) {
            kit::HidePrimitive(shelf->gameObject());
            for (Transform* lip : shelf->Children()) kit::HidePrimitive(lip->gameObject());
        }
}

} // namespace

engine::NavMeshWorld::BuildSettings CabinNavSettings() {
    engine::NavMeshWorld::BuildSettings s;
    // Radius and height equal the crew mate's capsule in BotTemplate.cpp. A smaller radius here
    // would allow paths closer to furniture than that capsule fits.
    s.agentRadius = 0.35f;
    s.agentHeight = 1.8f;
    s.agentMaxClimb = 0.35f;
    s.agentMaxSlope = 45.0f;
    s.cellSize = 0.125f;
    // Fine enough to divide the heights evenly: the 0.35 climb is 7 cells and the 1.8 agent height
    // 36.
    s.cellHeight = 0.05f;
    s.includeLayers = Layers::NavIncludeMask;
    s.walkableLayers = Layers::NavWalkableMask;
    return s;
}

GameObject* BuildCabin(Scene& scene) {
    Layers::SetupCollisionMatrix();
    // Only stores the settings; no nav mesh is baked here, as the scene is not yet complete.
    scene.System<engine::NavMeshWorld>().SetSettings(CabinNavSettings());
    scene.BeginBatch();
    GameObject* cabin = scene.CreateObject("Cabin");
    Transform* root = cabin->transform();
    BuildShell(scene, root);
    BuildSeats(scene, root);
    BuildRacks(scene, root);
    BuildWindows(scene, root);
    BuildCockpit(scene, root);
    BuildPanelsAndMarkers(scene, root);
    // Needs the galleys from BuildShell() and the racks from BuildRacks(), so it must follow both.
    DressFittings(scene, root);
    scene.EndBatch();
    return cabin;
}

} // namespace content
