/*
 * Checks the weighted draw of cabin loot against small catalogs written inline. A test passes
 * group text to Install, which puts in place the catalog that the static FlightLoot calls read,
 * and then asks for items, weights, availability or a pick on a route. Pick takes its sample as an
 * argument, so a fixed sample gives an exact result; only the frequency test draws from the seeded
 * generator. The catalog is shared static state, so a test must install or clear its own before it
 * queries.
 */
#include "CabinFixture.h"
#include "game/cabin/FlightItem.h"
#include "engine/Resources.h"
#include <filesystem>

using game::FlightItemKind;
using game::FlightLoot;

namespace {

class FlightLootTest : public CatalogFixture {};

// Turns a missing pick into text, so a failed comparison prints "(none)" instead of dereferencing
// null.
std::string NameOf(const game::FlightItem* item) { return item ? item->Name : "(none)"; }

TEST_F(FlightLootTest, SampleEndsPickTheFirstAndLastWeightedItem) {
    // "Zero" has no weight on route 0, so the first and last weighted items are A and C.
    Install(Group("Food", Item("Zero", "[0,1,1,1,1,1]") + "," + Item("A", "[2,1,1,1,1,1]") + "," +
                              Item("B", "[5,1,1,1,1,1]") + "," + Item("C", "[1,1,1,1,1,1]")));
    ASSERT_TRUE(problems.empty());
    // The weights add up to 2 + 5 + 1 = 8. Sample 0.25 gives 2.0, which still belongs to A, while
    // 0.3 gives 2.4 and falls to B, so the upper edge of a share is inclusive. Samples outside 0
    // to 1 land on the end items.
    struct Case {
        float sample;
        const char* expected;
    } cases[] = {{0.0f, "A"}, {-0.2f, "A"}, {1.0f, "C"}, {1.5f, "C"}, {0.25f, "A"}, {0.3f, "B"}};
    for (const Case& c : cases) EXPECT_EQ(NameOf(FlightLoot::Pick(0, c.sample)), c.expected) << c.sample;
}

TEST_F(FlightLootTest, DrawsFollowTheWeights) {
    Install(Group("Food", Item("One", "[1,1,1,1,1,1]") + "," + Item("Three", "[3,3,3,3,3,3]")));
    engine::Random::InitState(2024);
    // "Three" holds 3 of 4 weight units, hence 0.75. Over 20000 draws the standard deviation of
    // the share is about 0.003, so the tolerance of 0.015 is close to five deviations, and the
    // fixed seed makes the result repeatable.
    const int draws = 20000;
    int three = 0;
    for (int i = 0; i < draws; ++i)
        if (NameOf(FlightLoot::Pick(2, engine::Random::Value())) == "Three") ++three;
    EXPECT_NEAR(static_cast<double>(three) / draws, 0.75, 0.015);
}

TEST_F(FlightLootTest, WeightsThatKeepAnItemOffARoute) {
    // Route by route: zero and negative weights, and a list one weight short (no route 5).
    Install(Group("Food", Item("Only", "[0,-4,3,3,3]") + "," + Item("Other", "[0,0,0,0,0,0]")));
    auto* only = FlightLoot::Find("Only");
    ASSERT_NE(only, nullptr);
    struct Case {
        int route;
        int weight;
        bool available;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 3, true}, {4, 3, true}, {5, 0, false}, {6, 0, false}, {-1, 0, false}};
    // The three queries must agree on every route: a negative or missing entry counts as 0, and
    // where no item has weight, HasAvailable is false and Pick returns null.
    for (const Case& c : cases) {
        EXPECT_EQ(FlightLoot::Weight(only, c.route), c.weight) << c.route;
        EXPECT_EQ(FlightLoot::HasAvailable(c.route), c.available) << c.route;
        EXPECT_EQ(FlightLoot::Pick(c.route, 0.5f) != nullptr, c.available) << c.route;
    }
}

// Index 6 exists in this list and holds 9, so the bound comes from the routes, 0 to 5, and not
// from the length of the list.
TEST_F(FlightLootTest, NoRouteSixEvenWithALongerWeightList) {
    Install(Group("Food", Item("Long", "[1,1,1,1,1,1,9,9]")));
    EXPECT_TRUE(FlightLoot::HasAvailable(5));
    EXPECT_FALSE(FlightLoot::HasAvailable(6));
    EXPECT_EQ(FlightLoot::Pick(6, 0.5f), nullptr);
}

