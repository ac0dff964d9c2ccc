/*
 * Places the shadow at the followed object's x and z and at ysurface in height, then scales it
 * uniformly; without a followed object it stays put.
 */
#include "game/player/BlobSha.h"
#include "engine/Transform.h"
#include "game/player/CharacterPresentationRules.h"

namespace game {

void BlobSha::Update() {
    const engine::Transform* followed = followObject.Get();
    if (!followed) return;
    const engine::Vec3 at = followed->position();
    transform()->SetPosition(engine::Vec3(at.x, ysurface, at.z));
    const float s = CharacterPresentationRules::ShadowScale(at.y, ysurface, minScale, maxScale, maxHeight);
    transform()->SetLocalScale(engine::Vec3(s));
}

} // namespace game
