/*
 * Turns a glTF binary in memory into a flat list of nodes with mesh parts, and builds game objects
 * from that list. FromGlb parses the bytes with tinygltf and walks the scene tree, readPrimitive
 * copies each primitive out through accessorView's checks, and mergeParts joins the pieces that
 * need no material of their own. Nodes are stored parents first, an order Instantiate relies on. A
 * check that fails during loading sets the error text and ends in a null result, so no half-built
 * model gets out.
 */
#include "engine/render/Model.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

namespace engine {

namespace {

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The bytes of accessor `index`, checked to lie inside its buffer: element i starts at
// base + i * stride and is `elementSize` long.
struct View {
    // Points into the tinygltf model's buffer, so a view must not outlive that model.
    const uint8_t* base = nullptr;
    // Bytes from the start of one element to the next; larger than an element when attributes are
    // interleaved.
    size_t stride = 0;
    size_t count = 0;
    int componentType = 0;
};

// Fills out only when every check has passed; otherwise error says why. The element type must
// match wantType, but the component type is merely reported, so callers have to test it before
// they read.
bool accessorView(const tinygltf::Model& m, int index, int wantType, View& out, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
        error = "an accessor number is out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // A sparse accessor keeps replacement values for some elements elsewhere, which one base and
    // stride cannot describe.
    if (a.sparse.isSparse) {
        error = "sparse accessors are not supported";
        return false;
    }
    if (a.type != wantType) {
        error = "accessor " + std::to_string(index) + " has the wrong element type";
        return false;
    }
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size()) {
        error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(bv.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // tinygltf returns -1 for a code it does not know; the cast to size_t below would turn that
    // into a huge size.
    if (componentSize <= 0 || components <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    const size_t element = static_cast<size_t>(componentSize) * static_cast<size_t>(components);
    // A stride of 0 means tightly packed elements, so three floats give 12 bytes.
    const size_t stride = bv.byteStride ? bv.byteStride : element;
    // Every element inside the view, the view inside the buffer; sizes checked before they are added.
    const bool viewFits = bv.byteOffset <= data.size() && bv.byteLength <= data.size() - bv.byteOffset;
    const bool startFits = a.byteOffset <= bv.byteLength;
    bool elementsFit = viewFits && startFits && stride >= element;
    if (elementsFit && a.count > 0) {
        const size_t room = bv.byteLength - a.byteOffset;
        // The last element needs no full stride after it. With room 40, element 12 and stride 16,
        // (40 - 12) / 16 = 1, so a count of 2 fits and 3 does not. Dividing avoids the overflow
        // that count * stride could cause.
        elementsFit = room >= element && (a.count - 1) <= (room - element) / stride;
    }
    if (!elementsFit) {
        error = "accessor " + std::to_string(index) + " reaches outside its buffer";
        return false;
    }
    out.base = data.data() + bv.byteOffset + a.byteOffset;
    out.stride = stride;
    out.count = a.count;
    out.componentType = a.componentType;
    return true;
}

// Copies the bytes because offset and stride may leave the floats unaligned. The caller must have
// checked that the components are floats and that i is below count.
Vec3 readVec3(const View& v, size_t i) {
    float f[3];
    std::memcpy(f, v.base + i * v.stride, sizeof f);
    return Vec3(f[0], f[1], f[2]);
}

uint32_t readIndex(const View& v, size_t i) {
    const uint8_t* p = v.base + i * v.stride;
    switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, sizeof s);
        return s;
    }
    // Reached only for 32-bit indices, since readPrimitive refuses the other component types
    // before reading.
    default: {
        uint32_t u;
        std::memcpy(&u, p, sizeof u);
        return u;
    }
    }
}

// A primitive without a valid material gets the default look, with both flags false and name left
// as it was.
Material readMaterial(const tinygltf::Model& m, int index, std::string& name, bool& doubleSided, bool& recolour) {
    Material look;
    doubleSided = false;
    recolour = false;
    if (index < 0 || static_cast<size_t>(index) >= m.materials.size()) return look;
    const tinygltf::Material& mat = m.materials[static_cast<size_t>(index)];
    name = mat.name;
    doubleSided = mat.doubleSided;
    // An optional flag in the material's extras, given as true or a non-zero integer; it keeps the
    // piece out of merging.
    if (mat.extras.IsObject() && mat.extras.Has("recolour")) {
        const tinygltf::Value& v = mat.extras.Get("recolour");
        recolour = (v.IsBool() && v.Get<bool>()) || (v.IsInt() && v.Get<int>() != 0);
    }
    const auto& base = mat.pbrMetallicRoughness.baseColorFactor;
    // Limits a factor to 0 … 1, so 1.7 becomes 1 and -0.2 becomes 0; a non-finite one counts as 1.
    auto channel = [](double v) { return std::isfinite(v) ? std::clamp(static_cast<float>(v), 0.0f, 1.0f) : 1.0f; };
    if (base.size() == 4) look.color = Vec4(channel(base[0]), channel(base[1]), channel(base[2]), channel(base[3]));
    // Every mode but BLEND is made opaque, or a stray alpha below 1 would draw the piece
    // transparent and keep it apart.
    if (mat.alphaMode != "BLEND") look.color.a = 1.0f;
    if (mat.emissiveFactor.size() == 3)
        look.emissive = Vec3(channel(mat.emissiveFactor[0]), channel(mat.emissiveFactor[1]), channel(mat.emissiveFactor[2]));
    // Smoothness is the reverse of glTF roughness: 0.7 gives 0.3, while 0.1 gives 0.9, which the
    // next line caps at 0.8.
    look.smoothness = 1.0f - channel(mat.pbrMetallicRoughness.roughnessFactor);
    look.smoothness = std::min(look.smoothness, 0.8f);
    return look;
}

// Copies one primitive into a new mesh. The part is written only after the last check, so a
// failure leaves it untouched.
bool readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, Model::Part& part, bool& keepApart,
                   std::string& error) {
    // A mode of -1 is one left unset, and glTF's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
        error = "only triangle meshes are drawn";
        return false;
    }
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) {
        error = "a mesh has no positions";
        return false;
    }
    View positions;
    if (!accessorView(m, pos->second, TINYGLTF_TYPE_VEC3, positions, error)) return false;
    if (positions.componentType != kFloat) {
        error = "positions must be floats";
        return false;
    }
    auto mesh = std::make_shared<ModelMesh>();
    mesh->positions.resize(positions.count);
    for (size_t i = 0; i < positions.count; ++i) {
        mesh->positions[i] = readVec3(positions, i);
        // One bad position would spoil the bounds and any normals computed from it, so the whole
        // mesh is refused.
        if (!finite(mesh->positions[i])) {
            error = "a position is not a finite number";
            return false;
        }
    }
    if (p.indices >= 0) {
        View idx;
        if (!accessorView(m, p.indices, TINYGLTF_TYPE_SCALAR, idx, error)) return false;
        if (idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            idx.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
            error = "indices must be unsigned integers";
            return false;
        }
        mesh->indices.resize(idx.count);
        for (size_t i = 0; i < idx.count; ++i) {
            mesh->indices[i] = readIndex(idx, i);
            // The normal sums below use these values as subscripts without testing them again.
            if (mesh->indices[i] >= positions.count) {
                error = "an index points past the last vertex";
                return false;
            }
        }
    } else {
        // Without indices, each run of three vertices in order forms a triangle.
        mesh->indices.resize(positions.count);
        for (size_t i = 0; i < positions.count; ++i) mesh->indices[i] = static_cast<uint32_t>(i);
    }
    // Drops an incomplete last triangle: 8 indices become 6, and 2 become none, which is refused
    // next.
    mesh->indices.resize(mesh->indices.size() - mesh->indices.size() % 3);
    if (mesh->indices.empty()) {
        error = "a mesh has no triangles";
        return false;
    }
    auto nor = p.attributes.find("NORMAL");
    View normals;
    if (nor != p.attributes.end()) {
        if (!accessorView(m, nor->second, TINYGLTF_TYPE_VEC3, normals, error)) return false;
        if (normals.componentType != kFloat || normals.count != positions.count) {
            error = "normals must be floats, one per vertex";
            return false;
        }
        mesh->normals.resize(normals.count);
        for (size_t i = 0; i < normals.count; ++i) {
            const Vec3 n = readVec3(normals, i);
            const float len = glm::length(n);
            // Lengths are made 1 here; a normal that is almost zero or not finite has no usable
            // direction and points up instead.
            mesh->normals[i] = std::isfinite(len) && len > 1e-6f ? n / len : Vec3(0, 1, 0);
        }
    } else {
        // No normals given: each vertex takes the sum of its triangles' faces.
        mesh->normals.assign(positions.count, Vec3(0.0f));
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
            // The cross product is left unscaled: its length is twice the triangle's area, so
            // larger faces weigh more at a shared vertex.
            const Vec3 n = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            for (uint32_t v : {a, b, c}) mesh->normals[v] += n;
        }
        for (Vec3& n : mesh->normals) {
            const float len = glm::length(n);
            // A vertex in no triangle, or only in flat ones, still has a zero sum and points up.
            // The limit is far lower than for given normals because these lengths scale with area:
            // a right triangle with legs of 0.001 gives only 1e-6.
            n = std::isfinite(len) && len > 1e-12f ? n / len : Vec3(0, 1, 0);
        }
    }
    // There is at least one vertex by now, because an empty mesh was refused above, so the
    // inside-out box closes around real points.
    mesh->boundsMin = Vec3(1e30f);
    mesh->boundsMax = Vec3(-1e30f);
    for (const Vec3& v : mesh->positions) {
        mesh->boundsMin = glm::min(mesh->boundsMin, v);
        mesh->boundsMax = glm::max(mesh->boundsMax, v);
    }
    bool doubleSided = false, recolour = false;
    part.material = readMaterial(m, p.material, part.materialName, doubleSided, recolour);
    mesh->doubleSided = doubleSided;
    // A merged mesh has a single opaque white material, so a piece to be recoloured or drawn
    // transparent has to keep its own.
    keepApart = recolour || part.material.color.a < 0.999f;
    part.mesh = std::move(mesh);
    return true;
}

