/*
 * Builds scenes through the content builders and checks who draws them: the packaged .glb models
 * or the builders' own primitive shapes. Tests clear ModelLibrary first, so models are read anew
 * from the current Resources root, then load a scene through ModelScene and look objects up by
 * name. For a dressed bone the sign of success is a child called after the piece with ".look"
 * added, next to a primitive that is no longer drawn but still exists. BrokenModelsTest checks the
 * reverse: it moves the Resources root to a temporary folder, records warnings, and expects
 * primitives to stay drawn.
 */
#include "content/CabinBuilder.h"
#include "content/CharacterModel.h"
#include "content/CharacterRig.h"
#include "content/HelicopterBuilder.h"
#include "content/ItemModels.h"
#include "content/PassengerRig.h"
#include "content/SceneKit.h"
#include "engine/animation/Animator.h"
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
#include "game/flow/GameManager.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Depth first, each parent before its children, with the starting transform included. Results are
// appended, so the caller passes an empty vector if it wants this tree alone.
void Walk(Transform* t, std::vector<Transform*>& out) {
    out.push_back(t);
    for (Transform* c : t->Children()) Walk(c, out);
}

// Builds a scene with `build` and keeps it loaded for the test.
class ModelScene {
public:
    // The scene is loaded before the constructor returns, so a test can search it on the next
    // line. No frame is run here, which leaves rigs in their rest pose; the position checks on the
    // passengers depend on that.
    explicit ModelScene(std::function<void(Scene&)> build) {
        engine.RegisterScene(0, "Models", std::move(build));
        engine.LoadSceneNow(0);
    }
    // The layer matrix is static state in Physics and outlives this engine. Without the reset,
    // collision rules set while building one scene would carry over into the next test.
    ~ModelScene() { Physics::ResetLayerCollisionMatrix(); }
    Scene& scene() { return *engine.scene(); }
    Engine engine;
};

