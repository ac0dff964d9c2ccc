/*
 * Loads the built game scene into a real engine and checks its audio, first as wiring and then as
 * behaviour. One fixture steps a single frame and inspects clips, mixer groups, footsteps and
 * shirt colours. The other starts with the tutorial marked as seen, lets the menu run, raises game
 * events and asks the AudioManager singleton which named sounds are playing. Both reset the clock
 * before loading and the physics layer matrix afterwards, because these are static and outlive the
 * engine of a single test. The event checks rely on an order: silence what is playing, act, then
 * look.
 */
#include "content/AudioBuilder.h"
#include "content/BotTemplate.h"
#include "content/GameScene.h"
#include "content/PlayerTemplate.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameAudio.h"
#include "game/audio/MusicManager.h"
#include "game/bots/Bot.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/progression/CurrencyManager.h"
#include "game/player/AnimEvents.h"
#include "game/player/BlobSha.h"
#include "game/player/CharacterGFX.h"
#include "game/player/Player.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "support/ReturningPlayer.h"

using namespace engine;

namespace {

class SceneSounds : public testing::Test {
protected:
    void SetUp() override {
        // The clock is static, so without this a test would start at the time the previous one
        // reached.
        Time::Reset();
        engine.RegisterScene(0, "Game", content::BuildGameScene);
        engine.LoadSceneNow(0);
        engine.Frame(0.02f);
    }
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }
    Scene& scene() { return *engine.scene(); }
    // Both halves are needed: AudioClip::Load answers a missing file with a silent clip that still
    // carries the requested name, so the name alone proves nothing. A single sample other than
    // zero is enough to count as sound.
    static bool Packaged(const AudioClip* clip) {
        const auto names = content::SoundNames();
        return clip && std::find(names.begin(), names.end(), clip->name()) != names.end() &&
               std::any_of(clip->Data().begin(), clip->Data().end(), [](int16_t s) { return s != 0; });
    }
    Engine engine;
};

} // namespace

TEST_F(SceneSounds, EverySourceOfTheGameScenePlaysAPackagedSoundThroughItsMixerGroup) {
    auto music = game::GameAudio::MusicGroup();
    auto effects = game::GameAudio::EffectsGroup();
    // Null groups must stop the test here, since a source with no group would compare equal to
    // them below.
    ASSERT_TRUE(music && effects);
    int checked = 0;
    for (AudioSource* s : scene().FindObjectsOfType<AudioSource>(true)) {
        SCOPED_TRACE(s->gameObject()->name());
        if (!s->clip) continue;
        ++checked;
        EXPECT_TRUE(Packaged(s->clip.get())) << "\"" << s->clip->name() << "\" is no packaged sound of assets/audio";
        // Music is recognised by a MusicManager on the same object as the source; a source without
        // one is expected in the effects group.
        const bool isMusic = s->GetComponent<game::MusicManager>() != nullptr;
        EXPECT_EQ(s->outputAudioMixerGroup, isMusic ? music : effects);
    }
    // Sources without a clip were skipped above, so a scene that lost its clips would pass the
    // loop unchecked. At least six must have been looked at.
    EXPECT_GT(checked, 5);

    ASSERT_TRUE(game::AudioManager::instance);
    for (const char* name : {"Camera", "Click"}) {
        game::Sound* sound = game::AudioManager::instance->Find(name);
        ASSERT_TRUE(sound && sound->source) << name;
        EXPECT_TRUE(Packaged(sound->clip.get())) << name;
    }
    auto* player = scene().FindObjectOfType<game::MusicManager>(true);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->track->name(), "MenuMusic");
}

TEST_F(SceneSounds, CharactersStepOnPackagedSoundsAndCrewMatesWearTheirOwnShirts) {
    GameObject* player = scene().Instantiate(content::PlayerTemplate(), Vec3(5, 0, 10), Quat(1, 0, 0, 0));
    auto* events = player->GetComponentInChildren<game::AnimEvents>(true);
    ASSERT_TRUE(events);
    EXPECT_EQ(events->FootstepAudioClips.size(), 4u);
    for (const auto& clip : events->FootstepAudioClips) EXPECT_TRUE(Packaged(clip.get()));
    EXPECT_TRUE(Packaged(events->hammer.get()));
    EXPECT_TRUE(events->p) << "the player owns its steps";
    EXPECT_TRUE(player->GetComponentInChildren<game::BlobSha>(true));
    EXPECT_FALSE(player->GetComponentInChildren<game::CharacterGFX>(true)) << "the player's colours are the shop's";

    // A set keeps equal colours once, so three bots sharing one colour between two of them would
    // leave a size of 2.
    std::set<std::string> shirts;
    for (int i = 0; i < 3; ++i) {
        GameObject* bot = scene().Instantiate(content::BotTemplate(), Vec3(5, 0, 12), Quat(1, 0, 0, 0));
        auto* gfx = bot->GetComponentInChildren<game::CharacterGFX>(true);
        ASSERT_TRUE(gfx && gfx->targetRenderer);
        EXPECT_TRUE(bot->GetComponentInChildren<game::AnimEvents>(true)->b);
        // Every drawn piece of the shirt, primitive or model, shows the crew mate's colour.
        EXPECT_EQ(gfx->targetRenderer->material.color, gfx->botColor);
        for (const auto& r : gfx->matchingRenderers) EXPECT_EQ(r->material.color, gfx->botColor);
        // Ruled out separately, because a shirt and a botColor that are both white would satisfy
        // the equality checks above.
        EXPECT_NE(gfx->botColor, game::CharacterGFX::White);
        const Vec4 c = gfx->botColor;
        // The key joins red, green and blue as six-decimal texts and leaves alpha out: (1, 0.5, 0)
        // becomes "1.0000000.5000000.000000".
        shirts.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
    }
    EXPECT_EQ(shirts.size(), 3u) << "each crew mate its own colour";
}

