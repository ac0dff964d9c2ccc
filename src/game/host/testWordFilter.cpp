/*
 * Sends the field's current text through WordFilter::Clean when it changes. The result is written
 * back only if it differs, and without a notification, which would otherwise call OnNameChanged
 * again from inside its own handler.
 */
#include "game/host/testWordFilter.h"
#include "engine/ui/InputField.h"
#include "game/host/WordFilter.h"

namespace game {

void testWordFilter::Start() {
    if (engine::InputField* field = NickNameRegion.Get())
        field->onValueChanged.AddListener([this](const std::string&) { OnNameChanged(); });
}

void testWordFilter::OnNameChanged() {
    if (engine::InputField* field = NickNameRegion.Get()) CleanString(field->text());
}

void testWordFilter::CleanString(const std::string& value) {
    engine::InputField* field = NickNameRegion.Get();
    if (!field) return;
    const std::string cleaned = WordFilter::Clean(value);
    if (cleaned != field->text()) field->SetTextWithoutNotify(cleaned);
}

} // namespace game
