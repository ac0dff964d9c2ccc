/*
 * Keeps the enabled lights in one registry through the enable and disable hooks, and finds the sun
 * by scanning it in order.
 */
#include "engine/render/Light.h"
#include "engine/render/Registry.h"

namespace engine {

namespace {
Registry<Light>& lights() {
    static Registry<Light> r;
    return r;
}
} // namespace

void Light::OnEnable() { lights().Add(this); }
void Light::OnDisable() { lights().Remove(this); }
const std::vector<Light*>& Light::AllLights() { return lights().All(); }

Light* Light::Sun() {
    for (Light* l : lights().All())
        if (l->type == Type::Directional) return l;
    return nullptr;
}

} // namespace engine