TEST_F(FlightLootTest, PlaceholdersAndModellessItemsAreNeverDrawn) {
    Install(Group("Prank", Item("Real", "[1,1,1,1,1,1]") + "," +
                               Item("Stub", "[1000000,1000000,1000000,1000000,1000000,1000000]",
                                    R"(["Placeholder_Cube", "占位方块"])") +
                               "," + Item("Hollow", "[1000000,1,1,1,1,1]", R"(["Empty", "Unknown"])") + "," +
                               Item("Bare", "[1000000,1,1,1,1,1]", "null") + "," +
                               Item("Off", "[1000000,1,1,1,1,1]", R"(["Cube"])", R"("enabled": false)")));
    ASSERT_TRUE(problems.empty()) << problems.front().message;
    ASSERT_EQ(FlightLoot::Items().size(), 1u);
    // Beside the single unit of "Real", one excluded entry left in the total would swallow sample
    // 0.3: 0.3 of 1000001 is about 300000, far past the first unit.
    for (float sample : {0.0f, 0.3f, 0.99f, 1.0f}) EXPECT_EQ(NameOf(FlightLoot::Pick(0, sample)), "Real");
    for (const char* name : {"Stub", "Hollow", "Bare", "Off"}) {
        EXPECT_FALSE(FlightLoot::Catalog()->CanSpawn(name)) << name;
        EXPECT_EQ(FlightLoot::Catalog()->Pick(name), nullptr) << name;
    }
}

TEST_F(FlightLootTest, OnlyPlaceholdersMeansNothingToFind) {
    Install(Group("Food", Item("Stub", "[5,5,5,5,5,5]", R"(["Placeholder_Cube"])")));
    EXPECT_FALSE(FlightLoot::HasAvailable(0));
    EXPECT_EQ(FlightLoot::Pick(0, 0.5f), nullptr);
    EXPECT_TRUE(FlightLoot::Items().empty());
}

TEST_F(FlightLootTest, ANameInTwoGroupsResolvesToItsFirstEntry) {
    // The food entry has no weight on route 0; the later prank entry with a weight must not make
    // the route look searchable, nor give a second record.
    Install(Group("Food", Item("Twin", "[0,2,2,2,2,2]")), "",
            Group("Prank", Item("Twin", "[9,9,9,9,9,9]") + "," + Item("Solo", "[0,1,1,1,1,1]")));
    // "Solo" also weighs 0 on route 0, so only the prank weight of 9 leaking into "Twin" could
    // make that route available.
    const auto& items = FlightLoot::Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Name, "Twin");
    EXPECT_EQ(items[0]->Kind, FlightItemKind::Food);
    EXPECT_EQ(FlightLoot::Weight(items[0], 0), 0);
    EXPECT_FALSE(FlightLoot::HasAvailable(0));
    EXPECT_EQ(FlightLoot::Pick(0, 0.5f), nullptr);
    // One record per name for good: the same object comes back.
    EXPECT_EQ(FlightLoot::Find("Twin"), items[0]);
}

TEST_F(FlightLootTest, HugeWeightsDoNotWrapTheTotal) {
    Install(Group("Valuable", Item("Big", "[2147483647,1,1,1,1,1]") + "," + Item("Bigger", "[2147483647,1,1,1,1,1]")));
    // The two weights add up to 4294967294, which would wrap to -2 in a signed 32-bit total.
    // Sample 0.75 gives about 3221225470, past the end of "Big".
    EXPECT_EQ(NameOf(FlightLoot::Pick(0, 0.0f)), "Big");
    EXPECT_EQ(NameOf(FlightLoot::Pick(0, 0.75f)), "Bigger");
    EXPECT_EQ(NameOf(FlightLoot::Pick(0, 1.0f)), "Bigger");
}

TEST_F(FlightLootTest, WithoutTheCatalogResourceNothingIsAvailable) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "skycrew-no-catalog";
    std::filesystem::create_directories(empty);
    engine::Resources::SetRoot(empty);
    // The root already points at an empty directory here, so once the catalog is cleared a fresh
    // lookup finds nothing to load.
    game::FlightLoot::SetCatalog(nullptr);
    EXPECT_EQ(FlightLoot::Catalog(), nullptr);
    EXPECT_TRUE(FlightLoot::Items().empty());
    EXPECT_FALSE(FlightLoot::HasAvailable(0));
    EXPECT_EQ(FlightLoot::Pick(0, 0.5f), nullptr);
    EXPECT_EQ(FlightLoot::Weight(nullptr, 0), 0);
    // The root is static and would outlive this test. The checks above are EXPECTs, so this line
    // is reached even when one of them fails.
    engine::Resources::SetRoot({});
}

} // namespace
