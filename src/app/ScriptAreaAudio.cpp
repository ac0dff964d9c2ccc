/*
 * Gives scripts a command that moves a slider of the interface and adds the sound settings and
 * music state to the state dump. The command looks in the scene of its call, sets the first usable
 * slider and lets a frame pass before it returns. The dump takes volumes from GameAudio and the
 * playing track from the scene's MusicManager. Audio() hands both to the caller as one area.
 */
#include "app/ScriptAreas.h"
#include "app/ScriptCall.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "game/audio/GameAudio.h"
#include "game/audio/MusicManager.h"

namespace app::script_areas {

namespace {
using K = ScriptCommand::Kind;
using game::GameAudio;

// The first shown slider on (or under) an object of that name, moved as a drag moves it.
bool slide(ScriptCall& c) {
    const std::string& name = c.Text("NAME");
    std::vector<engine::GameObject*> found;
    // Without a scene the list stays empty, so the call ends in the same failure as an unknown
    // name.
    if (engine::Scene* scene = c.Scene()) scene->FindAll(name, found, true);
    for (engine::GameObject* g : found) {
        if (!g->activeInHierarchy()) continue;
        engine::Slider* slider = g->GetComponent<engine::Slider>();
        // The object's own slider wins; its children are searched only when it has none.
        if (!slider) slider = g->GetComponentInChildren<engine::Slider>();
        if (!slider || !slider->IsActiveAndEnabled()) continue;
        slider->SetValue(c.Number("VALUE"));
        c.Frames(1);
        return true;
    }
    return c.Fail("no shown slider on or under '" + name + "'");
}

void dumpAudio(const engine::Scene& scene, nlohmann::json& s) {
    nlohmann::json a;
    a["MusicVolume"] = GameAudio::StoredVolume(GameAudio::MusicKey);
    a["SoundVolume"] = GameAudio::StoredVolume(GameAudio::SoundKey);
    if (engine::AudioMixer* mixer = GameAudio::Mixer()) {
        // GetFloat fills db only on success as used here, so a parameter the mixer doesn't give
        // leaves its key out.
        float db = 0.0f;
        if (mixer->GetFloat(GameAudio::MusicKey, db)) a["musicDb"] = db;
        if (mixer->GetFloat(GameAudio::SoundKey, db)) a["effectsDb"] = db;
    }
    if (auto* music = scene.FindObjectOfType<game::MusicManager>(true)) {
        const engine::AudioSource* source = music->source.Get();
        a["musicPlaying"] = source && source->isPlaying();
        // A missing source or clip gives an empty track name, not a missing key.
        a["musicTrack"] = source && source->clip ? source->clip->name() : "";
    }
    s["audio"] = a;
}
} // namespace

ScriptArea Audio() {
    return {"audio",
            {
                {"slide", {{"NAME", K::Word}, {"VALUE", K::Number}},
                 "move the shown slider on or under NAME to VALUE, as a drag does", slide},
            },
            {dumpAudio}};
}

} // namespace app::script_areas
