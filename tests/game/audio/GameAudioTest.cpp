/*
 * Checks how a volume setting travels from a slider value through clamping and storage to a
 * decibel level on the mixer, and when the game's sound components start and stop their sources.
 * The mixer and the preferences are shared by the whole process, so the fixture renews both around
 * each test. The component tests build a scene inside a FlowEngine and then run frames, because
 * the music and effect components decide during a frame whether to play. Playing or stopping a
 * sound by name takes effect at once and needs no frame between.
 */
#include "../flow/FlowFixture.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameAudio.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManagerr.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

using namespace game;
namespace fs = std::filesystem;

namespace {

// Fresh preferences in a temporary folder and the packaged mixer, reloaded for every test.
class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep runs that overlap from sharing a
        // folder.
        dir = fs::temp_directory_path() / ("skycrew-audio-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        engine::Prefs::Open(dir);
        GameAudio::UseMixer(nullptr);
    }
    void TearDown() override {
        engine::Prefs::CloseWithoutSaving();
        fs::remove_all(dir);
        // A test may leave its own mixer in place, as the one with the empty mixer does, so it is
        // replaced before the next test can meet it.
        GameAudio::UseMixer(nullptr);
    }
    static float Db(const char* key) {
        // No real level is 999, and a failed expectation does not end the function, so a caller
        // comparing the result fails as well. The preference key also serves as the name of the
        // mixer parameter.
        float db = 999.0f;
        EXPECT_TRUE(GameAudio::Mixer() && GameAudio::Mixer()->GetFloat(key, db)) << key;
        return db;
    }
    fs::path dir;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

} // namespace

TEST_F(AudioTest, SliderValuesBecomeGroupLevelsInDecibels) {
    struct Case {
        const char* key;
        float value;
        float db;
    };
    // The level is 20 * log10(value) plus 3 dB for music or 6 dB for sound. A value of 0.5 gives
    // -6.0206, hence -3.0206 and -0.0206; 0.1 gives -20 + 6 = -14. Values of 0.0001 and below are
    // set to exactly -80 without the addition, and values above 1 count as 1.
    const Case cases[] = {
        {GameAudio::MusicKey, 0.0f, -80.0f},    {GameAudio::SoundKey, 0.0f, -80.0f},
        {GameAudio::MusicKey, 0.0001f, -80.0f}, {GameAudio::MusicKey, -0.5f, -80.0f},
        {GameAudio::MusicKey, 1.0f, 3.0f},      {GameAudio::SoundKey, 1.0f, 6.0f},
        {GameAudio::MusicKey, 0.5f, -3.0206f},  {GameAudio::SoundKey, 0.5f, -0.0206f},
        {GameAudio::MusicKey, 1.7f, 3.0f},      {GameAudio::SoundKey, 0.1f, -14.0f},
        // A level that is not a number counts as the default, never reaching the mixer as NaN.
        {GameAudio::MusicKey, NaN, 3.0f},       {GameAudio::SoundKey, NaN, 6.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GameAudio::LevelDb(c.key, c.value), c.db, 1e-3f) << c.key << " " << c.value;
        // The same figure is checked twice: as calculated, and as read back from the mixer after
        // being applied.
        GameAudio::Apply(c.key, c.value);
        EXPECT_NEAR(Db(c.key), c.db, 1e-3f) << c.key << " " << c.value;
    }
}

TEST_F(AudioTest, ThePackagedMixerHasBothGroupsAndTheirParameters) {
    ASSERT_TRUE(GameAudio::Mixer());
    auto music = GameAudio::MusicGroup();
    auto effects = GameAudio::EffectsGroup();
    ASSERT_TRUE(music && effects);
    EXPECT_NE(music, effects);
    EXPECT_FALSE(GameAudio::FindGroup("Nope"));
    GameAudio::SetMusicVolume(0.0f);
    // At -80 dB the gain is exactly zero, not the 0.0001 that the decibel formula would give, so
    // the group is silent.
    EXPECT_EQ(music->Gain(), 0.0f);
    GameAudio::SetSoundVolume(1.0f);
    // Full sound volume is +6 dB, and 10^(6/20) is about 1.995, so effects are amplified at the
    // top of the slider.
    EXPECT_NEAR(effects->Gain(), 1.995f, 1e-3f);
}