// Images are not drawn: they are skipped without decoding.
// One mesh of the given pieces, each vertex carrying its piece's colour and emission.
Model::Part mergeParts(const std::vector<Model::Part>& parts) {
    auto mesh = std::make_shared<ModelMesh>();
    mesh->boundsMin = Vec3(1e30f);
    mesh->boundsMax = Vec3(-1e30f);
    float smoothness = 0.0f;
    for (const Model::Part& p : parts) {
        const ModelMesh& from = *p.mesh;
        // Each piece counts its vertices from 0, so its indices shift by the vertices already
        // placed: after pieces of 24 and 10, index 3 of the third becomes 37. Read this before the
        // insert below, which changes the size.
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(), from.positions.begin(), from.positions.end());
        mesh->normals.insert(mesh->normals.end(), from.normals.begin(), from.normals.end());
        // Colours and emission are repeated per vertex to stay in step with the positions.
        mesh->colors.insert(mesh->colors.end(), from.positions.size(), p.material.color);
        mesh->emission.insert(mesh->emission.end(), from.positions.size(), p.material.emissive);
        for (uint32_t i : from.indices) mesh->indices.push_back(base + i);
        mesh->boundsMin = glm::min(mesh->boundsMin, from.boundsMin);
        mesh->boundsMax = glm::max(mesh->boundsMax, from.boundsMax);
        // One double-sided piece makes the whole merged mesh double-sided, just as the smoothest
        // piece sets the smoothness for all.
        mesh->doubleSided = mesh->doubleSided || from.doubleSided;
        smoothness = std::max(smoothness, p.material.smoothness);
    }
    Model::Part merged;
    // The pieces' colours now sit in the vertices, so the shared material stays neutral.
    merged.material.color = Vec4(1.0f);
    merged.material.emissive = Vec3(0.0f);
    merged.material.smoothness = smoothness;
    merged.mesh = std::move(mesh);
    return merged;
}

