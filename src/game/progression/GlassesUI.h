#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
} // namespace engine

namespace game {

// One shop tile (glasses, skill or passive): icon, lock mark, price and a selected mark.
class GlassesUI : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> glassesIcon;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::GameObject> priceObject;
    engine::Ref<engine::Label> priceText;
    engine::Ref<engine::GameObject> selectedIndicator;
    int glassesIndex = 0;
    std::function<void(int)> onClick;

    void Awake() override;
    void Initialize(int index, const std::string& icon, int price, bool locked, std::function<void(int)> callback);
    void Refresh(bool selected, bool locked);
    void Select();
    bool Selected() const;
    bool Locked() const;
};

} // namespace game
