/*
 * Reads the texts that choose how a simulated flight is played and what the player owns at its
 * start, and drives the player's body through scripted input. PlayerPolicy and Equipment go from
 * text to values with Parse and back to one comma-free spelling with Canonical. CrewPlayer is
 * stepped once a frame: Step advances its clock, then StepGoal releases the controls, picks or
 * checks a goal and sets the controls again through Walk, Aim and the action button. Goal, target,
 * task, path and timers carry over between frames, and Drop clears them together when a goal ends.
 */
#include "app/SimulatePolicy.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/bots/CrewTasks.h"
#include "game/flight/FlightJumpZone.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/plane/ParachuteZone.h"
#include "game/player/InteractionPoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/PurchaseCategory.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {
using engine::Vec3;
using game::InteractableType;
using game::InteractionPoint;

// The loop runs one step past the last character so that the final piece is pushed too. Empty
// pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece. The
// pieces are views into text and last only as long as its characters do.
std::vector<std::string_view> splitAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Succeeds only when from_chars used every character, so "12x", " 12" and "+12" fail, as do an
// empty text and a number too large for long long. v may already hold a number when the range
// check fails, so use it only after true.
bool wholeNumber(std::string_view s, long long lo, long long hi, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// strtod needs a terminated string, which a view does not promise, hence the copy. The end pointer
// must reach the end of that copy, which turns down "0.5x", and isfinite turns down "inf".
bool realNumber(std::string_view s, double lo, double hi, double& v) {
    const std::string text(s);
    if (text.empty()) return false;
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(v) && v >= lo && v <= hi;
}

std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The match is exact, case included. The position found is the number stored for the name, so -1
// is free to mean unknown.
template <size_t N> int indexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

template <size_t N> std::string listOf(const std::array<const char*, N>& names) {
    std::string out;
    for (const char* n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

float horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Where the player looks to act on a point: the middle of its collider, else the point itself.
Vec3 aimPoint(const InteractionPoint* p) {
    if (const engine::Collider* c = p->interactionCollider.Get()) return c->bounds().center;
    if (const auto* c = p->GetComponent<engine::Collider>()) return c->bounds().center;
    return p->transform()->position();
}

// Writes both axes, so a sideways push from Walk's step aside ends as soon as the player walks
// straight or stops.
void setMove(float forward) {
    using engine::Input;
    Input::SetAxis(Input::Source::Script, Input::AxisIndex("Horizontal"), 0.0f);
    Input::SetAxis(Input::Source::Script, Input::AxisIndex("Vertical"), forward);
}

void setFire(bool down) { engine::Input::SetButton(engine::Input::Source::Script, engine::Input::ButtonIndex("Fire1"), down); }
} // namespace

// ---- the policy and its jump rule -------------------------------------------------------------

std::optional<PlayerPolicy> PlayerPolicy::Parse(std::string_view text, std::string& error) {
    // Starts from the member defaults, so a setting that is not named keeps its own:
    // "crew:jump-after=600" still has jumpBelow 0.25 and jumpEarnings 0.
    PlayerPolicy parsed;
    const size_t colon = text.find(':');
    parsed.name = std::string(text.substr(0, colon));
    if (parsed.name != "crew" && parsed.name != "idle") {
        error = "--policy needs idle or crew, not '" + parsed.name + "'";
        return std::nullopt;
    }
    // A bare name is complete here. "crew:" is not: the empty text after the colon splits into one
    // empty setting, which ends as an unknown one.
    if (colon == std::string_view::npos) return parsed;
    // Both separators are accepted because a command line may use commas while Canonical writes
    // semicolons, and the flights reader passes that recorded form back through here.
    for (std::string_view setting : splitAny(text.substr(colon + 1), ",;")) {
        const size_t eq = setting.find('=');
        const std::string_view key = setting.substr(0, eq);
        // A setting without '=' gets an empty value, which both number helpers refuse, so
        // "jump-below" alone ends in the message about its range.
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : setting.substr(eq + 1);
        double x = 0;
        long long n = 0;
        // Key and value are tested together. A known key with a bad value falls past these three
        // branches to the one that names the range it needs.
        if (key == "jump-below" && realNumber(value, 0.0, 1.0, x)) {
            parsed.jumpBelow = static_cast<float>(x);
        } else if (key == "jump-earnings" && wholeNumber(value, 0, 2147483647LL, n)) {
            parsed.jumpEarnings = static_cast<int>(n);
        } else if (key == "jump-after" && realNumber(value, 0.0, 86400.0, x)) {
            parsed.jumpAfter = static_cast<float>(x);
        } else if (key == "jump-below" || key == "jump-earnings" || key == "jump-after") {
            error = "--policy: " + std::string(key) + " needs " +
                    (key == "jump-below" ? "a number from 0 to 1" : key == "jump-after" ? "seconds from 0 to 86400" : "a whole number from 0") +
                    ", not '" + std::string(value) + "'";
            return std::nullopt;
        } else {
            error = "--policy: unknown setting '" + std::string(setting) + "' (jump-below=, jump-earnings=, jump-after=)";
            return std::nullopt;
        }
    }
    return parsed;
}

// Writes every setting, defaults included, so "crew" and "crew:jump-below=0.25" are recorded alike
// and count as one policy when flights are summarised.
std::string PlayerPolicy::Canonical() const {
    return name + ":jump-below=" + shortNumber(jumpBelow) + ";jump-earnings=" + std::to_string(jumpEarnings) +
           ";jump-after=" + shortNumber(jumpAfter);
}

// Any one condition is enough. The stability test is strict: with the default 0.25, a stability of
// 0.25 stays and 0.24 leaves. The earnings and time tests include their limit, and 0 switches them
// off; without the > 0 guards they would hold from the first frame.
bool PlayerPolicy::WantsOut(float stability, int earnings, float flightTime) const {
    return stability < jumpBelow || (jumpEarnings > 0 && earnings >= jumpEarnings) || (jumpAfter > 0.0f && flightTime >= jumpAfter);
}

// ---- equipment at the start -------------------------------------------------------------------

const std::array<const char*, Equipment::FleetCount> Equipment::FleetNames{"FireSystem", "Wings",     "Customers",
                                                                               "Racks",      "Parachute", "Insurance"};
// The position in this list is the shop index that Parse stores and Prefs writes, so the order
// must stay in step with the shop. The same goes for PassiveNames.
const std::array<const char*, 5> Equipment::SkillNames{"Bucket", "Burger", "Push", "Grapple", "Rocket"};
const std::array<const char*, 4> Equipment::PassiveNames{"Runner", "Navigator", "Grounded", "Mechanic"};

namespace {
// The levels that "all" stands for: each cap, but at most AllLevelWithoutCap. A cap of 3 gives 3,
// and a cap of INT_MAX gives 20.
std::array<int, Equipment::FleetCount> allLevels(const std::array<int, Equipment::FleetCount>& caps) {
    std::array<int, Equipment::FleetCount> out{};
    for (int i = 0; i < Equipment::FleetCount; ++i) out[static_cast<size_t>(i)] = std::min(caps[static_cast<size_t>(i)], Equipment::AllLevelWithoutCap);
    return out;
}
} // namespace

// Reads the parts from left to right into an empty equipment, so a later part overrides an earlier
// one: "all,Wings=0" has every upgrade at its full level except Wings. An empty text is an error,
// because it splits into one empty part without '='; owning nothing is written "none".
std::optional<Equipment> Equipment::Parse(std::string_view text, const std::array<int, FleetCount>& caps,
                                              std::string& error) {
    Equipment parsed;
    if (text == "none") return parsed;
    const auto parts = splitAny(text, ",;");
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // Accepted only as the first part, since it overwrites the whole fleet and would wipe
        // levels set before it. Further on it has no '=' and is refused below.
        if (part == "all" && i == 0) {
            parsed.fleet = allLevels(caps);
            continue;
        }
        const size_t eq = part.find('=');
        const std::string_view key = part.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
        if (eq == std::string_view::npos) {
            error = "--upgrades needs none, all or Key=Level,..., not '" + std::string(part) + "'";
            return std::nullopt;
        }
        if (key == "Skill" || key == "Passive") {
            const int index = key == "Skill" ? indexOf(SkillNames, value) : indexOf(PassiveNames, value);
            if (index < 0) {
                error = "--upgrades: " + std::string(key) + " is one of " +
                        (key == "Skill" ? listOf(SkillNames) : listOf(PassiveNames)) + ", not '" + std::string(value) + "'";
                return std::nullopt;
            }
            (key == "Skill" ? parsed.skill : parsed.passive) = index;
            continue;
        }
        const int upgrade = indexOf(FleetNames, key);
        if (upgrade < 0) {
            error = "--upgrades: unknown upgrade '" + std::string(key) + "' (" + listOf(FleetNames) + ", Skill, Passive)";
            return std::nullopt;
        }
        long long level = 0;
        // caps is indexed like FleetNames, so the upgrade's position finds its cap. The cap itself
        // is a valid level.
        const int cap = caps[static_cast<size_t>(upgrade)];
        if (!wholeNumber(value, 0, cap, level)) {
            error = "--upgrades: " + std::string(key) + " needs a level from 0 to " + std::to_string(cap) + ", not '" +
                    std::string(value) + "'";
            return std::nullopt;
        }
        parsed.fleet[static_cast<size_t>(upgrade)] = static_cast<int>(level);
    }
    return parsed;
}

// Shortens the fleet to "all" when each level equals what "all" would give under these caps, so
// the same caps are needed to read it back to the same levels. The second test matters when every
// cap is 0: "all" and nothing are then the same fleet, and it is recorded as "none". Levels of 0
// are left out because Parse starts from them.
std::string Equipment::Canonical(const std::array<int, FleetCount>& caps) const {
    std::string out;
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : ";") + part; };
    if (fleet == allLevels(caps) && fleet != std::array<int, FleetCount>{}) {
        add("all");
    } else {
        for (int i = 0; i < FleetCount; ++i)
            if (fleet[static_cast<size_t>(i)] > 0)
                add(std::string(FleetNames[static_cast<size_t>(i)]) + "=" + std::to_string(fleet[static_cast<size_t>(i)]));
    }
    if (skill >= 0) add(std::string("Skill=") + SkillNames[static_cast<size_t>(skill)]);
    if (passive >= 0) add(std::string("Passive=") + PassiveNames[static_cast<size_t>(passive)]);
    return out.empty() ? "none" : out;
}

