#include "content/CabinBuilder.h"
#include "content/CharacterModel.h"
#include "content/CharacterRig.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelMesh.h"
#include "engine/render/ModelLibrary.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Walk(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* c : t->Children()) Walk(c, out);
}

// Builds a scene with `build` and keeps it loaded for the test.
class ModelScene {
public:
    explicit ModelScene(std::function<void(Scene&)> build) {
        engine.RegisterScene(0, "Models", std::move(build));
        engine.LoadSceneNow(0);
    }
    ~ModelScene() { Physics::ResetLayerCollisionMatrix(); }
    Scene& scene() { return *engine.scene(); }
    Engine engine;
};

TEST(PackagedModelsTest, EveryModelLoadsAndTheCharacterCarriesEveryBonesPiece) {
    ModelLibrary::Clear();
    const std::vector<std::string> names = ModelLibrary::PackagedNames();
    for (const char* needed : {"seat", "character", "plane", "cabin", "cockpit"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    for (const std::string& name : names) {
        std::string error;
        auto model = ModelLibrary::LoadFile(Resources::Root() / ModelLibrary::Folder / (name + ".glb"), error);
        ASSERT_NE(model, nullptr) << error;
        bool drawsSomething = false;
        for (const Model::Node& n : model->Nodes()) drawsSomething |= !n.parts.empty();
        EXPECT_TRUE(drawsSomething) << name;
    }

    // Every bone the rig draws a piece on has its piece in the model, and the rules' bones exist.
    auto character = ModelLibrary::Get(content::CharacterModelName);
    ASSERT_NE(character, nullptr);
    ModelScene s([](Scene& scene) { content::BuildCharacterRig(scene, "Body", Vec4(1, 0, 0, 1)); });
    Transform* rig = s.scene().Find("Body")->transform();
    for (const char* bone : {"spine", "head", "hand.R", "hand.L", "forearm.R", "forearm.L", "upperarm.R", "thigh.L"})
        EXPECT_NE(rig->FindDeep(bone), nullptr) << bone;
    std::vector<Transform*> all;
    Walk(rig, all);
    int dressed = 0;
    for (Transform* t : all) {
        const std::string& name = t->gameObject()->name();
        Transform* primitive = t->Find(name + ".mesh");
        if (!primitive) continue;
        const Model::Node* node = character->FindNode(name);
        ASSERT_TRUE(node && !node->parts.empty()) << "the character model has no piece for bone " << name;
        // The model's piece is drawn on the bone, the primitive no longer.
        EXPECT_FALSE(primitive->gameObject()->GetComponent<MeshRenderer>()->enabled()) << name;
        Transform* look = t->Find(name + ".look");
        ASSERT_NE(look, nullptr) << name;
        EXPECT_NE(look->gameObject()->GetComponent<MeshRenderer>(), nullptr) << name;
        ++dressed;
    }
    EXPECT_GT(dressed, 10);
    // The body colour reaches the shirt, a piece of its own to take it; the head's eyes, never
    // recoloured, are merged into one mesh with their colours per vertex.
    auto pieces = [rig](const char* bone) {
        std::vector<MeshRenderer*> out;
        rig->FindDeep(bone)->Find(std::string(bone) + ".look")->gameObject()->GetComponentsInChildren<MeshRenderer>(out);
        return out;
    };
    int shirts = 0, merged = 0;
    for (MeshRenderer* r : pieces("spine")) shirts += r->material.color == Vec4(1, 0, 0, 1);
    for (MeshRenderer* r : pieces("head")) merged += !r->modelMesh->colors.empty();
    EXPECT_EQ(shirts, 1);
    EXPECT_EQ(merged, 1);
}

TEST(PackagedModelsTest, TheCabinIsDrawnByItsModelsAndKeepsEveryCollider) {
    ModelLibrary::Clear();
    ModelScene s([](Scene& scene) { content::BuildCabin(scene); });
    // Each box the models draw instead stays a collider, at its place, with its name.
    for (const char* name : {"Wall_L", "Wall_R", "Galley_L", "Rack_R1", "Console", "LeverPedestal"}) {
        GameObject* g = s.scene().Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_FALSE(g->GetComponent<MeshRenderer>()->enabled()) << name;
        EXPECT_NE(g->GetComponent<BoxCollider>(), nullptr) << name;
    }
    GameObject* seat = s.scene().Find("Seat_3_1");
    ASSERT_NE(seat, nullptr);
    ASSERT_NE(seat->transform()->Find("SeatLook"), nullptr);
    for (const char* part : {"Cushion", "Backrest"}) {
        GameObject* g = seat->transform()->Find(part)->gameObject();
        EXPECT_FALSE(g->GetComponent<MeshRenderer>()->enabled()) << part;
        EXPECT_NE(g->GetComponent<BoxCollider>(), nullptr) << part;
    }
    for (const char* look : {"PlaneLook", "FittingsLook", "CockpitLook"}) EXPECT_NE(s.scene().Find(look), nullptr) << look;
}

// An assets folder of its own: the real one's files, with the models replaced as a case wants.
class BrokenModelsTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skycrew-models-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / ModelLibrary::Folder);
        previous = Resources::Root();
        Resources::SetRoot(dir);
        ModelLibrary::Clear();
        previousSink = Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level >= Log::Level::Warning) lines.emplace_back(line);
        });
    }
    void TearDown() override {
        Log::SetSink(previousSink);
        Resources::SetRoot(previous);
        ModelLibrary::Clear();
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(dir / ModelLibrary::Folder / file, std::ios::binary) << bytes;
    }
    int LinesNaming(const std::string& piece) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(piece) != std::string::npos;
        return n;
    }

    fs::path dir, previous;
    Log::Sink previousSink;
    std::vector<std::string> lines;
};