TEST_F(AudioTest, WithoutAMixerLevelsAreStillStored) {
    // An empty mixer stands in for a broken resource: nothing to set, nothing breaks.
    GameAudio::UseMixer(std::make_shared<engine::AudioMixer>("Empty"));
    // A missing group comes back as null, so callers must allow for having no group to route to.
    EXPECT_FALSE(GameAudio::MusicGroup());
    GameAudio::SetMusicVolume(0.3f);
    // The fallback passed here, 1.0, differs from the level set, so a value that was never stored
    // cannot pass.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(GameAudio::MusicKey, 1.0f), 0.3f);
}

TEST_F(AudioTest, LevelsAreClampedStoredAtOnceAndReadBackAfterARestart) {
    GameAudio::SetMusicVolume(1.7f);
    GameAudio::SetSoundVolume(-2.0f);
    // Limits are applied before storing: 1.7 is kept as 1 and -2 as 0. The fallback of 0.5 matches
    // neither, so a missing key would show.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(GameAudio::MusicKey, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat(GameAudio::SoundKey, 0.5f), 0.0f);
    EXPECT_NEAR(Db(GameAudio::MusicKey), 3.0f, 1e-4f);
    EXPECT_EQ(Db(GameAudio::SoundKey), -80.0f);

    GameAudio::SetSoundVolume(0.25f);
    // Written to disk by the slider itself: a restart without any further save keeps it.
    engine::Prefs::CloseWithoutSaving();
    engine::Prefs::Open(dir);
    EXPECT_FLOAT_EQ(GameAudio::StoredVolume(GameAudio::SoundKey), 0.25f);
    EXPECT_FLOAT_EQ(GameAudio::StoredVolume(GameAudio::MusicKey), 1.0f);
    GameAudio::ApplySavedVolumes();
    // 20 * log10(0.25) is about -12.04, so with the 6 dB added the group stands near -6.04.
    EXPECT_NEAR(Db(GameAudio::SoundKey), 20.0f * std::log10(0.25f) + 6.0f, 1e-4f);

    // A value that is not a number is refused and leaves the stored level alone.
    GameAudio::SetSoundVolume(NaN);
    EXPECT_FLOAT_EQ(GameAudio::StoredVolume(GameAudio::SoundKey), 0.25f);
}

TEST_F(AudioTest, AStoredLevelThatIsNotFiniteReadsAsTheDefault) {
    for (float bad : {NaN, Inf, -Inf}) {
        // Written straight to the preferences, since SetMusicVolume and SetSoundVolume would not
        // let such a value through. This leaves the reading side to catch it.
        engine::Prefs::SetFloat(GameAudio::MusicKey, bad);
        engine::Prefs::SetFloat(GameAudio::SoundKey, bad);
        EXPECT_FLOAT_EQ(GameAudio::StoredVolume(GameAudio::MusicKey), 1.0f) << bad;
        GameAudio::ApplySavedVolumes();
        EXPECT_NEAR(Db(GameAudio::MusicKey), 3.0f, 1e-4f) << bad;
        EXPECT_NEAR(Db(GameAudio::SoundKey), 6.0f, 1e-4f) << bad;
    }
    // A finite value out of range is limited rather than replaced, so 7 reads as 1.
    engine::Prefs::SetFloat(GameAudio::MusicKey, 7.0f);
    EXPECT_FLOAT_EQ(GameAudio::StoredVolume(GameAudio::MusicKey), 1.0f);
}

namespace {

std::shared_ptr<engine::AudioClip> Beep() { return engine::AudioClip::Tone("beep", 440.0f, 1.0f); }

// Makes a player with three records: a complete "Click", one without a clip, and a second "Click"
// that must lose to the first. The list is filled after the component is added, and the batch is
// ended only when the list is complete.
AudioManager* BuildManager(engine::Scene& s, const char* name) {
    s.BeginBatch();
    auto* m = s.CreateObject(name)->AddComponent<AudioManager>();
    Sound click;
    click.name = "Click";
    click.clip = Beep();
    click.volume = 0.5f;
    // A variance is the full width of the spread around a factor of 1, half to each side. Here 0.4
    // lets the volume run from 0.5 * 0.8 = 0.4 to 0.5 * 1.2 = 0.6, and the pitch variance of 0.2
    // gives 0.9 to 1.1.
    click.volumeVariance = 0.4f;
    click.pitch = 1.0f;
    click.pitchVariance = 0.2f;
    m->sounds.push_back(click);
    Sound silent;
    silent.name = "NoClip";
    m->sounds.push_back(silent);
    Sound duplicate;
    duplicate.name = "Click";
    duplicate.clip = Beep();
    m->sounds.push_back(duplicate);
    s.EndBatch();
    return m;
}

} // namespace

