/*
 * Checks that EquippedSkill reads the stored selection as an index from 0 to 4, with -1 for
 * anything else, and that Select saves what it stores.
 */
#include "engine/Prefs.h"
#include "game/progression/EquippedSkill.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using game::EquippedSkill;

namespace {

class EquippedSkillTest : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("skycrew_equipped_skill_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::Prefs::Open(dir);
    }
    void TearDown() override {
        engine::Prefs::CloseWithoutSaving();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Reading does the range check, so 5, 7 and -3 stay in the store but count as no skill; 4 is the
// last valid index.
TEST_F(EquippedSkillTest, OnlyAStoredIndexOfOneOfTheFiveSkillsCountsAsEquipped) {
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), -1) << "nothing stored";
    const struct {
        int stored, equipped;
    } cases[] = {{0, 0}, {4, 4}, {2, 2}, {-1, -1}, {5, -1}, {7, -1}, {-3, -1}};
    for (const auto& c : cases) {
        engine::Prefs::SetInt(EquippedSkill::Key, c.stored);
        EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), c.equipped) << "stored " << c.stored;
    }
    // A selection stored as text is no skill.
    engine::Prefs::SetString(EquippedSkill::Key, "3");
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), -1);
}

TEST_F(EquippedSkillTest, ASelectionReachesTheDiskAndAnIndexOfNoSkillClearsIt) {
    EquippedSkill::Select(3);
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), 3);
    // Closing this way drops unsaved changes, so 3 can come back only if Select saved it.
    engine::Prefs::CloseWithoutSaving();
    engine::Prefs::Open(dir);
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), 3) << "read back after a restart";
    EquippedSkill::Select(9);
    EXPECT_EQ(EquippedSkill::SelectedSkillIndex(), -1);
    // The default of 0 would appear if the key were missing, so -1 has to be stored.
    EXPECT_EQ(engine::Prefs::GetInt(EquippedSkill::Key, 0), -1);
}

} // namespace