TEST_F(BrokenModelsTest, ACorruptOrMissingModelFallsBackToItsPrimitiveAndIsReportedOnce) {
    Write("seat.glb", std::string("glTF\x02\0\0\0garbage", 15));
    // No character.glb at all.
    ModelScene s([](Scene& scene) {
        content::BuildCabin(scene);
        content::BuildCharacterRig(scene, "Crew", Vec4(0, 0, 1, 1));
        content::BuildCharacterRig(scene, "Crew2", Vec4(0, 1, 0, 1));
    });
    // Each broken or missing file named once, however many objects wanted it.
    for (const char* file : {"seat.glb", "character.glb", "plane.glb", "cabin.glb", "cockpit.glb"})
        EXPECT_EQ(LinesNaming(file), 1) << file;
    EXPECT_EQ(LinesNaming("drawing its primitive shape instead"), static_cast<int>(lines.size()));
    EXPECT_EQ(ModelLibrary::Get("seat"), nullptr);
    // The boxes the models would have replaced are drawn as before.
    for (const char* name : {"Wall_L", "Galley_R", "Rack_L0", "Console"}) {
        GameObject* g = s.scene().Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_TRUE(g->GetComponent<MeshRenderer>()->enabled()) << name;
    }

    GameObject* seat = s.scene().Find("Seat_3_1");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->transform()->Find("SeatLook"), nullptr);
    for (const char* part : {"Cushion", "Backrest"}) {
        auto* r = seat->transform()->Find(part)->gameObject()->GetComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr) << part;
        EXPECT_TRUE(r->enabled()) << part;
    }
    Transform* head = s.scene().Find("Crew")->transform()->FindDeep("head");
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->Find("head.mesh")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(head->Find("head.look"), nullptr);
}

TEST_F(BrokenModelsTest, NamesThatLeaveTheModelsFolderAreRefused) {
    for (const char* name : {"../lang", "/etc/passwd", "a/b", ""}) {
        EXPECT_EQ(ModelLibrary::Get(name), nullptr) << name;
    }
    EXPECT_EQ(LinesNaming("not a plain model name"), 4);
}

} // namespace
