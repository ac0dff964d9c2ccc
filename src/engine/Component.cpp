/*
 * Passes a component's requests on to its owner and that owner's scene, which hold the delayed
 * calls and routines. These calls read the owner unchecked, so they need a component that
 * GameObject has already attached; in a constructor the owner is still null.
 */
#include "engine/Component.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return owner->transform(); }
Scene* Component::scene() const { return owner->scene(); }
const std::string& Component::name() const { return owner->name(); }

void Component::SetEnabled(bool value) {
    // Setting the same value again returns here, so the scene hears only of real changes.
    if (enabledFlag == value) return;
    enabledFlag = value;
    owner->scene()->EnableChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabledFlag && !IsDestroyPending() && owner->activeInHierarchy() && !owner->IsDestroyPending();
}

void Component::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    // InvokeRepeating raises negative rates to 0, so a rate of -1 reaches the scene only from here
    // and tells a single call from a repeating one.
    scene()->AddInvoke(this, name, delay, -1.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn) {
    scene()->AddInvoke(this, name, delay, rate < 0.0f ? 0.0f : rate, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { scene()->CancelInvoke(this, name, false); }
void Component::CancelInvoke() { scene()->CancelInvoke(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return scene()->IsInvoking(this, name); }

RoutineHandle Component::StartRoutine(Routine routine) { return scene()->StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { scene()->StopRoutine(handle); }
void Component::StopAllRoutines() { scene()->StopRoutines(this); }

} // namespace engine
