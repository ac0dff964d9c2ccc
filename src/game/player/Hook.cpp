/*
 * Start fills a missing parent from the hierarchy; Update then copies its position, leaving the
 * rotation alone.
 */
#include "game/player/Hook.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace game {

void Hook::Start() {
    if (!parent)
        if (engine::Transform* up = transform()->Parent()) parent = up->gameObject();
}

void Hook::Update() {
    if (engine::GameObject* p = parent.Get()) transform()->SetPosition(p->transform()->position());
}

} // namespace game
