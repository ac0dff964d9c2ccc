/*
 * Fetches the animator reference once, when the component starts.
 */
#include "game/player/RootMotionHandler.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"

namespace game {

void RootMotionHandler::Start() { anim = GetComponent<engine::Animator>(); }

} // namespace game
