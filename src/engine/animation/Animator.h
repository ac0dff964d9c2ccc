#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

// Animation state machine: typed parameters, named states per layer, layer weights, transitions
// on parameter conditions, and events at points of a state. States may carry a procedural clip
// that poses the object's bones each update.
class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };
    enum class ParamType { Bool, Float, Int, Trigger };

    // A procedural pose: normalised time in the state and the layer's weight.
    using Clip = std::function<void(Animator&, float normalizedTime, float weight)>;

    struct State {
        std::string name;
        float length = 1.0f; // seconds for one pass
        bool loop = true;
        Clip clip;
    };
    struct Condition {
        std::string parameter;
        enum class Op { IsTrue, IsFalse, Greater, Less, Trigger } op = Op::IsTrue;
        float threshold = 0.0f;
    };
    struct Transition {
        std::string from; // empty: from any state
        std::string to;
        std::vector<Condition> conditions;
        // With no conditions: leave when the state's pass is over (exit time 1).
        bool hasExitTime = false;
    };
    struct Event {
        std::string state;
        float normalizedTime;
        std::string function;
    };

    // An event as it fires: the weight of the layer playing it tells a fading animation's events
    // (weight below 1) from those of the one in charge.
    struct EventInfo {
        const std::string& function;
        const std::string& state;
        float weight;
    };

    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1.0f;
    // Receive animation events (footsteps...); set by whoever listens on this object.
    std::function<void(const std::string& function)> onEvent;
    std::function<void(const EventInfo& event)> onEventInfo;

    // ---- authoring ----
    void AddParameter(std::string name, ParamType type, float defaultValue = 0.0f);
    int AddLayer(std::string name, float weight = 1.0f);
    void AddState(int layer, State state, bool isDefault = false);
    void AddTransition(int layer, Transition transition);
    void AddEvent(Event e) { events.push_back(std::move(e)); }

    // ---- parameters (unknown names are ignored, as an authored animator does) ----
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    // Moves the float towards value with a damping time, as the frame's delta allows.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;
    // A parameter's place, found once, for callers that set it every frame (−1: no such name).
    // Places stay the same for the animator's life: parameters are only ever added.
    int ParameterIndex(std::string_view name) const;
    // SetBool by place; −1 (or a place out of range) is ignored as an unknown name is.
    void SetBool(int index, bool value);
    int ParameterCount() const { return static_cast<int>(params.size()); }

    // ---- states ----
    // Jumps to a state; layer −1 finds the first layer that has it; normalizedTime < 0 keeps 0.
    void Play(std::string_view state, int layer = -1, float normalizedTime = -1.0f);
    const std::string& CurrentState(int layer) const;
    // Some layer has a state of this name.
    bool HasState(std::string_view state) const;
    bool IsInState(int layer, std::string_view state) const;
    float NormalizedTime(int layer) const;
    int LayerCount() const { return static_cast<int>(layers.size()); }
    int LayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Back to the authored defaults: parameters, default states, time 0.
    void Rebind();
    // Advances by dt seconds; Update(0) applies parameters and poses without moving time.
    void Tick(float dt);
    void Update() override;
    // The first descendant of this object named `name` (a bone), looked up once and then kept for
    // as long as it lives; nullptr when there is none.
    Transform* Bone(std::string_view name);
    // Animators advance after the game's own per-frame work has set their parameters.
    int ExecutionOrder() const override { return 5000; }

private:
    struct Param {
        std::string name;
        ParamType type;
        float value;
        float defaultValue;
    };
    struct Layer {
        std::string name;
        float weight;
        float defaultWeight;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int defaultState = -1;
        int current = -1;
        float time = 0.0f; // normalised
    };
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    int FindState(const Layer& layer, std::string_view name) const;
    bool Passes(const Transition& t, const Layer& layer) const;
    void Enter(Layer& layer, int state, float normalizedTime);

    std::vector<Param> params;
    std::vector<Layer> layers;
    std::vector<Event> events;
    struct BoneEntry {
        std::string name;
        Ref<Transform> transform;
    };
    std::vector<BoneEntry> bones;
};

} // namespace engine
