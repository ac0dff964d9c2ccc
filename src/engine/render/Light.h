#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <vector>

namespace engine {

// A light; the renderer uses the first enabled directional light as the sun (its forward is the
// direction the light travels) and adds point lights without shadows.
class Light : public Component {
public:
    enum class Type { Directional, Point };
    enum class Shadows { None, Hard, Soft };

    Type type = Type::Directional;
    Vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    float range = 10.0f; // point lights
    Shadows shadows = Shadows::Soft;
    float shadowStrength = 0.8f;

    Light() = default;
    Light(Type t, Vec3 c, float i) : type(t), color(c), intensity(i) {}

    // The first enabled directional light, or null.
    static Light* Sun();
    static const std::vector<Light*>& AllLights();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
