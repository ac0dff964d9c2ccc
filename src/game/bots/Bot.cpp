#include "game/bots/Bot.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Label.h"
#include "game/host/WordFilter.h"

namespace game {

void Bot::Awake() { NetworkBehaviour::Awake(); }

void Bot::SetDisplayName(const std::string& name) {
    displayName = WordFilter::Clean(name);
    if (engine::Transform* tag = transform()->FindDeep(NameTagObject))
        if (auto* label = tag->gameObject()->GetComponent<engine::Label>()) label->text = displayName;
}

void Bot::BeginCrash() { crashing = true; }

void Bot::Revive(engine::Vec3 position) {
    crashing = false;
    transform()->SetPosition(position);
}

} // namespace game
