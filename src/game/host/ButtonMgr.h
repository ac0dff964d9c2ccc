#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

namespace game {

// A host-feature button of the menus: shown or hidden by the channel, its click forwarded to the
// host bridge.
class ButtonMgr : public engine::Component {
public:
    enum class BTN { REWARD = 0, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7, INSTALL = 8, NATIVEICON = 9 };

    BTN name = BTN::EXIT;
    engine::Ref<engine::Button> btn;

    // Resource folder of the age pictures; an age without a picture hides the icon.
    static constexpr const char* AgePicturePath = "My/Textrues/";

    void Click();
    void clickReward();
    void changeLang();

    void Awake() override;
    void Start() override;
};

} // namespace game
