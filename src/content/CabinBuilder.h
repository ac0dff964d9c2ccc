#pragma once
#include "engine/Scene.h"
#include "engine/nav/NavMeshWorld.h"

namespace content {

// Builds the cabin's geometry under one root "Cabin" at the origin (positions in CabinLayout.h)
// and returns it. Every piece has a box collider and a mesh renderer; layers are in Layers.h.
// It also sets the engine's layer-collision matrix and the scene's nav-mesh build settings
// (CabinNavSettings); the scene builder calls scene.System<engine::NavMeshWorld>().Bake() once
// when the scene is complete.
//
// Objects other code finds by name (under "Cabin"):
// - "Floor" (Ground), "Ceiling", "Wall_L", "Wall_R" (below the windows, with "_Top" and "_Pier<i>"
//   pieces around the window openings), "RearWall_L", "RearWall_R", "RearWall_Top", "Bulkhead_L",
//   "Bulkhead_R", "Bulkhead_Top", "NoseWall" (with "_Top", "_L", "_R" round the cockpit window),
//   "Galley_L", "Galley_R" (Default);
// - "RearDoor": marker in the rear door opening (no collider, it is the way in);
// - "BoardingArea": the apron floor outside the rear door (Ground);
// - "Seats" / "Seat_<row>_<column>": rows 0..9 rear to front, columns 0..3 left to right; each
//   seat has "Cushion" and "Backrest" (Default), "SitPoint" (where a passenger's hips rest) and
//   "Legroom" (a nav-mesh cut-out in front of it);
// - "Racks" / "Rack_L0", "Rack_L1", "Rack_R0", "Rack_R1" (rear and front block), each with "Lip";
// - "Windows" / "Window_L_<i>", "Window_R_<i>" (i indexes CabinLayout::WindowZ);
// - "Cockpit": "PilotSeat1", "PilotSeat2" (built like seats), "Console", "LeverPedestal",
//   "LeverMount" (marker at the lever), "CockpitWindow";
// - "HullPanel_1" … "HullPanel_4" (renderers only, hull index 0..3);
// - markers without colliders: "RespawnPoint", "StartingSpawn", "ParachuteSpot", "GunMount_L",
//   "GunMount_R", "GunnerSeat_L", "GunnerSeat_R", "HammerRack", "ExtinguisherRack", "ToolSpot",
//   "CameraMenuPose", "FireSlot_0" … "FireSlot_5", "IceSlot_0" … "IceSlot_3".
engine::GameObject* BuildCabin(engine::Scene& scene);

// Nav-mesh settings for the cabin: crew-mate sized agents, floors walkable, furniture cut out.
engine::NavMeshWorld::BuildSettings CabinNavSettings();

} // namespace content
