#pragma once
#include "engine/Math.h"
#include "engine/nav/NavMeshPath.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {
class InteractionPoint;
class Player;
} // namespace game

namespace app {

// How the simulated player plays a flight and when it leaves by parachute.
//   idle: stands where it boarded while the crew mates work; jumps from where it stands.
//   crew: chooses its work as the crew mates do (hull, fire and ice, nearest first, none a
//         crew mate is on), fetches the tool from its rack, walks there on its own legs and acts
//         through the same controls as a person (walk, look, the action button); pulls the lever
//         to depart; walks to the parachute zone and holds the action to jump.
// The jump rule is the same for both: once the parachute is available, leave as soon as
// stability < jump-below, or earnings >= jump-earnings (when > 0), or the flight has lasted
// jump-after seconds (when > 0).
struct PlayerPolicy {
    std::string name = "crew";
    float jumpBelow = 0.25f;
    int jumpEarnings = 0;
    float jumpAfter = 0.0f;

    // "NAME[:k=v,...]" (',' or ';' between the settings); none with a message on a bad one.
    static std::optional<PlayerPolicy> Parse(std::string_view text, std::string& error);
    // The policy as flights.csv records it (no commas): "crew:jump-below=0.25;jump-earnings=0;jump-after=0".
    std::string Canonical() const;
    bool WantsOut(float stability, int earnings, float flightTime) const;
};

// The fleet upgrades, the skill and the passive owned when a flight starts, as the shop stores them.
struct Equipment {
    static constexpr int FleetCount = 6;
    static constexpr int AllLevelWithoutCap = 20; // "all" for an upgrade without a cap
    static const std::array<const char*, FleetCount> FleetNames;
    static const std::array<const char*, 5> SkillNames;
    static const std::array<const char*, 4> PassiveNames;

    std::array<int, FleetCount> fleet{};
    int skill = -1;   // shop index, -1 none
    int passive = -1; // shop index, -1 none

    // "none", "all" or "Key=Level,..." (Key a fleet upgrade, or Skill=NAME / Passive=NAME), where
    // "all" may be followed by more; levels are checked against the caps.
    static std::optional<Equipment> Parse(std::string_view text, const std::array<int, FleetCount>& caps,
                                            std::string& error);
    // As flights.csv records it (no commas): "none", "all", or "Wings=3;Skill=Bucket".
    std::string Canonical(const std::array<int, FleetCount>& caps) const;
    // The stored preferences that give a new player this equipment.
    std::vector<std::pair<std::string, int>> Prefs() const;
};

// Drives the player's body through the controls for the crew policy, one frame at a time.
class CrewPlayer {
public:
    // Sets this frame's controls (call before the frame is played). wantOut: head for the jump.
    void Step(float dt, bool wantOut);
    // Lets go of every control.
    static void Release();
    int TasksTaken() const { return tasksTaken; }

private:
    enum class Goal { None, Lever, Tool, Task, Jump };
    void StepGoal(float dt, bool wantOut);
    // With SKYCREW_SIMULATE_TRACE=1 in the environment: each change of goal on stderr.
    void Trace(const game::Player& player);
    void Choose(game::Player& player);
    void Walk(game::Player& player, engine::Vec3 to, float dt, bool& arrived);
    void Aim(game::Player& player, engine::Vec3 at);
    void Drop(float blockSeconds);
    bool Blocked(const game::InteractionPoint* point) const;

    Goal goal = Goal::None;
    game::InteractionPoint* target = nullptr; // the lever, a tool rack or the task
    game::InteractionPoint* task = nullptr;   // the work task a tool is fetched for
    engine::NavMeshPath path;
    float replanIn = 0.0f, thinkIn = 0.0f, goalTime = 0.0f, stuckTime = 0.0f, aimTime = 0.0f;
    engine::Vec3 lastPosition{0.0f};
    bool clickPhase = false;
    float wiggleFor = 0.0f;
    int wiggles = 0;
    int tasksTaken = 0;
    Goal tracedGoal = Goal::None;
    const game::InteractionPoint* tracedTarget = nullptr;
    float now = 0.0f;
    std::vector<std::pair<const game::InteractionPoint*, float>> blocked; // passed over until
    std::vector<game::InteractionPoint*> scratch, candidates;
};

} // namespace app
