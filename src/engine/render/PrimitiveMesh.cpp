#include "engine/render/PrimitiveMesh.h"
#include <array>
#include <cmath>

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
    Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
    Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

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
            if (i != 0) addTriangle(m, a, c, b);
            if (i != stacks - 1) addTriangle(m, b, c, d);
        }
    return m;
}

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
    const float r = 0.5f, h = 1.0f;
    for (int j = 0; j <= slices; ++j) {
        float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        Vec3 n(std::cos(theta), 0, std::sin(theta));
        float u = static_cast<float>(j) / static_cast<float>(slices);
        addVertex(m, {r * n.x, -h, r * n.z}, n, {u, 0});
        addVertex(m, {r * n.x, h, r * n.z}, n, {u, 1});
    }
    for (int j = 0; j < slices; ++j) {
        auto a = static_cast<uint32_t>(j * 2);
        addTriangle(m, a, a + 1, a + 2);
        addTriangle(m, a + 1, a + 3, a + 2);
    }
    for (float s : {-1.0f, 1.0f}) {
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
    m.boundsMin = Vec3(1e30f);
    m.boundsMax = Vec3(-1e30f);
    for (Vec3 p : m.positions) {
        m.boundsMin = glm::min(m.boundsMin, p);
        m.boundsMax = glm::max(m.boundsMax, p);
    }
}

PrimitiveMesh make(MeshRenderer::Mesh mesh, bool coarse) {
    PrimitiveMesh m;
    switch (mesh) {
    case MeshRenderer::Mesh::Box: m = box(); break;
    case MeshRenderer::Mesh::Sphere: m = coarse ? sphere(0.5f, 12, 8) : sphere(0.5f, 24, 16); break;
    case MeshRenderer::Mesh::Capsule: m = coarse ? capsule(12, 4) : capsule(24, 8); break;
    case MeshRenderer::Mesh::Cylinder: m = coarse ? cylinder(12) : cylinder(24); break;
    case MeshRenderer::Mesh::Plane: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0, 0.5f), Vec3(0, 1, 0)); break;
    case MeshRenderer::Mesh::Quad: addQuad(m, Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, -1)); break;
    }
    computeBounds(m);
    return m;
}

} // namespace

const PrimitiveMesh& PrimitiveMesh::Get(MeshRenderer::Mesh mesh) {
    static const std::array<PrimitiveMesh, 6> meshes = {
        make(MeshRenderer::Mesh::Box, false),      make(MeshRenderer::Mesh::Sphere, false),
        make(MeshRenderer::Mesh::Capsule, false),  make(MeshRenderer::Mesh::Cylinder, false),
        make(MeshRenderer::Mesh::Plane, false),    make(MeshRenderer::Mesh::Quad, false)};
    return meshes[static_cast<size_t>(mesh)];
}

const PrimitiveMesh& PrimitiveMesh::GetCoarse(MeshRenderer::Mesh mesh) {
    static const std::array<PrimitiveMesh, 6> meshes = {
        make(MeshRenderer::Mesh::Box, true),      make(MeshRenderer::Mesh::Sphere, true),
        make(MeshRenderer::Mesh::Capsule, true),  make(MeshRenderer::Mesh::Cylinder, true),
        make(MeshRenderer::Mesh::Plane, true),    make(MeshRenderer::Mesh::Quad, true)};
    return meshes[static_cast<size_t>(mesh)];
}

bool PrimitiveMesh::HasCoarse(MeshRenderer::Mesh mesh) {
    return mesh == MeshRenderer::Mesh::Sphere || mesh == MeshRenderer::Mesh::Capsule ||
           mesh == MeshRenderer::Mesh::Cylinder;
}

} // namespace engine
