#pragma once
#include "engine/Component.h"
#include <string_view>

namespace game {

// Receives the host's messages by method name. Each scene carries one; the message entry point
// is static, so a message that arrives while scenes are swapped still reaches the live bridge,
// which is looked up anew for every message.
class RewardNode : public engine::Component {
public:
    static inline RewardNode* Instance = nullptr;

    // A message sent by the host to the receiving object; "RewardSuccess" grants the reward of
    // the pending video request. Unknown messages are logged and ignored.
    static void SendMessage(std::string_view method);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
