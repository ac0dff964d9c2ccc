/*
 * Keeps the process-wide list of targets: enabling a component enters it, disabling removes it,
 * and the indicator reads the list through AllTargets.
 */
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<OffscreenTarget>& targets() {
    static Registry<OffscreenTarget> r;
    return r;
}
} // namespace

void OffscreenTarget::OnEnable() { targets().Add(this); }
void OffscreenTarget::OnDisable() { targets().Remove(this); }
const std::vector<OffscreenTarget*>& OffscreenTarget::AllTargets() { return targets().All(); }

} // namespace engine
