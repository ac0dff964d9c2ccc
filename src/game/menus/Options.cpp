/*
 * Loads the player's options from the preferences, shows them on their controls and applies and
 * stores each change. Awake publishes the instance and sets the touch layout; Start fills the
 * controls first and then attaches listeners, which lead to the Set methods. Both sensitivities
 * pass through one rounding rule whether they come from storage or from a slider. OnDestroy
 * detaches the listeners by the ids kept from Start.
 */
#include "game/menus/Options.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/player/PlayerInputRules.h"
#include <cmath>
#include <limits>
#include <string>

namespace game {

namespace {
void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool shown) {
    for (const auto& r : list)
        if (auto* g = r.Get()) g->SetActive(shown);
}
} // namespace

float Options::NormalizeSensitivity(float value) { return PlayerInputRules::NormalizeSensitivity(value); }

float Options::StoredSensitivity(const char* key, float fallback) {
    // The lowest int marks that no whole number is stored under the key. Only then is the key read
    // as a float, with the fallback for a missing one. Both ways end in the same rounding and
    // limits.
    constexpr int none = std::numeric_limits<int>::min();
    const int whole = engine::Prefs::GetInt(key, none);
    const float stored = whole != none ? static_cast<float>(whole) : engine::Prefs::GetFloat(key, fallback);
    return NormalizeSensitivity(stored);
}

void Options::ConfigureSensitivitySlider(engine::Slider* slider) {
    if (!slider) return;
    slider->minValue = PlayerInputRules::MinSensitivity;
    slider->maxValue = PlayerInputRules::MaxSensitivity;
    slider->wholeNumbers = true;
}

void Options::Awake() {
    Instance = this;
    ApplyForcedMobileControls();
}

// The phone build's layout switch: its flags and object lists. On the desktop the touch layout
// follows the device in use (the shell decides), so the game controller's own flag is left alone.
void Options::ApplyForcedMobileControls() {
    IsIOS = true;
    IsPC = false;
    forceBlixMobile = true;
    isBlixMobile = true;
    // Hiding comes before showing, so an object listed on both sides ends up active.
    ShowAll(PCObjects, false);
    ShowAll(BlixPCDisable, false);
    ShowAll(MobileObjects, true);
    ShowAll(BlixMobileEnable, true);
}

// Shows the touch layout through the two general lists only. The forced flag, the platform flags
// and the two Blix lists stay as they are.
void Options::BlixMobile() {
    isBlixMobile = true;
    ShowAll(PCObjects, false);
    ShowAll(MobileObjects, true);
}

void Options::Start() {
    // Repeats the work of Awake, overriding what other components changed in these flags and
    // objects in between.
    ApplyForcedMobileControls();
    sensX = StoredSensitivity(SensitivityXKey, sensX);
    sensY = StoredSensitivity(SensitivityYKey, sensY);
    // The sliders get their range before UpdateSens puts values on them, so that the values meet
    // the final limits.
    ConfigureSensitivitySlider(sensitivityXSlider.Get());
    ConfigureSensitivitySlider(sensitivityYSlider.Get());
    UpdateSens();
    // The listeners hold a reference they check at each call, not a bare pointer, so a call after
    // this component is gone does nothing.
    engine::Ref<Options> self(this);
    if (auto* s = sensitivityXSlider.Get())
        xListener = s->onValueChanged.AddListener([self](float v) {
            if (auto* o = self.Get()) o->SetSensitivityX(v);
        });
    if (auto* s = sensitivityYSlider.Get())
        yListener = s->onValueChanged.AddListener([self](float v) {
            if (auto* o = self.Get()) o->SetSensitivityY(v);
        });
    // Writes the normalized values back, so a sensitivity that was stored as an int or out of
    // range is replaced.
    SaveSensitivity();
    InitResolutionDropdown();
    LoadSettings();
    if (auto* t = shadowsToggle.Get())
        shadowsListener = t->onValueChanged.AddListener([self](bool on) {
            if (auto* o = self.Get()) o->SetShadows(on);
        });
    if (auto* t = CrowdToggle.Get())
        crowdListener = t->onValueChanged.AddListener([self](bool on) {
            if (auto* o = self.Get()) o->SetCrowd(on);
        });
    if (auto* d = resolutionDropdown.Get())
        resolutionListener = d->onValueChanged.AddListener([self](int i) {
            if (auto* o = self.Get()) o->SetResolution(i);
        });
}

void Options::OnDestroy() {
    if (auto* s = sensitivityXSlider.Get()) s->onValueChanged.RemoveListener(xListener);
    if (auto* s = sensitivityYSlider.Get()) s->onValueChanged.RemoveListener(yListener);
    if (auto* t = shadowsToggle.Get()) t->onValueChanged.RemoveListener(shadowsListener);
    if (auto* t = CrowdToggle.Get()) t->onValueChanged.RemoveListener(crowdListener);
    if (auto* d = resolutionDropdown.Get()) d->onValueChanged.RemoveListener(resolutionListener);
    // A newer Options may have taken over the instance in its Awake; it must not be cleared by the
    // older one.
    if (Instance == this) Instance = nullptr;
}

