#pragma once
#include "engine/Math.h"

// Where the world outside the plane is. The plane stays put at the cabin's coordinates (+z its
// nose); the outside world and the hazards move past it along −z.
namespace content::OutsideLayout {

using engine::Vec3;

constexpr float GroundY = -80.0f;                // the ground far below
constexpr float GroundSpeed = 40.0f;             // how fast it seems to pass, far down
constexpr float GroundTile = 4000.0f;            // square ground tiles, wrapping along z
constexpr float CloudSpeed = 80.0f;
constexpr float CloudWrap = 1500.0f;             // clouds pass from +wrap to −wrap and come round

// The plane's outer hit volumes (the layer hazards test against).
constexpr Vec3 HullCentre{5.25f, 1.5f, 19.5f};
constexpr Vec3 HullSize{10.4f, 4.0f, 40.0f};
constexpr Vec3 WingsCentre{5.25f, -0.4f, 18.6f};
constexpr Vec3 WingsSize{58.0f, 1.2f, 8.0f};
// The visible wings and engines under the overwing windows.
constexpr float WingRootLeftX = 0.3f, WingRootRightX = 10.2f, WingSpan = 24.0f;
constexpr Vec3 EngineLeft{-4.5f, -1.4f, 19.5f};
constexpr Vec3 EngineRight{15.0f, -1.4f, 19.5f};

// Steering at full input moves the plane this fast among the hazards, up to these limits.
constexpr float SteerSideSpeed = 25.0f, SteerSideLimit = 160.0f;
constexpr float SteerClimbSpeed = 8.0f, SteerClimbLimit = 40.0f;

// Hazard anchors.
constexpr Vec3 VolcanoStart{-70.0f, GroundY, 700.0f}; // foot of the volcano when its scenario starts
constexpr float VolcanoHeight = 60.0f;                // its crater, 20 m below the plane
constexpr float VolcanoSpeed = 40.0f;
constexpr Vec3 BirdSpawn{5.25f, 1.5f, 520.0f};
constexpr Vec3 BuildingField{5.25f, GroundY, 1400.0f}; // skyscrapers and canyons rise here
constexpr Vec3 StormCentre{5.25f, 0.0f, 0.0f};
// Bolts' distances ahead of the storm centre; the first lies within the strike square.
constexpr float BoltZ[] = {20.0f, 160.0f, 260.0f, 380.0f, 520.0f, -140.0f, -260.0f, 640.0f, 90.0f, -380.0f};
constexpr float BoltTop = 260.0f;

} // namespace content::OutsideLayout
