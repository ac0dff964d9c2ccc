/*
 * Simulates particle effects on the CPU. Play arms a system's clock, delay and bursts; Update then
 * feeds frame time to Simulate, which ages and moves the living particles before it emits new ones
 * through Emit and EmitOne. Particles are stored in world or local space according to the main
 * module, and WorldPosition and WorldVelocity hide that difference from readers. Enabled systems
 * are listed in a shared registry.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Registry.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Registry<ParticleSystem>& systems() {
    static Registry<ParticleSystem> r;
    return r;
}
uint32_t& seedCounter() {
    static uint32_t c = 0;
    return c;
}
} // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllSystems() { return systems().All(); }

void ParticleSystem::Awake() {
    // Effects draw from their own generator so that what is on screen never shifts the game's
    // shared random sequence; the seed still follows creation order, so runs repeat.
    rng = 0x9E3779B9u * (++seedCounter()) + 0x7F4A7C15u;
    // The xorshift steps in NextRandom would stay at zero for good if they started there.
    if (rng == 0) rng = 1;
    // The clamp comes before the cast because a negative limit would turn into an enormous size.
    particles.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, 100000)));
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnEnable() { systems().Add(this); }
void ParticleSystem::OnDisable() { systems().Remove(this); }

// A 32-bit xorshift step; the top 24 bits divided by 2^24 − 1 give a float from 0 to 1, both ends
// included.
float ParticleSystem::NextRandom() {
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    return static_cast<float>(rng >> 8) / 16777215.0f;
}

namespace {
// Visits every particle system on an object and below it, depth first, without allocating;
// stops early when visit answers true.
template <class F> bool visitSystems(const GameObject* g, F&& visit) {
    for (const auto& c : g->Components())
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()))
            if (visit(*ps)) return true;
    for (size_t i = 0, n = g->ChildCount(); i < n; ++i)
        if (visitSystems(g->ChildAt(i), visit)) return true;
    return false;
}
} // namespace

template <class F> void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The wrapper answers false each time so that the walk isn't cut short and reaches the whole
    // subtree.
    visitSystems(gameObject(), [&](ParticleSystem& ps) {
        f(ps);
        return false;
    });
}

// A paused system resumes where it was, and one already playing is left alone. Otherwise the
// clock, delay, carry and burst position start afresh, while particles left from an earlier run
// stay alive.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        if (ps.paused) {
            ps.paused = false;
            return;
        }
        if (ps.playing) return;
        ps.playing = true;
        ps.playTime = 0.0f;
        ps.delayLeft = std::max(0.0f, ps.main.startDelay);
        ps.emitCarry = 0.0f;
        ps.nextBurst = 0;
        // Bursts fire in time order; sorting in place (ties by count) keeps Play free of allocations.
        auto byTime = [](const Burst& a, const Burst& b) { return a.time < b.time; };
        if (!std::is_sorted(ps.emission.bursts.begin(), ps.emission.bursts.end(), byTime))
            std::sort(ps.emission.bursts.begin(), ps.emission.bursts.end(), [](const Burst& a, const Burst& b) {
                return a.time != b.time ? a.time < b.time : a.count < b.count;
            });
    });
}

// Without the clearing behaviour, living particles finish their lives, since Simulate moves them
// before it looks at the playing flag.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
        ps.playing = false;
        ps.paused = false;
        if (behavior == StopBehavior::StopEmittingAndClear) ps.particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles.clear(); });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
        // An idle, empty system is not marked, because the next Play would then only lift the
        // pause instead of starting it.
        if (ps.playing || !ps.particles.empty()) ps.paused = true;
    });
}

bool ParticleSystem::IsEmitting() const {
    return playing && !paused && emission.enabled && (main.looping || playTime < main.duration);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // The delay is tested separately because a system with emission switched off may still be
    // waiting to start.
    if (IsEmitting() || !particles.empty() || (playing && delayLeft > 0.0f)) return true;
    if (!withChildren) return false;
    // The walk already reaches all descendants, so each system is asked about itself alone.
    for (size_t i = 0, n = gameObject()->ChildCount(); i < n; ++i)
        if (visitSystems(gameObject()->ChildAt(i), [](const ParticleSystem& ps) { return ps.IsAlive(false); }))
            return true;
    return false;
}

// Works whether or not the system is playing. The count is cut to the room left under
// maxParticles, and a negative count emits nothing.
void ParticleSystem::Emit(int count) {
    count = std::min(count, std::max(0, main.maxParticles - static_cast<int>(particles.size())));
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles.size()) >= main.maxParticles) return;
    auto range = [this](Range r) { return r.min + (r.max - r.min) * NextRandom(); };
    Vec3 axis = VecMath::Normalized(shape.axis);
    // A unit axis has a squared length of 1, so a result below 0.5 means there was no usable
    // direction, and +Z stands in.
    if (glm::dot(axis, axis) < 0.5f) axis = Vec3(0, 0, 1);
    Quat toAxis = glm::rotation(Vec3(0, 0, 1), axis);
    Vec3 pos(0.0f), dir(0, 0, 1);
    auto randomUnit = [this]() {
        // An even height and an even angle cover the sphere evenly, without crowding at the poles.
        float z = NextRandom() * 2.0f - 1.0f;
        float a = NextRandom() * 2.0f * Mathf::PI;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vec3(r * std::cos(a), r * std::sin(a), z);
    };
    switch (shape.shape) {
    case Shape::Cone: {
        // The square root spreads births evenly over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        float frac = std::sqrt(NextRandom());
        float theta = NextRandom() * 2.0f * Mathf::PI;
        float u = frac * std::max(0.0f, shape.radius);
        // Tilt grows with distance from the middle: at 15 degrees, a particle halfway out leans
        // 7.5. With no radius there is no distance to go by, so a fresh draw picks the lean.
        float tilt = glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)) * (shape.radius > 0.0f ? frac : NextRandom());
        pos = toAxis * Vec3(u * std::cos(theta), u * std::sin(theta), 0.0f);
        dir = toAxis * Vec3(std::sin(tilt) * std::cos(theta), std::sin(tilt) * std::sin(theta), std::cos(tilt));
        break;
    }
    case Shape::Sphere:
        dir = randomUnit();
        // The cube root does for volume what the square root does for area: a draw of 0.125 lands
        // at half the radius.
        pos = dir * std::max(0.0f, shape.radius) * std::cbrt(NextRandom());
        break;
    case Shape::Point: dir = randomUnit(); break;
    case Shape::Box:
        // Centred on the object's origin. The shape's axis sets only the direction of travel and
        // does not turn the box.
        pos = (Vec3(NextRandom(), NextRandom(), NextRandom()) - 0.5f) * shape.boxSize;
        dir = axis;
        break;
    }
    Particle p;
    float speed = range(main.startSpeed);
    // World particles take the object's pose once, at birth, and don't follow it later; local ones
    // stay in its frame.
    if (main.simulationSpace == Space::World) {
        p.position = transform()->TransformPoint(pos);
        p.velocity = transform()->rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // One draw mixes all four channels, so the colour lies on the line between the two start
    // colours.
    float mix = NextRandom();
    p.color = main.startColor + (main.startColor2 - main.startColor) * mix;
    p.size = range(main.startSize);
    // The floor keeps the age / lifetime division in CurrentColor and CurrentSize away from zero.
    p.lifetime = std::max(0.01f, range(main.startLifetime));
    p.rotation = NextRandom() * 360.0f;
    particles.push_back(p);
}

void ParticleSystem::Update() {
    if (paused) return;
    Simulate(main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Simulate(float t) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (paused || !(t > 0.0f)) return;
    // Particles first, so that this step's new ones start at their birth place.
    Vec3 accel = Engine::Gravity() * main.gravityModifier + main.constantForce;
    // Gravity is given in world axes; turning it into the object's frame keeps it pulling the same
    // way when the object is tilted.
    if (main.simulationSpace == Space::Local) accel = glm::inverse(transform()->rotation()) * accel;
    // With drag 2.5 and a step of 0.1 s, 0.75 of the velocity is kept. From 0.4 s on the result is
    // zero, as a negative factor would reverse the motion.
    float keep = std::max(0.0f, 1.0f - main.drag * t);
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += t;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is aged in this step
            // too. Removal is cheap but does not preserve order.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity = (p.velocity + accel * t) * keep;
        p.position += p.velocity * t;
        ++i;
    }
    if (!playing) return;
    float step = t;
    if (delayLeft > 0.0f) {
        // Only the rest of the step goes on to emission: a delay of 0.05 s in a step of 0.08 s
        // leaves 0.03 s.
        float used = std::min(delayLeft, step);
        delayLeft -= used;
        step -= used;
        if (step <= 0.0f) return;
    }
    float duration = std::max(0.01f, main.duration);
    // A long step wraps a looping system a bounded number of times.
    for (int wraps = 0; wraps < 4 && step > 0.0f; ++wraps) {
        // A looping pass stops at the cycle's end. With duration 1, playTime 0.9 and a step of
        // 0.3, the first pass covers 0.1 and the next 0.2 of a new cycle. Time left after four
        // passes is dropped.
        float until = main.looping ? std::min(step, duration - playTime) : step;
        float end = playTime + until;
        if (emission.enabled) {
            float emitUntil = main.looping ? end : std::min(end, duration);
            float span = std::max(0.0f, emitUntil - playTime);
            // The carry holds fractions between steps: a rate of 40 over 0.016 s owes 0.64, so the
            // first step emits none, and the second reaches 1.28, emits one and keeps 0.28.
            if (span > 0.0f) emitCarry += std::max(0.0f, emission.rateOverTime) * span;
            // A hair of slack so that rate × time adding up to a whole number emits it. No more
            // than there is room for: what a huge rate owes beyond that is dropped.
            const int room = std::max(0, main.maxParticles - static_cast<int>(particles.size())) + 1;
            const float owed = emitCarry + 1e-4f;
            // Compared as floats first, because converting a float too large for an int is
            // undefined.
            int n = owed < static_cast<float>(room) ? static_cast<int>(owed) : room;
            emitCarry = std::min(emitCarry - static_cast<float>(n), 1.0f);
            if (!std::isfinite(emitCarry)) emitCarry = 0.0f;
            Emit(n);
            // nextBurst lets each burst fire once per cycle. While emission is disabled it doesn't
            // advance, so bursts that fell due meanwhile fire when emission is enabled again.
            while (nextBurst < emission.bursts.size() && emission.bursts[nextBurst].time <= end &&
                   emission.bursts[nextBurst].time <= duration) {
                Emit(emission.bursts[nextBurst].count);
                ++nextBurst;
            }
        }
        playTime = end;
        step -= until;
        if (main.looping && playTime >= duration) {
            playTime -= duration;
            nextBurst = 0;
        } else {
            break;
        }
    }
    // A finished one-shot has its clock pinned at the duration, which ends IsEmitting, but it
    // counts as playing until its last particle dies.
    if (!main.looping && playTime >= duration) {
        playTime = duration;
        if (particles.empty()) playing = false;
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == Space::World) return p.position;
    return transform()->position() + transform()->rotation() * p.position;
}

// A velocity is a direction, so only the rotation applies, not the object's position.
Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    if (main.simulationSpace == Space::World) return p.velocity;
    return transform()->rotation() * p.velocity;
}

// The tint runs from white to endColor and multiplies the birth colour: alpha 0.9 with an end
// alpha of 0 is 0.45 at half life.
Vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    float f = Mathf::Clamp01(p.age / p.lifetime);
    return p.color * (Vec4(1.0f) + (lifetime.endColor - Vec4(1.0f)) * f);
}

// endSize is a factor on the birth size: with 3, a particle born at 0.5 measures 1.0 at half life.
float ParticleSystem::CurrentSize(const Particle& p) const {
    float f = Mathf::Clamp01(p.age / p.lifetime);
    return p.size * (1.0f + (lifetime.endSize - 1.0f) * f);
}

// All modules return to their defaults first, so nothing of an earlier preset or hand-made setting
// survives. Living particles and the play state are untouched, and playOnAwake counts only if this
// runs before Awake.
void ParticleSystem::UsePreset(Preset preset) {
    main = MainModule{};
    emission = EmissionModule{};
    shape = ShapeModule{};
    lifetime = LifetimeModule{};
    renderer = RendererModule{};
    switch (preset) {
    case Preset::Fire:
        main.startLifetime = {0.6f, 1.1f};
        main.startSpeed = {0.6f, 1.4f};
        main.startSize = {0.3f, 0.6f};
        main.startColor = {1.0f, 0.45f, 0.08f, 0.9f};
        main.startColor2 = {1.0f, 0.8f, 0.25f, 0.9f};
        main.constantForce = {0.0f, 1.5f, 0.0f};
        emission.rateOverTime = 40.0f;
        shape = {Shape::Cone, 15.0f, 0.25f, Vec3(1.0f), Vec3(0, 1, 0)};
        lifetime = {{1.0f, 0.3f, 0.1f, 0.0f}, 0.3f};
        renderer.look = Look::Fire;
        renderer.blend = Blend::Additive;
        break;
    case Preset::Smoke:
        main.startLifetime = {2.0f, 3.5f};
        main.startSpeed = {0.5f, 1.0f};
        main.startSize = {0.5f, 1.0f};
        main.startColor = {0.3f, 0.3f, 0.3f, 0.55f};
        main.startColor2 = {0.45f, 0.45f, 0.45f, 0.5f};
        main.constantForce = {0.0f, 0.6f, 0.0f};
        main.drag = 0.3f;
        emission.rateOverTime = 12.0f;
        shape = {Shape::Cone, 20.0f, 0.3f, Vec3(1.0f), Vec3(0, 1, 0)};
        // End colours above 1 brighten the smoke while its alpha fades to zero.
        lifetime = {{1.2f, 1.2f, 1.2f, 0.0f}, 3.0f};
        renderer.look = Look::Smoke;
        break;
    case Preset::Sparks:
        main.duration = 1.0f;
        main.looping = false;
        main.startLifetime = {0.3f, 0.8f};
        main.startSpeed = {3.0f, 7.0f};
        main.startSize = {0.03f, 0.06f};
        main.startColor = main.startColor2 = {1.0f, 0.8f, 0.3f, 1.0f};
        main.gravityModifier = 1.0f;
        emission.rateOverTime = 0.0f;
        // With no rate, the whole effect is this one burst, fired in the first step after any
        // delay.
        emission.bursts = {{0.0f, 30}};
        shape = {Shape::Sphere, 25.0f, 0.05f, Vec3(1.0f), Vec3(0, 0, 1)};
        renderer.look = Look::Spark;
        renderer.blend = Blend::Additive;
        renderer.stretch = true;
        renderer.lengthScale = 3.0f;
        break;
    case Preset::Spray:
        main.startLifetime = {0.5f, 0.9f};
        main.startSpeed = {6.0f, 9.0f};
        main.startSize = {0.08f, 0.2f};
        main.startColor = main.startColor2 = {0.92f, 0.96f, 1.0f, 0.8f};
        main.gravityModifier = 0.3f;
        main.drag = 0.5f;
        // Nothing appears until Play or Emit is called.
        main.playOnAwake = false;
        emission.rateOverTime = 80.0f;
        shape = {Shape::Cone, 12.0f, 0.05f, Vec3(1.0f), Vec3(0, 0, 1)};
        lifetime = {{1.0f, 1.0f, 1.0f, 0.0f}, 4.0f};
        renderer.look = Look::Droplet;
        break;
    case Preset::Explosion:
        main.duration = 1.0f;
        main.looping = false;
        main.startLifetime = {0.5f, 1.2f};
        main.startSpeed = {4.0f, 10.0f};
        main.startSize = {0.6f, 1.4f};
        main.startColor = {1.0f, 0.55f, 0.1f, 1.0f};
        main.startColor2 = {1.0f, 0.9f, 0.4f, 1.0f};
        main.drag = 2.5f;
        main.playOnAwake = false;
        emission.rateOverTime = 0.0f;
        emission.bursts = {{0.0f, 60}};
        shape = {Shape::Sphere, 25.0f, 0.5f, Vec3(1.0f), Vec3(0, 0, 1)};
        lifetime = {{0.3f, 0.3f, 0.3f, 0.0f}, 2.5f};
        renderer.look = Look::Fire;
        renderer.blend = Blend::Additive;
        break;
    case Preset::Snow:
        main.startLifetime = {6.0f, 8.0f};
        main.startSpeed = {1.0f, 2.0f};
        main.startSize = {0.05f, 0.1f};
        main.simulationSpace = Space::World;
        // At 150 a second and at most 8 s of life, about 1200 flakes live at once, which leaves
        // headroom under this limit.
        main.maxParticles = 2000;
        emission.rateOverTime = 150.0f;
        shape = {Shape::Box, 0.0f, 0.0f, Vec3(40.0f, 1.0f, 40.0f), Vec3(0, -1, 0)};
        renderer.look = Look::Soft;
        break;
    case Preset::Muzzle:
        // Lives this short keep the flash small: 60 a second for at most 0.1 s is about six
        // particles at a time.
        main.startLifetime = {0.05f, 0.1f};
        main.startSpeed = {15.0f, 25.0f};
        main.startSize = {0.2f, 0.35f};
        main.startColor = main.startColor2 = {1.0f, 0.8f, 0.4f, 1.0f};
        main.playOnAwake = false;
        emission.rateOverTime = 60.0f;
        shape = {Shape::Cone, 8.0f, 0.02f, Vec3(1.0f), Vec3(0, 0, 1)};
        lifetime = {{1.0f, 0.5f, 0.1f, 0.0f}, 1.0f};
        renderer.look = Look::Fire;
        renderer.blend = Blend::Additive;
        renderer.stretch = true;
        break;
    }
}

} // namespace engine
