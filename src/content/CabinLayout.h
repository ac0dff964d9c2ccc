#pragma once
#include "engine/Math.h"
#include <array>

// Where everything in the cabin is. World axes: +y up, +z towards the nose (the plane's
// forward), +x the plane's right. The floor's top is y = 0; positions on the floor are given at
// y = 0 unless they are points in the air (mounts, racks, panels).
//
// Coordinates the game's rules rely on, and how this layout meets them:
// - the aisle runs along z between x = 4 and x = 6.5 (seat blocks lie at x < 4 and x > 6.5);
// - the far cabin lies beyond z = 25 (seat rows 7 to 9 and the cockpit are there);
// - the boarding area outside the rear door is at z < 0, and the rear door is the only way in:
//   a player still at z < 0 when the flight starts is moved to the respawn point inside;
// - the cabin point of the crew mates is the nav-mesh point within 3 m of the respawn point, and
//   crew mates spawned more than 8 m from it (the starting spawn is) walk in through the door;
// - heights below −80 or above 30 count as having left the cabin;
// - the parachute zone is a box around the jump spot, entered within 1.5 m of its origin;
// - the threat scan ahead of the plane starts 10 m forward of the respawn point.
namespace content::CabinLayout {

using engine::Vec3;

// ---- hull ----
constexpr float FloorTop = 0.0f;             // top surface of the cabin, cockpit and boarding floor
constexpr float FloorThickness = 0.2f;
constexpr float CeilingHeight = 3.0f;        // underside of the ceiling
constexpr float WallThickness = 0.2f;
constexpr float InnerLeft = 0.5f;            // inner face of the left wall (x)
constexpr float InnerRight = 10.0f;          // inner face of the right wall (x)
constexpr float RearWallZ = 0.0f;            // inner face of the rear wall; the rear door is in it
constexpr float BulkheadZ = 33.0f;           // rear face of the cockpit bulkhead
constexpr float NoseWallZ = 39.0f;           // inner face of the cockpit's front wall

// ---- aisle ----
constexpr float AisleMinX = 4.0f;
constexpr float AisleMaxX = 6.5f;
constexpr float AisleCenterX = 5.25f;
constexpr float FarCabinZ = 25.0f;           // beyond this z lies the far cabin

// ---- seats (rows rear to front, columns left to right; passengers face +z) ----
constexpr int SeatRows = 10;
constexpr int SeatColumns = 4;
constexpr std::array<float, SeatRows> RowZ = {7.0f, 9.6f, 12.2f, 14.8f, 17.4f, 20.0f, 22.6f, 25.2f, 27.8f, 30.4f};
constexpr std::array<float, SeatColumns> ColumnX = {1.35f, 3.05f, 7.45f, 9.15f};
constexpr Vec3 SeatSize{1.3f, 1.5f, 1.2f};   // footprint and height of one seat with its backrest
constexpr float SeatCushionHeight = 0.5f;    // top of the cushion
constexpr float LegroomDepth = 1.1f;         // floor in front of a seat kept for the passenger's legs
constexpr float SeatFrontOffset = 0.6f;      // from a seat's point to the front of its cushion (z)
constexpr float SeatBackOffset = 0.6f;       // from a seat's point to the back of its backrest (z)
// Floor point under the middle of a seat.
constexpr Vec3 SeatPosition(int row, int column) { return Vec3(ColumnX[column], FloorTop, RowZ[row]); }
// Where a seated passenger's hips rest (the seat's "SitPoint").
constexpr Vec3 SitPosition(int row, int column) { return Vec3(ColumnX[column], SeatCushionHeight, RowZ[row] + 0.05f); }
// Seat column next to the aisle on each side.
constexpr int LeftAisleColumn = 1;
constexpr int RightAisleColumn = 2;

// ---- overhead racks (left and right, rear block and front block) ----
constexpr float RackShelfTop = 2.22f;        // height bags rest at
constexpr float RackLeftX = 1.9f;            // middle of the left shelf
constexpr float RackRightX = 8.6f;           // middle of the right shelf
constexpr std::array<float, 2> RackStartZ = {6.2f, 19.0f};
constexpr std::array<float, 2> RackEndZ = {19.0f, 32.0f};
constexpr int BagSlots = 4 * SeatRows;       // two slots per side above every seat row
// Resting point (bottom centre) of bag slot i: rows rear to front, left side first, then right.
constexpr Vec3 BagSlot(int i) {
    int row = (i / 4) % SeatRows;
    int k = i % 4;
    float x = (k < 2 ? RackLeftX : RackRightX) + (k % 2 == 0 ? -0.6f : 0.6f);
    return Vec3(x, RackShelfTop, RowZ[row]);
}

// ---- hull panels (index 0..3 = left 1, left 2, right 2, right 1), on the walls' inner face ----
constexpr std::array<Vec3, 4> HullPanels = {Vec3(0.55f, 1.5f, 10.9f), Vec3(0.55f, 1.5f, 26.5f),
                                            Vec3(9.95f, 1.5f, 26.5f), Vec3(9.95f, 1.5f, 10.9f)};
constexpr Vec3 HullPanelSize{0.1f, 1.4f, 1.8f};
// Seats whose passengers a breach of each panel frightens (row, column): the two rows beside
// the panel on its side of the aisle.
constexpr std::array<std::array<std::array<int, 2>, 4>, 4> HullPanelSeats = {{
    {{{{1, 0}}, {{1, 1}}, {{2, 0}}, {{2, 1}}}},
    {{{{7, 0}}, {{7, 1}}, {{8, 0}}, {{8, 1}}}},
    {{{{7, 2}}, {{7, 3}}, {{8, 2}}, {{8, 3}}}},
    {{{{1, 2}}, {{1, 3}}, {{2, 2}}, {{2, 3}}}},
}};

// ---- overwing rows (4 and 5): fires break out in the aisle there, ice forms on their windows ----
constexpr float WingMinZ = 16.1f;
constexpr float WingMaxZ = 21.3f;
// Fire slots: 0 right engine, 1 left engine, 2 and 3 left wing, 4 and 5 right wing (floor points).
constexpr std::array<Vec3, 6> FireSlots = {Vec3(5.9f, 0.0f, 18.7f), Vec3(4.6f, 0.0f, 18.7f), Vec3(4.5f, 0.0f, 16.1f),
                                           Vec3(4.5f, 0.0f, 21.3f), Vec3(6.0f, 0.0f, 16.1f), Vec3(6.0f, 0.0f, 21.3f)};
// Wing ice on the overwing windows: 0 and 1 left wing, 2 and 3 right wing.
constexpr std::array<Vec3, 4> IceSlots = {Vec3(0.6f, 1.65f, 17.4f), Vec3(0.6f, 1.65f, 20.0f),
                                          Vec3(9.9f, 1.65f, 17.4f), Vec3(9.9f, 1.65f, 20.0f)};

// ---- windows (side walls, centred at this height, one per seat row and side) ----
constexpr float WindowHeight = 1.65f;
constexpr Vec3 WindowSize{0.04f, 0.7f, 0.8f};
constexpr std::array<float, SeatRows> WindowZ = RowZ;
// The cockpit window in the nose wall (centred on the aisle): its centre height and size.
constexpr float CockpitWindowHeight = 1.8f;
constexpr Vec3 CockpitWindowSize{6.0f, 0.9f, 0.04f};

// ---- rear section: doors, guns, tools, jump ----
constexpr Vec3 RearDoor{5.25f, 0.0f, 0.0f};  // floor point in the middle of the rear door opening
constexpr float RearDoorWidth = 2.0f;
constexpr float RearDoorHeight = 2.4f;
constexpr Vec3 ParachuteSpot{5.25f, 0.0f, 1.2f};      // origin of the parachute zone, inside the rear door
constexpr Vec3 ParachuteZoneSize{2.0f, 2.0f, 1.6f};   // zone box, bottom on the floor
constexpr Vec3 GunMountLeft{1.0f, 1.2f, 3.2f};        // left door gun, pointing −x
constexpr Vec3 GunMountRight{9.5f, 1.2f, 3.2f};       // right door gun, pointing +x
constexpr Vec3 GunnerSeatLeft{1.8f, 0.0f, 3.2f};      // where the left gunner is held
constexpr Vec3 GunnerSeatRight{8.7f, 0.0f, 3.2f};     // where the right gunner is held
// The open gun doors in both side walls, around the guns: along z, and from the sill to the lintel.
constexpr float GunDoorMinZ = 2.3f;
constexpr float GunDoorMaxZ = 4.1f;
constexpr float GunDoorSill = 0.9f;
constexpr float GunDoorTop = 2.4f;
constexpr Vec3 HammerRack{3.0f, 1.2f, 0.15f};         // on the rear wall, left of the door
constexpr Vec3 ExtinguisherRack{3.7f, 1.2f, 0.15f};
constexpr Vec3 ToolSpot{3.35f, 0.0f, 1.3f};           // where crew mates stand to take a tool
// Points the idle crew mates wander between: the rear section, down the aisle, the cockpit door.
constexpr std::array<Vec3, 7> PatrolPoints = {Vec3(5.25f, 0.0f, 2.5f),  Vec3(5.25f, 0.0f, 8.5f),
                                              Vec3(5.25f, 0.0f, 13.5f), Vec3(5.25f, 0.0f, 23.5f),
                                              Vec3(5.25f, 0.0f, 28.5f), Vec3(5.25f, 0.0f, 32.0f),
                                              Vec3(2.6f, 0.0f, 3.2f)};
// Galley blocks between the rear section and the first seat row (left and right of the aisle).
constexpr Vec3 GalleyLeftMin{0.5f, 0.0f, 4.5f};
constexpr Vec3 GalleyLeftMax{3.7f, 1.1f, 6.3f};
constexpr Vec3 GalleyRightMin{6.8f, 0.0f, 4.5f};
constexpr Vec3 GalleyRightMax{10.0f, 1.1f, 6.3f};

// ---- cockpit ----
constexpr float CockpitDoorWidth = 2.0f;
constexpr float CockpitDoorHeight = 2.2f;
constexpr Vec3 CockpitEntry{5.25f, 0.0f, 34.3f};      // floor point just inside the cockpit door
constexpr Vec3 PilotSeat1{3.9f, 0.0f, 36.0f};         // first steering seat (left), faces +z
constexpr Vec3 PilotSeat2{6.6f, 0.0f, 36.0f};         // second steering seat (right)
constexpr Vec3 SteeringBoxSize{1.4f, 2.0f, 1.6f};     // steering seat volume, centred 1 m above the seat point
constexpr Vec3 Lever{5.25f, 1.05f, 37.0f};            // the departure lever on the centre pedestal

// ---- spawns and camera ----
constexpr Vec3 StartingSpawn{5.25f, 0.05f, -7.0f};    // the player's spawn in the boarding area (faces +z)
constexpr Vec3 RespawnPoint{5.25f, 0.05f, 4.5f};      // inside the rear section (faces +z)
constexpr Vec3 BoardingAreaMin{-2.0f, -0.2f, -14.0f}; // the apron outside the rear door
constexpr Vec3 BoardingAreaMax{12.5f, 0.0f, -0.2f};
constexpr Vec3 MenuCameraPosition{3.0f, 2.2f, 1.0f}; // camera holder pose in the menu
constexpr Vec3 MenuCameraEuler{8.0f, 12.0f, 0.0f};    // degrees: looking down the aisle, right of the menu
// Camera holder pose while the player is being created: just behind the starting spawn's eyes.
constexpr Vec3 CamPosStart{5.25f, 1.65f, -7.6f};
// The photographer's spot for the end photo, on the apron behind the plane, looking in.
constexpr Vec3 PolaroidPosition{5.25f, 3.0f, -12.0f};
constexpr Vec3 PolaroidEuler{8.0f, 0.0f, 0.0f};

// ---- flight effects ----
// Ceiling lamps of the alarm along the aisle.
constexpr std::array<Vec3, 4> AlarmLights = {Vec3(5.25f, 2.9f, 3.0f), Vec3(5.25f, 2.9f, 13.0f),
                                             Vec3(5.25f, 2.9f, 24.0f), Vec3(5.25f, 2.9f, 36.0f)};
// Frost over an overwing window while the wing is iced (centred on its ice slot).
constexpr Vec3 IcePatchSize{0.06f, 0.8f, 1.0f};
// Engine fires under the wings while the plane falls (outside the walls).
constexpr std::array<Vec3, 2> EngineFires = {Vec3(-4.5f, -0.4f, 18.7f), Vec3(15.0f, -0.4f, 18.7f)};
// The departure guide: arrows down the aisle from inside the rear door to the lever.
constexpr float GuideStartZ = 1.0f;
constexpr float GuideEndZ = 35.0f;
constexpr float GuideSpacing = 2.5f;

// ---- cockpit door (hinged on the left jamb, swings into the cockpit) ----
constexpr Vec3 CockpitDoorHinge{AisleCenterX - CockpitDoorWidth * 0.5f, 0.0f, BulkheadZ + WallThickness * 0.5f};
constexpr float CockpitDoorOpenYaw = -95.0f;         // degrees about the hinge when open

} // namespace content::CabinLayout
