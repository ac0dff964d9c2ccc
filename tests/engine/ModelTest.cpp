/*
 * Builds small glTF binaries in memory and checks what Model makes of them: nodes, merged meshes,
 * materials, refusals with a reason, and the objects created from the result. Json supplies the
 * description, TriangleBin the vertex and index bytes, Glb packs both into one file, and Read
 * hands it to the parser. Tests vary one piece at a time, so a failure points to that piece. The
 * byte offsets in the JSON must stay in step with the layout of TriangleBin.
 */
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A glTF binary from its JSON chunk and its binary chunk, padded as the format wants.
std::vector<uint8_t> Glb(std::string json, std::vector<uint8_t> bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    // Both chunks are padded by now, so the lengths written below include the padding. The
    // triangle's 42 bytes become 44, the buffer length that Json declares.
    std::vector<uint8_t> out;
    auto u32 = [&out](uint32_t v) {
        // Writes the lowest byte first, as glTF wants, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Twelve bytes of file header, then eight bytes of chunk header before each chunk. An empty
    // binary chunk is left out altogether, header included.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(json.size()) + (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    u32(0x46546C67); // "glTF"
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A); // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942); // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// One triangle: three float positions (36 bytes) then three 16-bit indices (6 bytes).
std::vector<uint8_t> TriangleBin() {
    // The corners (0,0,0), (1,0,0) and (0,2,0) run anticlockwise seen from +z, which gives the
    // face its normal of (0,0,1) and its box a size of 1 by 2 by 0.
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    const uint16_t idx[3] = {0, 1, 2};
    std::vector<uint8_t> bin(sizeof pos + sizeof idx);
    std::memcpy(bin.data(), pos, sizeof pos);
    std::memcpy(bin.data() + sizeof pos, idx, sizeof idx);
    return bin;
}

// A model whose parts can be swapped: `nodes`, `accessors` and `extra` are spliced in.
std::string Json(const std::string& nodes, const std::string& accessors, const std::string& buffers = "",
                 const std::string& scene = "[0]") {
    // The views are fixed: bytes 0 to 35 hold positions and 36 to 41 hold indices. Mesh 0 reads
    // accessor 0 as positions and accessor 1 as indices, so replacement accessors must keep that
    // order.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + scene + R"(}],"nodes":)" + nodes +
           R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
           R"("materials":[{"name":"Body","pbrMetallicRoughness":{"baseColorFactor":[1,0.5,0.25,0.5],"roughnessFactor":0.4},)"
           R"("emissiveFactor":[0,0.2,0],"alphaMode":"BLEND","doubleSided":true}],)"
           R"("accessors":)" + accessors +
           R"(,"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
           R"("buffers":)" + (buffers.empty() ? std::string(R"([{"byteLength":44}])") : buffers) + "}";
}

// The hand is a child of the spine and alone carries the mesh. Its quaternion is stored x, y, z,
// w, and 0.7071068 in y and w is a quarter turn about y.
const std::string kNodes =
    R"([{"name":"spine","translation":[0,1,0],"children":[1]},{"name":"hand.R","translation":[0.3,0,0],"rotation":[0,0.7071068,0,0.7071068],"mesh":0}])";
// Component type 5126 is a 32-bit float and 5123 an unsigned 16-bit integer, matching the arrays
// in TriangleBin.
const std::string kAccessors =
    R"([{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}])";

// Returns null on failure and leaves the reason in `error`.
std::shared_ptr<const Model> Read(const std::vector<uint8_t>& bytes, std::string& error) {
    return Model::FromGlb(bytes.data(), bytes.size(), error);
}

TEST(ModelTest, ReadsNodesMeshesAndMaterials) {
    std::string error;
    auto model = Read(Glb(Json(kNodes, kAccessors), TriangleBin()), error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_EQ(model->Nodes().size(), 2u);
    const Model::Node* spine = model->FindNode("spine");
    const Model::Node* hand = model->FindNode("hand.R");
    ASSERT_TRUE(spine && hand);
    EXPECT_EQ(spine->parent, -1);
    // Parents are given as indices into the node list, with −1 for a root; the spine is node 0.
    EXPECT_EQ(hand->parent, 0);
    EXPECT_EQ(spine->position, Vec3(0, 1, 0));
    EXPECT_NEAR(glm::degrees(glm::angle(hand->rotation)), 90.0f, 1e-3f);
    EXPECT_TRUE(spine->parts.empty());
    ASSERT_EQ(hand->parts.size(), 1u);
    const Model::Part& part = hand->parts[0];
    EXPECT_EQ(part.materialName, "Body");
    EXPECT_EQ(part.material.color, Vec4(1, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(part.material.emissive, Vec3(0, 0.2f, 0));
    // Smoothness is the reverse of glTF roughness: 1 − 0.4 = 0.6.
    EXPECT_NEAR(part.material.smoothness, 0.6f, 1e-5f);
    EXPECT_TRUE(part.mesh->doubleSided);
    EXPECT_EQ(part.mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    // The box is worked out from the vertices, as the accessor carries no min or max.
    EXPECT_EQ(part.mesh->boundsMin, Vec3(0, 0, 0));
    EXPECT_EQ(part.mesh->boundsMax, Vec3(1, 2, 0));
    // No normals in the file: the face's own, out of the side the triangle winds towards.
    for (const Vec3& n : part.mesh->normals) EXPECT_NEAR(glm::distance(n, Vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_EQ(model->FindNode("head"), nullptr);
}

TEST(ModelTest, OpaqueMaterialsDropTheirAlpha) {
    std::string json = Json(kNodes, kAccessors);
    // Swaps only the alpha mode and leaves the base colour's alpha at 0.5, so the 1 expected below
    // can come only from the mode.
    json.replace(json.find(R"("alphaMode":"BLEND")"), std::string(R"("alphaMode":"BLEND")").size(), R"("alphaMode":"OPAQUE")");
    std::string error;
    auto model = Read(Glb(json, TriangleBin()), error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_EQ(model->FindNode("hand.R")->parts[0].material.color.a, 1.0f);
}

TEST(ModelTest, MergesANodesOpaquePiecesAndKeepsRecolourablesApart) {
    // One mesh with three primitives that share the same triangle and differ only in material.
    // Frame and Lamp are opaque and plain; Fabric is marked as recolourable through its extras.
    const std::string json =
        R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"seat","mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0},)"
        R"({"attributes":{"POSITION":0},"indices":1,"material":1},{"attributes":{"POSITION":0},"indices":1,"material":2}]}],)"
        R"("materials":[{"name":"Frame","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},)"
        R"({"name":"Lamp","pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]},"emissiveFactor":[1,1,0]},)"
        R"({"name":"Fabric","extras":{"recolour":true},"pbrMetallicRoughness":{"baseColorFactor":[0,0,1,1]}}],)"
        R"("accessors":)" + kAccessors +
        R"(,"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
        R"("buffers":[{"byteLength":44}]})";
    std::string error;
    auto model = Read(Glb(json, TriangleBin()), error);
    ASSERT_NE(model, nullptr) << error;
    const auto& parts = model->FindNode("seat")->parts;
    // Three primitives give two parts: Frame and Lamp merged, Fabric on its own.
    ASSERT_EQ(parts.size(), 2u);
    // The merged piece: both triangles, each vertex with its own material's colour and light.
    const ModelMesh& merged = *parts[0].mesh;
    EXPECT_EQ(parts[0].materialName, "");
    // The part's own colour is white because the real colours now sit on the vertices.
    EXPECT_EQ(parts[0].material.color, Vec4(1.0f));
    // The second triangle's indices 0, 1, 2 are shifted by the three vertices before it and become
    // 3, 4, 5.
    EXPECT_EQ(merged.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(merged.colors.size(), 6u);
    // Vertices 0 to 2 come from Frame and 3 to 5 from Lamp, so entries 0 and 5 stand for one
    // material each.
    EXPECT_EQ(merged.colors[0], Vec4(1, 0, 0, 1));
    EXPECT_EQ(merged.colors[5], Vec4(0, 1, 0, 1));
    EXPECT_EQ(merged.emission[0], Vec3(0.0f));
    EXPECT_EQ(merged.emission[5], Vec3(1, 1, 0));
    // The recolourable piece keeps its material for the builder to paint.
    EXPECT_EQ(parts[1].materialName, "Fabric");
    EXPECT_EQ(parts[1].material.color, Vec4(0, 0, 1, 1));
    EXPECT_TRUE(parts[1].mesh->colors.empty());
}

TEST(ModelTest, RefusesWhatItCannotDrawWithAReason) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason; // a piece of the error
    };
    const std::string pos = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";
    // Describes an index accessor over the 6-byte view, with the count and offset left to the
    // caller.
    auto idx = [](const std::string& fields) {
        return R"({"bufferView":1,"componentType":5123,"type":"SCALAR",)" + fields + "}";
    };
    std::vector<uint8_t> badIndex = TriangleBin();
    // The indices start at byte 36 and take two bytes each, so the low byte of the third is at 40.
    badIndex[36 + 4] = 9; // the third index points at vertex 9 of 3
    std::vector<uint8_t> truncated = Glb(Json(kNodes, kAccessors), TriangleBin());
    // The file header still states the full length, so the data ends before it should.
    truncated.resize(truncated.size() - 10);
    // Each row breaks one thing. Four 16-bit indices need 8 bytes where the view has 6, and an
    // offset of 8 starts beyond its end. In the row of scalar positions, accessor 0 is no longer a
    // VEC3. In the looped tree the walk goes from a to b and back to a, which is then met twice.
    const std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"not a glTF binary", std::vector<uint8_t>(64, 'x'), ""},
        {"cut short", truncated, ""},
        {"more indices than the view holds", Glb(Json(kNodes, "[" + pos + "," + idx(R"("count":4)") + "]"), TriangleBin()),
         "outside its buffer"},
        {"an accessor starting past its view", Glb(Json(kNodes, "[" + pos + "," + idx(R"("count":3,"byteOffset":8)") + "]"), TriangleBin()),
         "outside its buffer"},
        {"an index past the last vertex", Glb(Json(kNodes, kAccessors), badIndex), "past the last vertex"},
        {"positions that are not vectors", Glb(Json(kNodes, "[" + idx(R"("count":3)") + "," + idx(R"("count":3)") + "]"), TriangleBin()),
         "wrong element type"},
        {"a node that is its own child",
         Glb(Json(R"([{"name":"a","children":[1]},{"name":"b","children":[0]}])", kAccessors), TriangleBin()), "twice"},
        {"a node number out of range", Glb(Json(kNodes, kAccessors, "", "[7]"), TriangleBin()), ""},
        {"a mesh that does not exist", Glb(Json(R"([{"name":"a","mesh":4}])", kAccessors), TriangleBin()), ""},
        {"a buffer in another file", Glb(Json(kNodes, kAccessors, R"([{"byteLength":44,"uri":"../../etc/passwd"}])"), {}),
         ""},
    };
    for (const Case& c : cases) {
        std::string error;
        // A refusal needs both halves: no model, and an error that tells the caller why.
        EXPECT_EQ(Read(c.bytes, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ModelTest, InstantiatesTheNodeTreeAsObjects) {
    std::string error;
    auto model = Read(Glb(Json(kNodes, kAccessors), TriangleBin()), error);
    ASSERT_NE(model, nullptr) << error;
    Engine engine;
    // The scene starts empty; the test creates what it needs after loading.
    engine.RegisterScene(0, "Models", [](Scene&) {});
    engine.LoadSceneNow(0);
    Scene& scene = *engine.scene();
    GameObject* holder = scene.CreateObject("Holder");
    // Neither the layer nor the position is a default, so the checks below show that the new
    // objects take both from their parent.
    holder->SetLayer(5);
    holder->transform()->SetPosition(Vec3(10, 0, 0));
    // The callback gets each part with a material it may change before it is used; here it turns
    // everything green.
    GameObject* root = model->Instantiate(scene, "Look", holder->transform(),
                                          [](const Model::Part&, Material& look) { look.color = Vec4(0, 1, 0, 1); });
    ASSERT_EQ(root->transform()->Parent(), holder->transform());
    // The hand lies two levels below the root, under the spine, so a search of direct children
    // would miss it.
    Transform* hand = root->transform()->FindDeep("hand.R");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->Parent()->gameObject()->name(), "spine");
    // The offsets add up along the chain: 10 from the holder and 0.3 from the hand in x, 1 from
    // the spine in y. The hand's own rotation does not move its origin.
    EXPECT_NEAR(glm::distance(hand->position(), Vec3(10.3f, 1, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(hand->gameObject()->layer(), 5);
    auto* r = hand->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->material.color, Vec4(0, 1, 0, 1));
    // The piece's own box, not the primitive's.
    EXPECT_EQ(r->LocalBounds().center, Vec3(0.5f, 1, 0));
    // Half the box's size: corners (0,0,0) and (1,2,0) give a centre and extents of (0.5, 1, 0).
    EXPECT_EQ(r->LocalBounds().extents, Vec3(0.5f, 1, 0));
    // A node without a mesh becomes a bare object with no renderer.
    EXPECT_EQ(root->transform()->Find("spine")->gameObject()->GetComponent<MeshRenderer>(), nullptr);
}

} // namespace
