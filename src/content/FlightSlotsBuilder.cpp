/*
 * Fills a ScenarioManager with the things it switches during a flight: hull panels and their
 * breaches, fires, ice, alarm lamps, guide arrows, gunner seats and two sounds. BuildFlightSlots
 * creates the manager and a group node, then passes both to one helper per kind. The helpers reuse
 * the cabin's own markers where they exist and otherwise create nodes at the layout positions.
 * Slot i of a layout list becomes entry i of the matching timeline list, so the order must be
 * kept. Effects, ice, beacon and arrows start switched off, and one scene batch spans the build.
 */
#include "content/FlightSlotsBuilder.h"
#include "content/CabinLayout.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundManagerr.h"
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

namespace L = CabinLayout;

// Used only for panels built here; a panel that already has a renderer keeps its own look.
const Vec4 HullColor{0.82f, 0.83f, 0.80f, 1.0f};
// The night-blue of the sky seen through a breach.
const Vec4 HoleColor{0.08f, 0.12f, 0.22f, 1.0f};
const Vec4 IceColor{0.75f, 0.9f, 1.0f, 0.7f};
const Vec4 ArrowColor{1.0f, 0.85f, 0.15f, 1.0f};
// The calm state needs this colour twice: when a lamp is created and again in the animator state,
// which rewrites the lamps whenever it runs.
const Vec3 CalmLight{1.0f, 0.95f, 0.85f};
const Vec3 AlarmRed{1.0f, 0.08f, 0.05f};

// Adds an effect that waits to be started and then loops until it is stopped. Clearing playOnAwake
// after the component is added is early enough because the batch in BuildFlightSlots holds back
// waking.
engine::ParticleSystem* Effect(engine::GameObject* g, engine::ParticleSystem::Preset preset) {
    auto* ps = g->AddComponent<engine::ParticleSystem>(preset);
    ps->main.playOnAwake = false;
    ps->main.looping = true;
    return ps;
}

// The cabin's hull panels are the only panel look of each hull part: the timeline hides a
// panel's renderer while it is broken.
void BuildHull(engine::Scene& scene, engine::Transform* cabin, engine::Transform* parent, game::ScenarioManager& timeline) {
    // Pointers to the numbered fields let one loop fill them by index: i = 0 sets hull1 and
    // hull1Explosion and uses the node HullPanel_1. Both arrays hold four entries, so the layout
    // must not list more than four panels.
    std::array<engine::Ref<engine::MeshRenderer>*, 4> panels{&timeline.hull1, &timeline.hull2, &timeline.hull3, &timeline.hull4};
    std::array<engine::Ref<engine::ParticleSystem>*, 4> breaches{&timeline.hull1Explosion, &timeline.hull2Explosion,
                                                                 &timeline.hull3Explosion, &timeline.hull4Explosion};
    for (size_t i = 0; i < L::HullPanels.size(); ++i) {
        std::string n = std::to_string(i + 1);
        engine::GameObject* panel = kit::FindOrNode(scene, cabin, "HullPanel_" + n, parent, L::HullPanels[i]);
        auto* look = panel->GetComponent<engine::MeshRenderer>();
        // Only a panel without a renderer is scaled and given a box. Scaling one that came with
        // the cabin would distort its finished shape.
        if (!look) {
            panel->transform()->SetLocalScale(L::HullPanelSize);
            look = panel->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, HullColor);
        }
        *panels[i] = look;

        // The hole the panel covers: a patch of dark sky just inside the panel's volume, so it
        // shows exactly while the panel is hidden.
        bool leftWall = L::HullPanels[i].x < L::AisleCenterX;
        // Height and position along the cabin come from the panel; only x is replaced, putting the
        // patch 0.02 inward from the inner wall line on whichever side the panel is.
        Vec3 holeAt = L::HullPanels[i];
        holeAt.x = leftWall ? L::InnerLeft + 0.02f : L::InnerRight - 0.02f;
        // The patch is 0.2 smaller than the panel in height and length, so its edges stay behind
        // the panel while that is shown.
        engine::GameObject* hole = kit::Shape(scene, "HullHole" + n, parent, engine::MeshRenderer::Mesh::Box, holeAt,
                                              Vec3(0.02f, L::HullPanelSize.y - 0.2f, L::HullPanelSize.z - 0.2f), HoleColor);
        if (auto* holeLook = hole->GetComponent<engine::MeshRenderer>()) {
            // Unlit keeps the sky colour steady; otherwise the cabin lamps, red ones included,
            // would tint it.
            holeLook->material.unlit = true;
            holeLook->castShadows = false;
        }

        // The breach: smoke and sparks blowing out through the hole while it is open.
        engine::GameObject* breach = kit::Node(scene, "HullBreach" + n, parent, L::HullPanels[i]);
        // The effect blows along its local forward axis, so that axis is turned outward: -x for a
        // panel left of the aisle centre, +x for one on the right.
        breach->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(leftWall ? -1.0f : 1.0f, 0.0f, 0.0f), Vec3(0, 1, 0)));
        auto* smoke = Effect(breach, engine::ParticleSystem::Preset::Smoke);
        *breaches[i] = smoke;
        // The sparks hang below the smoke with no offset and so inherit its outward direction.
        // Only the smoke is handed to the timeline.
        engine::GameObject* sparks = kit::Node(scene, "HullBreachSparks" + n, breach->transform(), Vec3(0.0f));
        Effect(sparks, engine::ParticleSystem::Preset::Sparks);
    }
}

