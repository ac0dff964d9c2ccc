/*
 * Puts buttons on the HUD for the current Hull, Fire and Ice objectives and completes an objective
 * after a video. LateUpdate calls RefreshButtons, which matches the entries to the queue's list:
 * stale buttons go, missing ones are built from repairButtonTemplate, and the rest are stacked in
 * list order. A click looks up its entry, WatchRepair opens the video, and the callback completes
 * the objective and refreshes the buttons. OnDisable drops the buttons and entries together.
 */
#include "game/progression/MissionRewards.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/host/Constant.h"
#include <algorithm>
#include <string>

namespace game {

namespace {

const char* TypeName(ObjectiveQueue::ObjectiveType type) {
    switch (type) {
    case ObjectiveQueue::ObjectiveType::Hull: return "Hull";
    case ObjectiveQueue::ObjectiveType::Fire: return "Fire";
    case ObjectiveQueue::ObjectiveType::Ice: return "Ice";
    default: return "";
    }
}

} // namespace

bool MissionRewards::CanUse() const {
    const GameManager* g = GameManager::Instance;
    return enabled() && gameObject()->activeInHierarchy() && g && g->GameStarted() && !g->GameEnded();
}

bool MissionRewards::IsRepairObjective(const Objective& objective) {
    if (!objective) return false;
    const auto t = objective->type;
    return t == ObjectiveQueue::ObjectiveType::Hull || t == ObjectiveQueue::ObjectiveType::Fire ||
           t == ObjectiveQueue::ObjectiveType::Ice;
}

bool MissionRewards::ContainsObjective(const Objective& objective) const {
    const ObjectiveQueue* queue = objectiveQueue.Get();
    if (!queue || !IsRepairObjective(objective)) return false;
    const auto& list = queue->CurrentObjectives();
    return std::find(list.begin(), list.end(), objective) != list.end();
}

MissionRewards::Entry* MissionRewards::Find(const Objective& objective) const {
    for (const auto& e : entries)
        if (e->objective == objective) return e.get();
    return nullptr;
}

void MissionRewards::DropButton(Entry& entry) {
    if (engine::Button* b = entry.button.Get()) {
        // Hidden first, so the button is gone from view even if there is no scene to destroy it
        // in.
        b->gameObject()->SetActive(false);
        if (engine::Scene* s = scene()) s->Destroy(b->gameObject());
    }
    // An empty button marks the entry for removal in RefreshButtons.
    entry.button = nullptr;
}

void MissionRewards::LateUpdate() { RefreshButtons(); }

void MissionRewards::RefreshButtons() {
    if (!objectiveQueue) objectiveQueue = ObjectiveQueue::Instance;
    ObjectiveQueue* queue = objectiveQueue.Get();
    if (!queue) return;
    queue->RefreshObjectives();
    const bool usable = CanUse();
    // Runs before new buttons are made, and also when the flight is not usable, so that no button
    // outlasts its objective.
    for (auto& e : entries)
        if (!usable || !ContainsObjective(e->objective)) DropButton(*e);
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->button; });
    if (!usable) return;
    int slot = 0;
    for (const Objective& objective : queue->CurrentObjectives()) {
        if (!IsRepairObjective(objective)) continue;
        Entry* entry = Find(objective);
        if (!entry && repairButtonTemplate && scene()) {
            // The template builds the button in its place under this object.
            engine::GameObject* made = repairButtonTemplate(*scene());
            engine::Button* button = made ? made->GetComponentInChildren<engine::Button>(true) : nullptr;
            if (!button) continue;
            made->SetName(std::string("RepairButton_") + TypeName(objective->type));
            // The captions start at type value 1, so a type with value 2 reads captions[1].
            const std::string& caption = captions[static_cast<size_t>(objective->type) - 1];
            if (engine::Transform* t = made->transform()->FindDeep("Text"); t && !caption.empty())
                if (auto* label = t->gameObject()->GetComponent<engine::Label>()) label->text = caption;
            // Entries are held by pointer, so the Entry* kept here stays valid when the vector
            // grows.
            auto owned = std::make_unique<Entry>();
            owned->objective = objective;
            owned->button = button;
            // The template's own height is kept as the base, because the position below is set
            // anew on every refresh and would otherwise add up.
            if (auto* rect = button->gameObject()->GetComponent<engine::RectTransform>())
                owned->firstY = rect->anchoredPosition.y;
            entry = owned.get();
            entries.push_back(std::move(owned));
            // Holds the objective instead of the Entry, which may be erased by the time of the
            // click.
            button->onClick.AddListener([self = engine::Ref<MissionRewards>(this), objective] {
                if (MissionRewards* r = self.Get())
                    if (Entry* e = r->Find(objective)) r->WatchRepair(e);
            });
            made->SetActive(true);
        }
        if (!entry) continue;
        engine::Button* b = entry->button.Get();
        if (!b) continue;
        // From a first height of 100 with a spacing of 40, slots 0, 1 and 2 sit at 100, 140 and
        // 180; when one goes, those after it close the gap.
        if (auto* rect = b->gameObject()->GetComponent<engine::RectTransform>())
            rect->anchoredPosition.y = entry->firstY + buttonSpacing * static_cast<float>(slot);
        b->interactable = true;
        ++slot;
    }
}

void MissionRewards::WatchRepair(Entry* entry) {
    if (!entry || !CanUse()) return;
    // Brings the list up to date first, so an objective settled since the last frame opens no
    // video.
    if (ObjectiveQueue* queue = objectiveQueue.Get()) queue->RefreshObjectives();
    if (!ContainsObjective(entry->objective)) return;
    if (Constant* host = Constant::instance) host->openVideo(CreateRepairCallback(entry->objective, matchVersion));
}

std::function<void()> MissionRewards::CreateRepairCallback(Objective objective, int32_t version) {
    return [self = engine::Ref<MissionRewards>(this), objective = std::move(objective), version,
            done = std::make_shared<bool>(false)] {
        if (*done) return;
        *done = true;
        MissionRewards* r = self.Get();
        if (!r || r->matchVersion != version || !r->CanUse() || !IsRepairObjective(objective)) return;
        if (ObjectiveQueue* queue = r->objectiveQueue.Get()) queue->CompleteObjective(objective);
        r->RefreshButtons();
    };
}

void MissionRewards::OnDisable() {
    // Videos still open then complete nothing, even after the component is enabled again.
    ++matchVersion;
    for (auto& e : entries) DropButton(*e);
    entries.clear();
}

} // namespace game
