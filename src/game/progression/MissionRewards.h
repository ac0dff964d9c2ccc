#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "game/flight/ObjectiveQueue.h"
#include <array>
#include <cstdint>
#include <string>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
} // namespace engine

namespace game {

// The flight HUD's repair offers: one button per open hull, fire or ice objective that completes
// it for a video.
class MissionRewards : public engine::Component {
public:
    using Objective = std::shared_ptr<ObjectiveQueue::Objective>;
    struct Entry {
        Objective objective;
        engine::Ref<engine::Button> button;
        // Where the template put the button: the first place of the column.
        float firstY = 0.0f;
    };

    engine::Ref<ObjectiveQueue> objectiveQueue;
    // Builds one repair button, in its place under this component's object; the caller names it.
    engine::ObjectTemplate repairButtonTemplate;
    // Distance down the screen between two repair buttons, the first at the template's own place.
    float buttonSpacing = 110.0f;
    // Captions of the hull, fire and ice buttons, written to the button's "Text" label when set.
    std::array<std::string, 3> captions;
    std::vector<std::unique_ptr<Entry>> entries;
    int32_t matchVersion = 0;

    void RefreshButtons();
    bool ContainsObjective(const Objective& objective) const;
    static bool IsRepairObjective(const Objective& objective);
    void WatchRepair(Entry* entry);
    std::function<void()> CreateRepairCallback(Objective objective, int32_t version);
    bool CanUse() const;

    void LateUpdate() override;
    void OnDisable() override;

private:
    Entry* Find(const Objective& objective) const;
    void DropButton(Entry& entry);
    std::vector<Objective> removed;
};

} // namespace game
