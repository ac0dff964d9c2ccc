/*
 * Holds an editable text and its focus; both setters take a new text, but SetTextWithoutNotify
 * stores it without raising onValueChanged.
 */
#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include <string>

namespace engine {

class InputField : public Selectable {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    int characterLimit = 0; // 0: none; counted in UTF-8 code points
    bool focused = false;

    const std::string& text() const { return value; }
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t) { value = Limit(t); }
    // Focus is cleared first, so listeners already see the field as unfocused.
    void EndEdit() { focused = false; onEndEdit.Invoke(value); }
    void OnPointerUp(Vec2, bool inside) override { focused = inside && IsInteractable(); }

private:
    std::string Limit(const std::string& t) const;
    std::string value;
};

} // namespace engine
