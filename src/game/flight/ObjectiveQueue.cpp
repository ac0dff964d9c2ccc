/*
 * Rebuilds the list of open tasks from ScenarioManager's state every frame and writes it to a
 * label. RefreshObjectives offers each task type to Offer, which keeps one entry per type alive as
 * long as its scenario index and run number stay the same, so a pointer held elsewhere keeps
 * naming the same task. The open entries are sorted by priority and BuildText turns them into
 * coloured lines. CompleteObjective goes the other way: it accepts an entry only while it still
 * sits in its slot and then clears the trouble through ScenarioManager.
 */
#include "game/flight/ObjectiveQueue.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Label.h"
#include "game/flight/ScenarioManager.h"
#include "game/flow/GameManager.h"
#include "game/tutorial/Tutorial.h"
#include <algorithm>

namespace game {

namespace {

// Indexed by scenario number, so the order must match the scenarios of ScenarioManager, from 0 for
// the volcano to 5 for ice.
constexpr const char* ScenarioTexts[] = {"避开火山！", "穿过暴风雨！", "避开鸟群！", "避开摩天大楼！", "避开峡谷！", "小心结冰！"};

// Higher numbers are listed first, and 3 also selects the flashing colour in BuildText. Departure
// takes the default of 0.
int PriorityOf(ObjectiveQueue::ObjectiveType type) {
    switch (type) {
    case ObjectiveQueue::ObjectiveType::Hull:
    case ObjectiveQueue::ObjectiveType::Fire:
    case ObjectiveQueue::ObjectiveType::Ice: return 3;
    case ObjectiveQueue::ObjectiveType::Environment: return 2;
    default: return 0;
    }
}

} // namespace

void ObjectiveQueue::Awake() {
    Instance = this;
    // There is one entry per type at most, so five places are enough to avoid growing later.
    objectives.reserve(5);
}

void ObjectiveQueue::OnDestroy() {
    // Cleared only if it still points here, so that a newer instance is not unset.
    if (Instance == this) Instance = nullptr;
}

const char* ObjectiveQueue::TextFor(ObjectiveType type, int scenario) {
    switch (type) {
    case ObjectiveType::Departure: return "前往驾驶舱，启动飞机！";
    case ObjectiveType::Hull: return "修复机身破损！";
    case ObjectiveType::Fire: return "扑灭火焰！";
    case ObjectiveType::Ice: return "清除机翼积冰！";
    case ObjectiveType::Environment:
        return scenario >= 0 && scenario < static_cast<int>(std::size(ScenarioTexts)) ? ScenarioTexts[scenario] : "";
    }
    return "";
}

// Opens, keeps or closes the entry of one type. A changed run number makes a new entry even if the
// type never looked closed between two refreshes, so a pointer to the earlier task goes stale as
// it should.
void ObjectiveQueue::Offer(ObjectiveType type, bool open, int scenarioIndex, int scenarioRun) {
    std::shared_ptr<Objective>& slot = activeObjectives[static_cast<size_t>(type)];
    if (!open) {
        // Holders of the old entry keep a valid object, but CompleteObjective will refuse it.
        slot.reset();
        return;
    }
    if (!slot || slot->scenarioIndex != scenarioIndex || slot->scenarioRun != scenarioRun) {
        auto entry = std::make_shared<Objective>();
        entry->type = type;
        entry->text = TextFor(type, scenarioIndex);
        entry->priority = PriorityOf(type);
        entry->scenarioIndex = scenarioIndex;
        entry->scenarioRun = scenarioRun;
        slot = std::move(entry);
    }
    // The list shares the slot's object, which is what lets CompleteObjective compare by pointer.
    objectives.push_back(slot);
}

void ObjectiveQueue::BuildText(const std::vector<std::shared_ptr<Objective>>& list, bool red, std::string& out) {
    out.clear();
    for (const auto& entry : list) {
        // Priority 3 and above alternates between red and white with `red`, 2 is yellow and the
        // rest is white.
        const char* colour = entry->priority >= 3 ? (red ? "#FF4D4D" : "#FFFFFF")
                             : entry->priority == 2 ? "#FFE66D"
                                                    : "#FFFFFF";
        out.append("<color=").append(colour).append(">• ").append(entry->text).append("</color>\n");
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
}

void ObjectiveQueue::RefreshObjectives() {
    objectives.clear();
    GameManager* gm = GameManager::Instance;
    ScenarioManager* timeline = ScenarioManager::Instance;
    const bool prepared = gm && gm->GameStarted() && !gm->GameEnded();
    // Offered even when nothing is prepared, because `open` is then false and the slot gets
    // closed.
    Offer(ObjectiveType::Departure, prepared && timeline && !timeline->FlightActive && !timeline->FlightEnded, -1, 0);
    if (prepared && timeline) {
        Offer(ObjectiveType::Hull, timeline->HasHullsBroken(), -1, timeline->HullTaskVersion);
        Offer(ObjectiveType::Fire, timeline->HasFires(), -1, timeline->FireTaskVersion);
        Offer(ObjectiveType::Ice, timeline->HasIce(), -1, timeline->IceTaskVersion);
        const bool hazard = timeline->FlightActive && !timeline->FlightEnded && timeline->CurrentScenario >= 0;
        // ScenariosStarted is the run number, so the same scenario twice in a row gives two
        // separate entries.
        Offer(ObjectiveType::Environment, hazard, timeline->CurrentScenario, timeline->ScenariosStarted);
    } else {
        // Starts at 1 since the Offer call above has already dealt with Departure.
        for (size_t i = 1; i < activeObjectives.size(); ++i) activeObjectives[i].reset();
    }
    // One entry per type makes the order total: an in-place sort (a stable sort takes a buffer
    // from the heap every frame).
    std::sort(objectives.begin(), objectives.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority > b->priority;
        return static_cast<int>(a->type) < static_cast<int>(b->type);
    });
    engine::Label* label = objectiveText.Get();
    // The guided flight gives its own instructions, so the block stays hidden while it runs.
    const bool shown = !objectives.empty() && prepared && !Tutorial::Running();
    if (label && label->gameObject()->activeSelf() != shown) label->gameObject()->SetActive(shown);
    if (!shown) return;
    // Starts the flash timer when the list first shows; Update counts it down.
    if (flashTimer <= 0.0f) flashTimer = FlashSeconds;
    BuildText(objectives, isRed, built);
    if (label && label->text != built) label->text = built;
}

bool ObjectiveQueue::CompleteObjective(const std::shared_ptr<Objective>& objective) {
    // Brings the slots up to date first, so a task closed since the last frame is refused below.
    RefreshObjectives();
    ScenarioManager* timeline = ScenarioManager::Instance;
    if (!objective || !timeline) return false;
    const auto type = static_cast<size_t>(objective->type);
    if (type >= activeObjectives.size() || activeObjectives[type] != objective) return false;
    switch (objective->type) {
    case ObjectiveType::Departure: timeline->StartFlight(); break;
    case ObjectiveType::Hull:
        // All parts can be passed, as the repair pays only for those really broken. Fires and ice
        // below work the same way.
        for (int i = 0; i < ScenarioManager::HullCount; ++i) timeline->RepairHullPart(i);
        break;
    case ObjectiveType::Fire:
        for (int i = 0; i < static_cast<int>(timeline->Fires.size()); ++i) timeline->PutOffFire(i);
        break;
    case ObjectiveType::Ice:
        for (int i = 0; i < static_cast<int>(timeline->IceBools.size()); ++i) timeline->BreakIce(i);
        break;
    // Index and run go along so that ScenarioManager can refuse a scenario that is no longer the
    // running one.
    case ObjectiveType::Environment: timeline->CompleteScenario(objective->scenarioIndex, objective->scenarioRun); break;
    }
    // Takes the finished task off the list at once instead of in the next frame.
    RefreshObjectives();
    return true;
}

void ObjectiveQueue::Update() {
    RefreshObjectives();
    if (flashTimer > 0.0f) {
        flashTimer -= engine::Time::DeltaTime();
        // Each colour lasts half a second. The flipped flag reaches the label at the next refresh,
        // since the text was already built above.
        if (flashTimer <= 0.0f) {
            flashTimer = FlashSeconds;
            isRed = !isRed;
        }
    }
}

} // namespace game