// Upgrades are stored under their position in FleetNames, so Wings=3 becomes "Tarv.Fleet.1" with
// 3. Level 0 writes no entry.
std::vector<std::pair<std::string, int>> Equipment::Prefs() const {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < FleetCount; ++i)
        if (fleet[static_cast<size_t>(i)] > 0) out.emplace_back("Tarv.Fleet." + std::to_string(i), fleet[static_cast<size_t>(i)]);
    using game::CustomizationManager;
    using game::PurchaseCategory;
    // Two entries are needed: one marks the skill as unlocked, the other selects it. Index 0 is a
    // real skill, hence the test against 0 rather than for a non-zero value.
    if (skill >= 0) {
        out.emplace_back(CustomizationManager::UnlockKey(PurchaseCategory::Skill, skill), 1);
        out.emplace_back(CustomizationManager::SkillKey, skill);
    }
    if (passive >= 0) {
        out.emplace_back(CustomizationManager::UnlockKey(PurchaseCategory::Passive, passive), 1);
        out.emplace_back(CustomizationManager::PassiveKey, passive);
    }
    return out;
}

// ---- the crew policy's player -----------------------------------------------------------------

void CrewPlayer::Release() {
    setMove(0.0f);
    setFire(false);
    // Walk presses Space to hop. Letting go here, at the start of the next step, keeps the hop to
    // a single frame's press.
    engine::Input::SetKey(engine::KeyCode::Space, false);
}

