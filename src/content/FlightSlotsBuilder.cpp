#include "content/FlightSlotsBuilder.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/flight/ScenarioManager.h"
#include <array>
#include <cmath>
#include <string>

namespace content {

namespace {

using engine::Vec3;
using engine::Vec4;

// Where the damage slots sit in the cabin (cabin space: the aisle runs between x = 4 and
// x = 6.5 along z, the far cabin lies beyond z = 25, the cockpit at the front end).
namespace slots {
constexpr float WallLeftX = 0.35f;
constexpr float WallRightX = 10.15f;
constexpr float PanelHeight = 1.5f;
constexpr std::array<Vec3, 4> HullPanels{Vec3(WallLeftX, PanelHeight, 9.0f), Vec3(WallRightX, PanelHeight, 15.0f),
                                         Vec3(WallLeftX, PanelHeight, 29.0f), Vec3(WallRightX, PanelHeight, 35.0f)};
constexpr Vec3 PanelSize{0.1f, 1.1f, 1.6f};
constexpr std::array<Vec3, 6> FireSlots{Vec3(4.6f, 0.05f, 6.0f),  Vec3(5.9f, 0.05f, 12.0f), Vec3(4.4f, 0.05f, 19.0f),
                                        Vec3(6.1f, 0.05f, 27.0f), Vec3(4.8f, 0.05f, 33.0f), Vec3(5.6f, 0.05f, 39.0f)};
// Wing-ice patches on the two wings, outside the cabin walls.
constexpr std::array<Vec3, 4> IcePatches{Vec3(-3.0f, 0.4f, 20.0f), Vec3(-7.0f, 0.4f, 21.0f), Vec3(13.5f, 0.4f, 20.0f),
                                         Vec3(17.5f, 0.4f, 21.0f)};
constexpr Vec3 IceSize{2.6f, 0.12f, 1.8f};
// Engines under the wings burn while the plane falls.
constexpr std::array<Vec3, 2> EndFires{Vec3(-4.5f, -0.4f, 22.0f), Vec3(15.0f, -0.4f, 22.0f)};
constexpr std::array<Vec3, 4> AlarmLights{Vec3(5.25f, 2.9f, 5.0f), Vec3(5.25f, 2.9f, 15.0f), Vec3(5.25f, 2.9f, 27.0f),
                                          Vec3(5.25f, 2.9f, 38.0f)};
// The departure guide runs down the aisle from the boarding door to the cockpit.
constexpr float ArrowStartZ = 1.0f;
constexpr float ArrowEndZ = 42.0f;
constexpr float ArrowSpacing = 2.5f;
constexpr Vec3 GunnerRight{9.4f, 0.0f, 30.5f};
constexpr Vec3 GunnerLeft{1.1f, 0.0f, 30.5f};
} // namespace slots

const Vec4 HullColor{0.78f, 0.8f, 0.84f, 1.0f};
const Vec4 IceColor{0.75f, 0.9f, 1.0f, 0.7f};
const Vec4 ArrowColor{1.0f, 0.85f, 0.15f, 1.0f};
const Vec3 CalmLight{1.0f, 0.95f, 0.85f};
const Vec3 AlarmRed{1.0f, 0.08f, 0.05f};

engine::GameObject* Place(engine::Scene& scene, const std::string& name, engine::Transform* parent, Vec3 position) {
    engine::GameObject* g = scene.CreateObject(name, parent);
    g->transform()->SetLocalPosition(position);
    return g;
}

engine::ParticleSystem* Effect(engine::GameObject* g, engine::ParticleSystem::Preset preset) {
    auto* ps = g->AddComponent<engine::ParticleSystem>(preset);
    ps->main.playOnAwake = false;
    ps->main.looping = true;
    return ps;
}

void BuildHull(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    std::array<engine::Ref<engine::MeshRenderer>*, 4> panels{&timeline.hull1, &timeline.hull2, &timeline.hull3, &timeline.hull4};
    std::array<engine::Ref<engine::ParticleSystem>*, 4> breaches{&timeline.hull1Explosion, &timeline.hull2Explosion,
                                                                 &timeline.hull3Explosion, &timeline.hull4Explosion};
    for (size_t i = 0; i < slots::HullPanels.size(); ++i) {
        std::string n = std::to_string(i + 1);
        engine::GameObject* panel = Place(scene, "HullPanel" + n, parent, slots::HullPanels[i]);
        panel->transform()->SetLocalScale(slots::PanelSize);
        *panels[i] = panel->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, HullColor);

        // The breach: smoke and sparks blowing out through the hole while it is open.
        engine::GameObject* breach = Place(scene, "HullBreach" + n, parent, slots::HullPanels[i]);
        bool leftWall = slots::HullPanels[i].x < 5.0f;
        breach->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(leftWall ? -1.0f : 1.0f, 0.0f, 0.0f), Vec3(0, 1, 0)));
        auto* smoke = Effect(breach, engine::ParticleSystem::Preset::Smoke);
        *breaches[i] = smoke;
        engine::GameObject* sparks = Place(scene, "HullBreachSparks" + n, breach->transform(), Vec3(0.0f));
        Effect(sparks, engine::ParticleSystem::Preset::Sparks);
    }
}

