/*
 * Checks the cache that builds flight item instances ahead of need, and the component that turns
 * such an instance into a still prop. Register queues a template, PrepareNext builds a queued
 * instance into inactive storage, and a take hands it out and queues a replacement. When nothing
 * is ready, or no cache exists, the instance is made on the spot, so callers still get an object.
 * Registering and taking are static and reach the cache through FlightSpawnCache::Instance, while
 * the tests step PrepareNext by hand to control when work happens.
 */
#include "CabinFixture.h"
#include "engine/Log.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/cabin/FlightSpawnCache.h"
#include "game/cabin/PreparedFlightItem.h"
#include <stdexcept>

using game::FlightSpawnCache;
using game::PreparedFlightItem;

namespace {

// A cache on its own object in the bare scene (no game controller: every frame has time to spare).
class FlightSpawnCacheTest : public CatalogFixture {
protected:
    // The base set-up runs first because it provides the scene that the cache object is created
    // in.
    void SetUp() override {
        CatalogFixture::SetUp();
        cache = scene.CreateObject("Cache")->AddComponent<FlightSpawnCache>();
    }
    // Not owned: the scene owns the component, so this pointer dangles once the cache object is
    // destroyed.
    FlightSpawnCache* cache = nullptr;
};

TEST_F(FlightSpawnCacheTest, OneInstanceIsPreparedAheadAndHandedOutFirst) {
    engine::GameObject* cube = library->Find("Cube");
    FlightSpawnCache::Register(cube, true);
    // Register only queues the template; no instance exists until PrepareNext runs.
    EXPECT_EQ(cache->ReadyCount(cube), 0);
    cache->PrepareNext();
    ASSERT_EQ(cache->ReadyCount(cube), 1);
    engine::GameObject* storage = cache->Storage();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->name(), "PreparedFlightInstances");
    // Storage stays inactive, so the instances parked under it are inactive in the hierarchy
    // whatever their own flag says.
    EXPECT_FALSE(storage->activeSelf());

    // Twice in one frame: the prepared one, then one made on the spot.
    engine::GameObject* first = FlightSpawnCache::Spawn(cube, engine::Vec3(1, 2, 3), engine::Quat(1, 0, 0, 0), true);
    engine::GameObject* second = FlightSpawnCache::Spawn(cube, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The component tells the two sources apart: the instance prepared as an item carries it, the
    // one made on the spot by Spawn does not.
    EXPECT_NE(first->GetComponent<PreparedFlightItem>(), nullptr);
    EXPECT_EQ(second->GetComponent<PreparedFlightItem>(), nullptr);
    // Taking must move the instance out of storage, or the inactive parent would keep it switched
    // off.
    EXPECT_FALSE(first->transform()->IsChildOf(storage->transform()));
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_LT(glm::length(first->transform()->position() - engine::Vec3(1, 2, 3)), 1e-5f);
    // Taking queued the next one, made on the next step.
    EXPECT_EQ(cache->PendingCount(), 1u);
    cache->PrepareNext();
    EXPECT_EQ(cache->ReadyCount(cube), 1);
}

TEST_F(FlightSpawnCacheTest, ItemAndInactiveTemplates) {
    engine::GameObject* ball = library->Find("Ball");
    FlightSpawnCache::Register(ball, true);
    FlightSpawnCache::Register(ball, false);  // once an item, always an item
    cache->PrepareNext();
    engine::GameObject* hand = scene.CreateObject("hand.R");
    // The template is switched off only after PrepareNext, so the inactive result below shows that
    // the state is matched to the template at the time of the take.
    ball->SetActive(false);
    engine::GameObject* taken = FlightSpawnCache::SpawnItem(ball, hand->transform());
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken->GetComponent<PreparedFlightItem>(), nullptr);
    EXPECT_EQ(taken->transform()->Parent(), hand->transform());
    EXPECT_FALSE(taken->activeSelf());
    ball->SetActive(true);
    // A null template is accepted and gives null back.
    EXPECT_EQ(FlightSpawnCache::Take(nullptr, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), true, nullptr), nullptr);
}

TEST_F(FlightSpawnCacheTest, PreparingLeavesTheGameRandomSequenceAlone) {
    // A model whose making draws from the shared generator.
    library->Add("Noisy", [](engine::Scene& s) {
        engine::GameObject* g = Cube()(s);
        g->transform()->SetLocalPosition(engine::Vec3(engine::Random::Value()));
        return g;
    });
    engine::Random::InitState(99);
    float a1 = engine::Random::Value();
    float a2 = engine::Random::Value();
    // The same seed is replayed: a1 and a2 are the undisturbed sequence, b1 and b2 the same draws
    // with a preparation between them. If the draw made while building "Noisy" leaked out, b2
    // would be a later value than a2.
    engine::Random::InitState(99);
    float b1 = engine::Random::Value();
    FlightSpawnCache::Register(library->Find("Noisy"), false);
    cache->PrepareNext();
    EXPECT_EQ(cache->ReadyCount(library->Find("Noisy")), 1);
    float b2 = engine::Random::Value();
    EXPECT_EQ(a1, b1);
    EXPECT_EQ(a2, b2);
}