// An entry counts until now reaches its end time. Expired ones are merely ignored here; Drop
// removes them.
bool CrewPlayer::Blocked(const InteractionPoint* point) const {
    return std::any_of(blocked.begin(), blocked.end(), [&](const auto& b) { return b.first == point && now < b.second; });
}

// Ends the current goal and resets what belongs to it. With 0 the points may be chosen again at
// once, which suits a goal that is finished or overtaken; with more, Choose passes them over for
// that many seconds.
void CrewPlayer::Drop(float blockSeconds) {
    if (blockSeconds > 0.0f) {
        std::erase_if(blocked, [&](const auto& b) { return now >= b.second; });
        if (target) blocked.emplace_back(target, now + blockSeconds);
        // While a tool is being fetched, target is the rack and task the work, so both are
        // blocked. Otherwise the same work could be picked again straight away through another
        // rack.
        if (task && task != target) blocked.emplace_back(task, now + blockSeconds);
    }
    goal = Goal::None;
    target = task = nullptr;
    path.ClearCorners();
    goalTime = stuckTime = aimTime = 0.0f;
    // A short pause before the next choice. StepGoal counts it down while there is no goal.
    thinkIn = 0.25f;
}

// Takes the first candidate, in the order OpenWorkTasks gives, that is not blocked and whose tool
// is in hand or on a usable rack. If none qualifies the goal stays None and StepGoal tries again
// later. The rack search reads scratch without filling it, so it depends on the OpenWorkTasks call
// before it.
void CrewPlayer::Choose(game::Player& player) {
    engine::Scene* scene = player.gameObject()->scene();
    if (!scene) return;
    const Vec3 here = player.transform()->position();
    game::CrewTasks::OpenWorkTasks(*scene, here, nullptr, scratch, candidates);
    for (InteractionPoint* c : candidates) {
        if (Blocked(c)) continue;
        const bool extinguisher = game::CrewTasks::NeedsExtinguisher(c->Type);
        if (extinguisher ? player.hasExtinguisher : player.hasHammer) {
            goal = Goal::Task;
            target = c;
            task = nullptr;
        } else {
            // The tool from the nearest rack that has it.
            const InteractableType rack = extinguisher ? InteractableType::Extingisher : InteractableType::Hammer;
            InteractionPoint* best = nullptr;
            float bestDistance = 0.0f;
            for (InteractionPoint* p : scratch) {
                if (p->Type != rack || p->CannotInteract() || Blocked(p)) continue;
                // Squared distances order the racks just as true distances would, without the
                // square root.
                const float d = engine::VecMath::SqrMagnitude(p->transform()->position() - here);
                if (!best || d < bestDistance) best = p, bestDistance = d;
            }
            // No rack can supply this tool now, so the next candidate is tried, which may need the
            // other one.
            if (!best) continue;
            goal = Goal::Tool;
            target = best;
            task = c;
        }
        // Counts choices, not finished work: a task given up later stays counted. Fetching a tool
        // and then doing the work counts once, because StepGoal moves from Tool to Task without
        // coming through here.
        ++tasksTaken;
        goalTime = stuckTime = aimTime = 0.0f;
        path.ClearCorners();
        replanIn = 0.0f;
        return;
    }
}