void BuildFires(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    for (size_t i = 0; i < slots::FireSlots.size(); ++i) {
        std::string n = std::to_string(i + 1);
        engine::GameObject* slot = Place(scene, "FireSlot" + n, parent, slots::FireSlots[i]);
        slot->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));
        timeline.fireParticles.push_back(Effect(slot, engine::ParticleSystem::Preset::Fire));
        engine::GameObject* smoke = Place(scene, "FireSmoke" + n, slot->transform(), Vec3(0.0f, 0.0f, 0.6f));
        Effect(smoke, engine::ParticleSystem::Preset::Smoke);
    }
    for (size_t i = 0; i < slots::EndFires.size(); ++i) {
        engine::GameObject* fire = Place(scene, "EndFire" + std::to_string(i + 1), parent, slots::EndFires[i]);
        fire->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));
        fire->transform()->SetLocalScale(Vec3(2.0f));
        timeline.endFires.push_back(Effect(fire, engine::ParticleSystem::Preset::Fire));
    }
}

void BuildIce(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    for (size_t i = 0; i < slots::IcePatches.size(); ++i) {
        engine::GameObject* patch = Place(scene, "WingIce" + std::to_string(i + 1), parent, slots::IcePatches[i]);
        patch->transform()->SetLocalScale(slots::IceSize);
        auto* look = patch->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, IceColor);
        look->material.smoothness = 0.9f;
        look->SetEnabled(false); // shown while iced
        timeline.iceObj.push_back(look);
    }
}

// Ceiling lamps that flash red while any hull part is broken, a fire burns or a wing is iced.
void BuildAlarm(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    engine::GameObject* root = Place(scene, "AlarmLights", parent, Vec3(0.0f));
    auto* animator = root->AddComponent<engine::Animator>();
    animator->AddParameter("Red", engine::Animator::ParamType::Bool);
    int layer = animator->AddLayer("Base");

    struct Lamp {
        engine::Ref<engine::Light> light;
        engine::Ref<engine::MeshRenderer> bulb;
    };
    std::vector<Lamp> lamps;
    for (size_t i = 0; i < slots::AlarmLights.size(); ++i) {
        engine::GameObject* lamp = Place(scene, "AlarmLight" + std::to_string(i + 1), root->transform(), slots::AlarmLights[i]);
        auto* light = lamp->AddComponent<engine::Light>(engine::Light::Type::Point, CalmLight, 0.6f);
        light->range = 7.0f;
        light->shadows = engine::Light::Shadows::None;
        engine::GameObject* bulb = Place(scene, "AlarmBulb" + std::to_string(i + 1), lamp->transform(), Vec3(0.0f));
        bulb->transform()->SetLocalScale(Vec3(0.25f, 0.12f, 0.25f));
        auto* look = bulb->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Sphere, Vec4(CalmLight, 1.0f));
        look->castShadows = false;
        look->material.emissive = CalmLight * 0.4f;
        lamps.push_back({light, look});
    }
    animator->AddState(layer, {"Lamps", 1.0f, true, [lamps](engine::Animator& a, float t, float) {
                                   bool red = a.GetBool("Red");
                                   // A red alarm pulses once a second.
                                   float pulse = red ? 0.5f + 0.5f * std::cos(t * 6.2831853f) : 1.0f;
                                   Vec3 color = red ? AlarmRed : CalmLight;
                                   for (const Lamp& lamp : lamps) {
                                       if (auto* light = lamp.light.Get()) {
                                           light->color = color;
                                           light->intensity = red ? 0.4f + 1.6f * pulse : 0.6f;
                                       }
                                       if (auto* bulb = lamp.bulb.Get()) {
                                           bulb->material.color = Vec4(color, 1.0f);
                                           bulb->material.emissive = color * (red ? 0.3f + 0.9f * pulse : 0.4f);
                                       }
                                   }
                               }},
                       true);
    timeline.lights = animator;
}