// Returning true reports the image as loaded, so a file with textures does not fail over pixels
// that are skipped.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// A model is one file: nothing it names outside itself is read.
bool noFile(const std::string&, void*) { return false; }
std::string sameName(const std::string& path, void*) { return path; }
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
    if (err) *err = "references to other files are refused";
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

} // namespace

// On success error is empty and the model owns copies of all it needs, so data only has to live
// for the call. On failure the result is null and error holds the reason.
std::shared_ptr<const Model> Model::FromGlb(const uint8_t* data, size_t size, std::string& error) {
    error.clear();
    // A glTF binary starts with a 12-byte header.
    if (!data || size < 12) {
        error = "the file is too short to be a glTF binary";
        return nullptr;
    }
    // The loader takes its length as an unsigned int, so a larger size would be cut short by the
    // cast below.
    if (size > 0xFFFFFFFFu) {
        error = "the file is too large";
        return nullptr;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    loader.SetFsCallbacks({noFile, sameName, noRead, noWrite, nullptr});
    tinygltf::Model gm;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&gm, &err, &warn, data, static_cast<unsigned>(size), "")) {
        error = err.empty() ? "not a glTF binary" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return nullptr;
    }

    auto model = std::shared_ptr<Model>(new Model());
    // The default scene's trees, parents first; a node met twice (a cycle or a shared child) is
    // refused rather than walked again.
    std::vector<int> roots;
    // An unset or invalid default scene falls back to the first one. With no scenes at all the
    // roots stay empty, and the load ends with the error for a model without nodes.
    if (gm.defaultScene >= 0 && static_cast<size_t>(gm.defaultScene) < gm.scenes.size())
        roots = gm.scenes[static_cast<size_t>(gm.defaultScene)].nodes;
    else if (!gm.scenes.empty())
        roots = gm.scenes[0].nodes;
    std::vector<char> seen(gm.nodes.size(), 0);
    std::vector<std::pair<int, int>> pending; // (glTF node, parent in ours)
    // The stack is popped from the back, so pushing in reverse visits the roots in file order; the
    // children below are pushed the same way. A parent of -1 marks a root.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.push_back({*it, -1});
    while (!pending.empty()) {
        // The pair is copied out, so index and parent stay valid after the pop.
        auto [index, parent] = pending.back();
        pending.pop_back();
        if (index < 0 || static_cast<size_t>(index) >= gm.nodes.size()) {
            error = "a node number is out of range";
            return nullptr;
        }
        if (seen[static_cast<size_t>(index)]) {
            error = "node " + std::to_string(index) + " appears twice in the tree";
            return nullptr;
        }
        seen[static_cast<size_t>(index)] = 1;
        const tinygltf::Node& gn = gm.nodes[static_cast<size_t>(index)];
        Node node;
        node.name = gn.name;
        node.parent = parent;
        // glTF lists a matrix column by column, as glm stores it, so values 12 to 14 land in
        // mat[3] as the translation.
        if (gn.matrix.size() == 16) {
            Mat4 mat;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) mat[c][r] = static_cast<float>(gn.matrix[static_cast<size_t>(c * 4 + r)]);
            Vec3 skew;
            Vec4 perspective;
            // Skew and perspective are discarded, so a sheared matrix loses its shear. One that
            // cannot be decomposed, such as a matrix with a zero scale, falls back to the identity
            // pose.
            if (!glm::decompose(mat, node.scale, node.rotation, node.position, skew, perspective)) {
                node.position = Vec3(0.0f);
                node.rotation = Quat(1, 0, 0, 0);
                node.scale = Vec3(1.0f);
            }
        } else {
            if (gn.translation.size() == 3)
                node.position = Vec3(static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                                     static_cast<float>(gn.translation[2]));
            // glTF orders a quaternion x, y, z, w, while this constructor takes w first.
            if (gn.rotation.size() == 4)
                node.rotation = Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                                     static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2]));
            if (gn.scale.size() == 3)
                node.scale = Vec3(static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]),
                                  static_cast<float>(gn.scale[2]));
        }
        // A non-finite component makes this length non-finite too, so one test covers all four; a
        // length near zero is refused because it could not be normalised below.
        const float qlen = glm::length(glm::vec4(node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w));
        if (!finite(node.position) || !finite(node.scale) || !std::isfinite(qlen) || qlen < 1e-6f) {
            error = "node \"" + gn.name + "\" has a pose that is not a number";
            return nullptr;
        }
        node.rotation = glm::normalize(node.rotation);
        if (gn.mesh >= 0) {
            if (static_cast<size_t>(gn.mesh) >= gm.meshes.size()) {
                error = "node \"" + gn.name + "\" names a mesh that does not exist";
                return nullptr;
            }
            std::vector<Part> merge, apart;
            for (const tinygltf::Primitive& p : gm.meshes[static_cast<size_t>(gn.mesh)].primitives) {
                Part part;
                bool keepApart = false;
                if (!readPrimitive(gm, p, part, keepApart, error)) {
                    error = "mesh of node \"" + gn.name + "\": " + error;
                    return nullptr;
                }
                (keepApart ? apart : merge).push_back(std::move(part));
            }
            // Merged pieces go first, so AttachParts puts them on the node's own object and the
            // ones kept apart on child objects. A lone piece skips merging and keeps its material
            // and material name.
            if (merge.size() > 1) node.parts.push_back(mergeParts(merge));
            else if (merge.size() == 1) node.parts.push_back(std::move(merge[0]));
            for (Part& part : apart) node.parts.push_back(std::move(part));
        }
        // The index is taken just before the push and handed to the children, so a parent's number
        // is always lower than its children's.
        const int ours = static_cast<int>(model->nodes.size());
        model->nodes.push_back(std::move(node));
        for (auto it = gn.children.rbegin(); it != gn.children.rend(); ++it) pending.push_back({*it, ours});
    }
    if (model->nodes.empty()) {
        error = "the model has no nodes";
        return nullptr;
    }
    return model;
}