// Turns the direction from the eye to the point into degrees. Yaw is 0 towards +z and 90 towards
// +x, and pitch is negative for looking up: a point one unit along +x and one unit above the eye
// gives yaw 90 and pitch -45.
void CrewPlayer::Aim(game::Player& player, Vec3 at) {
    game::PlayerInput* input = player.PlayerInput.Get();
    if (!input) return;
    const engine::Transform* eye = player.cam ? player.cam->transform() : player.CameraHandle.Get();
    const Vec3 from = eye ? eye->position() : player.transform()->position() + Vec3(0.0f, player.eyeHeight, 0.0f);
    const Vec3 d = at - from;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    const float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * 57.29578f;
    input->SetLookAt(Vec3(pitch, yaw, 0.0f));
}

// Sets one frame's controls towards a place. Callers must store lastPosition after the call, since
// the stuck test measures movement against it. Arrival ignores height and returns before any
// planning, leaving stuckTime as it was.
void CrewPlayer::Walk(game::Player& player, Vec3 to, float dt, bool& arrived) {
    const Vec3 here = player.transform()->position();
    arrived = horizontal(here, to) < 0.45f;
    if (arrived) {
        setMove(0.0f);
        return;
    }
    replanIn -= dt;
    // A plan lasts half a second, as the player may be pushed about meanwhile. When no floor is
    // found near either end the corners stay empty, so planning is tried again on the next frame
    // and the player heads straight for the destination.
    if (replanIn <= 0.0f || path.corners().empty()) {
        replanIn = 0.5f;
        // Off the walkable floor (thrown between the seats, say) the plan starts from the nearest
        // floor, which is then the first corner to walk to.
        engine::NavMeshHit from, goalHit;
        if (engine::NavMesh::SamplePosition(here, from, 6.0f, engine::NavMesh::AllAreas) &&
            engine::NavMesh::SamplePosition(to, goalHit, 3.0f, engine::NavMesh::AllAreas))
            engine::NavMesh::CalculatePath(from.position, goalHit.position, engine::NavMesh::AllAreas, path);
        else
            path.ClearCorners();
    }
    // The plan's first corner is the floor nearest the player: walked to only when clearly off it.
    Vec3 next = to;
    const auto& corners = path.corners();
    const size_t first = !corners.empty() && horizontal(corners[0], here) > 1.0f ? 0 : 1;
    // Corners within 0.4 count as passed. If none is left, next is still the destination itself,
    // which covers the last stretch.
    for (size_t i = first; i < corners.size(); ++i)
        if (horizontal(corners[i], here) > 0.4f) {
            next = corners[i];
            break;
        }
    // Eyes level on the way, towards the next corner.
    Aim(player, Vec3(next.x, player.transform()->position().y + player.eyeHeight, next.z));
    if (wiggleFor > 0.0f) {
        // Caught on something: a step aside and back, one side then the other.
        wiggleFor -= dt;
        using engine::Input;
        // wiggles grows with each time stuck, so its lowest bit switches the side: the first step
        // aside goes to +1, the second to -1.
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Horizontal"), (wiggles & 1) ? 1.0f : -1.0f);
        Input::SetAxis(Input::Source::Script, Input::AxisIndex("Vertical"), -0.3f);
    } else {
        setMove(1.0f);
    }
    // A closed door in the way is opened, as anyone walking through would.
    if (const InteractionPoint* ahead = player.CurrentInteraction.Get();
        ahead && ahead->Type == InteractableType::Door && !ahead->DoorOpened() && ahead->CanInteract(&player)) {
        // Alternates between down and up from frame to frame, so the door gets separate presses
        // instead of one long hold.
        clickPhase = !clickPhase;
        setFire(clickPhase);
    }
    // Stuck against something: a hop and a step aside, and a new plan.
    stuckTime = glm::distance(here, lastPosition) < 0.5f * dt ? stuckTime + dt : 0.0f;
    // stuckTime grows only while the player covers less than 0.5 units a second, and starts again
    // at the first faster frame. At 60 frames a second that means moving less than about 0.008 in
    // a frame.
    if (stuckTime > 0.75f) {
        engine::Input::SetKey(engine::KeyCode::Space, true);
        replanIn = 0.0f;
        stuckTime = 0.0f;
        wiggleFor = 0.4f;
        ++wiggles;
    }
}

