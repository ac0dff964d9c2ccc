#pragma once
#include <cstdint>

namespace content {

// Layer-mask bit of a layer.
constexpr uint32_t LayerBit(int layer) { return 1u << layer; }

// The game's physics layers (bit i of a layer mask = layer i) and their collision matrix.
struct Layers {
    static constexpr int Default = 0;       // cabin structure: walls, ceiling, seats, racks, cockpit furniture
    static constexpr int TransparentFX = 1; // unused
    static constexpr int IgnoreRaycast = 2; // skipped by queries with the default mask
    static constexpr int Water = 4;         // unused
    static constexpr int UI = 5;            // unused by physics
    static constexpr int Ground = 6;        // walkable floors: cabin, cockpit, boarding area
    static constexpr int Player = 7;        // the player character's capsule
    static constexpr int Crew = 8;          // crew mates (bots)
    static constexpr int Passengers = 9;    // seated passengers
    static constexpr int Items = 10;        // bags and dropped items
    static constexpr int Plane = 11;        // the plane's outer hit volumes that hazards test against
    static constexpr int Hazards = 12;      // hit volumes of outside hazards (flocks, balls, buildings)
    static constexpr int Enemy = 13;        // the attack helicopter
    static constexpr int Ragdoll = 14;      // characters' ragdoll bones
    static constexpr int Interaction = 15;  // trigger volumes of interaction points and zones

    static constexpr uint32_t Bit(int layer) { return LayerBit(layer); }
    // What characters stand on: floors and the furniture on them (the game controller's ground layer).
    static constexpr uint32_t GroundMask = LayerBit(Ground) | LayerBit(Default);
    static constexpr uint32_t PlaneMask = LayerBit(Plane);
    static constexpr uint32_t EnemyMask = LayerBit(Enemy);
    // The grapple's default targets: cabin structure and floors (mask 65).
    static constexpr uint32_t GrappleMask = LayerBit(Default) | LayerBit(Ground);
    // Static geometry the navigation mesh is baked from, and the part of it that is floor.
    static constexpr uint32_t NavIncludeMask = LayerBit(Default) | LayerBit(Ground);
    static constexpr uint32_t NavWalkableMask = LayerBit(Ground);

    // Name of a layer ("" for an unnamed one).
    static const char* Name(int layer);
    // Sets the engine's layer-collision matrix for the game: the plane's hit volumes meet only
    // hazards, hazards and the helicopter touch nothing in the cabin, crew mates pass through
    // each other and through items, ragdoll bones do not collide with each other.
    static void SetupCollisionMatrix();
};

} // namespace content
