/*
 * Adds sound, colour and a floor shadow to a finished character rig. The animator's timed events
 * name the moments of a step, a blow or a touch, and the AnimEvents component on the same object
 * holds the audio sources and clips for them. A crew mate's shirt renderers are grouped under one
 * CharacterGFX, and a flat disc under the root object serves as the shadow. The rig has to carry
 * its Animator already, or no events are added.
 */
#include "content/CharacterPresentation.h"
#include "content/CabinLayout.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/GameAudio.h"
#include "game/player/AnimEvents.h"
#include "game/player/BlobSha.h"
#include "game/player/CharacterGFX.h"
#include <string>
#include <vector>

namespace content {

namespace L = CabinLayout;
using engine::Vec3;
using engine::Vec4;

namespace {

engine::AudioSource* Source3d(engine::GameObject* on, bool loop) {
    auto* s = on->AddComponent<engine::AudioSource>();
    // Adding the source must not make a sound by itself, least of all for the looping hiss.
    s->playOnAwake = false;
    s->loop = loop;
    s->spatialBlend = 1.0f;
    s->outputAudioMixerGroup = game::GameAudio::EffectsGroup();
    return s;
}

void AddEvents(engine::Animator& anim) {
    // Two steps per walking cycle, the blow at the top of the swing, the touch halfway.
    anim.AddEvent({"Locomotion", 0.25f, "OnFootstep"});
    // WalkClip swings the legs by sin(t * 2π), so 0.25 and 0.75 are its two extremes, where the
    // feet are furthest apart.
    anim.AddEvent({"Locomotion", 0.75f, "OnFootstep"});
    anim.AddEvent({"HammerArm", 0.5f, "Hammer"});
    anim.AddEvent({"Interact", 0.5f, "Interact"});
}

// The shirt: torso and sleeves, as primitive pieces or as pieces of a loaded model.
std::vector<engine::MeshRenderer*> ClothRenderers(engine::GameObject* rig) {
    std::vector<engine::MeshRenderer*> out;
    // The order matters to the caller, which takes the first renderer as the main one: the spine
    // comes before the sleeves, and a bone's primitive before its model pieces.
    for (const char* bone : {"spine", "upperarm.R", "upperarm.L"})
        for (const char* suffix : {".mesh", ".look"})
            if (engine::Transform* piece = rig->transform()->FindDeep(std::string(bone) + suffix))
                piece->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(out, true);
    return out;
}

} // namespace

void AddCharacterPresentation(engine::Scene& scene, engine::GameObject* rig, engine::GameObject* root, bool bot) {
    if (auto* anim = rig->GetComponent<engine::Animator>()) AddEvents(*anim);
    engine::AudioSource* voice = Source3d(rig, false);
    // The hiss needs a source of its own because looping, volume and range are set for a whole
    // source.
    engine::AudioSource* hiss = Source3d(rig, true);
    hiss->clip = engine::AudioClip::Load("Extinguisher");
    hiss->volume = 0.5f;
    hiss->maxDistance = 15.0f;
    auto* events = rig->AddComponent<game::AnimEvents>();
    events->audio = voice;
    events->extinguisher = hiss;
    events->hammer = engine::AudioClip::Load("Hammer");
    events->interact = engine::AudioClip::Load("Interact");
    for (const char* step : {"Footstep1", "Footstep2", "Footstep3", "Footstep4"})
        events->FootstepAudioClips.push_back(engine::AudioClip::Load(step));

    if (bot) {
        std::vector<engine::MeshRenderer*> cloth = ClothRenderers(rig);
        // Guards front(), which is undefined on an empty vector.
        if (!cloth.empty()) {
            auto* gfx = cloth.front()->gameObject()->AddComponent<game::CharacterGFX>();
            gfx->bot = true;
            gfx->targetRenderer = cloth.front();
            // Starts at 1 because the first renderer is already the target.
            for (size_t i = 1; i < cloth.size(); ++i) gfx->matchingRenderers.emplace_back(cloth[i]);
        }
    }

    engine::GameObject* shadow = kit::Node(scene, "BlobShadow", root->transform());
    engine::GameObject* disc = kit::Shape(scene, "BlobShadow.mesh", shadow->transform(), engine::MeshRenderer::Mesh::Cylinder,
                                          Vec3(0.0f), Vec3(0.75f, 0.002f, 0.75f), Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    if (auto* r = disc->GetComponent<engine::MeshRenderer>()) {
        r->castShadows = false;
        r->receiveShadows = false;
        r->material.unlit = true;
    }
    auto* blob = shadow->AddComponent<game::BlobSha>();
    blob->followObject = root->transform();
    // Slightly above the floor's top, so that the disc and the floor do not share a plane and
    // flicker.
    blob->ysurface = L::FloorTop + 0.012f;
}

} // namespace content