void CrewPlayer::Trace(const game::Player& player) {
    // The environment is read once, on the first call, so changing the variable during a run has
    // no effect.
    static const bool on = [] {
        const char* v = std::getenv("SKYCREW_SIMULATE_TRACE");
        return v && *v && std::string_view(v) != "0";
    }();
    static const bool verbose = [] {
        const char* v = std::getenv("SKYCREW_SIMULATE_TRACE");
        return v && std::string_view(v) == "2";
    }();
    // now moves in frame steps and seldom hits a multiple of 0.5 exactly. The 0.017 window is
    // about one frame at 60 a second, giving roughly two lines a second.
    if (verbose && std::fmod(now, 0.5f) < 0.017f) {
        const Vec3 p = player.transform()->position();
        const auto* ci = player.CurrentInteraction.Get();
        std::fprintf(stderr, "  %7.2f (%.2f %.2f %.2f) corners %zu aiming %d stuck %.2f%s%s%s\n", static_cast<double>(now),
                     static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z), path.corners().size(),
                     ci ? static_cast<int>(ci->Type) : -1, static_cast<double>(stuckTime), player.isSitting ? " sitting" : "",
                     player.isRagdolled ? " knocked down" : "", player.IsGrounded() ? "" : " in the air");
    }
    if (!on || (goal == tracedGoal && target == tracedTarget)) return;
    tracedGoal = goal;
    tracedTarget = target;
    // Indexed by the value of Goal, so the words must stay in the order of that enum.
    static const char* const goals[] = {"none", "lever", "tool", "task", "jump"};
    const Vec3 p = player.transform()->position();
    std::fprintf(stderr, "policy %7.2f s at (%.1f %.1f %.1f): %s", static_cast<double>(now), static_cast<double>(p.x),
                 static_cast<double>(p.y), static_cast<double>(p.z), goals[static_cast<int>(goal)]);
    if (target) {
        const Vec3 t = target->transform()->position();
        std::fprintf(stderr, " type %d at (%.1f %.1f %.1f)", static_cast<int>(target->Type), static_cast<double>(t.x),
                     static_cast<double>(t.y), static_cast<double>(t.z));
    }
    std::fprintf(stderr, "\n");
}

