#pragma once
#include "engine/Math.h"
#include "game/player/InteractableType.h"
#include <vector>

namespace engine {
class Scene;
}

namespace game {

class Bot;
class InteractionPoint;

// How the crew picks its work: the hull, fire and ice points open to someone, nearest first,
// leaving out those a crew mate is already on. The crew mates choose with it, and so does the
// simulator's player, so both follow one rule.
class CrewTasks {
public:
    static bool IsWorkTask(InteractableType type);
    // The tool a work task needs: true the extinguisher (fires), false the hammer.
    static bool NeedsExtinguisher(InteractableType type) { return type == InteractableType::Fires; }
    // Whether a crew mate other than `except` (active, on its feet, on the mesh) holds the point
    // as its usable task, or acted on it in passing less than a moment ago.
    static bool ClaimedByCrew(const InteractionPoint* point, const Bot* except);
    // The usable work tasks no other crew mate has claimed, by squared distance from `here` to
    // each point's closest spot, nearest first; equal distances keep scene order. `scratch` and
    // `out` are reused buffers.
    static void OpenWorkTasks(const engine::Scene& scene, engine::Vec3 here, const Bot* except,
                              std::vector<InteractionPoint*>& scratch, std::vector<InteractionPoint*>& out);
};

} // namespace game
