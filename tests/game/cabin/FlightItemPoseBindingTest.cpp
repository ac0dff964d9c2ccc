#include "CabinFixture.h"
#include "game/cabin/FlightItemPoseBinding.h"
#include "game/cabin/FlightItemPresentation.h"

using game::FlightItemPoseBinding;

namespace {

// A unit cube model held by a bare rig: a right hand bone with a tip 0.2 below it, and optionally
// a left hand; the catalog names the item "Cube" with the given player and passenger poses.
class FlightItemPoseBindingTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        Install(Group("Food", Item("Cube", "[1,1,1,1,1,1]", R"(["Cube"])",
                                   R"("player": {"size": 0.5, "gripPoint": [0, -1, 0]},
                                      "passenger": {"autoFit": false, "localScale": [2, 1, 1]})")));
        ASSERT_TRUE(problems.empty());
        rig = scene.CreateObject("Passenger");
        hand = scene.CreateObject("hand.R", rig->transform());
        hand->transform()->SetLocalPosition(engine::Vec3(0.3f, 1.0f, 0.0f));
        tip = scene.CreateObject("hand.R_end", hand->transform());
        tip->transform()->SetLocalPosition(engine::Vec3(0.0f, -0.2f, 0.0f));
        model = library->Instantiate(library->Find("Cube"), nullptr);
    }

    engine::Vec3 ModelSize() const {
        engine::Bounds b = model->GetComponent<FlightItemPoseBinding>()->modelBounds;
        return b.size() * model->transform()->lossyScale();
    }

    engine::GameObject* rig = nullptr;
    engine::GameObject* hand = nullptr;
    engine::GameObject* tip = nullptr;
    engine::GameObject* model = nullptr;
};

TEST_F(FlightItemPoseBindingTest, AutoFitSizesTheModelAndPutsTheGripOnThePalm) {
    game::FlightItemPresentation::Bind(model, hand->transform(), "Cube", false);
    EXPECT_EQ(model->transform()->Parent(), hand->transform());
    EXPECT_LT(glm::length(ModelSize() - engine::Vec3(0.5f)), 1e-4f);
    // The palm lies 0.55 of the way to the tip; the grip (the box's bottom face) sits on it.
    engine::Vec3 palm = FlightItemPoseBinding::Palm(hand->transform());
    EXPECT_LT(glm::length(palm - engine::Vec3(0.3f, 0.89f, 0.0f)), 1e-4f);
    auto* binding = model->GetComponent<FlightItemPoseBinding>();
    EXPECT_LT(glm::length(binding->WorldGripPoint() - palm), 1e-4f);
    // Binding again does not compound the scale.
    game::FlightItemPresentation::Bind(model, hand->transform(), "Cube", false);
    EXPECT_LT(glm::length(ModelSize() - engine::Vec3(0.5f)), 1e-4f);
}

TEST_F(FlightItemPoseBindingTest, APassengerPoseWithoutAutoFitKeepsTheModelsProportions) {
    engine::GameObject* left = scene.CreateObject("hand.L", rig->transform());
    left->transform()->SetLocalPosition(engine::Vec3(-0.3f, 1.0f, 0.0f));
    game::FlightItemPresentation::Bind(model, hand->transform(), "Cube", true);
    EXPECT_LT(glm::length(model->transform()->localScale() - engine::Vec3(2.0f, 1.0f, 1.0f)), 1e-4f);
    // Held between both palms (the left hand has no tip: its bone is its palm).
    auto* binding = model->GetComponent<FlightItemPoseBinding>();
    engine::Vec3 expected = (FlightItemPoseBinding::Palm(hand->transform()) + engine::Vec3(-0.3f, 1.0f, 0.0f)) * 0.5f;
    EXPECT_LT(glm::length(binding->AnchorPosition() - expected), 1e-4f);
    EXPECT_LT(glm::length(binding->WorldGripPoint() - expected), 1e-4f);
}

TEST_F(FlightItemPoseBindingTest, APassengerWithoutALeftHandHoldsAtTheRightPalm) {
    game::FlightItemPresentation::Bind(model, hand->transform(), "Cube", true);
    auto* binding = model->GetComponent<FlightItemPoseBinding>();
    EXPECT_FALSE(binding->otherHand);
    EXPECT_LT(glm::length(binding->AnchorPosition() - FlightItemPoseBinding::Palm(hand->transform())), 1e-4f);
}

TEST_F(FlightItemPoseBindingTest, EditsToThePoseShowOnTheHeldModel) {
    game::FlightItemPresentation::Bind(model, hand->transform(), "Cube", false);
    game::FlightItemCatalog::Entry* entry = game::FlightLoot::Catalog()->Find("Cube");
    entry->player->size = 0.25f;
    model->GetComponent<FlightItemPoseBinding>()->LateUpdate();
    EXPECT_LT(glm::length(ModelSize() - engine::Vec3(0.25f)), 1e-4f);
    // An unknown item keeps the default pose: 0.2 at its largest.
    engine::GameObject* other = library->Instantiate(library->Find("Cube"), nullptr);
    game::FlightItemPresentation::Bind(other, hand->transform(), "Nobody", false);
    engine::Bounds b = other->GetComponent<FlightItemPoseBinding>()->modelBounds;
    EXPECT_LT(glm::length(b.size() * other->transform()->lossyScale() - engine::Vec3(0.2f)), 1e-4f);
}

} // namespace
