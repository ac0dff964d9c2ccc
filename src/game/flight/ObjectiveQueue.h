#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Label;
} // namespace engine

namespace game {

class Passenger;

// What the crew should do right now, rebuilt from the flight timeline every frame and shown as a
// bulleted, coloured list on the HUD. Each entry keeps its identity while its task stays open.
class ObjectiveQueue : public engine::Component {
public:
    enum class ObjectiveType { Departure = 0, Hull = 1, Fire = 2, Ice = 3, Environment = 4 };

    struct Objective {
        ObjectiveType type = ObjectiveType::Departure;
        std::string text;
        int priority = 0;
        int scenarioIndex = -1;
        int scenarioRun = 0;
    };

    static inline ObjectiveQueue* Instance = nullptr;
    static constexpr float FlashSeconds = 0.5f;

    engine::Ref<engine::Label> objectiveText;
    // Places and targets the crew mates use.
    std::vector<engine::Ref<Passenger>> passengers;
    std::vector<engine::Ref<engine::GameObject>> randomPatrol;
    engine::Ref<engine::GameObject> botSteering;
    engine::Ref<engine::GameObject> hammerExtinguisherSpot;
    float flashTimer = 0.0f;
    bool isRed = false;

    const std::vector<std::shared_ptr<Objective>>& CurrentObjectives() const { return objectives; }
    void RefreshObjectives();
    // Fixes the task of an entry that is still open; false for a closed or replaced one.
    bool CompleteObjective(const std::shared_ptr<Objective>& objective);
    // The text an entry kind shows; the outside hazard's depends on the scenario.
    static const char* TextFor(ObjectiveType type, int scenario);
    // The list as the label shows it: one coloured bullet line per entry.
    static void BuildText(const std::vector<std::shared_ptr<Objective>>& list, bool red, std::string& out);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Offer(ObjectiveType type, bool open, int scenarioIndex, int scenarioRun);
    std::vector<std::shared_ptr<Objective>> objectives;
    std::array<std::shared_ptr<Objective>, 5> activeObjectives;
    std::string built;
};

} // namespace game