// The clock moves first because Blocked and Drop compare against it. It adds up the dt values
// given, so block times follow simulated time. Trace comes last to show the goal this frame ended
// with.
void CrewPlayer::Step(float dt, bool wantOut) {
    now += dt;
    StepGoal(dt, wantOut);
    game::GameManager* gm = game::GameManager::Instance;
    if (game::Player* player = gm ? gm->localPlayer.Get() : nullptr) Trace(*player);
}

// Decides a frame from the most urgent matter down: leaving a chair, the jump, the lever, then
// work. Controls are released first, so each early return leaves the player standing still unless
// that branch set something.
void CrewPlayer::StepGoal(float dt, bool wantOut) {
    Release();
    game::GameManager* gm = game::GameManager::Instance;
    game::Player* player = gm ? gm->localPlayer.Get() : nullptr;
    if (!player || !gm->GameStarted() || gm->GameEnded() || player->isRagdolled || player->crashing) return;
    if (player->isSitting && !player->IsGunner()) {
        setMove(1.0f); // stands up from a chair sat on by mistake
        return;
    }
    const game::ScenarioManager* timeline = game::ScenarioManager::Instance;
    // Null when there is no jump zone or it is of another kind; the tests below then skip the
    // jump.
    auto* zone = dynamic_cast<game::ParachuteZone*>(game::FlightJumpZone::Instance);
    const bool flying = timeline && timeline->FlightActive;

    // Leaving overrides whatever is going on. The test on goal makes this happen once; repeated
    // each frame, Drop would clear the path and timers of the walk to the zone.
    if (wantOut && zone && zone->Available() && goal != Goal::Jump) {
        Drop(0.0f);
        goal = Goal::Jump;
    }
    if (goal == Goal::Jump) {
        // The zone closed on the way, so the jump is given up and ordinary goals resume.
        if (!zone || !zone->Available()) {
            Drop(0.0f);
            return;
        }
        if (zone->Contains(player)) {
            // Set again each frame, because Release let go of the button at the top of this step.
            setFire(true); // the action held in the zone: the jump
            return;
        }
        bool arrived = false;
        Walk(*player, zone->transform()->position(), dt, arrived);
        if (arrived) setMove(0.0f);
        lastPosition = player->transform()->position();
        return;
    }

    if (!flying && timeline && goal != Goal::Lever) {
        // Before departure: the lever.
        Drop(0.0f);
        if (engine::Scene* scene = player->gameObject()->scene()) {
            scratch.clear();
            scene->FindObjectsOfType(scratch, false);
            const Vec3 here = player->transform()->position();
            float best = 0.0f;
            for (InteractionPoint* p : scratch)
                if (p->Type == InteractableType::Lever && !p->CannotInteract()) {
                    const float d = engine::VecMath::SqrMagnitude(p->transform()->position() - here);
                    if (!target || d < best) target = p, best = d;
                }
            // Without a usable lever the goal stays None, and the search repeats on the next
            // frame.
            if (target) goal = Goal::Lever;
        }
    }
    // The flight has begun, so the lever's work is done and tasks can be chosen.
    if (flying && goal == Goal::Lever) Drop(0.0f);

    if (goal == Goal::None) {
        thinkIn -= dt;
        if (flying && thinkIn <= 0.0f) {
            // Searching the scene is spaced out to twice a second while there is nothing to do.
            thinkIn = 0.5f;
            Choose(*player);
        }
        if (goal == Goal::None) {
            lastPosition = player->transform()->position();
            return;
        }
    }

    // The task or its tool is gone (done by someone else, or the tool taken): choose again.
    if (!target || target->CannotInteract() || (goal == Goal::Task && game::CrewTasks::ClaimedByCrew(target, nullptr))) {
        Drop(0.0f);
        return;
    }
    if (goal == Goal::Tool) {
        const bool extinguisher = target->Type == InteractableType::Extingisher;
        if (extinguisher ? player->hasExtinguisher : player->hasHammer) {
            // Drop clears task, so it is kept here first. Going through Drop gives the work its
            // own fresh 20 seconds and path instead of what fetching the tool left over.
            InteractionPoint* work = task;
            Drop(0.0f);
            if (work && !work->CannotInteract()) {
                goal = Goal::Task;
                target = work;
            }
            return;
        }
        // The work was finished while its tool was being fetched, so the trip has no purpose any
        // more.
        if (task && task->CannotInteract()) {
            Drop(0.0f);
            return;
        }
    }
    goalTime += dt;
    if (goalTime > 20.0f) {
        Drop(10.0f); // out of reach for now: another one first
        return;
    }

    const Vec3 at = aimPoint(target);
    const Vec3 here = player->transform()->position();
    if (player->CurrentInteraction.Get() == target && target->CanInteract(player)) {
        // In reach and aimed: act as a person would (hold the spray on a fire, click otherwise).
        setMove(0.0f);
        Aim(*player, at);
        // A fire needs the button held down. Other targets get it on every second frame, so that
        // each press is a new one.
        const bool hold = target->Type == InteractableType::Fires;
        clickPhase = !clickPhase;
        setFire(hold || clickPhase);
        aimTime = 0.0f;
        lastPosition = here;
        return;
    }
    // Close enough to try aiming: stand still and look at it for a moment.
    const float reach = player->hasExtinguisher ? 5.0f : (player->hasHammer ? 4.0f : 3.0f);
    const engine::Transform* eye = player->cam ? player->cam->transform() : player->CameraHandle.Get();
    const Vec3 eyePos = eye ? eye->position() : here;
    // Aiming starts half a unit inside the reach: 3.5 with the hammer, 4.5 with the extinguisher,
    // 2.5 with empty hands. After half a second without the target becoming the current
    // interaction, the walk below goes on to bring the player closer.
    if (glm::distance(eyePos, at) < reach - 0.5f && aimTime < 0.5f) {
        aimTime += dt;
        setMove(0.0f);
        Aim(*player, at);
        lastPosition = here;
        return;
    }
    Vec3 spot = target->ClosestInteractionPoint(here);
    // Keeps the destination at the player's own height, so that Walk looks for floor on this level
    // and not up or down at the point.
    spot.y = here.y;
    bool arrived = false;
    Walk(*player, spot, dt, arrived);
    if (arrived) {
        // At the spot but not aimed at it: look again; after a while another task.
        aimTime = 0.0f;
        Aim(*player, at);
        setMove(0.0f);
        stuckTime += dt;
        if (stuckTime > 2.0f) Drop(10.0f);
    } else if (aimTime >= 0.5f) {
        aimTime = glm::distance(eyePos, at) < reach - 1.0f ? 0.5f : 0.0f;
    }
    lastPosition = here;
}

} // namespace app
