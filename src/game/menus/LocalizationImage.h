#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <string>

namespace engine {
class Image;
}

namespace game {

// Shows the Chinese or the English picture on its image as the language says; any other
// language code leaves the picture as it is.
class LocalizationImage : public engine::Component {
public:
    // The language last applied (not a table key).
    std::string key;
    std::string zh;
    std::string en;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Follow();
    engine::Ref<engine::Image> image;
    bool started = false;
};

} // namespace game
