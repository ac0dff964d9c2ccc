/*
 * Runs the shop in a small scene built in code and checks what it offers, sells, equips, stores
 * and puts on a player. A test first writes the preferences it needs, then calls Launch, which
 * loads the scene so that the shop starts from those values. After that it acts through clicks and
 * purchases on the shop singleton and reads the results from the shop's fields, the preferences,
 * EquippedSkill and Player. The scene objects belong to the scene of the latest Launch, so a test
 * that launches in a loop gets a new shop each time.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/host/Constant.h"
#include "game/player/Player.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/CustomizationManager.h"
#include "game/progression/EquippedSkill.h"
#include "game/progression/GlassesUI.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace game;
using C = PurchaseCategory;

namespace {

// A shop with four glasses, seven skill prices (more than there are skills), six passive icons,
// both panels with their buy groups, and a coin keeper.
class CustomizationTest : public testing::Test {
protected:
    // The folder carries the name of the running test and is emptied before the store opens on it,
    // so that unlocks left by an aborted run cannot count here. The scene is only registered at
    // this point; a test can still write preferences before Launch builds it.
    void SetUp() override {
        engine::Time::Reset();
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_shop_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
        engine.RegisterScene(0, "Game", [this](engine::Scene& s) { Build(s); });
    }
    void TearDown() override {
        // The store is closed before its folder is removed, and closed without saving, so nothing
        // is written back into a folder that is about to go.
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    // The three objects are children of the panel, so activeInHierarchy on a button is false while
    // the panel is inactive, even if the button itself is switched on.
    static PurchaseButtonView Group(engine::Scene& s, engine::GameObject* panel, const std::string& prefix) {
        PurchaseButtonView v;
        v.button = s.CreateObject(prefix + "Buy", panel->transform())->AddComponent<engine::Button>();
        v.rewardButton = s.CreateObject(prefix + "Reward", panel->transform())->AddComponent<engine::Button>();
        v.priceText = s.CreateObject(prefix + "Price", panel->transform())->AddComponent<engine::Label>();
        return v;
    }
    void Build(engine::Scene& s) {
        s.CreateObject("HostBridge")->AddComponent<Constant>();
        s.CreateObject("MainMenu");
        auto* coins = s.CreateObject("Coins")->AddComponent<CurrencyManager>();
        (void)coins;
        // Each load replaces these two pointers; one kept from an earlier Launch would point into
        // the old scene.
        customize = s.CreateObject("CustomizePanel");
        abilities = s.CreateObject("AbilitiesPanel");
        auto* shop = s.CreateObject("Shop")->AddComponent<CustomizationManager>();
        engine::GameObject* model = s.CreateObject("Preview");
        for (int i = 0; i < 4; ++i) shop->glasses.emplace_back(s.CreateObject("Pair" + std::to_string(i), model->transform()));
        // The -5 at index 1 has to read as a price of 0. The 1000 at index 0 is the amount the
        // purchase test works with.
        shop->skillPrices = std::vector<int>{1000, -5, 1200, 1500, 2000, 10, 10};
        shop->passiveIcons = std::vector<std::string>(6, "");
        // One price for four passives: index 3 lies past the list and falls back to 1000. No list
        // at all is set for the glasses, which get the same 1000.
        shop->passivePrices = std::vector<int>{800};
        // Only skills 0 and 1 have a description. Equipping skill 3 must therefore show the
        // general hint and not read past the end of this list.
        shop->skillPreview = {"bucket", "burger"};
        shop->skillText = s.CreateObject("SkillText")->AddComponent<engine::Label>();
        shop->passiveText = s.CreateObject("PassiveText")->AddComponent<engine::Label>();
        shop->customizePanel = customize;
        shop->abilitiesPanel = abilities;
        shop->customizeBuyButton = Group(s, customize, "Customize");
        shop->abilitiesBuyButton = Group(s, abilities, "Abilities");
        // The shop calls this once for each tile it makes, with the scene to build in. The
        // children named Selected and Lock are part of the template that the shop's tiles work on.
        shop->tileTemplate = [](engine::Scene& sc) {
            engine::GameObject* tile = sc.CreateObject("Tile");
            tile->AddComponent<engine::RectTransform>();
            tile->AddComponent<engine::Button>();
            sc.CreateObject("Selected", tile->transform());
            sc.CreateObject("Lock", tile->transform())->AddComponent<engine::Image>(engine::Vec4(1.0f));
            return tile;
        };
        // Skill tiles are the only ones given a parent here, and the only ones the tests look at.
        shop->skillParent = s.CreateObject("SkillTiles")->AddComponent<engine::RectTransform>()->gameObject();
    }
    // The money is written before the load so that the coin keeper starts with it; without an
    // argument this overwrites any stored amount with 0. The frame after the load gives the
    // components a first update before a test looks at them.
    void Launch(int money = 0) {
        engine::Prefs::SetInt(CurrencyManager::MoneyKey, money);
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    // This accessor and the next dereference the singleton directly, so they can be used only
    // after Launch.
    CustomizationManager& Shop() { return *CustomizationManager::Instance; }
    CurrencyManager& Coins() { return *CurrencyManager::Instance; }
    // An unset reference counts as not shown. A set one needs its panel active as well as the
    // button.
    bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    // Writes the flag straight to the preferences, with no purchase and no coins involved; the
    // tests use it before Launch.
    void Unlock(const std::string& key) { engine::Prefs::SetInt(key, 1); }
    // Reopens the store without saving, so a change that was only in memory is lost and just the
    // values already written come back. The default of -999 tells a missing key from a stored 0 or
    // -1. Call it at the end of a test, since it drops unsaved changes.
    int OnDisk(const char* key) {
        engine::Prefs::CloseWithoutSaving();
        engine::Prefs::Open(dir);
        return engine::Prefs::GetInt(key, -999);
    }

    std::filesystem::path dir;
    engine::GameObject* customize = nullptr;
    engine::GameObject* abilities = nullptr;
    // The engine is destroyed after TearDown, so the scene is still loaded while the store is
    // closed and its folder removed.
    engine::Engine engine;
};

} // namespace

// Neither the price list nor the icon list decides how many items there are: longer lists must not
// add items, and shorter ones must not remove any.
TEST_F(CustomizationTest, TheCatalogueHasOnlyTheGamesSkillsAndPassivesWithTheirNamesAndPrices) {
    Launch();
    EXPECT_EQ(Shop().ItemCount(C::Glasses), 4);
    EXPECT_EQ(Shop().ItemCount(C::Skill), 5) << "seven price entries, five skills";
    EXPECT_EQ(Shop().ItemCount(C::Passive), 4) << "six icons, four passives";
    // The shown number is the index plus one, so pair 0 is called 1.
    EXPECT_EQ(Shop().GetItemName(C::Glasses, 0), "眼镜 1");
    EXPECT_EQ(Shop().GetItemName(C::Skill, 3), "抓钩");
    EXPECT_EQ(Shop().GetItemName(C::Passive, 2), "沉着冷静");
    EXPECT_EQ(Shop().GetItemName(C::Skill, 5), "");
    EXPECT_EQ(Shop().GetItemName(C::Glasses, -1), "");
    EXPECT_EQ(Shop().GetItemPrice(C::Skill, 1), 0) << "a negative price is free";
    EXPECT_EQ(Shop().GetItemPrice(C::Passive, 3), 1000) << "beyond the price list";
    EXPECT_EQ(Shop().GetItemPrice(C::Glasses, 2), 1000) << "the glasses prices are made to fit";
    EXPECT_EQ(Shop().skillTiles.size(), 5u);
    EXPECT_TRUE(Shop().IsItemLocked(C::Skill, 5)) << "an index past the skills is never an item";
    // Unlocking an index that is no skill must leave no key behind, or the preferences would hold
    // a purchase of something the shop does not have.
    Shop().UnlockItem(C::Skill, 5);
    EXPECT_FALSE(engine::Prefs::HasKey("Skill_5_Unlocked"));
    EXPECT_EQ(Shop().ColorCount(), 15);
}

// A stored index has to pass two checks, range and unlock. Skill 7 has its unlock flag set and
// still fails, because there are five skills; skill 2 is in range and fails until its flag is set.
// Passive 3 is the last valid one, while glasses 4 is the first index past the four pairs.
TEST_F(CustomizationTest, StoredSelectionsLoadOnlyWhenValidAndUnlocked) {
    struct Case {
        const char* key;
        int stored;
        bool unlocked;
        int expected;
    } cases[] = {{"Skill", 7, true, -1}, {"Skill", 2, false, -1}, {"Skill", 2, true, 2},
                 {"Passive", 3, true, 3}, {"Glasses", 4, true, -1}, {"Glasses", -4, true, -1}};
    for (const Case& c : cases) {
        // Without this an unlock from an earlier case would carry over into the next one.
        engine::Prefs::DeleteAll();
        engine::Prefs::SetInt(c.key, c.stored);
        if (c.unlocked) Unlock(std::string(c.key) + "_" + std::to_string(c.stored) + "_Unlocked");
        Launch();
        const int loaded = std::string(c.key) == "Skill"     ? Shop().SelectedSkillIndex
                           : std::string(c.key) == "Passive" ? Shop().SelectedPassiveIndex
                                                             : Shop().SelectedGlassesIndex;
        EXPECT_EQ(loaded, c.expected) << c.key << " " << c.stored;
        if (std::string(c.key) == "Skill") {
            EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), c.expected) << "the skills ask the shop";
        }
    }
}

// PlayerColor wins when both keys are present, so 2 and 9 give 2; Color counts only without it. An
// index out of range is moved to the nearest end of the fifteen colours, 99 to 14 and -3 to 0, and
// is not thrown away as a stored skill would be.
TEST_F(CustomizationTest, TheColourIsClampedAndFallsBackToTheOlderKey) {
    struct Case {
        int playerColor; // -100: absent
        int color;       // -100: absent
        int expected;
    } cases[] = {{99, -100, 14}, {-3, -100, 0}, {-100, 5, 5}, {-100, -100, 0}, {2, 9, 2}};
    for (const Case& c : cases) {
        engine::Prefs::DeleteAll();
        if (c.playerColor != -100) engine::Prefs::SetInt("PlayerColor", c.playerColor);
        if (c.color != -100) engine::Prefs::SetInt("Color", c.color);
        Launch();
        EXPECT_EQ(Shop().SelectedColorIndex, c.expected) << c.playerColor << " " << c.color;
        EXPECT_EQ(Shop().PlayerColor, Shop().pastelColors[static_cast<size_t>(c.expected)]);
    }
}

// Skill 1 has just the older key and is open. Skill 2 has both, and the newer 0 beats the older 1,
// so a stored 0 is an answer and not the same as a missing key.
TEST_F(CustomizationTest, TheOlderUnlockKeyCountsOnlyWhileTheNewerIsAbsent) {
    engine::Prefs::SetInt("Unlock_Skill_1", 1);
    engine::Prefs::SetInt("Unlock_Skill_2", 1);
    engine::Prefs::SetInt("Skill_2_Unlocked", 0);
    Launch();
    EXPECT_FALSE(Shop().IsItemLocked(C::Skill, 1));
    EXPECT_TRUE(Shop().IsItemLocked(C::Skill, 2));
    EXPECT_TRUE(Shop().IsItemLocked(C::Skill, 0)) << "nothing is unlocked on a fresh install";
}

// Follows one purchase from too few coins to the saved result. 999 is one coin short of the price
// of 1000; the video adds 500, making 1499, and buying leaves 499.
TEST_F(CustomizationTest, AnUnaffordableItemOffersTheVideoAndItsCoinsBringTheBuyButton) {
    Launch(999);
    // With the panel active, Shown tells the state of the buttons themselves.
    abilities->SetActive(true);
    Shop().OnSkillButtonClick(0); // 1000 coins
    EXPECT_TRUE(Shop().HasPendingPurchase());
    EXPECT_FALSE(Shown(Shop().abilitiesBuyButton.button));
    EXPECT_TRUE(Shown(Shop().abilitiesBuyButton.rewardButton));
    EXPECT_FALSE(Shown(Shop().customizeBuyButton.rewardButton));
    EXPECT_EQ(Shop().abilitiesBuyButton.priceText->text, "1000 购买");
    // Bought with coins short: nothing changes.
    Shop().PurchaseSelectedItem(Shop().abilitiesBuyButton);
    EXPECT_TRUE(Shop().IsItemLocked(C::Skill, 0));
    EXPECT_EQ(Coins().currentMoney, 999);

    Shop().RewardCoins(Shop().abilitiesBuyButton);
    EXPECT_EQ(Coins().currentMoney, 1499) << "the video pays, it does not buy";
    // The new balance is checked against the buttons only after a frame has run.
    engine.Frame(0.02f);
    EXPECT_TRUE(Shown(Shop().abilitiesBuyButton.button));
    EXPECT_FALSE(Shown(Shop().abilitiesBuyButton.rewardButton));
    // The other panel's group cannot buy this item.
    Shop().PurchaseSelectedItem(Shop().customizeBuyButton);
    EXPECT_TRUE(Shop().IsItemLocked(C::Skill, 0));

    Shop().PurchaseSelectedItem(Shop().abilitiesBuyButton);
    EXPECT_EQ(Coins().currentMoney, 499);
    EXPECT_EQ(Shop().SelectedSkillIndex, 0);
    EXPECT_FALSE(Shop().HasPendingPurchase());
    EXPECT_EQ(Shop().skillText->text, "bucket");
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), 0);
    // The price, the unlock and the choice are all on disk.
    EXPECT_EQ(OnDisk("PlayerMoney"), 499);
    EXPECT_EQ(OnDisk("Skill_0_Unlocked"), 1);
    EXPECT_EQ(OnDisk("Skill"), 0);
}

// A click on an unlocked item toggles it, whereas SelectSkill on a locked one leaves the current
// choice alone.
TEST_F(CustomizationTest, ClickingTheEquippedItemUnequipsItAndTheDescriptionFollows) {
    Unlock("Skill_1_Unlocked");
    Unlock("Skill_3_Unlocked");
    Launch();
    EXPECT_EQ(Shop().skillText->text, CustomizationManager::SkillHint);
    EXPECT_EQ(Shop().passiveText->text, CustomizationManager::PassiveHint);
    Shop().OnSkillButtonClick(1);
    EXPECT_EQ(Shop().SelectedSkillIndex, 1);
    EXPECT_EQ(Shop().skillText->text, "burger");
    EXPECT_TRUE(Shop().skillTiles[1]->Selected());
    Shop().OnSkillButtonClick(1);
    EXPECT_EQ(Shop().SelectedSkillIndex, -1);
    // The default of 9 would show up if unequipping removed the key; it has to store -1.
    EXPECT_EQ(engine::Prefs::GetInt("Skill", 9), -1);
    Shop().OnSkillButtonClick(3);
    EXPECT_EQ(Shop().SelectedSkillIndex, 3);
    EXPECT_EQ(Shop().skillText->text, CustomizationManager::SkillHint) << "no description for skill 3";
    Shop().SelectSkill(0);
    EXPECT_EQ(Shop().SelectedSkillIndex, 3) << "a locked skill is refused";
}

// A pending purchase belongs to the panel of its category. No frame runs between SetActive and the
// checks, so the clearing has to happen as the panel closes, not in a later update.
TEST_F(CustomizationTest, ClosingAPanelClearsOnlyItsOwnPendingPurchase) {
    Launch(5000);
    customize->SetActive(true);
    abilities->SetActive(true);
    // Pair 2 is still locked, so the click makes it pending and puts it on the preview model
    // without equipping it.
    Shop().OnGlassesButtonClick(2);
    abilities->SetActive(false);
    EXPECT_TRUE(Shop().HasPendingPurchase()) << "the abilities panel does not own the glasses";
    EXPECT_TRUE(Shop().glasses[2]->activeSelf()) << "the previewed glasses are worn";
    customize->SetActive(false);
    EXPECT_FALSE(Shop().HasPendingPurchase());
    EXPECT_FALSE(Shop().glasses[2]->activeSelf());
    EXPECT_FALSE(Shown(Shop().customizeBuyButton.button));
}

TEST_F(CustomizationTest, PassivesAndTheLookReachThePlayer) {
    Unlock("Passive_0_Unlocked");
    Unlock("Glasses_1_Unlocked");
    engine::Prefs::SetInt("Passive", 0);
    engine::Prefs::SetInt("Glasses", 1);
    engine::Prefs::SetInt("PlayerColor", 3);
    Launch();
    EXPECT_TRUE(Player::HasPassive(0));
    EXPECT_FALSE(Player::HasPassive(1));
    EXPECT_FALSE(Player::HasPassive(-1));

    engine::Scene& s = *engine.scene();
    // A bare object tree stands in for the player: an animated body with a mesh named spine.mesh
    // and a Glasses object whose children are the pairs. ApplyToPlayer has to find its targets in
    // this tree by itself.
    engine::GameObject* player = s.CreateObject("Player");
    engine::GameObject* body = s.CreateObject("Body", player->transform());
    body->AddComponent<engine::Animator>();
    auto* spine = s.CreateObject("spine.mesh", body->transform())->AddComponent<engine::MeshRenderer>();
    engine::GameObject* set = s.CreateObject("Glasses", body->transform());
    std::vector<engine::GameObject*> pairs;
    for (int i = 0; i < 3; ++i) pairs.push_back(s.CreateObject("P" + std::to_string(i), set->transform()));
    // Index 1 must switch on the second pair and switch the others off, though all three start out
    // active.
    Shop().ApplyToPlayer(player);
    EXPECT_FALSE(pairs[0]->activeSelf());
    EXPECT_TRUE(pairs[1]->activeSelf());
    EXPECT_FALSE(pairs[2]->activeSelf());
    EXPECT_EQ(spine->material.color, Shop().pastelColors[3]);
    // A null player has to be accepted; the test passes here if the call returns.
    Shop().ApplyToPlayer(nullptr);
}
