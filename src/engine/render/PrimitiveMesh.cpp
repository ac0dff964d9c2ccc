/*
 * Builds the vertex and index data of the built-in primitives and hands out shared meshes. The
 * first Get or Levels call makes every shape at every level of detail in a function-local static;
 * later calls only look them up. Each builder appends vertices before the triangles that use them,
 * because addTriangle reads positions and normals back to choose the winding. makeLevels pairs
 * each finished mesh with the error of its surface.
 */
#include "engine/render/PrimitiveMesh.h"
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

void addVertex(PrimitiveMesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

// Adds a triangle, flipping it when it winds against the wanted outward normal.
void addTriangle(PrimitiveMesh& m, uint32_t a, uint32_t b, uint32_t c) {
    // The three vertices must already be in the mesh. Only the sign of the dot product counts, so
    // the summed normals need no normalising and callers may pass the corners in either order.
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// u and v are half edges, so the corners lie at centre ± u ± v. Each quad has four vertices of its
// own, which keeps its normal flat where faces meet.
void addQuad(PrimitiveMesh& m, Vec3 centre, Vec3 u, Vec3 v, Vec3 n) {
    auto base = static_cast<uint32_t>(m.positions.size());
    addVertex(m, centre - u - v, n, {0, 0});
    addVertex(m, centre + u - v, n, {1, 0});
    addVertex(m, centre + u + v, n, {1, 1});
    addVertex(m, centre - u + v, n, {0, 1});
    addTriangle(m, base, base + 1, base + 2);
    addTriangle(m, base, base + 2, base + 3);
}

PrimitiveMesh box() {
    PrimitiveMesh m;
    const std::array<Vec3, 3> axes = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            // The other two axes follow cyclically: for a = 0 the normal is ±X, u runs along Y and
            // v along Z. u × v points along +X for both signs, so addTriangle turns the s = -1
            // face round.
            Vec3 n = axes[static_cast<size_t>(a)] * s;
            Vec3 u = axes[static_cast<size_t>((a + 1) % 3)] * 0.5f;
            Vec3 v = axes[static_cast<size_t>((a + 2) % 3)] * 0.5f;
            addQuad(m, n * 0.5f, u, v, n);
        }
    return m;
}

// A UV sphere: rings from the bottom pole to the top pole.
PrimitiveMesh sphere(float radius, int slices, int stacks) {
    PrimitiveMesh m;
    for (int i = 0; i <= stacks; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(stacks);
        float phi = -kPi * 0.5f + kPi * t;
        float y = std::sin(phi) * radius;
        float r = std::cos(phi) * radius;
        // The last column repeats the first one's position with a texture u of 1 instead of 0, so
        // each ring has slices + 1 vertices.
        for (int j = 0; j <= slices; ++j) {
            float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            Vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
            addVertex(m, {r * std::cos(theta), y, r * std::sin(theta)}, n,
                      {static_cast<float>(j) / static_cast<float>(slices), t});
        }
    }
    auto row = static_cast<uint32_t>(slices + 1);
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a = static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            uint32_t b = a + 1, c = a + row, d = c + 1;
            // At a pole the whole ring sits on one point, so one triangle of each cell there has
            // no area and is left out. 24 slices and 16 stacks give 2 · 24 · 16 − 2 · 24 = 720
            // triangles.
            if (i != 0) addTriangle(m, a, c, b);
            if (i != stacks - 1) addTriangle(m, b, c, d);
        }
    return m;
}

// Two hemispheres of radius 0.5 shifted 0.5 down and up, so the shape is 2 units tall. Both halves
// include the equator ring (phi 0), and the strip between those two rings forms the straight wall.
PrimitiveMesh capsule(int slices, int stacksPerCap) {
    PrimitiveMesh m;
    const float radius = 0.5f, half = 0.5f;
    std::vector<std::pair<float, float>> rings; // (phi, y offset)
    for (int i = 0; i <= stacksPerCap; ++i)
        rings.emplace_back(-kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(stacksPerCap), -half);
    for (int i = 0; i <= stacksPerCap; ++i)
        rings.emplace_back(kPi * 0.5f * static_cast<float>(i) / static_cast<float>(stacksPerCap), half);
    for (size_t i = 0; i < rings.size(); ++i) {
        auto [phi, offset] = rings[i];
        for (int j = 0; j <= slices; ++j) {
            float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            Vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
            addVertex(m, n * radius + Vec3(0, offset, 0), n,
                      {static_cast<float>(j) / static_cast<float>(slices),
                       static_cast<float>(i) / static_cast<float>(rings.size() - 1)});
        }
    }
    auto row = static_cast<uint32_t>(slices + 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a = static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            uint32_t b = a + 1, c = a + row, d = c + 1;
            if (i != 0) addTriangle(m, a, c, b);
            if (i + 2 != rings.size()) addTriangle(m, b, c, d);
        }
    return m;
}

PrimitiveMesh cylinder(int slices) {
    PrimitiveMesh m;
    // h is half the height: the wall runs from y = -1 to y = 1.
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j <= slices; ++j) {
        float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        Vec3 n(std::cos(theta), 0, std::sin(theta));
        float u = static_cast<float>(j) / static_cast<float>(slices);
        addVertex(m, {r * n.x, -h, r * n.z}, n, {u, 0});
        addVertex(m, {r * n.x, h, r * n.z}, n, {u, 1});
    }
    for (int j = 0; j < slices; ++j) {
        // Even indices are bottom vertices and odd ones top, so a + 2 and a + 3 belong to the next
        // column.
        auto a = static_cast<uint32_t>(j * 2);
        addTriangle(m, a, a + 1, a + 2);
        addTriangle(m, a + 1, a + 3, a + 2);
    }
    for (float s : {-1.0f, 1.0f}) {
        // The caps need their own rim vertices, as their normals point along Y and the wall's
        // point sideways.
        auto centre = static_cast<uint32_t>(m.positions.size());
        Vec3 n(0, s, 0);
        addVertex(m, {0, s * h, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= slices; ++j) {
            float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            addVertex(m, {r * std::cos(theta), s * h, r * std::sin(theta)}, n,
                      {0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta)});
        }
        for (int j = 0; j < slices; ++j)
            addTriangle(m, centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j));
    }
    return m;
}

