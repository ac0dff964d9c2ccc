/*
 * Lists the repair, fire and ice jobs a crew mate could take, nearest first, leaving out those
 * another is on. Claims are not stored here: each call reads them from the other crew mates' task
 * fields, so a list is only good for the moment it was made.
 */
#include "game/bots/CrewTasks.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/bots/Bot.h"
#include "game/player/InteractionPoint.h"

namespace game {

bool CrewTasks::IsWorkTask(InteractableType t) {
    return t == InteractableType::HullHammerRepair || t == InteractableType::Fires || t == InteractableType::Ice;
}

bool CrewTasks::ClaimedByCrew(const InteractionPoint* point, const Bot* except) {
    if (!point) return false;
    const float now = engine::Time::GameTime();
    for (const Bot* other : Bot::ActiveCrew()) {
        // A crew mate that is down, falling or off the mesh loses its claim, so others can take
        // the job.
        if (other == except || !other->IsActiveAndEnabled() || other->isRagdolled || other->falling || !other->AgentReady())
            continue;
        const InteractionPoint* t = other->task.Get();
        if (t && !t->CannotInteract() && Bot::SameTask(t, point)) return true;
        // A passing job is claimed only until its deadline; at that exact time it is free.
        if (Bot::SameTask(other->nearbyTask.Get(), point) && now < other->nearbyTaskUntil) return true;
    }
    return false;
}

void CrewTasks::OpenWorkTasks(const engine::Scene& scene, engine::Vec3 here, const Bot* except,
                              std::vector<InteractionPoint*>& scratch, std::vector<InteractionPoint*>& out) {
    // The two vectors must be distinct, since out is cleared after scratch is filled.
    scratch.clear();
    scene.FindObjectsOfType(scratch, false);
    out.clear();
    for (InteractionPoint* p : scratch)
        if (IsWorkTask(p->Type) && !p->CannotInteract() && !ClaimedByCrew(p, except)) out.push_back(p);
    // Nearest first; equal distances keep scene order (an insertion sort is stable and allocates nothing).
    for (size_t i = 1; i < out.size(); ++i) {
        InteractionPoint* c = out[i];
        const float d = engine::VecMath::SqrMagnitude(c->ClosestInteractionPoint(here) - here);
        size_t j = i;
        while (j > 0 && engine::VecMath::SqrMagnitude(out[j - 1]->ClosestInteractionPoint(here) - here) > d) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

} // namespace game