TEST_F(AudioTest, TheNamedSoundPlayerPlaysByNameWithItsVariance) {
    FlowEngine f([](engine::Scene& s) { BuildManager(s, "Sounds"); });
    AudioManager* m = AudioManager::instance;
    ASSERT_TRUE(m);
    Sound* click = m->Find("Click");
    ASSERT_EQ(click, &m->sounds[0]) << "the first record of a name wins";
    ASSERT_TRUE(click->source);
    EXPECT_FALSE(m->sounds[1].source) << "a record without a clip gets no source";
    EXPECT_EQ(click->source->outputAudioMixerGroup, GameAudio::EffectsGroup());
    EXPECT_FALSE(click->source->isPlaying());

    // A fixed seed makes the fifty draws the same in every run. The small margins below only
    // absorb float rounding at the ends of the range.
    engine::Random::InitState(3);
    for (int i = 0; i < 50; ++i) {
        GameAudio::PlaySound("Click");
        EXPECT_TRUE(click->source->isPlaying());
        EXPECT_GE(click->source->volume, 0.5f * 0.8f - 1e-5f);
        EXPECT_LE(click->source->volume, 0.5f * 1.2f + 1e-5f);
        EXPECT_GE(click->source->pitch, 0.9f - 1e-5f);
        EXPECT_LE(click->source->pitch, 1.1f + 1e-5f);
    }
    m->Stop("Click");
    EXPECT_FALSE(click->source->isPlaying());

    // Unknown names, records without a source and a disabled source change nothing.
    m->Play("Nope");
    m->Play("NoClip");
    m->Stop("Nope");
    // The sound was stopped above, so if it is playing after the next call, that call started it
    // despite the disabled source.
    click->source->SetEnabled(false);
    m->Play("Click");
    EXPECT_FALSE(click->source->isPlaying());
}

TEST_F(AudioTest, ASecondNamedSoundPlayerRemovesItselfAndTheFirstKeepsPlaying) {
    FlowEngine f([](engine::Scene& s) { BuildManager(s, "First"); });
    AudioManager* first = AudioManager::instance;
    // Started before the rival appears, so the last check shows that the second player's arrival
    // and removal did not interrupt it.
    first->Play("Click");
    f.scene().BeginBatch();
    BuildManager(f.scene(), "Second");
    f.scene().EndBatch();
    // The second player's object is looked for only after these frames, which give its removal
    // time to take effect.
    f.Frames(2);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_FALSE(f.scene().Find("Second"));
    EXPECT_TRUE(first->Find("Click")->source->isPlaying());
}

TEST_F(AudioTest, StartingTheSoundPlayerAppliesTheStoredLevels) {
    // Stored before the scene is built, because the levels are read when the sound player starts.
    // The test itself never applies them.
    engine::Prefs::SetFloat(GameAudio::MusicKey, 0.5f);
    engine::Prefs::SetFloat(GameAudio::SoundKey, 0.0f);
    FlowEngine f([](engine::Scene& s) { BuildManager(s, "Sounds"); });
    f.Frames(1);
    EXPECT_NEAR(Db(GameAudio::MusicKey), -3.0206f, 1e-3f);
    EXPECT_EQ(Db(GameAudio::SoundKey), -80.0f);
}

namespace {

// Borrowed pointers to parts of the scene, to be used only while the FlowEngine that holds the
// scene is alive.
struct MusicScene {
    engine::AudioSource* source = nullptr;
    MusicManager* music = nullptr;
    GameManager* gm = nullptr;
};

MusicScene BuildMusic(engine::Scene& s) {
    MusicScene m;
    m.gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
    engine::GameObject* o = s.CreateObject("Music");
    m.source = o->AddComponent<engine::AudioSource>();
    // Switched off so that any playing seen in the tests was started by the MusicManager and not
    // by the source itself.
    m.source->playOnAwake = false;
    m.music = o->AddComponent<MusicManager>();
    m.music->track = engine::AudioClip::Tone("menu", 220.0f, 2.0f);
    m.music->volume = 0.6f;
    return m;
}

} // namespace

