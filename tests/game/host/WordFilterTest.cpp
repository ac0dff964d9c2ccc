/*
 * Checks the masking of blocked words, first as a plain function and then through an input field
 * with the filter component attached. In the second test the component answers the field's change
 * by putting the masked text back.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/host/WordFilter.h"
#include "game/host/testWordFilter.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Each blocked word becomes as many stars as it has letters: "ModeratorAdmin" gives 9 + 5 = 14. An
// incomplete word such as the "admi" left in "adminadmi" stays, and so do the multi-byte
// characters around a match.
TEST(WordFilterTest, MasksEveryBlockedWordInAnyCase) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Admin123", "*****123"},
        {"xSHITx", "x****x"},
        {"ModeratorAdmin", "**************"},
        {"shitshit", "********"},
        {"adminadmi", "*****admi"},
        {"FuCk you", "**** you"},
        {"玩家admin2", "玩家*****2"},
        {"Pilot", "Pilot"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string once = game::WordFilter::Clean(c.in);
        EXPECT_EQ(once, c.out) << c.in;
        EXPECT_EQ(game::WordFilter::Clean(once), once) << c.in << ": masking again changed it";
    }
}

TEST(WordFilterTest, TheFieldTakesTheMaskedNameWithoutAnotherChangeEvent) {
    engine::Engine eng;
    eng.RegisterScene(0, "Game", [](engine::Scene& s) {
        engine::GameObject* g = s.CreateObject("NickName");
        auto* field = g->AddComponent<engine::InputField>();
        g->AddComponent<game::testWordFilter>()->NickNameRegion = field;
    });
    eng.LoadSceneNow(0);
    eng.Frame(0.02f);
    auto* field = eng.scene()->Find("NickName")->GetComponent<engine::InputField>();
    int changes = 0;
    field->onValueChanged.AddListener([&](const std::string&) { ++changes; });
    field->SetText("Admin123");
    EXPECT_EQ(field->text(), "*****123");
    // One SetText counts one change, so the masked text must go in without raising the event.
    EXPECT_EQ(changes, 1) << "the filter's own change raised the event again";
    field->SetText("Captain");
    EXPECT_EQ(field->text(), "Captain");
}

} // namespace
