/*
 * Keeps an object's link to its runner: Awake takes the current default, possibly null, and
 * SetRunner replaces it.
 */
#include "game/flow/NetworkObject.h"
#include "game/flow/NetworkRunner.h"

namespace game {

NetworkRunner* NetworkObject::Runner() const { return runner.Get(); }
void NetworkObject::SetRunner(NetworkRunner* value) { runner = value; }
void NetworkObject::Awake() { runner = NetworkRunner::Default(); }

} // namespace game