TEST_F(AudioTest, MenuMusicStopsWhileAPlayerCharacterExistsAndResumesInTheMenus) {
    // Declared before the engine because the scene builder fills it in through a reference while
    // the engine is being constructed.
    MusicScene m;
    FlowEngine f([&](engine::Scene& s) { m = BuildMusic(s); });
    f.Frames(2);
    ASSERT_TRUE(m.source->isPlaying());
    EXPECT_TRUE(m.source->loop);
    EXPECT_EQ(m.source->clip, m.music->track);
    EXPECT_FLOAT_EQ(m.source->volume, 0.6f);
    EXPECT_EQ(m.source->outputAudioMixerGroup, GameAudio::MusicGroup());

    auto* player = f.scene().CreateObject("Player")->AddComponent<Player>();
    // This pointer is what tells the music that a flight is on; setting it back to null further
    // down returns to the menu track.
    m.gm->localPlayer = player;
    f.Frames(2);
    EXPECT_FALSE(m.source->isPlaying()) << "without a flight track a flight is quiet";

    // A track assigned in mid-flight is taken up within one frame, so the manager keeps looking at
    // its settings instead of choosing once at the start.
    m.music->flightTrack = engine::AudioClip::Tone("flight", 330.0f, 2.0f);
    f.Frames(1);
    EXPECT_TRUE(m.source->isPlaying());
    EXPECT_EQ(m.source->clip, m.music->flightTrack);

    m.gm->localPlayer = nullptr;
    f.Frames(1);
    EXPECT_TRUE(m.source->isPlaying());
    EXPECT_EQ(m.source->clip, m.music->track);

    // Turning the flag off also stops a track that is already playing, rather than only preventing
    // the next start.
    m.music->musicEnabled = false;
    f.Frames(1);
    EXPECT_FALSE(m.source->isPlaying());
}

TEST_F(AudioTest, MusicNeverStartsWithTheMusicLevelAtZero) {
    engine::Prefs::SetFloat(GameAudio::MusicKey, 0.0f);
    MusicScene m;
    FlowEngine f([&](engine::Scene& s) { m = BuildMusic(s); });
    // Several frames, to show that the music stays off and is not merely late.
    f.Frames(5);
    EXPECT_FALSE(m.source->isPlaying());
    // The manager follows the level while running: raising it from zero starts the track on the
    // next frame, and returning it to zero stops the source instead of leaving it playing unheard.
    GameAudio::SetMusicVolume(0.4f);
    f.Frames(1);
    EXPECT_TRUE(m.source->isPlaying());
    GameAudio::SetMusicVolume(0.0f);
    f.Frames(1);
    EXPECT_FALSE(m.source->isPlaying());
}

// The two objects cover both ways of following an effect: the fire's sound goes by a particle
// system, the lamp's by whether its mesh renderer is enabled, chosen with useMeshRend. Everything
// starts switched off, so the first frame must leave both silent.
TEST_F(AudioTest, AnEffectSoundsWhileItsParticlesPlayOrItsMeshShows) {
    engine::AudioSource* fireSound = nullptr;
    engine::ParticleSystem* fire = nullptr;
    engine::AudioSource* lampSound = nullptr;
    engine::MeshRenderer* lamp = nullptr;
    FlowEngine f([&](engine::Scene& s) {
        engine::GameObject* a = s.CreateObject("Fire");
        fireSound = a->AddComponent<engine::AudioSource>();
        fireSound->playOnAwake = false;
        fireSound->loop = true;
        fireSound->clip = Beep();
        engine::GameObject* child = s.CreateObject("Flames");
        // The particles sit on a child while the sound is on the parent, so the component has to
        // find them below its own object.
        child->transform()->SetParent(a->transform(), false);
        fire = child->AddComponent<engine::ParticleSystem>();
        fire->main.playOnAwake = false;
        a->AddComponent<SoundManagerr>();

        engine::GameObject* b = s.CreateObject("Lamp");
        lampSound = b->AddComponent<engine::AudioSource>();
        lampSound->playOnAwake = false;
        lampSound->loop = true;
        lampSound->clip = Beep();
        lamp = b->AddComponent<engine::MeshRenderer>();
        lamp->SetEnabled(false);
        b->AddComponent<SoundManagerr>()->useMeshRend = true;
    });
    f.Frames(1);
    EXPECT_FALSE(fireSound->isPlaying());
    EXPECT_FALSE(lampSound->isPlaying());
    fire->Play();
    lamp->SetEnabled(true);
    f.Frames(1);
    ASSERT_TRUE(fireSound->isPlaying());
    // The test never sets a pitch; starting the sound picks one between 0.8 and 1.
    EXPECT_GE(fireSound->pitch, 0.8f);
    EXPECT_LE(fireSound->pitch, 1.0f);
    EXPECT_TRUE(lampSound->isPlaying());
    // Live particles are cleared as well, so the effect is over at once and the sound can be
    // expected to stop on the next frame.
    fire->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    lamp->SetEnabled(false);
    f.Frames(1);
    EXPECT_FALSE(fireSound->isPlaying());
    EXPECT_FALSE(lampSound->isPlaying());
}
