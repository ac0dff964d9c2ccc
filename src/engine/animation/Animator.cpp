/*
 * Runs a small state machine per layer and drives poses and events from it. For each layer Tick
 * takes at most one transition, advances the normalised time, fires the events it passed and then
 * calls the state's clip. Parameters of all types are held as one float, with 0 for false and 1
 * for true. Layers are handled in order and share the parameters, so a trigger spent by one layer
 * is cleared before the next layer looks at it.
 */
#include "engine/animation/Animator.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Lets CurrentState return a reference even when the layer or its current state does not exist.
const std::string kNoState;
}

void Animator::AddParameter(std::string name, ParamType type, float defaultValue) {
    // A repeated name keeps its first type and value, so places handed out by ParameterIndex stay
    // unique.
    if (FindParam(name)) return;
    params.push_back({std::move(name), type, defaultValue, defaultValue});
}

int Animator::AddLayer(std::string name, float weight) {
    // The weight is stored twice because Rebind restores the second copy. Both -1 values mean that
    // no state is set yet.
    layers.push_back({std::move(name), weight, weight, {}, {}, -1, -1, 0.0f});
    return static_cast<int>(layers.size()) - 1;
}

// Creates the layers missing below the index: on an empty animator, layer 2 yields layer 0 with
// weight 1 and layers 1 and 2 with weight 0. The first state of a layer becomes its default and
// current one, and a later state marked as default takes over both roles.
void Animator::AddState(int layer, State state, bool isDefault) {
    while (static_cast<int>(layers.size()) <= layer) AddLayer("Layer " + std::to_string(layers.size()), layers.empty() ? 1.0f : 0.0f);
    // Taken only after the loop, since adding layers can move the existing ones in memory.
    Layer& l = layers[static_cast<size_t>(layer)];
    l.states.push_back(std::move(state));
    if (isDefault || l.defaultState < 0) {
        l.defaultState = static_cast<int>(l.states.size()) - 1;
        if (l.current < 0 || isDefault) l.current = l.defaultState;
    }
}

void Animator::AddTransition(int layer, Transition transition) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    layers[static_cast<size_t>(layer)].transitions.push_back(std::move(transition));
}

Animator::Param* Animator::FindParam(std::string_view name) {
    for (auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (auto& p : params)
        if (p.name == name) return &p;
    return nullptr;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

int Animator::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetBool(int index, bool value) {
    if (index < 0 || static_cast<size_t>(index) >= params.size()) return;
    params[static_cast<size_t>(index)].value = value ? 1.0f : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    return p && p->value != 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    // NaN and infinity are dropped, because a damped approach starting from such a value could not
    // recover.
    if (Param* p = FindParam(name); p && std::isfinite(value)) p->value = value;
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    Param* p = FindParam(name);
    if (!p || !std::isfinite(value)) return;
    if (dampTime <= 0.0f) { p->value = value; return; }
    // Exponential approach: after dampTime about 63% of the gap is closed.
    float k = 1.0f - std::exp(-std::max(0.0f, deltaTime) / dampTime);
    // From 0 towards 10 with a damping time of 0.1 s, a frame of 0.05 s gives k of about 0.39 and
    // a value of 3.9. A second such frame reaches 6.3, the same as one frame of 0.1 s, so the
    // result does not depend on the frame rate.
    p->value += (value - p->value) * k;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = FindParam(name)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = FindParam(name)) p->value = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name)) p->value = 0.0f;
}

int Animator::FindState(const Layer& layer, std::string_view name) const {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(std::string_view state) const {
    for (const Layer& l : layers)
        if (FindState(l, state) >= 0) return true;
    return false;
}

void Animator::Enter(Layer& layer, int state, float normalizedTime) {
    layer.current = state;
    layer.time = normalizedTime < 0.0f ? 0.0f : normalizedTime;
}

// Naming the state that is already current restarts it at the given time. An unknown name or layer
// changes nothing.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer < 0) {
        for (auto& l : layers)
            if (int s = FindState(l, state); s >= 0) { Enter(l, s, normalizedTime); return; }
        return;
    }
    if (layer >= static_cast<int>(layers.size())) return;
    Layer& l = layers[static_cast<size_t>(layer)];
    if (int s = FindState(l, state); s >= 0) Enter(l, s, normalizedTime);
}

const std::string& Animator::CurrentState(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return kNoState;
    const Layer& l = layers[static_cast<size_t>(layer)];
    return l.current >= 0 ? l.states[static_cast<size_t>(l.current)].name : kNoState;
}

bool Animator::IsInState(int layer, std::string_view state) const { return CurrentState(layer) == state; }

float Animator::NormalizedTime(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(layer)].time : 0.0f;
}

