#pragma once

namespace game {

// What throws the crew off their feet: the event announcer answers once it is in the scene.
class BotHazards {
public:
    virtual ~BotHazards() = default;
    // A strike on the plane is going off.
    virtual bool Explosion() const = 0;
    // The plane is in turbulence.
    virtual bool Turbulence() const = 0;

    static inline BotHazards* Instance = nullptr;
};

} // namespace game