// Fires burn on the cabin's fire slots (floor points in the overwing aisle).
void BuildFires(engine::Scene& scene, engine::Transform* cabin, engine::Transform* parent, game::ScenarioManager& timeline) {
    // Fire slots are numbered from 0, while hull panels and engine fires count from 1. The names
    // must match the cabin's markers or a new node is made instead.
    for (size_t i = 0; i < L::FireSlots.size(); ++i) {
        std::string n = std::to_string(i);
        engine::GameObject* slot = kit::FindOrNode(scene, cabin, "FireSlot_" + n, parent, L::FireSlots[i]);
        engine::GameObject* flames = kit::Node(scene, "Fire", slot->transform(), Vec3(0.0f, 0.05f, 0.0f));
        // Turns forward to point straight up so the flames rise. The up hint is +z because the
        // usual +y would be parallel to the new forward and leave the roll undefined.
        flames->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));
        timeline.fireParticles.push_back(Effect(flames, engine::ParticleSystem::Preset::Fire));
        // This offset is in the turned space of the flames, where z is up: 0.05 + 0.6 puts the
        // smoke 0.65 above an unscaled slot.
        engine::GameObject* smoke = kit::Node(scene, "FireSmoke", flames->transform(), Vec3(0.0f, 0.0f, 0.6f));
        Effect(smoke, engine::ParticleSystem::Preset::Smoke);
    }
    // Engine fires go into their own list, endFires, so they don't shift the indices of the cabin
    // fires. They sit straight under the group, with no cabin marker looked up.
    for (size_t i = 0; i < L::EngineFires.size(); ++i) {
        engine::GameObject* fire = kit::Node(scene, "EndFire" + std::to_string(i + 1), parent, L::EngineFires[i]);
        fire->transform()->SetLocalRotation(engine::VecMath::LookRotation(Vec3(0, 1, 0), Vec3(0, 0, 1)));
        fire->transform()->SetLocalScale(Vec3(2.0f));
        timeline.endFires.push_back(Effect(fire, engine::ParticleSystem::Preset::Fire));
    }
}

// Frost over the overwing windows, on the cabin's ice slots; shown while that wing is iced.
void BuildIce(engine::Scene& scene, engine::Transform* cabin, engine::Transform* parent, game::ScenarioManager& timeline) {
    for (size_t i = 0; i < L::IceSlots.size(); ++i) {
        engine::GameObject* slot =
            kit::FindOrNode(scene, cabin, "IceSlot_" + std::to_string(i), parent, L::IceSlots[i]);
        // The patch is centred on its slot, so a slot marker supplied by the cabin decides where
        // the frost lies and how it is turned.
        engine::GameObject* patch = kit::Shape(scene, "WingIce", slot->transform(), engine::MeshRenderer::Mesh::Box,
                                               Vec3(0.0f), L::IcePatchSize, IceColor);
        auto* look = patch->GetComponent<engine::MeshRenderer>();
        look->material.smoothness = 0.9f;
        look->castShadows = false;
        look->SetEnabled(false); // shown while iced
        // The timeline gets the renderer rather than the object, and shows the ice by enabling it.
        timeline.iceObj.push_back(look);
    }
}