TEST_F(FlightSpawnCacheTest, AFailingPrewarmIsLoggedAndLeftUnqueued) {
    int calls = 0;
    library->Add("Fragile", [&calls](engine::Scene& s) -> engine::GameObject* {
        // Only the second call throws: call 0 builds the prototype, call 1 is the prewarm, and
        // call 2 serves the direct Spawn at the end.
        if (calls++ == 1) throw std::runtime_error("broken model");
        return Cube()(s);
    });
    engine::GameObject* fragile = library->Find("Fragile");  // the prototype was the first call
    std::vector<std::string> errors;
    auto previous = engine::Log::SetSink([&](engine::Log::Level level, std::string_view m) {
        if (level == engine::Log::Level::Error) errors.emplace_back(m);
    });
    engine::Random::InitState(3);
    // The first value after seed 3, kept to show that the generator state is put back even when
    // the build ends in an exception.
    float expected = engine::Random::Value();
    engine::Random::InitState(3);
    FlightSpawnCache::Register(fragile, true);
    cache->PrepareNext();
    // The sink writes to the local errors vector by reference, so the previous one must be back
    // before this test returns.
    engine::Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Fragile"), std::string::npos);
    EXPECT_NE(errors[0].find("broken model"), std::string::npos);
    EXPECT_EQ(cache->ReadyCount(fragile), 0);
    // A failed template is dropped from the queue, so a broken model is not tried and logged again
    // on every step.
    EXPECT_EQ(cache->PendingCount(), 0u);
    EXPECT_EQ(engine::Random::Value(), expected);
    // The next take makes its instance directly and queues the template again.
    EXPECT_NE(FlightSpawnCache::Spawn(fragile, engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), true), nullptr);
    EXPECT_EQ(cache->PendingCount(), 1u);
}

TEST_F(FlightSpawnCacheTest, WithoutACacheInstancesAreMadeDirectly) {
    scene.Destroy(cache->gameObject());
    // Destroy is deferred; the flush is what really removes the cache and clears Instance.
    scene.FlushDestroys();
    ASSERT_EQ(FlightSpawnCache::Instance, nullptr);
    // With no instance to queue into, Register must still be harmless to call.
    FlightSpawnCache::Register(library->Find("Cube"), true);
    EXPECT_NE(FlightSpawnCache::Spawn(library->Find("Cube"), engine::Vec3(0.0f), engine::Quat(1, 0, 0, 0), true), nullptr);
}

TEST_F(FlightSpawnCacheTest, APreparedItemIsARigidPropWithItsBoundsMeasured) {
    library->Add("Gadget", [](engine::Scene& s) {
        engine::GameObject* root = s.CreateObject("Gadget");
        engine::GameObject* part = s.CreateObject("Part", root->transform());
        part->transform()->SetLocalPosition(engine::Vec3(0.0f, 0.5f, 0.0f));
        // The measured box follows from this transform: a unit box scaled by (2, 1, 0.5) has half
        // sizes (1, 0.5, 0.25), centred at the part's offset of 0.5 in y. "Fx" has no mesh and
        // does not widen it.
        part->transform()->SetLocalScale(engine::Vec3(2.0f, 1.0f, 0.5f));
        part->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Mesh::Box, engine::Vec4(1.0f));
        root->AddComponent<engine::BoxCollider>(engine::Vec3(1.0f));
        root->AddComponent<engine::Rigidbody>();
        engine::GameObject* fx = s.CreateObject("Fx", root->transform());
        fx->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Sparks)->Play();
        return root;
    });
    engine::GameObject* g = library->Instantiate(library->Find("Gadget"), nullptr);
    // Ensure both measures the box and stills the object: collider off, body kinematic without
    // gravity, particles stopped even though they were playing.
    PreparedFlightItem* prepared = PreparedFlightItem::Ensure(g);
    ASSERT_NE(prepared, nullptr);
    EXPECT_TRUE(prepared->CanUseBounds);
    EXPECT_LT(glm::length(prepared->LocalBounds.center - engine::Vec3(0, 0.5f, 0)), 1e-4f);
    EXPECT_LT(glm::length(prepared->LocalBounds.extents - engine::Vec3(1.0f, 0.5f, 0.25f)), 1e-4f);
    EXPECT_FALSE(g->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(g->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(g->GetComponent<engine::Rigidbody>()->useGravity());
    EXPECT_FALSE(g->GetComponentInChildren<engine::ParticleSystem>(true)->IsPlaying());
    // An animator makes the measured box unreliable; no meshes keep the default box.
    engine::GameObject* animated = library->Instantiate(library->Find("Cube"), nullptr);
    // Added before Ensure, since CanUseBounds is decided there.
    animated->AddComponent<engine::Animator>();
    EXPECT_FALSE(PreparedFlightItem::Ensure(animated)->CanUseBounds);
    PreparedFlightItem* empty = PreparedFlightItem::Ensure(library->Instantiate(library->Find("Empty"), nullptr));
    EXPECT_EQ(empty->LocalBounds.size(), engine::Vec3(0.1f));
}

} // namespace
