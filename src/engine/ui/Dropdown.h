/*
 * Holds a list of options and the index of the chosen one, raising an event when SetValue or a
 * click changes it.
 */
#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include <string>
#include <vector>

namespace engine {

// A choice among text options; a click cycles to the next one (the shell may show a list).
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Event<int> onValueChanged;
    bool expanded = false;

    int value() const { return current; }
    void SetValue(int v) {
        v = Clamp(v);
        // Compared after clamping, so an out-of-range value that lands on the current index raises
        // no event.
        if (v == current) return;
        current = v;
        onValueChanged.Invoke(current);
    }
    void SetValueWithoutNotify(int v) { current = Clamp(v); }
    const std::string& CaptionText() const {
        static const std::string empty;
        // options is public and may shrink after the index was set, so the range is checked again
        // here.
        return current >= 0 && current < static_cast<int>(options.size()) ? options[static_cast<size_t>(current)] : empty;
    }
    void OnPointerUp(Vec2, bool inside) override {
        // Wraps round: with three options, index 2 goes to 0.
        if (inside && IsInteractable() && !options.empty())
            SetValue((current + 1) % static_cast<int>(options.size()));
    }

private:
    int Clamp(int v) const {
        if (options.empty()) return 0;
        return v < 0 ? 0 : (v >= static_cast<int>(options.size()) ? static_cast<int>(options.size()) - 1 : v);
    }
    int current = 0;
};

} // namespace engine