// Sliders are set without notifying, since SetSensitivityX and SetSensitivityY call this from the
// sliders' own listeners and would otherwise be entered again.
void Options::UpdateSens() {
    if (auto* s = sensitivityXSlider.Get()) s->SetValueWithoutNotify(sensX);
    if (auto* s = sensitivityYSlider.Get()) s->SetValueWithoutNotify(sensY);
    auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    if (auto* l = sensitivityXValue.Get()) l->text = "横向 " + whole(sensX);
    if (auto* l = sensitivityYValue.Get()) l->text = "纵向 " + whole(sensY);
}

void Options::SaveSensitivity() {
    engine::Prefs::SetFloat(SensitivityXKey, sensX);
    engine::Prefs::SetFloat(SensitivityYKey, sensY);
    engine::Prefs::Save();
}

void Options::SetSensitivityX(float value) {
    // The rounded value goes back to the slider through UpdateSens, so control, label and storage
    // agree: 3.7 becomes 4 on all of them.
    sensX = NormalizeSensitivity(value);
    UpdateSens();
    SaveSensitivity();
}

void Options::SetSensitivityY(float value) {
    sensY = NormalizeSensitivity(value);
    UpdateSens();
    SaveSensitivity();
}

void Options::InitResolutionDropdown() {
    resolutionOptions.clear();
    for (const engine::Screen::Resolution& r : engine::Screen::Resolutions()) {
        // A display without real modes (the off-screen driver) reports empty ones.
        if (r.width <= 0 || r.height <= 0) continue;
        // Several refresh rates of one size are one choice here.
        bool seen = false;
        // A display listing 1920 x 1080 at 60 and at 144 Hz gives one entry here.
        for (const Resolution& o : resolutionOptions) seen = seen || (o.width == r.width && o.height == r.height);
        if (!seen) resolutionOptions.push_back({r.width, r.height});
    }
    engine::Dropdown* d = resolutionDropdown.Get();
    // The list of sizes is filled even without a drop-down, so SetResolution can still be called
    // with an index.
    if (!d) return;
    d->options.clear();
    // Stays 0 when the current size is not in the list, so the first entry is then shown without
    // being applied.
    int current = 0;
    for (size_t i = 0; i < resolutionOptions.size(); ++i) {
        const Resolution& r = resolutionOptions[i];
        // Options are added in the order of resolutionOptions, because SetResolution takes the
        // drop-down's index as an index into that list.
        d->options.push_back(std::to_string(r.width) + " x " + std::to_string(r.height));
        if (r.width == engine::Screen::Width() && r.height == engine::Screen::Height()) current = static_cast<int>(i);
    }
    d->SetValueWithoutNotify(current);
}

void Options::SetResolution(int index) {
    // An index outside the list is ignored, which covers every index while the list is empty.
    if (index < 0 || index >= static_cast<int>(resolutionOptions.size())) return;
    const Resolution& r = resolutionOptions[static_cast<size_t>(index)];
    // Only the size changes; full screen or window stays as it is.
    engine::Screen::SetResolution(r.width, r.height, engine::Screen::FullScreen());
    if (auto* o = offscreen.Get()) o->RecomputeScreenCentre();
}

void Options::LoadSettings() {
    // Shadows and crowd count as on until a choice is stored, and any stored value but 0 means on.
    const bool shadows = engine::Prefs::GetInt(ShadowsKey, 1) != 0;
    engine::RenderSettings::shadows =
        shadows ? engine::RenderSettings::ShadowQuality::All : engine::RenderSettings::ShadowQuality::Disable;
    if (auto* t = shadowsToggle.Get()) t->SetIsOnWithoutNotify(shadows);
    if (auto* t = CrowdToggle.Get()) t->SetIsOnWithoutNotify(engine::Prefs::GetInt(CrowdKey, 1) != 0);
}

void Options::SetShadows(bool on) {
    engine::RenderSettings::shadows =
        on ? engine::RenderSettings::ShadowQuality::All : engine::RenderSettings::ShadowQuality::Disable;
    engine::Prefs::SetInt(ShadowsKey, on ? 1 : 0);
    engine::Prefs::Save();
}

// Only stores the choice; LoadSettings reads it back for the toggle.
void Options::SetCrowd(bool on) {
    engine::Prefs::SetInt(CrowdKey, on ? 1 : 0);
    engine::Prefs::Save();
}

void Options::ReviewGame() {
    if (auto* g = showReviewPrompt.Get()) g->SetActive(false);
}

} // namespace game
