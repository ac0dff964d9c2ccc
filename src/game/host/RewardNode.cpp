#include "game/host/RewardNode.h"
#include "engine/Log.h"
#include "game/host/Constant.h"
#include <string>

namespace game {

void RewardNode::SendMessage(std::string_view method) {
    if (method != "RewardSuccess") {
        engine::Log::Warning("host message ignored: " + std::string(method));
        return;
    }
    engine::Log::Debug("RewardSuccess");
    // The bridge of the current scene; it grants only for a request still waiting.
    if (Constant* bridge = Constant::instance) bridge->OnRewardEarned();
    else engine::Log::Debug("RewardSuccess ignored: no host bridge");
}

void RewardNode::Awake() {
    if (!Instance) Instance = this;
}

void RewardNode::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

} // namespace game
