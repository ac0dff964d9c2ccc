#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A tree of output groups ("Master", "Master/Music", ...), each with a level in decibels, and the
// exposed parameters (by name) that set a group's level. A source's loudness is multiplied by
// its group's gain and every parent's.
class AudioMixer {
public:
    class Group {
    public:
        const std::string& name() const { return groupName; }
        // "Master/Music": the names from the root down.
        const std::string& path() const { return groupPath; }
        Group* parent() const { return parentGroup.get(); }
        AudioMixer* mixer() const { return owner; }
        float volumeDb = 0.0f;
        // Linear gain of this group and its parents (0 at −80 dB or below).
        float Gain() const;

    private:
        friend class AudioMixer;
        std::string groupName;
        std::string groupPath;
        std::shared_ptr<Group> parentGroup;
        AudioMixer* owner = nullptr;
    };

    explicit AudioMixer(std::string name);
    const std::string& name() const { return mixerName; }

    // Adds a group under parent (null: the root). Returns it.
    std::shared_ptr<Group> AddGroup(std::string groupName, const std::shared_ptr<Group>& parent = nullptr);
    // Makes parameter `name` set the volume of the group.
    void ExposeVolume(std::string parameter, const std::shared_ptr<Group>& group);

    // Every group whose path contains subPath as whole names ("Music" matches "Master/Music"),
    // in creation order; an empty subPath matches all.
    std::vector<std::shared_ptr<Group>> FindMatchingGroups(std::string_view subPath) const;
    const std::vector<std::shared_ptr<Group>>& Groups() const { return groups; }

    // False when no parameter has that name or the value is not finite.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    // Back to the group's authored level.
    bool ClearFloat(std::string_view parameter);

    // A mixer from JSON text: {"name": "...", "groups": [{"name": "Master"},
    // {"name": "Music", "parent": "Master", "volume": 0, "parameter": "MusicVolume"}]}.
    static std::shared_ptr<AudioMixer> Parse(std::string_view json, std::string* error = nullptr);
    // The mixer resource at path (e.g. "audio/GameAudio"), cached; null with a logged reason
    // when it is missing or unreadable.
    static std::shared_ptr<AudioMixer> Load(std::string_view path);

    static float DecibelsToGain(float db);

private:
    struct Parameter {
        std::weak_ptr<Group> group;
        float authored = 0.0f;
    };
    std::string mixerName;
    std::vector<std::shared_ptr<Group>> groups;
    std::map<std::string, Parameter, std::less<>> parameters;
};

} // namespace engine