void computeBounds(PrimitiveMesh& m) {
    // Starts inside out so that the first position sets both corners; a mesh without vertices
    // keeps these inverted values.
    m.boundsMin = Vec3(1e30f);
    m.boundsMax = Vec3(-1e30f);
    for (Vec3 p : m.positions) {
        m.boundsMin = glm::min(m.boundsMin, p);
        m.boundsMax = glm::max(m.boundsMax, p);
    }
}

// Segments around (slices) and from pole to pole (stacks; a capsule's stacks per cap) of each
// level of the round shapes, finest first.
struct Segments {
    int slices, stacks;
};
constexpr std::array<Segments, 5> kSphereLevels = {{{24, 16}, {16, 10}, {12, 8}, {8, 6}, {6, 4}}};
constexpr std::array<Segments, 5> kCapsuleLevels = {{{24, 8}, {16, 5}, {12, 4}, {8, 3}, {6, 2}}};
constexpr std::array<int, 5> kCylinderLevels = {24, 16, 12, 8, 6};

// A facet spanning `around` radians one way and `along` the other lies inside the round surface
// of radius 0.5 by at most this much (at its middle).
float facetError(float around, float along) {
    // Each cosine is the share of the radius left at the middle of a chord. The finest sphere (24,
    // 16) gives 0.5 · (1 − cos 7.5° · cos 5.625°), about 0.007, and the coarsest (6, 4) about 0.1.
    return 0.5f * (1.0f - std::cos(around * 0.5f) * std::cos(along * 0.5f));
}

PrimitiveMesh withBounds(PrimitiveMesh m) {
    computeBounds(m);
    return m;
}

PrimitiveMesh flat(MeshRenderer::Mesh mesh) {
    PrimitiveMesh m;
    switch (mesh) {
    case MeshRenderer::Mesh::Box: m = box(); break;
    case MeshRenderer::Mesh::Plane: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0, 0.5f), Vec3(0, 1, 0)); break;
    case MeshRenderer::Mesh::Quad: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, -1)); break;
    default: break;
    }
    return withBounds(std::move(m));
}

struct LevelSet {
    std::vector<PrimitiveMesh> meshes;
    std::vector<PrimitiveMesh::Level> levels;
};

LevelSet makeLevels(MeshRenderer::Mesh mesh) {
    LevelSet set;
    std::vector<float> errors;
    switch (mesh) {
    case MeshRenderer::Mesh::Sphere:
        for (Segments s : kSphereLevels) {
            set.meshes.push_back(withBounds(sphere(0.5f, s.slices, s.stacks)));
            errors.push_back(facetError(2.0f * kPi / static_cast<float>(s.slices), kPi / static_cast<float>(s.stacks)));
        }
        break;
    case MeshRenderer::Mesh::Capsule:
        for (Segments s : kCapsuleLevels) {
            set.meshes.push_back(withBounds(capsule(s.slices, s.stacks)));
            // A cap covers only a quarter turn from pole to equator, so its stacks divide half of
            // pi.
            errors.push_back(facetError(2.0f * kPi / static_cast<float>(s.slices), 0.5f * kPi / static_cast<float>(s.stacks)));
        }
        break;
    case MeshRenderer::Mesh::Cylinder:
        for (int slices : kCylinderLevels) {
            set.meshes.push_back(withBounds(cylinder(slices)));
            // The wall is straight along Y, so only the angle around it adds error.
            errors.push_back(facetError(2.0f * kPi / static_cast<float>(slices), 0.0f));
        }
        break;
    default:
        set.meshes.push_back(flat(mesh));
        errors.push_back(0.0f);
        break;
    }
    // The meshes are in place now: their addresses hold.
    for (size_t i = 0; i < set.meshes.size(); ++i) set.levels.push_back({&set.meshes[i], errors[i]});
    // Returning moves or elides the set, and a moved vector keeps its storage, so the level
    // pointers hold. A copied set would still point into the original's meshes.
    return set;
}

const LevelSet& levelSet(MeshRenderer::Mesh mesh) {
    // Indexed by the enumerator's value, so the entries must stay in the order of
    // MeshRenderer::Mesh.
    static const std::array<LevelSet, 6> sets = {
        makeLevels(MeshRenderer::Mesh::Box),      makeLevels(MeshRenderer::Mesh::Sphere),
        makeLevels(MeshRenderer::Mesh::Capsule),  makeLevels(MeshRenderer::Mesh::Cylinder),
        makeLevels(MeshRenderer::Mesh::Plane),    makeLevels(MeshRenderer::Mesh::Quad)};
    return sets[static_cast<size_t>(mesh)];
}

} // namespace

const PrimitiveMesh& PrimitiveMesh::Get(MeshRenderer::Mesh mesh) { return *levelSet(mesh).levels.front().mesh; }

const std::vector<PrimitiveMesh::Level>& PrimitiveMesh::Levels(MeshRenderer::Mesh mesh) { return levelSet(mesh).levels; }

} // namespace engine