void BuildDepartureGuide(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    engine::GameObject* guide = Place(scene, "DepartureArrows", parent, Vec3(0.0f));
    int index = 1;
    for (float z = slots::ArrowStartZ; z <= slots::ArrowEndZ; z += slots::ArrowSpacing, ++index) {
        // Each arrow is a chevron of two flat bars pointing towards the cockpit (+z).
        engine::GameObject* arrow = Place(scene, "Arrow" + std::to_string(index), guide->transform(), Vec3(5.25f, 0.03f, z));
        for (int side = -1; side <= 1; side += 2) {
            engine::GameObject* bar = Place(scene, side < 0 ? "ArrowLeft" : "ArrowRight", arrow->transform(),
                                            Vec3(0.18f * static_cast<float>(side), 0.0f, -0.18f));
            bar->transform()->SetLocalEulerAngles(Vec3(0.0f, 45.0f * static_cast<float>(-side), 0.0f));
            bar->transform()->SetLocalScale(Vec3(0.12f, 0.02f, 0.6f));
            auto* look = bar->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, ArrowColor);
            look->castShadows = false;
            look->material.emissive = Vec3(ArrowColor) * 0.8f;
        }
    }
    engine::GameObject* glow = Place(scene, "ArrowSparkles", guide->transform(), Vec3(5.25f, 0.1f, slots::ArrowEndZ));
    auto* sparkles = glow->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Sparks);
    sparkles->main.looping = true;
    sparkles->main.playOnAwake = true;
    guide->SetActive(false); // shown once the player has boarded
    timeline.arrowParticles = guide;
}

} // namespace

void BuildFlightSlots(engine::Scene& scene, engine::GameObject* cabin) {
    engine::Transform* parent = cabin ? cabin->transform() : nullptr;
    // Everything is wired before any of it wakes, so the timeline sizes its slots from the arrays.
    scene.BeginBatch();
    engine::GameObject* root = scene.CreateObject("ScenarioManager", parent);
    auto* timeline = root->AddComponent<game::ScenarioManager>();
    engine::GameObject* group = scene.CreateObject("FlightSlots", parent);

    BuildHull(scene, group->transform(), *timeline);
    BuildFires(scene, group->transform(), *timeline);
    BuildIce(scene, group->transform(), *timeline);
    BuildAlarm(scene, group->transform(), *timeline);
    BuildDepartureGuide(scene, group->transform(), *timeline);

    timeline->GunnerRightPlayerPos = Place(scene, "GunnerRightPlayerPos", group->transform(), slots::GunnerRight);
    timeline->GunnerLeftPlayerPos = Place(scene, "GunnerLeftPlayerPos", group->transform(), slots::GunnerLeft);

    engine::GameObject* breachSound = Place(scene, "HullBreachSound", group->transform(), Vec3(5.25f, 1.5f, 20.0f));
    auto* boom = breachSound->AddComponent<engine::AudioSource>();
    boom->clip = engine::AudioClip::Load("thud");
    boom->playOnAwake = false;
    boom->spatialBlend = 1.0f;
    timeline->explosion = boom;

    engine::GameObject* drone = Place(scene, "FlightSound", group->transform(), Vec3(5.25f, 1.5f, 20.0f));
    auto* hum = drone->AddComponent<engine::AudioSource>();
    hum->clip = engine::AudioClip::Load("hum");
    hum->playOnAwake = false;
    hum->loop = true;
    hum->volume = 0.35f;
    timeline->flightSound = hum;
    scene.EndBatch();
}

} // namespace content
