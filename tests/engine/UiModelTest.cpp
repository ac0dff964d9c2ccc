/*
 * Drives a small UI through pointer presses and releases, as a window would, and watches the click
 * list and the slider's value. Pointer positions are in screen units and pass through the canvas
 * scale to the topmost control under them. SetUp builds the controls inside the scene callback, so
 * the pointers to them are valid once LoadSceneNow has returned. The screen size is static and
 * carries over between tests.
 */
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {
// A 1920 × 1080 canvas with two overlapping buttons and a slider.
class UiModelTest : public testing::Test {
protected:
    void SetUp() override {
        Canvas::SetScreenSize({1920, 1080});
        engine.RegisterScene(0, "Ui", [this](Scene& s) {
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>()->Stretch();
            back = MakeButton(s, canvas, "Back", {960, 540}, {400, 200});
            // Front is created after Back with the same centre, which puts it on top. It covers x
            // 860 to 1060, while Back reaches from 760 to 1160.
            front = MakeButton(s, canvas, "Front", {960, 540}, {200, 100});
            GameObject* sliderObject = s.CreateObject("Slider", canvas->transform());
            sliderObject->AddComponent<RectTransform>()->Place({0, 0}, {200, 40}, {100, 100});
            sliderObject->AddComponent<Image>();
            slider = sliderObject->AddComponent<Slider>();
        });
        engine.LoadSceneNow(0);
    }
    // Place takes the corner, so half the size is taken off the centre: Back starts at 960 - 200 =
    // 760 and 540 - 100 = 440. The listener keeps the name pointer itself, so pass a string
    // literal.
    Button* MakeButton(Scene& s, GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
        GameObject* g = s.CreateObject(name, parent->transform());
        g->AddComponent<RectTransform>()->Place({0, 0}, size, centre - size * 0.5f);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Tap(Vec2 p) {
        UiEvents::PointerDown(*engine.scene(), p);
        UiEvents::PointerUp(*engine.scene(), p);
    }
    Engine engine;
    Button *back = nullptr, *front = nullptr;
    Slider* slider = nullptr;
    std::vector<std::string> clicks;
};
} // namespace

TEST_F(UiModelTest, TheTopmostControlTakesThePointerAndLockedOnesDoNot) {
    Tap({960, 540});
    // x = 1110 is past Front's right edge at 1060 but still inside Back.
    Tap({960 + 150, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
    clicks.clear();
    front->interactable = false;
    Tap({960, 540});
    EXPECT_TRUE(clicks.empty()) << "a locked button still covers the one behind it";
    front->gameObject()->SetActive(false);
    Tap({960, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back"})) << "a hidden one does not";
}

TEST_F(UiModelTest, CanvasGroupsLockAndHide) {
    // The group sits on the canvas, the parent of both buttons, so its settings reach them from
    // above.
    auto* group = back->gameObject()->ParentObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(back->Click());
    group->interactable = true;
    // The group is interactable again by now, so only the ignored pointer can explain the missing
    // click.
    group->blocksRaycasts = false;
    Tap({960, 540});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(UiEvents::HitTest(*engine.scene(), {960, 540}), nullptr);
}

TEST_F(UiModelTest, PointerReleasedOutsideDoesNotClick) {
    UiEvents::PointerDown(*engine.scene(), {960, 540});
    // Press and release must meet the same control; (10, 10) lies outside both buttons and the
    // slider.
    UiEvents::PointerUp(*engine.scene(), {10, 10});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiModelTest, ScreenSizeScalesTheCanvas) {
    Canvas::SetScreenSize({960, 540});
    // At half the screen size the canvas is scaled by 0.5, so (480, 270) is the canvas point (960,
    // 540), the centre of both buttons.
    Tap({480, 270});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front"}));
    Canvas::SetScreenSize({1920, 1080});
}

TEST_F(UiModelTest, SlidersClampRoundAndSetWithoutNotifying) {
    int events = 0;
    slider->onValueChanged.AddListener([&](float) { ++events; });
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(events, 0);
    // The value is clamped to the top of the range, 1, and the change from 0.5 raises one event.
    slider->SetValue(3.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(events, 1);
    slider->SetValue(1.0f);
    EXPECT_EQ(events, 1) << "no event when the value does not move";
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    // NaN compares false with everything and would slip through a plain clamp, so it has to end up
    // at a definite value, here the lower end.
    EXPECT_EQ(slider->value(), 0.0f);
    // The slider starts at x = 100 and is 200 wide, so x = 150 gives (150 - 100) / 200 = 0.25.
    UiEvents::PointerDown(*engine.scene(), {150, 120});
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f) << "a press sets the value under the pointer";
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value(), 7.0f);
}

TEST(EventTest, EditorListenersStayWhenRuntimeOnesAreRemoved) {
    Event<> e;
    int editor = 0, runtime = 0;
    e.AddEditorListener([&] { ++editor; });
    e.AddListener([&] { ++runtime; });
    // Only the listener added with AddListener goes; the editor one must still run on Invoke and
    // be counted.
    e.RemoveAllListeners();
    e.Invoke();
    EXPECT_EQ(editor, 1);
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(e.EditorListenerCount(), 1u);
}
