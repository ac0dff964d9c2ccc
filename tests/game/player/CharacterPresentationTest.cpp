/*
 * Checks what a player sees and hears of a character: footsteps, hammer blows, the extinguisher's
 * hiss, crew colours, blob shadows and body visibility. The rule tests pass plain values straight
 * to CharacterPresentationRules. The component tests build small scenes through FlowEngine, set
 * the state a component reads, run frames where needed, and then look at audio sources, transforms
 * or materials. BuildBody makes the characters for them, and Shots and Latest read the sounds a
 * source holds. Tests whose checks depend on random colours or pitches seed the shared generator
 * first.
 */
#include "../flow/FlowFixture.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "game/bots/Bot.h"
#include "game/flow/GameManager.h"
#include "game/player/AnimEvents.h"
#include "game/player/BlobSha.h"
#include "game/player/CharacterGFX.h"
#include "game/player/CharacterPresentationRules.h"
#include "game/player/Player.h"
#include "game/player/PlayerVisibility.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

using namespace game;
using engine::Vec3;
using engine::Vec4;
using Rules = CharacterPresentationRules;

// Players and bots follow different conditions: being off the ground silences a player but not a
// bot, while being knocked down is tried on a bot only.
TEST(CharacterPresentationRulesTest, FootstepsNeedAWalkingCharacterInARunningGame) {
    struct Case {
        const char* what;
        Rules::Walker w;
        bool allowed;
    };
    // Only speed and controller are set here. The first row therefore also relies on a default
    // Walker counting as grounded, standing and still in flight.
    auto player = [](float speed) {
        Rules::Walker w;
        w.groundSpeed = speed;
        w.controllerPresent = true;
        return w;
    };
    // Takes the walker by value, so each row alters its own copy and no change leaks into the next
    // row.
    auto with = [](Rules::Walker w, auto change) {
        change(w);
        return w;
    };
    // The speed limit is inclusive: 0.15 is loud enough to step and 0.149 is not.
    const Case cases[] = {
        {"walking player", player(1.0f), true},
        {"at the threshold", player(0.15f), true},
        {"too slow", player(0.149f), false},
        {"in the air", with(player(2.0f), [](auto& w) { w.grounded = false; }), false},
        {"sitting", with(player(2.0f), [](auto& w) { w.sitting = true; }), false},
        {"no game controller", with(player(2.0f), [](auto& w) { w.controllerPresent = false; }), false},
        {"flight ended", with(player(2.0f), [](auto& w) { w.flightEnded = true; }), false},
        {"bot walking, grounded or not", with(player(1.0f), [](auto& w) { w.isBot = true; w.grounded = false; }), true},
        {"bot knocked down", with(player(1.0f), [](auto& w) { w.isBot = true; w.knockedDown = true; }), false},
        {"bot sitting at a gun", with(player(1.0f), [](auto& w) { w.isBot = true; w.sitting = true; }), false},
        {"bot too slow", with(player(0.1f), [](auto& w) { w.isBot = true; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::FootstepAllowed(c.w), c.allowed) << c.what;
    // The arguments are the current time and the time of the last step. A gap of 0.05 s is too
    // short and 0.1 s is enough; a last time far in the past lets the very first step sound even
    // at time zero.
    EXPECT_FALSE(Rules::StepDue(1.05f, 1.0f));
    EXPECT_TRUE(Rules::StepDue(1.1f, 1.0f));
    EXPECT_TRUE(Rules::StepDue(0.0f, -10.0f));
}

// The scale falls linearly from 1 on the floor to 0.3 at 10 m above it, and is held at those ends.
// At y 3.5 over a surface at 1 the height is 2.5 m, a quarter of the range, so the scale is 1 -
// 0.25 * 0.7 = 0.825. A body below the surface keeps the full size.
TEST(CharacterPresentationRulesTest, ShadowsShrinkWithHeightAboveTheFloor) {
    struct Case {
        float y, surface, scale;
    };
    for (const Case& c : {Case{5.0f, 0.0f, 0.65f}, Case{0.0f, 0.0f, 1.0f}, Case{10.0f, 0.0f, 0.3f},
                          Case{25.0f, 0.0f, 0.3f}, Case{-2.0f, 0.0f, 1.0f}, Case{3.5f, 1.0f, 0.825f}})
        EXPECT_NEAR(Rules::ShadowScale(c.y, c.surface, 0.3f, 1.0f, 10.0f), c.scale, 1e-5f) << c.y << " " << c.surface;
    // A zero height range is read as 0.01 m: anything above the floor is fully small.
    EXPECT_NEAR(Rules::ShadowScale(0.5f, 0.0f, 0.3f, 1.0f, 0.0f), 0.3f, 1e-5f);
}

namespace {
// Saturation and value of an RGB colour.
std::pair<float, float> SatVal(Vec4 c) {
    // Value is the largest channel and saturation is the spread divided by it. For (0.2, 0.4, 0.6)
    // that gives a value of 0.6 and a saturation of 0.4 / 0.6, about 0.67. Black has no largest
    // channel to divide by, so its saturation is taken as 0.
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return {hi > 0 ? (hi - lo) / hi : 0.0f, hi};
}
} // namespace

TEST(CharacterPresentationRulesTest, CrewMateColoursStayInTheirSaturationAndValueBand) {
    struct Case {
        float h;
        Vec4 rgb;
    };
    // Hue runs from 0 to 1 for a full turn, so thirds give the pure primaries and the sixths
    // between them give mixes such as yellow and magenta. The inner loop compares four channels,
    // which pins alpha to 1 as well.
    for (const Case& c : {Case{0.0f, {1, 0, 0, 1}}, Case{1.0f / 3, {0, 1, 0, 1}}, Case{2.0f / 3, {0, 0, 1, 1}},
                          Case{1.0f / 6, {1, 1, 0, 1}}, Case{5.0f / 6, {1, 0, 1, 1}}}) {
        const Vec4 got = Rules::HsvToRgb(c.h, 1.0f, 1.0f);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-5f) << c.h;
    }
    // A fixed seed makes the 500 colours the same on each run, so a failure can be repeated.
    engine::Random::InitState(11);
    std::set<int> hues;
    for (int i = 0; i < 500; ++i) {
        const Vec4 c = Rules::RandomBotColor();
        auto [s, v] = SatVal(c);
        // Saturation is worked back from rounded channels, hence the small slack at both ends.
        // ASSERT ends the test at the first colour outside the band instead of reporting hundreds.
        ASSERT_GE(s, 0.5f - 1e-4f);
        ASSERT_LE(s, 0.7f + 1e-4f);
        ASSERT_GE(v, 0.75f - 1e-4f);
        ASSERT_LE(v, 0.95f + 1e-4f);
        EXPECT_EQ(c.a, 1.0f);
        // Sorts the colour into a coarse bucket: each channel, below 1 here, becomes a digit from
        // 0 to 3 and the three digits form a base-4 number. (0.9, 0.5, 0.4) gives 3, 2, 1 and so 3
        // * 16 + 2 * 4 + 1 = 57.
        hues.insert(static_cast<int>(c.r * 4) * 16 + static_cast<int>(c.g * 4) * 4 + static_cast<int>(c.b * 4));
    }
    // A generator stuck on one hue would fill only a few buckets, since saturation and value move
    // the channels little within their bands.
    EXPECT_GT(hues.size(), 5u) << "hues spread round the wheel";
}

namespace {

// A crew mate's or the player's body: a torso renderer and, beside it, an animated model with
// its sound sources.
struct Body {
    // Plain pointers to objects created in the scene; the struct frees nothing, and a pointer must
    // not be used once its object has been destroyed.
    engine::GameObject* root = nullptr;
    engine::MeshRenderer* torso = nullptr;
    AnimEvents* events = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::AudioSource* hiss = nullptr;
};

// Builds root, then Model below it, then Torso below that. CharacterGFX sits with the renderer it
// colours, while AnimEvents shares the Model with the two sources it plays through.
Body BuildBody(engine::Scene& s, bool bot, Vec4 color) {
    Body b;
    // Everything up to EndBatch belongs to one batch, so the flags, colours and clips assigned
    // after each AddComponent are in place when the batch closes. New setup should go before
    // EndBatch too.
    s.BeginBatch();
    b.root = s.CreateObject(bot ? "Bot" : "Player");
    if (bot) b.root->AddComponent<Bot>();
    else b.root->AddComponent<Player>();
    engine::GameObject* model = s.CreateObject("Model", b.root->transform());
    engine::GameObject* torso = s.CreateObject("Torso", model->transform());
    b.torso = torso->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, Vec4(1, 1, 1, 1));
    auto* gfx = torso->AddComponent<CharacterGFX>();
    gfx->bot = bot;
    gfx->botColor = color;
    b.audio = model->AddComponent<engine::AudioSource>();
    // Neither source may start by itself, or the counts and isPlaying checks would see sounds that
    // no event caused.
    b.audio->playOnAwake = false;
    b.hiss = model->AddComponent<engine::AudioSource>();
    b.hiss->playOnAwake = false;
    // The tone lasts one second, so it has to loop to last as long as the spray is held.
    b.hiss->loop = true;
    b.hiss->clip = engine::AudioClip::Tone("hiss", 3000.0f, 1.0f);
    b.events = model->AddComponent<AnimEvents>();
    b.events->audio = b.audio;
    b.events->extinguisher = b.hiss;
    b.events->hammer = engine::AudioClip::Tone("clank", 500.0f, 0.2f);
    // Long enough to be still sounding while a test counts them.
    b.events->FootstepAudioClips = {engine::AudioClip::Tone("step1", 90.0f, 2.0f),
                                    engine::AudioClip::Tone("step2", 100.0f, 2.0f)};
    s.EndBatch();
    return b;
}

// Counts the slots in use; a serial of zero marks an unused one. It is not a total since the
// start, which is why the step clips are made long.
int Shots(const engine::AudioSource* source) {
    return static_cast<int>(std::count_if(source->OneShots().begin(), source->OneShots().end(),
                                          [](const auto& s) { return s.serial != 0; }));
}

// The highest serial belongs to the sound started last. The source must have at least one slot,
// because the result of max_element is dereferenced without a check. The reference points into the
// source's own slots, so read it before playing another sound or running a frame.
const engine::AudioSource::OneShot& Latest(const engine::AudioSource* source) {
    return *std::max_element(source->OneShots().begin(), source->OneShots().end(),
                             [](const auto& a, const auto& b) { return a.serial < b.serial; });
}

struct PresentationScene {
    GameManager* gm = nullptr;
    Body player;
    Body bot;
};

} // namespace

// White stands for "no colour chosen": a crew mate with it draws a random one, and another colour
// is kept as authored.
TEST(CharacterPresentationTest, AWhiteCrewMateGetsANewColourAtEachCreationAndAnAuthoredOneIsKept) {
    engine::Random::InitState(5);
    std::vector<engine::MeshRenderer*> torsos;
    FlowEngine f([&](engine::Scene& s) {
        // The order of the push_back calls fixes the indices used below: 0 to 2 are white crew
        // mates, 3 is the authored one, and 4 and 5 are players.
        for (int i = 0; i < 3; ++i) torsos.push_back(BuildBody(s, true, CharacterGFX::White).torso);
        torsos.push_back(BuildBody(s, true, Vec4(0.2f, 0.4f, 0.6f, 1.0f)).torso);
        torsos.push_back(BuildBody(s, false, CharacterGFX::White).torso);
        torsos.push_back(BuildBody(s, false, Vec4(0.2f, 0.4f, 0.6f, 1.0f)).torso);
    });
    std::vector<Vec4> colours;
    for (const auto* t : torsos) colours.push_back(t->material.color);
    for (int i = 0; i < 3; ++i) {
        auto [sat, val] = SatVal(colours[static_cast<size_t>(i)]);
        // Plain white has saturation 0 and value 1, so both bounds fail for a torso that was never
        // recoloured.
        EXPECT_GE(sat, 0.5f - 1e-4f);
        EXPECT_LE(val, 0.95f + 1e-4f);
    }
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    EXPECT_EQ(colours[3], Vec4(0.2f, 0.4f, 0.6f, 1.0f)) << "an authored colour stays";
    EXPECT_EQ(colours[4], Vec4(1, 1, 1, 1)) << "the player's body is not a crew mate's";
    // This player was given the authored colour too, yet its torso stays white: botColor has no
    // effect unless bot is set.
    EXPECT_EQ(colours[5], Vec4(1, 1, 1, 1));
}

// Gives each test a fresh scene with a game controller, one player and one crew mate, plus helpers
// that put the player in a given state and fire a footstep event by hand.
class AnimEventsTest : public testing::Test {
protected:
    void SetUp() override {
        f = std::make_unique<FlowEngine>([this](engine::Scene& s) {
            sc.gm = s.CreateObject("GameManager")->AddComponent<GameManager>();
            sc.player = BuildBody(s, false, CharacterGFX::White);
            sc.bot = BuildBody(s, true, CharacterGFX::White);
        });
        // Runs one frame before the test body, so the tests act on a scene that is already
        // running.
        f->Frames(1);
    }
    Player& player() { return *sc.player.root->GetComponent<Player>(); }
    Bot& bot() { return *sc.bot.root->GetComponent<Bot>(); }
    // Writes the fields that the footstep check reads from the player. Tests call it again after
    // running a frame, as the player's own update may have written them meanwhile.
    void Walk(float speed, bool grounded = true, bool sitting = false) {
        player().renderedVelocity = Vec3(speed, 0.0f, 0.0f);
        player().isGrounded = grounded;
        player().isSitting = sitting;
    }
    // A footstep event of a playing animation at that weight.
    void Step(AnimEvents& e, float weight = 1.0f) {
        // The strings are named locals so that they outlive the OnFootstep call, even if EventInfo
        // only refers to them.
        const std::string function = "OnFootstep", state = "Locomotion";
        engine::Animator::EventInfo info{function, state, weight};
        e.OnFootstep(&info);
    }
    std::unique_ptr<FlowEngine> f;
    PresentationScene sc;
};

TEST_F(AnimEventsTest, APlayerWalkingOnTheFloorStepsAudiblyAtMostTenTimesASecond) {
    AnimEvents& e = *sc.player.events;
    Walk(1.0f);
    Step(e);
    ASSERT_EQ(Shots(sc.player.audio), 1);
    // The ASSERT above guarantees a real sound here. The reference is used only before the next
    // frame runs.
    const auto& shot = Latest(sc.player.audio);
    EXPECT_FLOAT_EQ(shot.volumeScale, 0.1f);
    EXPECT_FLOAT_EQ(sc.player.audio->pitch, 1.0f);
    EXPECT_FLOAT_EQ(sc.player.audio->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(sc.player.audio->maxDistance, 10.0f);
    // The clip is picked at random, so either of the two is accepted.
    EXPECT_TRUE(shot.clip == e.FootstepAudioClips[0] || shot.clip == e.FootstepAudioClips[1]);

    // Two events 0.05 s apart make one sound; 0.1 s after the last sound the next one plays.
    f->Frames(1, 0.05f);
    Walk(1.0f);
    Step(e);
    EXPECT_EQ(Shots(sc.player.audio), 1);
    // Now 0.05 + 0.06 = 0.11 s have passed since the first sound. The refused event in between
    // must not restart the gap, or only 0.06 s would count and this step would be silent.
    f->Frames(1, 0.06f);
    Walk(1.0f);
    Step(e);
    EXPECT_EQ(Shots(sc.player.audio), 2);
}

TEST_F(AnimEventsTest, NoStepsFromASlowSittingOrAirborneBodyAFadingAnimationOrWithoutAnEvent) {
    AnimEvents& e = *sc.player.events;
    struct Case {
        const char* what;
        float speed;
        bool grounded, sitting;
        float weight;
    };
    // No frame runs between the rows and the count is never reset, so one wrongly played step also
    // makes the rows after it fail.
    for (const Case& c : {Case{"slow", 0.1f, true, false, 1.0f}, Case{"sitting", 1.0f, true, true, 1.0f},
                          Case{"in the air", 1.0f, false, false, 1.0f}, Case{"fading clip", 1.0f, true, false, 0.4f}}) {
        Walk(c.speed, c.grounded, c.sitting);
        Step(e, c.weight);
        EXPECT_EQ(Shots(sc.player.audio), 0) << c.what;
    }
    // Walking is allowed again here, so the missing event is what keeps the source silent.
    Walk(1.0f);
    e.OnFootstep(nullptr);
    EXPECT_EQ(Shots(sc.player.audio), 0);
    // With no clips there is nothing to pick from, and the event must end quietly instead of
    // indexing an empty list.
    e.FootstepAudioClips.clear();
    Step(e);
    EXPECT_EQ(Shots(sc.player.audio), 0);
}

TEST_F(AnimEventsTest, ACrewMateStepsUnlessKnockedDownOrTheFlightIsOver) {
    AnimEvents& e = *sc.bot.events;
    bot().GroundSpeed = 1.0f;
    bot().isRagdolled = true;
    Step(e);
    EXPECT_EQ(Shots(sc.bot.audio), 0);
    // Same moment, no frame in between: the step refused during the knock-down must not have
    // started the gap between steps.
    bot().isRagdolled = false;
    Step(e);
    EXPECT_EQ(Shots(sc.bot.audio), 1);
    f->scene().Destroy(sc.gm->gameObject());
    // 0.2 s is longer than the gap between steps, so the gap cannot explain the silence. The first
    // step's 2 s clip is still sounding, which keeps the count at 1.
    f->Frames(1, 0.2f);
    Step(e);
    EXPECT_EQ(Shots(sc.bot.audio), 1) << "no game controller, no steps";
}

TEST_F(AnimEventsTest, HammerBlowsAndTheExtinguisherHiss) {
    AnimEvents& e = *sc.bot.events;
    engine::Random::InitState(2);
    // Each blow sets a random pitch on the source itself, so it can be read there. Twenty draws
    // give a wrong range a fair chance to show.
    for (int i = 0; i < 20; ++i) {
        e.Hammer();
        EXPECT_GE(sc.bot.audio->pitch, 0.8f);
        EXPECT_LE(sc.bot.audio->pitch, 1.2f);
        f->Frames(1, 0.5f); // the blow is over
    }
    // The earlier 0.2 s clanks have ended during their 0.5 s frames, so a new blow is needed for
    // Latest to find.
    e.Hammer();
    EXPECT_FLOAT_EQ(sc.bot.audio->minDistance, 1.0f);
    EXPECT_FLOAT_EQ(sc.bot.audio->maxDistance, 20.0f);
    EXPECT_FLOAT_EQ(Latest(sc.bot.audio).volumeScale, 0.2f);
    EXPECT_EQ(Latest(sc.bot.audio).clip, e.hammer);
    e.hammer = nullptr;
    e.Hammer(); // no clip: nothing, no crash

    // The crew mate's own frame sets its spray; here the test holds it.
    bot().SetEnabled(false);
    // The hiss follows the bot's fields once a frame, so each change below needs a frame before it
    // can be heard.
    f->Frames(1);
    EXPECT_FALSE(sc.bot.hiss->isPlaying());
    bot().hasExtinguisher = true;
    bot().shooting = true;
    f->Frames(1);
    EXPECT_TRUE(sc.bot.hiss->isPlaying());
    // The tool is still held; letting go of the trigger alone has to stop the sound.
    bot().shooting = false;
    f->Frames(1);
    EXPECT_FALSE(sc.bot.hiss->isPlaying());
}

TEST(CharacterPresentationTest, ABlobShadowKeepsToTheFloorAndShrinksAboveIt) {
    engine::Transform* followed = nullptr;
    engine::Transform* shadow = nullptr;
    FlowEngine f([&](engine::Scene& s) {
        followed = s.CreateObject("Jumper")->transform();
        engine::GameObject* blob = s.CreateObject("Shadow");
        shadow = blob->transform();
        auto* b = blob->AddComponent<BlobSha>();
        b->followObject = followed;
        b->ysurface = 0.5f;
    });
    // 5 m above the surface at 0.5 is half of the 10 m range, so the scale is 1 - 0.5 * 0.7 =
    // 0.65. The shadow takes x and z from the followed object but its height from ysurface.
    followed->SetPosition(Vec3(2.0f, 5.5f, -3.0f));
    f.Frames(1);
    EXPECT_NEAR(glm::length(shadow->position() - Vec3(2.0f, 0.5f, -3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(shadow->localScale().x, 0.65f, 1e-5f);
    EXPECT_NEAR(shadow->localScale().y, 0.65f, 1e-5f);
    followed->SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    f.Frames(1);
    EXPECT_NEAR(shadow->localScale().z, 1.0f, 1e-5f);
}

TEST(CharacterPresentationTest, InvisibleBeatsTranslucentAndClearingRestoresEveryRenderer) {
    PlayerVisibility* vis = nullptr;
    engine::MeshRenderer* shown = nullptr;
    engine::MeshRenderer* hidden = nullptr;
    FlowEngine f([&](engine::Scene& s) {
        s.BeginBatch();
        engine::GameObject* root = s.CreateObject("Body");
        shown = root->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, Vec4(1, 0, 0, 1));
        engine::GameObject* child = s.CreateObject("Hat", root->transform());
        hidden = child->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Sphere, Vec4(0, 1, 0, 1));
        // A smoothness of its own shows later that the whole material comes back, not just its
        // colour.
        hidden->material.smoothness = 0.9f;
        // Switched off before PlayerVisibility is added, so the renderer count below proves that
        // inactive children are found.
        child->SetActive(false);
        vis = root->AddComponent<PlayerVisibility>();
        engine::Material ghost;
        // The two materials differ in alpha, 0 against 0.3, which lets the checks tell which one
        // is in use.
        ghost.color = Vec4(1, 1, 1, 0.0f);
        engine::Material glass;
        glass.color = Vec4(1, 1, 1, 0.3f);
        vis->invisibleMaterial = ghost;
        vis->translucentMaterial = glass;
        s.EndBatch();
    });
    ASSERT_EQ(vis->renderers.size(), 2u) << "inactive pieces are collected too";
    vis->SetTranslucent(true);
    vis->SetInvisible(true);
    EXPECT_EQ(shown->material.color.a, 0.0f);
    EXPECT_EQ(hidden->material.color.a, 0.0f);
    // The translucent request made earlier is still remembered, so ending invisibility falls back
    // to it and not to the original material.
    vis->SetInvisible(false);
    EXPECT_FLOAT_EQ(shown->material.color.a, 0.3f);
    vis->SetTranslucent(false);
    EXPECT_EQ(shown->material.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(hidden->material.color, Vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(hidden->material.smoothness, 0.9f);

    // Without an invisible material the translucent one is used; a destroyed renderer is skipped.
    vis->invisibleMaterial.reset();
    f.scene().Destroy(hidden->gameObject());
    // Gives the destroy a frame to take effect before the materials are swapped again.
    f.Frames(1);
    vis->SetInvisible(true);
    vis->SetTranslucent(true);
    EXPECT_FLOAT_EQ(shown->material.color.a, 0.3f);
}