int Animator::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < static_cast<int>(layers.size()) && std::isfinite(weight))
        layers[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(layer)].weight : 0.0f;
}

// Layer weights go back to their authored values too, and triggers still waiting are lost to their
// defaults. No clip is called here, so bones keep their pose until the next Tick.
void Animator::Rebind() {
    for (auto& p : params) p.value = p.defaultValue;
    for (auto& l : layers) {
        l.current = l.defaultState;
        l.time = 0.0f;
        l.weight = l.defaultWeight;
    }
}

// All conditions must hold together, so an empty list passes. A condition on an unknown parameter
// fails, even when it asks for false.
bool Animator::Passes(const Transition& t, const Layer& layer) const {
    if (!t.from.empty() && (layer.current < 0 || layer.states[static_cast<size_t>(layer.current)].name != t.from))
        return false;
    // Stops a transition from any state from restarting its own target on each tick while its
    // conditions still hold.
    if (layer.current >= 0 && layer.states[static_cast<size_t>(layer.current)].name == t.to) return false;
    // Looping states do not wrap this time, so they too count as finished from the end of their
    // first pass onwards.
    if (t.hasExitTime && layer.time < 1.0f) return false;
    for (const auto& c : t.conditions) {
        const Param* p = FindParam(c.parameter);
        if (!p) return false;
        switch (c.op) {
        case Condition::Op::IsTrue: if (p->value == 0.0f) return false; break;
        case Condition::Op::IsFalse: if (p->value != 0.0f) return false; break;
        case Condition::Op::Greater: if (!(p->value > c.threshold)) return false; break;
        case Condition::Op::Less: if (!(p->value < c.threshold)) return false; break;
        case Condition::Op::Trigger: if (p->value == 0.0f) return false; break;
        }
    }
    return true;
}

void Animator::Tick(float dt) {
    dt *= speed;
    for (auto& l : layers) {
        for (const auto& t : l.transitions) {
            if (!Passes(t, l)) continue;
            // Triggers are spent only by a transition that is taken; one held back by another
            // condition leaves them set for a later tick.
            for (const auto& c : t.conditions)
                if (c.op == Condition::Op::Trigger)
                    if (Param* p = FindParam(c.parameter)) p->value = 0.0f;
            if (int s = FindState(l, t.to); s >= 0) Enter(l, s, 0.0f);
            // The first passing transition in the order added wins. The state just entered still
            // advances by this tick's dt below.
            break;
        }
        if (l.current < 0) continue;
        const State& s = l.states[static_cast<size_t>(l.current)];
        const float before = l.time;
        // Time counts passes: a state of 2 s moves by 0.25 for a dt of 0.5. A length of 0 gains a
        // full pass per tick, which avoids dividing by zero.
        float after = before + (s.length > 0.0f ? dt / s.length : 1.0f);
        if (!s.loop) after = std::min(after, 1.0f);
        if ((onEvent || onEventInfo) && dt > 0.0f) {
            for (const auto& e : events) {
                if (e.state != s.name) continue;
                // Looping states fire each pass: compare fractional positions.
                float a = before, b = after;
                float at = e.normalizedTime;
                // Looping from 0.9 to 1.1 with an event at 0.95, the floors are 0 and -1, so it
                // fires; from 1.1 to 1.3 both are 0 and it does not. A step over several passes
                // fires it once. Without looping the start is excluded and the end included, so an
                // event at 1 fires on arrival and not again while the time rests there.
                bool crossed = s.loop ? (std::floor(b - at) > std::floor(a - at)) : (a < at && b >= at);
                if (!crossed) continue;
                if (onEvent) onEvent(e.function);
                if (onEventInfo) onEventInfo(EventInfo{e.function, s.name, l.weight});
            }
        }
        l.time = after;
        // A loop's clip gets only the fraction, 0.25 for a time of 2.25, while other states get
        // the time capped at 1. The clip is called at weight 0 as well and has to apply the weight
        // itself.
        if (s.clip) s.clip(*this, s.loop ? after - std::floor(after) : after, l.weight);
    }
}

void Animator::Update() {
    Tick(updateMode == UpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// Only bones that were found are remembered. A missing name is searched for again on each call, so
// a bone that appears later is still picked up.
Transform* Animator::Bone(std::string_view name) {
    for (BoneEntry& b : bones) {
        if (b.name != name) continue;
        if (Transform* t = b.transform.Get()) return t;
        b.transform = transform()->FindDeep(name); // the bone was replaced: find its successor
        return b.transform.Get();
    }
    Transform* found = transform()->FindDeep(name);
    if (found) bones.push_back(BoneEntry{std::string(name), Ref<Transform>(found)});
    return found;
}

} // namespace engine
