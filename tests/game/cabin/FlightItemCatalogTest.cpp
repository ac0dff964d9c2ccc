/*
 * Tests how catalog text becomes entries, how entries are found by name, and which models count as
 * real. The first suite writes small group files inline, installs them through the fixture, then
 * reads both the returned catalog and the problems list, which starts empty at every install. The
 * packaged suite fills the library with the scene's item models and clears the installed catalog,
 * so that FlightLoot::Catalog() supplies the packaged one. Its tests then check rules over that
 * data, such as route coverage and model ownership.
 */
#include "CabinFixture.h"
#include "content/ItemModels.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/cabin/FlightItem.h"
#include <set>

using game::FlightItemCatalog;
using game::FlightItemCatalogFile;
using game::FlightItemKind;
using game::FlightLoot;

namespace {

class FlightItemCatalogTest : public CatalogFixture {};

// The broken entry goes first and a sound one second, so the problem must name entry 0 and the
// sound entry must end up alone in the catalog. For example, valueMin 9 with valueMax 3 gives one
// error, and "Good", second in the file, becomes Entries()[0].
TEST_F(FlightItemCatalogTest, BrokenEntriesAreReportedWithFileAndEntryAndLeftOut) {
    // The second field is only a fragment of the expected message, so the wording around it may
    // change freely.
    struct Case {
        const char* entry;
        const char* mentions;
    } cases[] = {
        {R"({"itemName": "A", "variants": ["Cube"]})", "routeWeights is missing"},
        {R"({"itemName": "B", "variants": ["Cube"], "routeWeights": "many"})", "routeWeights must be"},
        {R"({"itemName": "C", "variants": ["Cube"], "routeWeights": [1, 2.5, 1, 1, 1, 1]})", "routeWeights must be"},
        {R"({"itemName": "D", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "valueMin": 9, "valueMax": 3})",
         "valueMin (9) is above valueMax (3)"},
        {R"({"itemName": "E", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "valueMin": -1})", "valueMin must be"},
        {R"({"itemName": "F", "variants": "Cube", "routeWeights": [1,1,1,1,1,1]})", "variants must be"},
        {R"({"itemName": "G", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "enabled": "yes"})", "enabled must be"},
        {R"({"itemName": "H", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "foodType": "Soup"})", "foodType must be"},
        {R"({"itemName": "I", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "player": {"size": 0}})", "player.size"},
        {R"({"itemName": "J", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1], "passenger": {"gripPoint": [1, 2]}})",
         "passenger.gripPoint"},
        {R"({"itemName": 5, "variants": ["Cube"], "routeWeights": [1,1,1,1,1,1]})", "itemName must be text"},
        {R"({"variants": ["Cube"], "routeWeights": [1,1,1,1,1,1]})", "itemName is missing"},
        {R"({"itemName": "K", "variants": ["Cube"], "routeWeights": [1,1,1,1,1,99999999999]})", "routeWeights must be"},
        {R"("just text")", "must be an object"},
    };
    for (const Case& c : cases) {
        FlightItemCatalog* catalog =
            Install(Group("Food", std::string(c.entry) + "," + Item("Good", "[1,1,1,1,1,1]")));
        // These three checks end the whole test when they fail, because the lines after them index
        // into the lists; the remaining cases are then not run.
        ASSERT_NE(catalog, nullptr) << c.entry;
        ASSERT_EQ(problems.size(), 1u) << c.entry;
        EXPECT_TRUE(problems[0].error) << c.entry;
        // The catalog names this group just "food", and the source is asked for it by that name.
        // Problems report it as a path beside the catalog file, with .json added.
        EXPECT_EQ(problems[0].file, "items/food.json") << c.entry;
        EXPECT_TRUE(problems[0].message.starts_with("entry 0")) << problems[0].message;
        EXPECT_NE(problems[0].message.find(c.mentions), std::string::npos) << problems[0].message;
        // The rest of the file is kept.
        ASSERT_EQ(catalog->Entries().size(), 1u) << c.entry;
        EXPECT_EQ(catalog->Entries()[0]->itemName, "Good");
    }
}

// The second entry carries two faults at once, two weights where the others have six and a field
// "colour", and must yield two separate warnings, both counted from zero as entry 1.
TEST_F(FlightItemCatalogTest, EntryProblemsNameTheEntry) {
    Install(Group("Prank", Item("Fine", "[1,1,1,1,1,1]") + "," + Item("鞭炮", "[1,1]", R"(["Cube"])", R"("colour": 3)")));
    ASSERT_EQ(problems.size(), 2u);
    // Warnings keep the entry: an unknown field, a short weight list.
    for (const auto& p : problems) {
        EXPECT_FALSE(p.error);
        EXPECT_TRUE(p.message.starts_with("entry 1 \"鞭炮\"")) << p.message;
    }
    EXPECT_NE(FlightLoot::Catalog()->Find("鞭炮"), nullptr);
}

TEST_F(FlightItemCatalogTest, BrokenFilesAreReportedAndLeaveTheirGroupOut) {
    // The last case is balanced JSON, 40 arrays deep, yet it must fail as unparsable, unlike "[1,
    // 2]", which parses and is refused for not being an object. This pins down a nesting limit
    // below 40.
    struct Case {
        std::string food;
        const char* mentions;
    } cases[] = {
        {"{ not json", "does not parse"},
        {"[1, 2]", "must hold a JSON object"},
        {R"({"format": "other", "version": 1, "kind": "Food"})", "\"format\""},
        {R"({"format": "skycrew-item-group", "version": 2, "kind": "Food"})", "\"version\" must be 1"},
        {R"({"format": "skycrew-item-group", "version": 1, "kind": "Drinks"})", "\"kind\""},
        {std::string(40, '[') + std::string(40, ']'), "does not parse"},
    };
    for (const Case& c : cases) {
        // The empty collectibles text keeps that group out of the catalog file, so it adds no
        // problem of its own and the count of one belongs to the food file.
        FlightItemCatalog* catalog = Install(c.food, "", Group("Prank", Item("Left", "[1,1,1,1,1,1]")));
        ASSERT_NE(catalog, nullptr);
        ASSERT_EQ(problems.size(), 1u) << c.food;
        EXPECT_EQ(problems[0].file, "items/food.json");
        EXPECT_NE(problems[0].message.find(c.mentions), std::string::npos) << problems[0].message;
        EXPECT_EQ(catalog->food, nullptr);
        // This holds because "Left" has weight 1 on route 0 and its variant, Cube, is in the
        // library.
        EXPECT_TRUE(FlightLoot::HasAvailable(0));  // the other groups still serve
    }
    // A catalog file that does not parse gives no catalog at all.
    std::vector<FlightItemCatalogFile::Problem> out;
    EXPECT_EQ(FlightItemCatalogFile::Parse("{", "items/FlightItemCatalog.json", {}, out), nullptr);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].file, "items/FlightItemCatalog.json");
    // A group file that is missing is named.
    out.clear();
    // The catalog itself is valid here and the source returns nothing for "gone", so the result is
    // a catalog with one problem, not null.
    auto catalog = FlightItemCatalogFile::Parse(R"({"format": "skycrew-item-catalog", "version": 1, "props": "gone"})",
                                                "items/FlightItemCatalog.json",
                                                [](std::string_view) { return std::optional<std::string>(); }, out);
    ASSERT_NE(catalog, nullptr);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].message.find("items/gone.json is missing"), std::string::npos);
}