// Names may repeat; the first match in stored order wins. The pointer leads into this model and
// must not outlive it.
const Model::Node* Model::FindNode(std::string_view name) const {
    for (const Node& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// The first part goes on the target's own object and each further part on a new child: part 1 of a
// node named "door" becomes "door.1". A node without parts adds nothing.
void Model::AttachParts(Scene& scene, const Node& node, Transform* target, const Restyle& restyle) {
    for (size_t i = 0; i < node.parts.size(); ++i) {
        const Part& part = node.parts[i];
        GameObject* holder = target->gameObject();
        if (i > 0) {
            holder = scene.CreateObject(node.name + "." + std::to_string(i), target);
            holder->SetLayer(target->gameObject()->layer());
        }
        // The callback changes a copy, so other instances of the model keep the original look; the
        // mesh itself is shared.
        Material look = part.material;
        if (restyle) restyle(part, look);
        holder->AddComponent<MeshRenderer>(part.mesh, look);
    }
}

// Adds one new object above the model's own roots, so a model with several roots can still be
// moved or removed as one.
GameObject* Model::Instantiate(Scene& scene, const std::string& name, Transform* parent, const Restyle& restyle) const {
    GameObject* root = scene.CreateObject(name, parent);
    // The parent's layer passes to the root here, and from the root to every node's object below.
    if (parent) root->SetLayer(parent->gameObject()->layer());
    std::vector<Transform*> made(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        // Parents come before their children in the list, so the parent's entry in made is already
        // filled.
        Transform* up = n.parent >= 0 ? made[static_cast<size_t>(n.parent)] : root->transform();
        GameObject* g = scene.CreateObject(n.name, up);
        g->SetLayer(root->layer());
        g->transform()->SetLocalPosition(n.position);
        g->transform()->SetLocalRotation(n.rotation);
        g->transform()->SetLocalScale(n.scale);
        AttachParts(scene, n, g->transform(), restyle);
        made[i] = g->transform();
    }
    return root;
}

} // namespace engine
