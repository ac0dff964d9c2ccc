/*
 * Moves the object along its up axis by a sine wave, measured from the stored start position so
 * that it doesn't drift.
 */
#include "game/menus/UIMove.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include <cmath>

namespace game {

void UIMove::Start() { startPosition = transform()->localPosition(); }

void UIMove::Update() {
    const float wave = std::sin(engine::Time::UnscaledTime() * Speed) * YMove;
    transform()->SetLocalPosition(startPosition + transform()->up() * wave);
}

} // namespace game
