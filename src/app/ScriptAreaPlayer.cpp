/*
 * Moves the player for a script and reports the player's position, view and condition. Both the
 * command and the dump get the player through localPlayer, which gives null when there is no game
 * manager or no player. The command then fails with a message, while the dump leaves out its
 * "player" key.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include <cmath>

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using nlohmann::json;

game::Player* localPlayer() {
    auto* gm = game::GameManager::Instance;
    return gm ? gm->localPlayer.Get() : nullptr;
}

// Moves the player's body, and turns the view to YAW when given.
bool teleport(ScriptCall& c) {
    game::Player* p = localPlayer();
    if (!p) return c.Fail("there is no player to teleport");
    const engine::Vec3 position{c.Number("X"), c.Number("Y"), c.Number("Z")};
    p->transform()->SetPosition(position);
    // A player with a physics body needs both positions set, or the two would disagree. Clearing
    // the velocity stops a fall or a run from going on at the new place.
    if (auto* body = p->GetComponent<engine::Rigidbody>()) {
        body->SetPosition(position);
        body->SetVelocity(engine::Vec3(0.0f));
    }
    // Giving YAW also sets the pitch to 0, so the view ends up level. Without YAW the view is left
    // as it was.
    if (c.Has("YAW"))
        if (auto* input = p->GetComponent<game::PlayerInput>()) input->SetLookAt({0.0f, c.Number("YAW"), 0.0f});
    return true;
}

// The order is x, y, z, so a path such as player.position.2 reads z.
json vec(engine::Vec3 v) { return json::array({v.x, v.y, v.z}); }

void dumpPlayer(const engine::Scene&, json& s) {
    auto* gm = game::GameManager::Instance;
    game::Player* p = localPlayer();
    // localPlayer finds a player only through an existing game manager, so this test also covers
    // the use of gm further down.
    if (!p) return;
    json pj;
    pj["position"] = vec(p->transform()->position());
    // The transform's yaw and a pitch of 0 are the fallback. When there is a PlayerInput, its look
    // rotation replaces both.
    float yaw = p->transform()->eulerAngles().y, pitch = 0.0f;
    if (auto* input = p->GetComponent<game::PlayerInput>()) {
        yaw = input->lookRotation.y;
        pitch = input->lookRotation.x;
    }
    pj["yaw"] = yaw;
    pj["pitch"] = pitch; // degrees, positive looks down
    pj["isSitting"] = p->isSitting;
    pj["isRagdolled"] = p->isRagdolled;
    pj["isGrounded"] = p->isGrounded;
    pj["eyeHeight"] = p->eyeHeight; // of the view above the body
    pj["hasHammer"] = p->hasHammer;
    pj["hasExtinguisher"] = p->hasExtinguisher;
    // The interaction prompt as shown ("" while hidden).
    engine::Label* prompt = gm->interactionText.Get();
    pj["interaction"] = prompt && prompt->gameObject()->activeInHierarchy() ? prompt->text : std::string();
    s["player"] = pj;
}

} // namespace

ScriptArea Player() {
    return {"player",
            {
                {"teleport", {{"X", K::Number}, {"Y", K::Number}, {"Z", K::Number}, {"YAW", K::Number, true}},
                 "move the player's body to X Y Z (and turn the view to YAW degrees)", teleport},
            },
            {dumpPlayer}};
}

} // namespace app::script_areas