TEST_F(FlightItemCatalogTest, FindTakesTheFirstEntryOfANameAndFollowsRenames) {
    FlightItemCatalog* catalog = Install(Group("Food", Item("Twin", "[1,1,1,1,1,1]")), "",
                                         Group("Prank", Item("Twin", "[2,2,2,2,2,2]") + "," + Item("Old", "[3,3,3,3,3,3]")));
    ASSERT_NE(catalog->Find("Twin"), nullptr);
    // The twins differ only in group and weights: 1 in food, 2 in props. Reading 1 proves that the
    // food group is searched first.
    EXPECT_EQ((*catalog->Find("Twin")->routeWeights)[0], 1);
    EXPECT_EQ(catalog->Find(""), nullptr);
    EXPECT_EQ(catalog->Find("Nobody"), nullptr);
    // Renamed in the authoring tool: the new name is found without a restart, the old one is gone.
    FlightItemCatalog::Entry* old = catalog->Find("Old");
    // The entry is renamed in place, with no call to tell the catalog, so the next lookups must
    // notice it themselves. OnValidate comes later to show that the result stays the same after
    // it.
    old->itemName = "New";
    EXPECT_EQ(catalog->Find("New"), old);
    EXPECT_EQ(catalog->Find("Old"), nullptr);
    catalog->OnValidate();
    EXPECT_EQ(catalog->Find("New"), old);
}

TEST_F(FlightItemCatalogTest, RealModelsAreActiveVisibleMeshesThatAreNoPlaceholders) {
    engine::GameObject* cube = library->Find("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_TRUE(FlightItemCatalog::IsRealModel(cube));
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(nullptr));
    // Both placeholders are built by the same function as Cube, so only their names can make them
    // fail. "Empty" fails for having no mesh.
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(library->Find("Placeholder_Cube")));
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(library->Find("占位方块")));
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(library->Find("Empty")));
    // The only mesh under an inactive child: not real until the child is active again.
    engine::GameObject* look = cube->transform()->Find("Look")->gameObject();
    // Each switch is turned back on before the next is tried, so every refusal has a single cause.
    look->SetActive(false);
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(cube));
    look->SetActive(true);
    EXPECT_TRUE(FlightItemCatalog::IsRealModel(cube));
    // A disabled renderer, or one under a text label, does not count.
    auto* renderer = look->GetComponent<engine::MeshRenderer>();
    renderer->SetEnabled(false);
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(cube));
    renderer->SetEnabled(true);
    cube->SetActive(false);
    EXPECT_FALSE(FlightItemCatalog::IsRealModel(cube));
    cube->SetActive(true);
}

