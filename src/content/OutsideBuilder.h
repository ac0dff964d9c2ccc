#pragma once

namespace engine {
class Scene;
}

namespace game {
class GameManager;
}

namespace content {

// The world outside the windows and what it throws at the plane: the day, dusk and night skies
// with their light rigs, clouds and the ground far below passing by, the plane's wings and its
// outer hit volumes, the event announcer, and for every route scenario its scenery, spawner and
// hazard templates (lava balls, bird flocks, skyscrapers, canyon walls, ice shards, lightning).
//
// Objects other code finds by name: "EventManager", "SkyScenery" (with "NormalAir"),
// "PlaneHitVolumes", "VolcanoScenery", "BirdSky", "BirdSpawn", "BuildingField", "Storm",
// "StormClouds", "IceSpawner"; templates "LavaBall", "BirdFlock", "Skyscraper_0" … "Skyscraper_2",
// "CanyonPiece", "IceShards".
void BuildOutside(engine::Scene& scene, game::GameManager& game);

} // namespace content
