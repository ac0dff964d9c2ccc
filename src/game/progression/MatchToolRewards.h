#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <cstdint>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

class GameManager;
class MatchPassiveRewards;
class MatchSkillRewards;

// The root of the flight HUD's video offers: the hammer and the extinguisher while they are not
// yet available in this flight, and the passive and skill offers it starts and resumes.
class MatchToolRewards : public engine::Component {
public:
    engine::Ref<engine::Button> hammerButton, extinguisherButton;
    engine::Ref<engine::GameObject> hammerVideo, extinguisherVideo;
    engine::Ref<MatchPassiveRewards> passiveRewards;
    engine::Ref<MatchSkillRewards> skillRewards;
    engine::Ref<GameManager> game;
    bool hammerUnlocked = false;
    bool extinguisherUnlocked = false;
    bool tutorialMatch = false;
    int32_t matchVersion = 0;

    void BeginMatch(GameManager* controller);
    void ResumeMatch(GameManager* controller);
    void SetVisible(bool visible);
    void UseReward(bool hammer);
    void RefreshIcons();
    bool CanUse() const;

    void Awake() override;
};

} // namespace game