// The packaged catalog with the scene's item models.
class PackagedCatalogTest : public CatalogFixture {
protected:
    // The base setup must run first because it creates the library in the scene. The catalog is
    // cleared last, once the models are in place.
    void SetUp() override {
        CatalogFixture::SetUp();
        content::ItemModels::BuildLibrary(scene);
        engine::Resources::SetRoot({});
        game::FlightLoot::SetCatalog(nullptr);
    }
};

TEST_F(PackagedCatalogTest, LoadsCleanlyWithEveryKindOnEveryRoute) {
    std::vector<std::string> logged;
    // The sink is swapped before the first Catalog() call so that messages from loading are
    // caught. It holds a reference to a local list, so the old sink goes back before any check can
    // leave the test.
    auto previous = engine::Log::SetSink([&](engine::Log::Level, std::string_view m) { logged.emplace_back(m); });
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    engine::Log::SetSink(previous);
    ASSERT_NE(catalog, nullptr);
    // The message after << is evaluated only on failure, when the list has a first element.
    EXPECT_TRUE(logged.empty()) << logged.front();
    for (int route = 0; route < 6; ++route) {
        std::set<std::string> kinds;
        for (const game::FlightItem* item : FlightLoot::Items()) {
            // A weight below 1 means the item does not appear on that route, so it cannot count
            // towards the route's kinds.
            if (FlightLoot::Weight(item, route) < 1) continue;
            if (item->Kind == FlightItemKind::Food)
                kinds.insert(item->FoodType == game::FoodCategory::Drink ? "drink" : "food");
            else
                kinds.insert(item->Kind == FlightItemKind::Valuable ? "valuable" : "prank");
        }
        EXPECT_EQ(kinds, (std::set<std::string>{"drink", "food", "prank", "valuable"})) << route;
        EXPECT_TRUE(FlightLoot::HasAvailable(route));
    }
}

TEST_F(PackagedCatalogTest, HoldsThePranksTheTutorialItemsAndAVariedEntry) {
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    ASSERT_NE(catalog, nullptr);
    for (const char* prank : {"假蜘蛛", "鞭炮", "驱蚊喷雾", "雪茄", "臭袜子", "放屁坐垫", "雪球枪", "彩带喷罐", "痒痒粉",
                              "礼花筒", "水枪", "气喇叭", "迷你喇叭", "小鞭炮", "尖叫鸡"}) {
        const game::FlightItem* item = FlightLoot::Find(prank);
        ASSERT_NE(item, nullptr) << prank;
        EXPECT_EQ(item->Kind, FlightItemKind::Prank) << prank;
    }
    EXPECT_EQ(FlightLoot::Find("发霉汉堡")->FoodType, game::FoodCategory::Food);
    EXPECT_EQ(FlightLoot::Find("茶")->FoodType, game::FoodCategory::Drink);
    bool varied = false;
    for (const FlightItemCatalog::Entry* e : catalog->Entries()) {
        EXPECT_TRUE(e->variants.has_value()) << e->itemName;
        // The check above does not stop the test, so variants is tested again before it is read.
        varied = varied || (e->variants && e->variants->size() > 1);
        if (e->playExplosionSound) {
            EXPECT_EQ(FlightLoot::Find(e->itemName)->Kind, FlightItemKind::Prank);
        }
    }
    EXPECT_TRUE(varied);
}

TEST_F(PackagedCatalogTest, EveryVariantHasItsOwnRealModelExceptThePlaceholder) {
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    ASSERT_NE(catalog, nullptr);
    // Kept across all entries, so a model name fails when two items share it and also when one
    // item lists it twice.
    std::set<std::string> seen;
    for (const FlightItemCatalog::Entry* e : catalog->Entries())
        for (const std::string& v : *e->variants) {
            EXPECT_TRUE(seen.insert(v).second) << v << " is shared";
            engine::GameObject* model = FlightItemCatalog::ResolveVariant(v);
            ASSERT_NE(model, nullptr) << v;
            // Tested in both directions: a name starting with "Placeholder_" must not count as
            // real, and every other name must.
            EXPECT_EQ(FlightItemCatalog::IsRealModel(model), !v.starts_with("Placeholder_")) << v;
        }
    // The placeholder's item is in the data but never found in a bag.
    EXPECT_NE(catalog->Find("神秘包裹"), nullptr);
    EXPECT_EQ(FlightLoot::Find("神秘包裹"), nullptr);
}

} // namespace