TEST(PackagedModelsTest, EveryModelLoadsAndTheCharacterCarriesEveryBonesPiece) {
    ModelLibrary::Clear();
    const std::vector<std::string> names = ModelLibrary::PackagedNames();
    // This list is a minimum: further packaged models are allowed, and the loop below loads those
    // as well.
    for (const char* needed : {"seat", "character", "plane", "cabin", "cockpit", "passenger", "helicopter", "gear"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
    for (const std::string& name : names) {
        std::string error;
        // Loading by path instead of through Get hands back the error text, which then explains a
        // failure in the test output.
        auto model = ModelLibrary::LoadFile(Resources::Root() / ModelLibrary::Folder / (name + ".glb"), error);
        ASSERT_NE(model, nullptr) << error;
        // One node with parts is enough. Nodes without parts are legal, since a model may hold
        // some only as pivots or parents.
        bool drawsSomething = false;
        for (const Model::Node& n : model->Nodes()) drawsSomething |= !n.parts.empty();
        EXPECT_TRUE(drawsSomething) << name;
    }

    // Every bone the rig draws a piece on has its piece in the model, and the rules' bones exist.
    auto character = ModelLibrary::Get(content::CharacterModelName);
    ASSERT_NE(character, nullptr);
    // This red is the value the shirt count at the end compares against, so both must change
    // together.
    ModelScene s([](Scene& scene) { content::BuildCharacterRig(scene, "Body", Vec4(1, 0, 0, 1)); });
    Transform* rig = s.scene().Find("Body")->transform();
    for (const char* bone : {"spine", "head", "hand.R", "hand.L", "forearm.R", "forearm.L", "upperarm.R", "thigh.L"})
        EXPECT_NE(rig->FindDeep(bone), nullptr) << bone;
    std::vector<Transform*> all;
    Walk(rig, all);
    int dressed = 0;
    for (Transform* t : all) {
        const std::string& name = t->gameObject()->name();
        // A bone called "head" keeps its primitive in a child called "head.mesh". Transforms
        // without such a child are skipped, which also passes over the ".mesh" and ".look" objects
        // that Walk collected, as nothing is called "head.mesh.mesh".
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
    // Keeps the loop from passing emptily: if the ".mesh" naming changed, each transform would be
    // skipped and no check inside would run.
    EXPECT_GT(dressed, 10);
    // The body colour reaches the shirt, a piece of its own to take it; the head's eyes, never
    // recoloured, are merged into one mesh with their colours per vertex.
    auto pieces = [rig](const char* bone) {
        // A look can be split over several renderers, so they are gathered from the whole look
        // object and not from a single component.
        std::vector<MeshRenderer*> out;
        rig->FindDeep(bone)->Find(std::string(bone) + ".look")->gameObject()->GetComponentsInChildren<MeshRenderer>(out);
        return out;
    };
    int shirts = 0, merged = 0;
    // Each comparison adds 1 or 0. The exact float match works because the colour is handed
    // through unchanged, and a count above 1 would mean the body colour had spilled onto other
    // pieces.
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
        // Finding the object under its old name matters as much as its state: only the renderer
        // may be switched off. Removing or deactivating the box would take its collider with it.
        GameObject* g = s.scene().Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_FALSE(g->GetComponent<MeshRenderer>()->enabled()) << name;
        EXPECT_NE(g->GetComponent<BoxCollider>(), nullptr) << name;
    }
    // One seat stands for all of them. Its look hangs below the seat object, while the two boxes
    // stay beside it as invisible but solid parts.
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

// The nodes each model must carry pieces for: the builders look them up by these names.
TEST(PackagedModelsTest, EachModelHasThePiecesItsBuildersLookUp) {
    ModelLibrary::Clear();
    // Names are matched as whole strings, so "Eye" and "Eye (1)" are two separate nodes and both
    // are needed. The character's entry is a sample with one side of each limb; the first test
    // covers its dressed bones in full.
    const std::map<std::string, std::vector<const char*>> needs = {
        {"passenger", {"hips", "spine", "head", "Eye", "Eye (1)", "Cube", "Cube (1)", "upperarm.R", "upperarm.L",
                       "forearm.R", "forearm.L", "hand.R", "hand.L", "thigh.R", "thigh.L", "shin.R", "shin.L", "foot.R",
                       "foot.L", "Hair.Short", "Hair.Long", "Hair.Bun", "Hat.Cap", "Hat.Hat"}},
        {"helicopter", {"Body", "Mast", "Rotor", "TailRotor", "Gun"}},
        {"gear", {"Hammer", "Extinguisher", "DoorGun", "GunPost", "ParachutePack"}},
        {"character", {"hips", "spine", "head", "upperarm.R", "forearm.L", "hand.R", "thigh.L", "shin.R", "foot.L"}},
    };
    for (const auto& [name, nodes] : needs) {
        auto model = ModelLibrary::Get(name);
        // A missing model ends the test, because the lookups below would dereference null. Missing
        // pieces only use EXPECT, so one run lists all of them for the models it reaches.
        ASSERT_NE(model, nullptr) << name;
        for (const char* node : nodes) {
            const Model::Node* n = model->FindNode(node);
            EXPECT_TRUE(n && !n->parts.empty()) << name << ".glb lacks a piece for " << node;
        }
    }
}

// Every piece of the items model belongs to an item the game has, and that item is drawn by it.
TEST(PackagedModelsTest, EachItemOfTheItemsModelIsDrawnByIt) {
    ModelLibrary::Clear();
    auto model = ModelLibrary::Get("items");
    ASSERT_NE(model, nullptr);
    const std::vector<std::string>& names = content::ItemModels::Names();
    int drawn = 0;
    // The scene starts empty because the loop builds the items into it one at a time.
    ModelScene s([](Scene&) {});
    for (const Model::Node& node : model->Nodes()) {
        // Only a root node with parts stands for an item. A node with a parent index of 0 or more
        // belongs to another node, and its name need not be an item's.
        if (node.parent >= 0 || node.parts.empty()) continue;
        // The check runs one way: a piece without an item fails, while an item without a piece in
        // the model is accepted.
        ASSERT_NE(std::find(names.begin(), names.end(), node.name), names.end()) << "no item is called " << node.name;
        GameObject* item = content::ItemModels::Template(node.name)(s.scene());
        ASSERT_NE(item, nullptr) << node.name;
        EXPECT_NE(item->transform()->Find(node.name + ".look"), nullptr) << node.name;
        // Counts direct children still drawn as built-in shapes. A switched-off primitive adds 0,
        // and so does the look, because its renderer has a modelMesh.
        int primitives = 0;
        for (Transform* c : item->transform()->Children())
            if (auto* r = c->gameObject()->GetComponent<MeshRenderer>()) primitives += r->enabled() && !r->modelMesh;
        EXPECT_EQ(primitives, 0) << node.name;
        ++drawn;
    }
    // Without this floor, a model whose nodes were all skipped would pass.
    EXPECT_GE(drawn, 10);
}

// Counts the model triangles that would be drawn, three indices to a triangle, so 1920 indices
// give 640. Hidden renderers are left out, and built-in shapes add nothing because they have no
// modelMesh; a body drawn purely by primitives therefore counts 0.
size_t Triangles(GameObject* root) {
    std::vector<MeshRenderer*> renderers;
    root->GetComponentsInChildren<MeshRenderer>(renderers);
    size_t n = 0;
    for (MeshRenderer* r : renderers)
        if (r->IsActiveAndEnabled() && r->modelMesh) n += r->modelMesh->indices.size() / 3;
    return n;
}

// A passenger of every head dressing: dressed by the model with every node the rules look up,
// painted in its own colours and light enough for a cabin of forty.
TEST(PackagedModelsTest, PassengersAreDrawnByTheirModelAndKeepEveryBoneTheRulesUse) {
    ModelLibrary::Clear();
    using Hair = content::PassengerLook::Hair;
    const Hair kinds[] = {Hair::Bald, Hair::Short, Hair::Long, Hair::Bun, Hair::Cap, Hair::Hat};
    // Capturing by reference is sound here because the build function runs inside this
    // constructor, and `kinds` is declared earlier and so outlives the scene.
    ModelScene s([&kinds](Scene& scene) {
        for (Hair hair : kinds) {
            content::PassengerLook look;
            look.hair = hair;
            // The green part depends on the hair value, for example 0.2 + 0.1 * 2 = 0.4 for value
            // 2, so a passenger wearing another's colour is noticed. The check near the end
            // repeats the same expression, which keeps the exact float comparison valid.
            look.shirt = Vec4(0.1f, 0.2f + 0.1f * static_cast<float>(hair), 0.3f, 1.0f);
            content::BuildPassengerRig(scene, "Passenger_" + std::to_string(static_cast<int>(hair)), look);
        }
    });
    auto model = ModelLibrary::Get(content::PassengerModelName);
    ASSERT_NE(model, nullptr);
    for (Hair hair : kinds) {
        // Adds the hair value to the message of any failure in this round, as the bone names alone
        // would not tell which passenger failed.
        SCOPED_TRACE(static_cast<int>(hair));
        GameObject* body = s.scene().Find("Passenger_" + std::to_string(static_cast<int>(hair)));
        ASSERT_NE(body, nullptr);
        Transform* rig = body->transform();
        for (const char* bone : {"hips", "spine", "neck", "head", "shoulder.R", "shoulder.L", "upperarm.R", "upperarm.L",
                                 "forearm.R", "forearm.L", "hand.R", "hand.L", "hand.R_end", "toes.R", "toes.L", "foot.R",
                                 "foot.L", "Burger", "SeatBelt", "Eye", "Eye (1)", "Cube", "Cube (1)"})
            EXPECT_NE(rig->FindDeep(bone), nullptr) << bone;
        auto* animator = body->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasParameter("Panic") && animator->HasParameter("Stress"));
        // Each piece sits on its bone: the model's node origins are the rig's rest positions
        // (a look of height 1 at the scene's origin, before any pose).
        for (const char* bone : {"head", "spine", "Eye", "Eye (1)", "Cube (1)", "upperarm.R", "forearm.L", "hand.R",
                                 "thigh.L", "shin.R", "foot.L"}) {
            Transform* t = rig->FindDeep(bone);
            const Model::Node* node = model->FindNode(bone);
            ASSERT_TRUE(t && node) << bone;
            EXPECT_LT(glm::length(t->position() - node->position), 1e-3f) << bone;
            Transform* look = t->Find(std::string(bone) + ".look");
            ASSERT_NE(look, nullptr) << bone;
            EXPECT_TRUE(look->gameObject()->GetComponent<MeshRenderer>()->IsActiveAndEnabled()) << bone;
            // Not every listed bone must have a primitive. Where one exists, either way of hiding
            // it is accepted: a disabled renderer or an inactive object.
            if (Transform* primitive = t->Find(std::string(bone) + ".mesh")) {
                EXPECT_FALSE(primitive->gameObject()->GetComponent<MeshRenderer>()->IsActiveAndEnabled()) << bone;
            }
        }
        // The head dressing of its kind, or none; the primitive one no longer drawn.
        Transform* head = rig->FindDeep("head");
        // Compares two truths, so it fails both when a bald head gets a dressing and when another
        // kind lacks one.
        EXPECT_EQ(head->Find("HeadDress.look") != nullptr, hair != Hair::Bald);
        // The primitive dressing must exist even on the bald passenger, where it is inactive too.
        // Here the whole object is switched off, not just its renderer.
        EXPECT_FALSE(head->Find("HeadDress.mesh")->gameObject()->activeInHierarchy());
        // The shirt takes the passenger's colour.
        std::vector<MeshRenderer*> shirt;
        rig->FindDeep("spine")->Find("spine.look")->gameObject()->GetComponentsInChildren<MeshRenderer>(shirt);
        int painted = 0;
        for (MeshRenderer* r : shirt) painted += r->material.color == Vec4(0.1f, 0.2f + 0.1f * static_cast<float>(hair), 0.3f, 1.0f);
        EXPECT_EQ(painted, 1);
        // Forty of them sit in the cabin.
        EXPECT_LE(Triangles(body), 640u);
        EXPECT_GE(Triangles(body), 300u) << "drawn by the model";
    }
}

TEST(PackagedModelsTest, TheHelicopterIsDrawnByItsModelWithTheRotorsOnTheirTurningNodes) {
    ModelLibrary::Clear();
    ModelScene s([](Scene& scene) {
        // The cabin and the game manager come first because the helicopter builder takes both as
        // arguments.
        GameObject* cabin = content::BuildCabin(scene);
        auto* game = scene.CreateObject("Game")->AddComponent<game::GameManager>();
        content::BuildHelicopters(scene, cabin, *game);
    });
    auto model = ModelLibrary::Get("helicopter");
    ASSERT_NE(model, nullptr);
    // The helicopter can be inactive right after building, so the search has to include inactive
    // objects.
    GameObject* heli = s.scene().FindIncludingInactive("Helicopter");
    ASSERT_NE(heli, nullptr);
    // Each pair names the model's node and the transform that carries its look. They differ only
    // for the gun, which hangs on the node called GunLookat.
    for (const auto& [node, on] : std::vector<std::pair<const char*, const char*>>{
             {"Rotor", "Rotor"}, {"TailRotor", "TailRotor"}, {"Gun", "GunLookat"}}) {
        Transform* t = heli->transform()->FindDeep(on);
        ASSERT_NE(t, nullptr) << on;
        EXPECT_NE(t->Find(std::string(node) + ".look"), nullptr) << node;
        // The pivot must lie where the model has the node's origin, or a turning rotor would swing
        // around a point beside its hub. Local space keeps the helicopter's place in the scene out
        // of the comparison.
        EXPECT_LT(glm::length(t->localPosition() - model->FindNode(node)->position), 1e-3f) << node;
    }
    EXPECT_NE(heli->transform()->Find("Body.look"), nullptr);
    // enabled() reads the renderer's own switch. Under an inactive helicopter IsActiveAndEnabled
    // would be false for hidden and shown primitives alike and prove nothing.
    for (const char* primitive : {"Fuselage", "BladeA", "TailBladeA", "GunBarrel"})
        EXPECT_FALSE(heli->transform()->FindDeep(primitive)->gameObject()->GetComponent<MeshRenderer>()->enabled())
            << primitive;
}

// An assets folder of its own: the real one's files, with the models replaced as a case wants.
class BrokenModelsTest : public testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side apart, and the
    // removal clears what an earlier process with the same id left. The old root is saved before
    // it is replaced, and the library is cleared after the switch so that no model cached from the
    // real folder answers a lookup.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("skycrew-models-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The models folder starts empty, so every model counts as missing until a test writes
        // one.
        fs::create_directories(dir / ModelLibrary::Folder);
        previous = Resources::Root();
        Resources::SetRoot(dir);
        ModelLibrary::Clear();
        // The sink captures this fixture, so it has to be taken out again before the fixture is
        // destroyed. Lines below Warning are dropped, which lets tests compare against the total
        // number of lines.
        previousSink = Log::SetSink([this](Log::Level level, std::string_view line) {
            if (level >= Log::Level::Warning) lines.emplace_back(line);
        });
    }
    // Undoes SetUp while the folder still exists and deletes it last. Clearing the library after
    // the root is restored keeps results from the broken folder out of later tests.
    void TearDown() override {
        Log::SetSink(previousSink);
        Resources::SetRoot(previous);
        ModelLibrary::Clear();
        fs::remove_all(dir);
    }
    // Binary mode writes the bytes unchanged. The stream is a temporary that closes at the end of
    // the statement, so the file is complete before anything reads it.
    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(dir / ModelLibrary::Folder / file, std::ios::binary) << bytes;
    }
    // Counts lines that contain the text, not occurrences: a line naming it twice adds 1.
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
    // The length is given because the text holds zero bytes; without it the string would end after
    // 5. The 15 bytes are 4 of "glTF", 4 for version 2 in little endian and 7 of garbage, so the
    // file looks right at first and fails further in.
    Write("seat.glb", std::string("glTF\x02\0\0\0garbage", 15));
    // A gear model that reads but has none of the gear's pieces: the real seat.
    {
        // This takes another failure path than the corrupt seat: the file itself loads, and only
        // the lookup of a piece fails.
        std::ifstream seat(previous / ModelLibrary::Folder / "seat.glb", std::ios::binary);
        Write("gear.glb", std::string((std::istreambuf_iterator<char>(seat)), std::istreambuf_iterator<char>()));
    }
    // Everything else as packaged: the helicopters' crew reads the rules, their rotors a sound.
    for (const auto& entry : fs::directory_iterator(previous))
        if (entry.is_directory() && entry.path().filename() != ModelLibrary::Folder)
            fs::copy(entry.path(), dir / entry.path().filename(), fs::copy_options::recursive);
    // No character, passenger or helicopter at all.
    ModelScene s([](Scene& scene) {
        GameObject* cabin = content::BuildCabin(scene);
        // Characters, passengers and tools are built in pairs so that the same file is wanted more
        // than once; a single object could not show that repeated requests stay at one report.
        content::BuildCharacterRig(scene, "Crew", Vec4(0, 0, 1, 1));
        content::BuildCharacterRig(scene, "Crew2", Vec4(0, 1, 0, 1));
        content::BuildPassengerRig(scene, "Passenger_0", content::PassengerLook::Varied(0));
        content::BuildPassengerRig(scene, "Passenger_1", content::PassengerLook::Varied(1));
        auto* game = scene.CreateObject("Game")->AddComponent<game::GameManager>();
        content::BuildHelicopters(scene, cabin, *game);
        for (const char* name : {"ToolA", "ToolB"}) {
            GameObject* tool = scene.CreateObject(name);
            content::kit::Shape(scene, "Handle", tool->transform(), MeshRenderer::Mesh::Box, Vec3(0), Vec3(0.1f),
                                Vec4(1));
            // The result tells the caller whether a model piece was put on. False must leave the
            // handle as it was, for the second tool as well as the first.
            EXPECT_FALSE(content::kit::DressGear(scene, tool, "Hammer"));
        }
    });
    // Each broken or missing file named once, however many objects wanted it.
    for (const char* file : {"seat.glb", "character.glb", "plane.glb", "cabin.glb", "cockpit.glb", "passenger.glb",
                             "helicopter.glb"})
        EXPECT_EQ(LinesNaming(file), 1) << file;
    EXPECT_EQ(LinesNaming("gear.glb has no piece \"Hammer\""), 1);
    // Each captured warning has to be a fallback message, so an unrelated warning from any builder
    // fails the test too.
    EXPECT_EQ(LinesNaming("drawing its primitive shape instead"), static_cast<int>(lines.size()));
    // Asking again still gives null, so callers must handle it each time. This comes after the
    // counts, where another log line could no longer disturb them.
    EXPECT_EQ(ModelLibrary::Get("seat"), nullptr);
    // The boxes the models would have replaced are drawn as before.
    for (const char* name : {"Wall_L", "Galley_R", "Rack_L0", "Console"}) {
        GameObject* g = s.scene().Find(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_TRUE(g->GetComponent<MeshRenderer>()->enabled()) << name;
    }

    GameObject* seat = s.scene().Find("Seat_3_1");
    ASSERT_NE(seat, nullptr);
    // The mirror image of the packaged cabin test: no look object at all, and both boxes drawn by
    // their own renderers.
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
    // Passengers keep their primitive bodies, faces and hair, with every bone the rules use.
    Transform* passenger = s.scene().Find("Passenger_0")->transform();
    // The stricter check also covers the objects above each piece, so a body part hidden through
    // an inactive parent would be noticed.
    for (const char* piece : {"head.mesh", "spine.mesh", "Eye.mesh", "Cube (1).mesh"})
        EXPECT_TRUE(passenger->FindDeep(piece)->gameObject()->GetComponent<MeshRenderer>()->IsActiveAndEnabled()) << piece;
    // Depends on Varied(0) giving a look with something on the head, since the dressing of a bald
    // passenger is inactive.
    EXPECT_TRUE(passenger->FindDeep("HeadDress.mesh")->gameObject()->activeInHierarchy());
    EXPECT_EQ(passenger->FindDeep("head.look"), nullptr);
    // The helicopter and the tools stay primitives.
    GameObject* heli = s.scene().FindIncludingInactive("Helicopter");
    ASSERT_NE(heli, nullptr);
    EXPECT_TRUE(heli->transform()->Find("Fuselage")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(heli->transform()->Find("Body.look"), nullptr);
    Transform* tool = s.scene().Find("ToolA")->transform();
    EXPECT_TRUE(tool->Find("Handle")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(tool->Find("Hammer.look"), nullptr);
}

TEST_F(BrokenModelsTest, NamesThatLeaveTheModelsFolderAreRefused) {
    // One name climbs out of the folder, one is absolute, one goes into a subfolder and one is
    // empty. The absolute one matters because joining paths with std::filesystem drops the left
    // side when the right side is absolute.
    for (const char* name : {"../lang", "/etc/passwd", "a/b", ""}) {
        EXPECT_EQ(ModelLibrary::Get(name), nullptr) << name;
    }
    // One line for each of the four names: every refusal is reported, the empty name included.
    EXPECT_EQ(LinesNaming("not a plain model name"), 4);
}

} // namespace
