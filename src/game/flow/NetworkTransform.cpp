/*
 * Copies the transform's pose unconditionally at spawn, then on each Render refreshes just the
 * parts whose sync flag is set.
 */
#include "game/flow/NetworkTransform.h"
#include "engine/Transform.h"

namespace game {

void NetworkTransform::Spawned() {
    InterpolatedPosition = transform()->position();
    InterpolatedRotation = transform()->rotation();
}

void NetworkTransform::Render() {
    if (syncPosition) InterpolatedPosition = transform()->position();
    if (syncRotation) InterpolatedRotation = transform()->rotation();
}

} // namespace game
