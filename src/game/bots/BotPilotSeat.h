#pragma once
#include "engine/Math.h"

namespace engine {
class Transform;
}

namespace game {

class Bot;

// The plane's steering as a crew mate flies it: the cockpit's steering seats answer through this
// once they are in the scene; with none, the crew mates never take the flying station.
class BotPilotSeat {
public:
    virtual ~BotPilotSeat() = default;
    // Refused while a player pilots or another healthy crew mate does.
    virtual bool TryAssignBot(Bot* bot) = 0;
    virtual void ReleaseBot(Bot* bot) = 0;
    virtual void SetBotInput(Bot* bot, engine::Vec2 input) = 0;
    virtual bool HasPlayerPilot() const = 0;
    virtual Bot* BotPilot() const = 0;
    // The first seat, where the pilot sits and whose forward it faces.
    virtual engine::Transform* PilotSeat() const = 0;
    // The frame of the threat scan ahead of the plane (the plane model), or none.
    virtual engine::Transform* PlaneFrame() const { return nullptr; }

    static inline BotPilotSeat* Instance = nullptr;
};

} // namespace game