// Ceiling lamps that flash red while any hull part is broken, a fire burns or a wing is iced.
void BuildAlarm(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    // One animator drives all the lamps and the beacon from a single bool. It has one looping
    // state and no transitions: the state reads the bool on each update and picks calm or red
    // itself.
    engine::GameObject* root = kit::Node(scene, "AlarmLights", parent, Vec3(0.0f));
    auto* animator = root->AddComponent<engine::Animator>();
    // The name must stay the same as the one the state reads below.
    animator->AddParameter("Red", engine::Animator::ParamType::Bool);
    int layer = animator->AddLayer("Base");

    // The two parts of a lamp that the state recolours. They are held as Refs and tested before
    // use, so a lamp that has been destroyed is passed over.
    struct Lamp {
        engine::Ref<engine::Light> light;
        engine::Ref<engine::MeshRenderer> bulb;
    };
    std::vector<Lamp> lamps;
    for (size_t i = 0; i < L::AlarmLights.size(); ++i) {
        engine::GameObject* lamp =
            kit::Node(scene, "AlarmLight" + std::to_string(i + 1), root->transform(), L::AlarmLights[i]);
        auto* light = lamp->AddComponent<engine::Light>(engine::Light::Type::Point, CalmLight, 0.6f);
        light->range = 7.0f;
        light->shadows = engine::Light::Shadows::None;
        engine::GameObject* bulb = kit::Shape(scene, "AlarmBulb" + std::to_string(i + 1), lamp->transform(),
                                              engine::MeshRenderer::Mesh::Sphere, Vec3(0.0f), Vec3(0.25f, 0.12f, 0.25f),
                                              Vec4(CalmLight, 1.0f));
        auto* look = bulb->GetComponent<engine::MeshRenderer>();
        look->castShadows = false;
        look->material.emissive = CalmLight * 0.4f;
        lamps.push_back({light, look});
    }
    // A red beacon shows over the aisle while the alarm is on, and the siren sounds while it shows.
    engine::GameObject* beacon = kit::Shape(scene, "AlarmBeacon", root->transform(), engine::MeshRenderer::Mesh::Sphere,
                                            L::AlarmLights.front() + Vec3(0.0f, -0.12f, 0.0f),
                                            Vec3(0.12f), Vec4(AlarmRed, 1.0f));
    auto* beaconLook = beacon->GetComponent<engine::MeshRenderer>();
    beaconLook->castShadows = false;
    beaconLook->material.emissive = AlarmRed;
    // Hidden at first, in step with the calm look that the lamps are created with.
    beaconLook->SetEnabled(false);
    auto* siren = beacon->AddComponent<engine::AudioSource>();
    siren->clip = engine::AudioClip::Load("Alarm");
    siren->playOnAwake = false;
    // The siren loops, so it has to be stopped by its switch when the alarm ends.
    siren->loop = true;
    siren->volume = 0.2f;
    siren->spatialBlend = 1.0f;
    siren->minDistance = 4.0f;
    siren->maxDistance = 30.0f;
    siren->outputAudioMixerGroup = game::GameAudio::EffectsGroup();
    auto* sirenSwitch = beacon->AddComponent<game::SoundManagerr>();
    // Ties the siren to the beacon's renderer, so the state below only has to show or hide the
    // beacon and never touches the sound.
    sirenSwitch->useMeshRend = true;
    sirenSwitch->meshRend = beaconLook;
    engine::Ref<engine::MeshRenderer> beaconRef = beaconLook;

    // The lambda keeps copies of the lamp list and the beacon reference, because the locals are
    // gone once this function returns. The state is one second long and loops, so t runs from 0 to
    // 1 each second and drives one full cosine wave.
    animator->AddState(layer, {"Lamps", 1.0f, true, [lamps, beaconRef](engine::Animator& a, float t, float) {
                                   bool red = a.GetBool("Red");
                                   // The renderer is switched only when the bool has changed, not
                                   // on each update.
                                   if (auto* b = beaconRef.Get(); b && b->enabled() != red) b->SetEnabled(red);
                                   // A red alarm pulses once a second.
                                   float pulse = red ? 0.5f + 0.5f * std::cos(t * 6.2831853f) : 1.0f;
                                   Vec3 color = red ? AlarmRed : CalmLight;
                                   for (const Lamp& lamp : lamps) {
                                       if (auto* light = lamp.light.Get()) {
                                           light->color = color;
                                           // Red swings between 2.0 and 0.4: at t = 0 the pulse is
                                           // 1, giving 0.4 + 1.6, and at t = 0.5 it is 0, leaving
                                           // 0.4. Calm ignores the pulse and restores the 0.6 the
                                           // lamp was built with.
                                           light->intensity = red ? 0.4f + 1.6f * pulse : 0.6f;
                                       }
                                       if (auto* bulb = lamp.bulb.Get()) {
                                           bulb->material.color = Vec4(color, 1.0f);
                                           // The bulb glows in time with its light, from 1.2 down
                                           // to 0.3 times the red, and returns to the built-in 0.4
                                           // when calm.
                                           bulb->material.emissive = color * (red ? 0.3f + 0.9f * pulse : 0.4f);
                                       }
                                   }
                               }},
                       true);
    timeline.lights = animator;
}

