#pragma once
#include "engine/Math.h"
#include "platform/GlShader.h"
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
struct ModelMesh;
}

namespace platform {

// Draws the 3D scene with OpenGL: primitive meshes lit by the sun with soft shadows, sky and fog,
// transparent meshes back to front, particles as camera-facing sprites and line ribbons.
class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int particles = 0;
        int triangles = 0; // sent to be drawn, both passes
        int shadowRedraws = 0; // 0 when the shadow map of the last frame still held
        // With CountPixels on, of the frame before: fragments that passed the depth test and were
        // shaded, opaque and blended (transparent meshes, particles, lines), and shadow map texels.
        long long pixelsOpaque = 0;
        long long pixelsBlended = 0;
        long long shadowTexels = 0;
    };

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 context. False with a reason.
    bool Init(std::string& error);
    void Shutdown();

    // Every enabled screen camera (no target texture), by depth, into the bound framebuffer.
    // Without any camera the view is cleared to the sky colour.
    void RenderScreen(int width, int height);
    // One camera into the bound framebuffer of that size.
    void RenderCamera(const engine::Camera& camera, int width, int height);
    // The camera into its target texture; the pixels are read back into it.
    bool RenderToTexture(engine::Camera& camera);

    const Stats& LastStats() const { return stats; }
    // Counts the fragments each pass shades, for measuring (an occlusion query per pass).
    void CountPixels(bool on) { countPixels = on; }
    // Opaque meshes draw their depth first, so that only the nearest surface of a pixel is shaded.
    void DepthPrepass(bool on) { depthPrepass = on; }
    // Shadow map side in texels.
    static constexpr int ShadowSize = 2048;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
        bool twoSided = false;
        // The slot of the next coarser level of detail of the same shape, −1 for none, and how far
        // this level's surface strays from the finest one's, in the mesh's own units.
        int coarser = -1;
        float error = 0.0f;
    };
    // The built-in primitives take the first mesh slots, in the order of MeshRenderer::Mesh; their
    // coarser levels follow.
    static constexpr int kPrimitiveCount = 6;
    struct SpriteVertex {
        engine::Vec3 position;
        engine::Vec2 uv;
        engine::Vec4 color;
    };
    struct DrawItem {
        float depth;
        int index;
        int mesh = 0; // the slot in `meshes` it is drawn with
    };
    // One mesh renderer as this camera sees it this frame.
    struct SceneItem {
        const engine::MeshRenderer* renderer;
        engine::Mat4 model;
        engine::Vec3 boundsMin, boundsMax;
        float scale; // the largest stretch of the pose: mesh units to metres at most
        int index;   // in the renderers' list
        int mesh;
    };
    // The per-instance vertex attributes of the mesh shaders.
    struct InstanceData {
        engine::Mat4 model;
        glm::mat3 normalMat;
        engine::Vec4 color;
        engine::Vec4 emissive; // rgb, then smoothness
        engine::Vec2 flags;    // unlit, receives shadows
    };
    // A run of instances of one mesh in the instance buffer, drawn in one call.
    struct Batch {
        int mesh, first, count;
        int kind = 0; // a MaterialKind: which shader variant draws it
    };
    // How an instance is shaded, for picking its shader variant.
    enum MaterialKind { kLitShadowed = 0, kLitUnshadowed = 1, kUnlit = 2 };
    // One compiled form of the mesh shader and its uniform locations.
    struct MeshProgram {
        GlShader shader;
        bool tried = false; // built, or failed to build (then it stays unusable and is not retried)
        int viewProj = -1, lightViewProj = -1, sunDir = -1, sunColor = -1, ambient = -1, shadowStrength = -1,
            shadowMap = -1, shadowTexel = -1, eye = -1, fogColor = -1, fogRange = -1, pointPos = -1, pointColor = -1;
    };
    // Unlit: one per fog form. Lit: shadow mode (3) × fog form (3) × point lights (0 to 4).
    static constexpr int kMaxPointLights = 4;
    static constexpr int kMeshVariants = 3 + 3 * 3 * (kMaxPointLights + 1);
    static int VariantIndex(bool unlit, int shadowMode, int fogMode, int pointCount);
    // The variant's program, built the first time it is asked for; null when it does not compile.
    MeshProgram* MeshVariant(int index, std::string* error = nullptr);
    // Builds the next variant not yet built, one per screen frame from the start, so that none is
    // built in the middle of a flight when fog sets in or a light comes on.
    void WarmNextVariant();
    int nextWarmVariant = 0;


    void UploadMeshes();
    // The coarsest level of detail of the slot whose surface strays from the finest by no more
    // than `allowed` mesh units.
    int DetailSlot(int slot, float allowed) const;
    GpuMesh UploadMesh(const std::vector<engine::Vec3>& positions, const std::vector<engine::Vec3>& normals,
                       const std::vector<engine::Vec2>* uvs, const std::vector<uint32_t>& indices, bool twoSided,
                       const std::vector<engine::Vec4>* colors = nullptr,
                       const std::vector<engine::Vec3>* emission = nullptr);
    // The mesh slot a renderer draws with; a model's piece is uploaded the first time it is seen.
    int MeshSlot(const engine::MeshRenderer& r);
    // Coarser forms of a model's piece just uploaded at `slot`, simplified from it.
    void AddModelLevels(const engine::ModelMesh& mesh, int slot);
    static constexpr int kModelLevels = 4;
    static constexpr size_t kMinLevelTriangles = 12;
    void GatherScene(const engine::Camera& camera);
    // Puts the chosen scene items' instances into the buffer, one batch per run of the same mesh.
    // Material kinds split batches unless `anyKind` (the depth pass shades nothing).
    void UploadInstances(const std::vector<DrawItem>& chosen, std::vector<Batch>& batches, bool anyKind = false);
    static int KindOf(const engine::MeshRenderer& r);
    void DrawBatch(const Batch& batch);
    void CreateSpriteAtlas();
    void ShadowPass(const engine::Camera& camera, engine::Vec3 eye, engine::Vec3 forward, engine::Mat4& lightViewProj,
                    bool& shadowsOn);
    void DrawMeshes(const engine::Camera& camera, const engine::Mat4& viewProj, const engine::Mat4& lightViewProj,
                    engine::Vec3 eye, bool shadowsOn, bool transparent);
    void DrawSprites(const engine::Camera& camera, const engine::Mat4& viewProj, engine::Vec3 eye, engine::Quat rotation);
    void FlushSprites(const engine::Mat4& viewProj, engine::Vec3 eye, bool additive);
    void EnsureTarget(int width, int height);
    enum class PixelKind { Opaque, Blended, Shadow };
    // Starts or ends the count of one pass's fragments, when counting and drawing to the screen.
    void BeginPixelCount(PixelKind kind);
    void EndPixelCount();
    void CollectPixelCounts();

    bool ready = false;
    std::array<MeshProgram, kMeshVariants> meshPrograms;
    GlShader depthShader, spriteShader;
    // The opaque meshes' depth-only pass: the mesh vertex shader with an empty fragment shader.
    GlShader prepassShader;
    int prepassViewProj = -1;
    bool depthPrepass = true;
    std::vector<GpuMesh> meshes;
    std::unordered_map<uint64_t, int> modelSlots; // model piece id → mesh slot
    // Slots from here on hold model pieces; below it, the closed or two-sided primitives.
    int firstModelSlot = kPrimitiveCount;
    // Screen pixels per metre at one metre from the eye, for the view being drawn.
    float pixelsPerMetre = 0.0f;
    unsigned shadowFbo = 0, shadowTex = 0;
    unsigned atlasTex = 0;
    unsigned spriteVao = 0, spriteVbo = 0;
    unsigned targetFbo = 0, targetColor = 0, targetDepth = 0;
    int targetW = 0, targetH = 0;
    std::vector<SpriteVertex> spriteVerts;
    std::vector<DrawItem> order;
    std::vector<SceneItem> sceneItems;
    std::vector<DrawItem> casters;
    std::vector<InstanceData> instances;
    std::vector<Batch> shadowBatches, opaqueBatches, transparentBatches;
    unsigned instanceVbo = 0;
    // What the shadow map was last drawn from: the light's box and every caster's mesh and pose.
    uint64_t shadowSignature = 0;
    bool shadowMapValid = false;
    std::vector<uint8_t> readback;
    Stats stats;
    bool countPixels = false;
    bool toScreen = false; // the camera being drawn goes to the screen, not to a texture
    struct PixelQuery {
        unsigned id;
        PixelKind kind;
    };
    std::vector<unsigned> freeQueries;
    std::vector<PixelQuery> pendingQueries; // of the frame before, read at the next frame's start
    bool queryOpen = false;

    struct {
        int lightViewProj;
    } du{};
    struct {
        int viewProj, atlas, eye, fog, fogColor, fogRange, additive;
    } su{};
};

} // namespace platform
