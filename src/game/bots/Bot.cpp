#include "game/bots/Bot.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"

namespace game {

void Bot::Awake() { NetworkBehaviour::Awake(); }

void Bot::SetDisplayName(const std::string& name) {
    displayName = name;
    if (engine::Transform* tag = transform()->FindDeep(NameTagObject))
        if (auto* label = tag->gameObject()->GetComponent<engine::Label>()) label->text = name;
}

void Bot::BeginCrash() { crashing = true; }

void Bot::Revive(engine::Vec3 position) {
    crashing = false;
    transform()->SetPosition(position);
}

} // namespace game
