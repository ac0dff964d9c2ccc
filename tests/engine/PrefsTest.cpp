#include "engine/Prefs.h"
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {
class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skycrew-prefs-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Prefs::Open(dir);
    }
    void TearDown() override {
        Prefs::CloseWithoutSaving();
        fs::remove_all(dir);
    }
    fs::path dir;
};
} // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningAndKeepTheirTypes) {
    Prefs::SetInt("Tarv.Fleet.0", 3);
    Prefs::SetFloat("MusicVolume", 0.25f);
    Prefs::SetString("lang", "zh");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("Tarv.Fleet.0"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("lang"), "zh");
    EXPECT_EQ(Prefs::GetInt("lang", 7), 7) << "a key of another type reads as the default";
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp")) << "the temporary file is renamed into place";
}

TEST_F(PrefsTest, NonFiniteFloatsReadAsTheDefault) {
    Prefs::SetFloat("SensitivityX", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetFloat("SensitivityY", std::numeric_limits<float>::infinity());
    EXPECT_EQ(Prefs::GetFloat("SensitivityX", 2.0f), 2.0f);
    ASSERT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetFloat("SensitivityY", 3.0f), 3.0f);
    EXPECT_TRUE(Prefs::HasKey("SensitivityY"));
}

TEST_F(PrefsTest, CorruptFileStartsFromDefaultsAndIsKeptAside) {
    Prefs::CloseWithoutSaving();
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << "{ not json";
    Prefs::Open(dir);
    EXPECT_FALSE(Prefs::HasKey("PlayerMoney"));
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(dir))
        keptAside = keptAside || e.path().filename().string().starts_with("prefs.json.bad-");
    EXPECT_TRUE(keptAside);
    Prefs::SetInt("PlayerMoney", 100);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Open(dir);
    EXPECT_EQ(Prefs::GetInt("PlayerMoney"), 100);
}

TEST_F(PrefsTest, UnwritableFolderReportsFailure) {
    Prefs::Open("/proc/skycrew-cannot-exist");
    Prefs::SetInt("x", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("x"), 1) << "the value stays in memory";
}
