#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <cstdint>
#include <vector>

namespace engine {
class Dropdown;
class GameObject;
class Label;
class OffscreenIndicator;
class Slider;
class Toggle;
} // namespace engine

namespace game {

// The player's adjustable options: look sensitivities, shadows, the crowd switch and the screen
// resolution, each shown on its control and stored.
class Options : public engine::Component {
public:
    static inline Options* Instance = nullptr;

    static constexpr const char* SensitivityXKey = "SensitivityX";
    static constexpr const char* SensitivityYKey = "SensitivityY";
    static constexpr const char* ShadowsKey = "Shadows";
    static constexpr const char* CrowdKey = "Crowd";

    float sensX = 3.0f;
    float sensY = 3.0f;
    engine::Ref<engine::OffscreenIndicator> offscreen;
    engine::Ref<engine::Slider> sensitivityXSlider, sensitivityYSlider;
    engine::Ref<engine::Label> sensitivityXValue, sensitivityYValue;
    engine::Ref<engine::GameObject> showReviewPrompt;
    bool IsIOS = false, IsPC = true, IsBeta = false;
    bool forceBlixMobile = false, isBlixMobile = false;
    std::vector<engine::Ref<engine::GameObject>> PCObjects, MobileObjects, BlixPCDisable, BlixMobileEnable;
    engine::Ref<engine::Dropdown> resolutionDropdown;
    engine::Ref<engine::Toggle> shadowsToggle, CrowdToggle;
    struct Resolution {
        int width = 0;
        int height = 0;
    };
    std::vector<Resolution> resolutionOptions;

    // A sensitivity as stored: a whole number 1…5, halves to the even neighbour; not finite gives 3.
    static float NormalizeSensitivity(float value);
    static void ConfigureSensitivitySlider(engine::Slider* slider);
    // A stored sensitivity through the same rule; a whole number stored as an int counts too.
    static float StoredSensitivity(const char* key, float fallback);

    void ApplyForcedMobileControls();
    void BlixMobile();
    void UpdateSens();
    void SaveSensitivity();
    void SetSensitivityX(float value);
    void SetSensitivityY(float value);
    void InitResolutionDropdown();
    void SetResolution(int index);
    void LoadSettings();
    void SetShadows(bool on);
    void SetCrowd(bool on);
    void ReviewGame();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    uint32_t xListener = 0, yListener = 0, shadowsListener = 0, crowdListener = 0, resolutionListener = 0;
};

} // namespace game
