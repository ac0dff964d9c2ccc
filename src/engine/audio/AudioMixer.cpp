/*
 * Builds a tree of volume groups from JSON and turns their decibel levels into one linear gain.
 * Parse checks the document and adds groups in list order through AddGroup and ExposeVolume, and
 * Load puts a process-wide cache in front of it. Later, SetFloat, GetFloat and ClearFloat reach a
 * group's level through its exposed parameter name. Group::Gain reads the levels anew on each
 * call, so a change counts from the next query.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

float AudioMixer::DecibelsToGain(float db) {
    // NaN and both infinities count as silence, so even +inf gives 0 rather than the loudest gain.
    if (!std::isfinite(db) || db <= -80.0f) return 0.0f;
    // Levels are capped at +20 dB, a gain of 10; 0 dB gives 1 and −20 dB gives 0.1.
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

float AudioMixer::Group::Gain() const {
    float g = 1.0f;
    // Multiplying gains equals adding decibels: −20 under a parent at −20 gives 0.1 × 0.1 = 0.01.
    // The cut at −80 and the cap at +20 apply to each group, not to the sum, and one silent
    // ancestor silences the whole branch.
    for (const Group* p = this; p; p = p->parentGroup.get()) g *= DecibelsToGain(p->volumeDb);
    return g;
}

AudioMixer::AudioMixer(std::string name) : mixerName(std::move(name)) {}

std::shared_ptr<AudioMixer::Group> AudioMixer::AddGroup(std::string groupName, const std::shared_ptr<Group>& parent) {
    auto g = std::make_shared<Group>();
    // Must come before the next line, which moves groupName away.
    g->groupPath = parent ? parent->groupPath + "/" + groupName : groupName;
    g->groupName = std::move(groupName);
    g->parentGroup = parent;
    // A non-owning back pointer, valid only while this mixer lives, even if someone else holds the
    // group longer.
    g->owner = this;
    groups.push_back(g);
    return g;
}

void AudioMixer::ExposeVolume(std::string parameter, const std::shared_ptr<Group>& group) {
    if (!group) return;
    // The level at this moment becomes the one ClearFloat restores. Exposing a name again replaces
    // its earlier entry.
    parameters[std::move(parameter)] = Parameter{group, group->volumeDb};
}

std::vector<std::shared_ptr<AudioMixer::Group>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<Group>> out;
    for (const auto& g : groups) {
        if (subPath.empty()) {
            out.push_back(g);
            continue;
        }
        std::string_view path = g->groupPath;
        // Tries later occurrences too, since an early one may lie inside a longer name: for
        // "Music" in "MusicBox/Music", the hit at 0 is followed by 'B' and refused, while the one
        // at 9 ends with the path and counts.
        for (size_t at = path.find(subPath); at != std::string_view::npos; at = path.find(subPath, at + 1)) {
            bool startOk = at == 0 || path[at - 1] == '/';
            size_t end = at + subPath.size();
            bool endOk = end == path.size() || path[end] == '/';
            if (startOk && endOk) {
                out.push_back(g);
                break;
            }
        }
    }
    return out;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = parameters.find(parameter);
    if (it == parameters.end() || !std::isfinite(value)) return false;
    auto g = it->second.group.lock();
    if (!g) return false;
    g->volumeDb = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    auto g = it->second.group.lock();
    if (!g) return false;
    value = g->volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    auto g = it->second.group.lock();
    if (!g) return false;
    g->volumeDb = it->second.authored;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::shared_ptr<AudioMixer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // The document comes from the assets folder, which a player can replace: every field is
    // checked before it is read, and nothing the JSON library might throw gets past here.
    try {
        // The false turns off parse exceptions, so bad syntax comes back as a discarded value.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
        std::string name = "Mixer";
        if (const auto n = doc.find("name"); n != doc.end()) {
            if (!n->is_string()) return fail("a \"name\" that is not text");
            name = n->get<std::string>();
        }
        auto mixer = std::make_shared<AudioMixer>(std::move(name));
        const auto groups = doc.find("groups");
        if (groups == doc.end() || !groups->is_array() || groups->empty()) return fail("no \"groups\" list");
        for (const auto& entry : *groups) {
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
                return fail("a group without a name");
            std::shared_ptr<Group> parent;
            if (entry.contains("parent")) {
                if (!entry["parent"].is_string()) return fail("a parent that is not a name");
                const std::string p = entry["parent"];
                // Searches only groups already added, so no parent cycle can form. The loop runs
                // to the end, so among groups of the same name the latest one wins.
                for (const auto& g : mixer->groups)
                    if (g->name() == p || g->path() == p) parent = g;
                if (!parent) return fail("parent \"" + p + "\" is not listed before its child");
            }
            auto g = mixer->AddGroup(entry["name"], parent);
            if (entry.contains("volume")) {
                if (!entry["volume"].is_number()) return fail("a volume that is not a number");
                const double db = entry["volume"].get<double>();
                // The negated comparison refuses NaN too, which a plain > 1000 test would let
                // through.
                if (!(std::fabs(db) <= 1000.0)) return fail("a volume beyond ±1000 dB");
                g->volumeDb = static_cast<float>(db);
            }
            // Has to follow the volume step, or the authored level would be recorded as 0.
            if (entry.contains("parameter")) {
                if (!entry["parameter"].is_string()) return fail("a parameter that is not a name");
                mixer->ExposeVolume(entry["parameter"], g);
            }
        }
        return mixer;
    } catch (const std::exception& e) {
        return fail(std::string("unreadable (") + e.what() + ")");
    }
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view path) {
    static std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Warning("Audio mixer \"" + std::string(path) + "\" not found");
        // Failures are cached as null, so a missing mixer is looked up and logged only once.
        cache.emplace(std::string(path), nullptr);
        return nullptr;
    }
    std::string error;
    auto mixer = Parse(*text, &error);
    if (!mixer) {
        Log::Warning("Audio mixer \"" + std::string(path) + "\" unreadable: " + error);
        cache.emplace(std::string(path), nullptr);
        return nullptr;
    }
    cache.emplace(std::string(path), mixer);
    return mixer;
}

} // namespace engine