namespace {

// The game scene of a returning player, the menu shown: what the game does makes its named sounds.
class SceneEventSounds : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Must precede the scene load, so that the scene starts up with the mark already in place.
        test_support::MarkTutorialSeen();
        engine.RegisterScene(0, "Game", content::BuildGameScene);
        engine.LoadSceneNow(0);
        // Half a second at 60 frames a second; sounds started in that time are then stopped, so
        // that a test hears just what it causes.
        Frames(30);
        Silence();
    }
    void TearDown() override { Physics::ResetLayerCollisionMatrix(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    // A missing manager, sound or source also reads as not playing. A silence check therefore
    // means something only because the same test later expects the same name to play.
    static bool Playing(const char* name) {
        game::Sound* sound = game::AudioManager::instance ? game::AudioManager::instance->Find(name) : nullptr;
        return sound && sound->source && sound->source->isPlaying();
    }
    // Uses the manager without a null check, so the scene must be loaded first.
    static void Silence() {
        for (const char* name : {"Coins", "Splash", "Impact", "Click"}) game::AudioManager::instance->Stop(name);
    }
    // Takes the game from the menu into a flight: the route must begin before the game start is
    // sent. The frames and the silencing afterwards keep start-up sounds out of the checks that
    // follow.
    void Board() {
        ASSERT_TRUE(game::FlightEconomy::Instance && game::FlightEconomy::Instance->BeginRoute(0, false));
        game::GameManager::Instance->RPC_Gamestart();
        Frames(30);
        Silence();
    }
    Engine engine;
};

} // namespace

TEST_F(SceneEventSounds, CoinsSoundWhenEarningsOrTheShownBalanceRiseAndNotOtherwise) {
    EXPECT_FALSE(Playing("Coins")) << "the balance loading with the scene is no payment";
    auto* wallet = game::CurrencyManager::Instance;
    ASSERT_TRUE(wallet);
    wallet->AddMoney(100);
    Frames(1);
    EXPECT_TRUE(Playing("Coins")) << "coins credited in the menu";
    // The sound of the credit could still be running and would be mistaken for one made by
    // spending.
    Silence();
    ASSERT_TRUE(wallet->SpendMoney(50));
    Frames(1);
    EXPECT_FALSE(Playing("Coins")) << "spending is silent";

    Board();
    game::FlightEconomy::Instance->AddEarnings(25);
    Frames(1);
    EXPECT_TRUE(Playing("Coins")) << "earnings added in flight";
    Silence();
    // The earnings stay at their raised level during these frames, so a sound tied to the level
    // instead of the rise would start again.
    Frames(5);
    EXPECT_FALSE(Playing("Coins")) << "once per rise";
}

TEST_F(SceneEventSounds, ImpactWhenABodyIsKnockedDownAndSplashWithTheBucket) {
    Board();
    game::Player* player = game::GameManager::Instance->localPlayer.Get();
    ASSERT_TRUE(player);
    Frames(1);
    EXPECT_FALSE(Playing("Impact"));
    player->ApplyImpact(Vec3(0.0f, 2.0f, 6.0f));
    Frames(1);
    ASSERT_TRUE(player->isRagdolled);
    EXPECT_TRUE(Playing("Impact")) << "the player knocked down";
    Silence();
    Frames(10);
    EXPECT_FALSE(Playing("Impact")) << "one knock, one sound";
    // Three more seconds pass after the knock before the skill is tried.
    Frames(180);

    EXPECT_FALSE(Playing("Splash"));
    ASSERT_TRUE(player->UseSkill(0));
    // No frame is stepped after UseSkill, so the splash has to start within the call itself.
    EXPECT_TRUE(Playing("Splash")) << "the bucket's water";
}