// Lays a row of arrows on the aisle floor with sparkles at the far end. All of it hangs under one
// node, so a single SetActive shows or hides the guide.
void BuildDepartureGuide(engine::Scene& scene, engine::Transform* parent, game::ScenarioManager& timeline) {
    engine::GameObject* guide = kit::Node(scene, "DepartureArrows", parent, Vec3(0.0f));
    int index = 1;
    // The spacing must be above zero or the loop would not end. The last arrow can fall short of
    // GuideEndZ when the distance is not a whole number of spacings.
    for (float z = L::GuideStartZ; z <= L::GuideEndZ; z += L::GuideSpacing, ++index) {
        // Each arrow is a chevron of two flat bars pointing towards the cockpit (+z).
        engine::GameObject* arrow =
            kit::Node(scene, "Arrow" + std::to_string(index), guide->transform(), Vec3(L::AisleCenterX, 0.03f, z));
        // Side -1 is placed at x = -0.18 and yawed +45 degrees, side +1 is its mirror. Half of a
        // 0.6 bar reaches about 0.21 along each axis, so both front ends come to roughly x = 0, z
        // = 0.03 and form the point.
        for (int side = -1; side <= 1; side += 2) {
            engine::GameObject* bar =
                kit::Shape(scene, side < 0 ? "ArrowLeft" : "ArrowRight", arrow->transform(),
                           engine::MeshRenderer::Mesh::Box, Vec3(0.18f * static_cast<float>(side), 0.0f, -0.18f),
                           Vec3(0.12f, 0.02f, 0.6f), ArrowColor, Vec3(0.0f, 45.0f * static_cast<float>(-side), 0.0f));
            auto* look = bar->GetComponent<engine::MeshRenderer>();
            look->castShadows = false;
            // A glow of their own keeps the arrows readable when the cabin is dim.
            look->material.emissive = Vec3(ArrowColor) * 0.8f;
        }
    }
    engine::GameObject* glow =
        kit::Node(scene, "ArrowSparkles", guide->transform(), Vec3(L::AisleCenterX, 0.1f, L::GuideEndZ));
    // Effect is not used here because these sparkles should start by themselves when the guide is
    // shown; the timeline has no separate handle to them.
    auto* sparkles = glow->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Sparks);
    sparkles->main.looping = true;
    sparkles->main.playOnAwake = true;
    guide->SetActive(false); // shown once the player has boarded
    // Despite the field's name, this is the whole guide with its arrows, not just the particles.
    timeline.arrowParticles = guide;
}

} // namespace

// A null cabin is allowed: the parent is then null and the objects are created without one.
void BuildFlightSlots(engine::Scene& scene, engine::GameObject* cabin) {
    engine::Transform* parent = cabin ? cabin->transform() : nullptr;
    // Everything is wired before any of it wakes, so the timeline sizes its slots from the arrays.
    scene.BeginBatch();
    engine::GameObject* root = scene.CreateObject("ScenarioManager", parent);
    auto* timeline = root->AddComponent<game::ScenarioManager>();
    engine::GameObject* group = scene.CreateObject("FlightSlots", parent);

    // The helpers don't depend on each other, but all of them must run before EndBatch because
    // they fill the arrays the timeline is sized from.
    BuildHull(scene, parent, group->transform(), *timeline);
    BuildFires(scene, parent, group->transform(), *timeline);
    BuildIce(scene, parent, group->transform(), *timeline);
    BuildAlarm(scene, group->transform(), *timeline);
    BuildDepartureGuide(scene, group->transform(), *timeline);

    // The gunner seats are only positions, taken from the cabin's markers or from the layout.
    timeline->GunnerRightPlayerPos =
        kit::FindOrNode(scene, parent, "GunnerSeat_R", group->transform(), L::GunnerSeatRight);
    timeline->GunnerLeftPlayerPos =
        kit::FindOrNode(scene, parent, "GunnerSeat_L", group->transform(), L::GunnerSeatLeft);

    // All four breaches share this one source in the aisle, rather than having one at each panel.
    engine::GameObject* breachSound =
        kit::Node(scene, "HullBreachSound", group->transform(), Vec3(L::AisleCenterX, 1.5f, 20.0f));
    auto* boom = breachSound->AddComponent<engine::AudioSource>();
    boom->clip = engine::AudioClip::Load("Explosion");
    boom->playOnAwake = false;
    boom->spatialBlend = 1.0f;
    boom->outputAudioMixerGroup = game::GameAudio::EffectsGroup();
    timeline->explosion = boom;

    // The engine hum loops for as long as it is left playing, at a low volume. Like the bang, it
    // waits to be started.
    engine::GameObject* drone = kit::Node(scene, "FlightSound", group->transform(), Vec3(L::AisleCenterX, 1.5f, 20.0f));
    auto* hum = drone->AddComponent<engine::AudioSource>();
    hum->clip = engine::AudioClip::Load("Engine");
    hum->playOnAwake = false;
    hum->loop = true;
    hum->volume = 0.35f;
    hum->outputAudioMixerGroup = game::GameAudio::EffectsGroup();
    timeline->flightSound = hum;
    scene.EndBatch();
}

} // namespace content
