#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <cstdint>
#include <vector>

namespace engine {

// A particle effect simulated on the CPU every frame (so it runs headless too) and drawn by the
// renderer as camera-facing sprites. Play/Stop/Clear act on the child systems too by default.
class ParticleSystem : public Component {
public:
    enum class Shape { Cone, Sphere, Point, Box };
    enum class Space { Local, World };
    // The sprite drawn for each particle.
    enum class Look { Soft, Fire, Smoke, Spark, Droplet };
    enum class Blend { Alpha, Additive };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class Preset { Fire, Smoke, Sparks, Spray, Explosion, Snow, Muzzle };

    // A value drawn uniformly between two ends for every new particle.
    struct Range {
        float min = 1.0f;
        float max = 1.0f;
    };
    struct Burst {
        float time = 0.0f;
        int count = 10;
    };
    struct MainModule {
        float duration = 5.0f;
        bool looping = true;
        float startDelay = 0.0f;
        Range startLifetime{5.0f, 5.0f};
        Range startSpeed{5.0f, 5.0f};
        Range startSize{1.0f, 1.0f};
        Vec4 startColor{1.0f};
        Vec4 startColor2{1.0f}; // each particle takes a random mix of the two
        float gravityModifier = 0.0f;
        Vec3 constantForce{0.0f}; // world acceleration, e.g. smoke rising
        float drag = 0.0f;        // fraction of speed lost per second
        Space simulationSpace = Space::Local;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        Shape shape = Shape::Cone;
        float angle = 25.0f;   // cone half angle, degrees
        float radius = 1.0f;   // cone base and sphere radius
        Vec3 boxSize{1.0f};
        Vec3 axis{0.0f, 0.0f, 1.0f}; // local direction the cone and box emit along
    };
    struct LifetimeModule {
        Vec4 endColor{1.0f}; // multiplies the start colour at the end of life (alpha 0 fades out)
        float endSize = 1.0f; // multiplies the start size at the end of life
    };
    struct RendererModule {
        Look look = Look::Soft;
        Blend blend = Blend::Alpha;
        // Sprites stretched along their velocity (sparks, tracers).
        bool stretch = false;
        float lengthScale = 2.0f;
        Vec3 emissive{0.0f}; // colour added regardless of light
    };
    struct Particle {
        Vec3 position{0.0f}; // world or local, as simulationSpace says
        Vec3 velocity{0.0f};
        Vec4 color{1.0f};
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        float rotation = 0.0f;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    LifetimeModule lifetime;
    RendererModule renderer;

    ParticleSystem() = default;
    explicit ParticleSystem(Preset preset) { UsePreset(preset); }
    // Sets the modules to a ready-made look (fire, smoke, sparks, spray, explosion, snow, muzzle).
    void UsePreset(Preset preset);

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Emit(int count);
    // Advances the simulation by t seconds (also used by tests and to prewarm).
    void Simulate(float t);

    bool IsPlaying() const { return playing && !paused; }
    bool IsPaused() const { return paused; }
    bool IsEmitting() const;
    // Emitting or holding particles (with its children when asked).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds since Play (within the current loop).
    float time() const { return playTime; }
    // A particle's position and velocity in world space.
    Vec3 WorldPosition(const Particle& p) const;
    Vec3 WorldVelocity(const Particle& p) const;
    // Colour and size of a particle at its age (start values faded by the lifetime module).
    Vec4 CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    static const std::vector<ParticleSystem*>& AllSystems();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class F> void ForSelfAndChildren(bool withChildren, F&& f);
    void EmitOne();
    float NextRandom();

    std::vector<Particle> particles;
    bool playing = false;
    bool paused = false;
    float playTime = 0.0f;
    float delayLeft = 0.0f;
    float emitCarry = 0.0f;
    size_t nextBurst = 0;
    uint32_t rng = 0;
};

} // namespace engine
