/*
 * Draws the scene with OpenGL: meshes lit by a sun with a shadow map, then particles and lines as
 * blended quads. RenderScreen runs RenderCamera for the screen cameras in depth order;
 * RenderToTexture runs it for one camera and copies the pixels back. RenderCamera gathers the
 * meshes into sceneItems, which the shadow, opaque and transparent passes cull and sort by index
 * and turn into runs of instances. The passes share one instance buffer, overwritten by each
 * upload, so a pass must finish drawing before the next uploads. Init must succeed first, and a GL
 * context must be current throughout.
 */
#include "platform/GlRenderer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Frustum.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelMesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include <SDL_opengl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <meshoptimizer.h>

namespace platform {

using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Every mesh is drawn instanced: the pose and the material come per instance.
const char* kMeshVertex = R"(
layout(location = 0) in highp vec3 aPos;
layout(location = 1) in highp vec3 aNormal;
layout(location = 2) in highp vec2 aUv;
layout(location = 3) in highp mat4 iModel;
layout(location = 7) in highp mat3 iNormalMat;
layout(location = 10) in highp vec4 iColor;
layout(location = 11) in highp vec4 iEmissive;
layout(location = 12) in highp vec2 iFlags;
layout(location = 13) in highp vec4 aTint;
layout(location = 14) in highp vec3 aGlow;
uniform highp mat4 uViewProj;
uniform highp mat4 uLightViewProj;
// Every varying costs the software rasterizer memory for each triangle it holds: the two flags
// ride in the fourth components of the world position and the normal, and the per-vertex tint and
// glow of a merged model are folded into the instance's colour and light here.
out highp vec4 vWorld;
out highp vec4 vNormal;
out highp vec4 vLight;
out highp vec4 vColor;
out highp vec4 vEmissive;
void main() {
    highp vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = vec4(w.xyz, iFlags.x);
    vNormal = vec4(iNormalMat * aNormal, iFlags.y);
    vLight = uLightViewProj * w;
    vColor = iColor * aTint;
    vEmissive = vec4(iEmissive.rgb + aGlow, iEmissive.a);
    gl_Position = uViewProj * w;
}
)";

// Compiled once per variant with SHADOW_MODE (0 none, 1 hard, 2 soft), FOG_MODE (0 none, 1 linear,
// 2 exponential), POINT_COUNT (0 to 4) and UNLIT defined in front: the software rasterizer runs
// every side of a branch under masks, so a uniform switch would make each pixel pay for all of them.
const char* kMeshFragment = R"(
in vec4 vWorld;
in vec4 vNormal;
in vec4 vLight;
in vec4 vColor;
in vec4 vEmissive;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#if POINT_COUNT > 0
uniform vec4 uPointPos[POINT_COUNT];
uniform vec3 uPointColor[POINT_COUNT];
#endif
out vec4 fragColor;

#if SHADOW_MODE != 0
float shadowAt(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = clamp(1.0 - dot(n, uSunDir), 0.0, 1.0);
    p.z -= 0.0008 + 0.002 * slope;
#if SHADOW_MODE == 1
    return texture(uShadowMap, p);
#else
    // Four filtered lookups 1.22 texels off the centre blur as widely as a 3 x 3 grid of them 1.5
    // texels apart (the same spread, 1.29 texels), at under half the cost.
    float d = uShadowTexel * 1.22;
    return 0.25 * (texture(uShadowMap, vec3(p.x - d, p.y - d, p.z)) + texture(uShadowMap, vec3(p.x + d, p.y - d, p.z)) +
                   texture(uShadowMap, vec3(p.x - d, p.y + d, p.z)) + texture(uShadowMap, vec3(p.x + d, p.y + d, p.z)));
#endif
}
#endif

void main() {
    vec3 base = vColor.rgb;
#if UNLIT
    vec3 lit = base;
#else
    float smoothness = vEmissive.a;
    vec3 n = normalize(vNormal.xyz);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uSunDir), 0.0);
#if SHADOW_MODE != 0
    float sh = mix(1.0, shadowAt(n), uShadowStrength);
#else
    const float sh = 1.0;
#endif
    vec3 v = normalize(uEye - vWorld.xyz);
    vec3 h = normalize(v + uSunDir);
    float specular = pow(max(dot(n, h), 0.0), 8.0 + 120.0 * smoothness) * smoothness * 0.5;
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 light = ambient + uSunColor * ndl * sh;
    vec3 extra = vec3(0.0);
#if POINT_COUNT > 0
    for (int i = 0; i < POINT_COUNT; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld.xyz;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        extra += uPointColor[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
    }
#endif
    vec3 lit = base * (light + extra) + uSunColor * specular * sh * step(0.0001, ndl);
#endif
    lit += vEmissive.rgb;
#if FOG_MODE != 0
    float fd = length(vWorld.xyz - uEye);
#if FOG_MODE == 2
    float f = 1.0 - exp(-uFogRange.x * fd);
#else
    float f = clamp((fd - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
#endif
    lit = mix(lit, uFogColor, f);
#endif
    fragColor = vec4(lit, vColor.a);
}
)";

// Draws the casters into the shadow map. Locations 0 and 3 are those of kMeshVertex, so the vertex
// arrays made by UploadMesh serve both shaders unchanged.
const char* kDepthVertex = R"(
layout(location = 0) in highp vec3 aPos;
layout(location = 3) in highp mat4 iModel;
uniform highp mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

// Shared by the shadow pass and the depth prepass. The colour goes nowhere in either: the shadow
// framebuffer has no draw buffer and the prepass masks colour writes.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// DrawSprites builds the quads in world space on the CPU, so there is no model matrix, and the
// position is passed on as it is for the fog distance.
const char* kSpriteVertex = R"(
layout(location = 0) in highp vec3 aPos;
layout(location = 1) in highp vec2 aUv;
layout(location = 2) in highp vec4 aColor;
uniform highp mat4 uViewProj;
out highp vec2 vUv;
out highp vec4 vColor;
out highp vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Fog must fade an additive sprite to black, since adding the fog colour would brighten what lies
// behind; a blended one fades to the fog colour. With linear fog from 10 to 50, a sprite at 30 has
// f = 0.5 and an additive one keeps half its light. The additive blend function ignores alpha, so
// alpha is multiplied in here.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uAtlas;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 c = texture(uAtlas, vUv) * vColor;
    if (uFog != 0) {
        float d = length(vWorld - uEye);
        float f = uFog == 2 ? 1.0 - exp(-uFogRange.x * d)
                            : clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.0001), 0.0, 1.0);
        if (uAdditive == 1) c.rgb *= 1.0 - f;
        else c.rgb = mix(c.rgb, uFogColor, f);
    }
    if (uAdditive == 1) c.rgb *= c.a;
    fragColor = c;
}
)";

constexpr int kAtlasSlot = 64;
constexpr int kAtlasSlots = 6; // the particle looks, then a plain white slot for lines
// The slot number reaches the default case of lookAlpha, which gives full alpha everywhere, so a
// line shows its plain vertex colour.
constexpr int kSolidSlot = 5;

// One camera-facing rectangle in world space. The corners run round the outline, so FlushSprites
// can split it along the diagonal from 0 to 2. The look is the atlas slot, and the depth is
// measured along the camera's forward axis for sorting.
struct Quad {
    Vec3 p[4];
    Vec4 c0, c1; // colour of corners 0, 1 and of corners 2, 3
    int look;
    float depth;
};
// Refilled by DrawSprites for each camera. They are cleared, not freed, so their capacity carries
// over from frame to frame. Being at file scope, they are shared by every GlRenderer object.
std::vector<Quad> alphaQuads, additiveQuads;

// Repeatable noise from 0 to 1 inclusive: the same pair gives the same value, so the atlas comes
// out alike on each start. The arithmetic is unsigned because it is meant to wrap, which would be
// undefined for signed integers. The low 16 bits of the result are divided by 65535.
float hash2(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// One sprite look, as alpha over white, in a kAtlasSlot square.
float lookAlpha(int look, float u, float v, int px, int py) {
    // Maps the slot to -1..1 on both axes. The radius is 1 at the middle of an edge and about 1.41
    // in a corner, so the clamp leaves the corners clear. At u = 0.75, v = 0.5 the radius is 0.5,
    // soft is 0.5, and look 0 gives an alpha of 0.25.
    float dx = u * 2.0f - 1.0f, dy = v * 2.0f - 1.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    float soft = std::clamp(1.0f - r, 0.0f, 1.0f);
    switch (look) {
    case 0: return soft * soft;
    case 1: { // fire: a bright core with a flickering rim
        // Integer division gives each block of 4 x 4 pixels one noise value, so the flicker shows
        // as patches, not single pixels. The factor stays between 0.75 and 1.
        float n = 0.75f + 0.25f * hash2(px / 4, py / 4);
        return std::pow(soft, 1.5f) * n;
    }
    case 2: { // smoke: a lumpy puff
        // Two sizes of lump are mixed, 8 pixels at weight 0.6 and 3 pixels at 0.4. The weights add
        // up to 1, which keeps n between 0.6 and 1.
        float n = 0.6f + 0.4f * (hash2(px / 8, py / 8) * 0.6f + hash2(px / 3, py / 3) * 0.4f);
        return std::clamp(soft * 1.3f, 0.0f, 1.0f) * n * soft;
    }
    case 3: return std::pow(soft, 3.0f); // spark: a tight point
    // Solid out to a radius of 0.65, where soft is 0.35, then a straight ramp to zero at the edge.
    // Both branches give 1 at the threshold, so no ring shows there.
    case 4: return soft > 0.35f ? 1.0f : soft / 0.35f; // droplet: round with a crisp edge
    default: return 1.0f;
    }
}

// A shape is drawn with the coarsest level of detail whose outline strays from the finest by no
// more than this many pixels on screen, or texels in the shadow map (where the filter blurs more).
constexpr float kDetailPixels = 0.5f;
constexpr float kDetailTexels = 0.5f;

// No transposing: glm keeps matrices column by column, as GL expects them.
void setMat4(int loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

// Layers outside 0 to 31 have no bit in the mask and show in every camera. The range test has to
// come before the shift, because shifting by a negative or too large amount is undefined. With a
// mask of binary 101, layer 2 is seen and layer 1 is not.
bool layerVisible(const engine::Camera& cam, const engine::GameObject* g) {
    int layer = g->layer();
    return layer < 0 || layer > 31 || ((cam.cullingMask >> layer) & 1u);
}

} // namespace

// Shutdown makes GL calls, so the context must outlive this object unless Shutdown ran before; a
// second run returns at once.
GlRenderer::~GlRenderer() { Shutdown(); }

// Numbers the variants without gaps: 0 to 2 are unlit, one per fog mode, and the lit ones follow
// with the light count running fastest, then fog, then shadow. Unlit shading reads neither shadows
// nor lights, so those arguments are dropped. With a maximum of four lights, shadow 2, fog 1 and
// three lights give 3 + (2 * 3 + 1) * 5 + 3 = 41. MeshVariant undoes this arithmetic, so the two
// must change together.
int GlRenderer::VariantIndex(bool unlit, int shadowMode, int fogMode, int pointCount) {
    fogMode = std::clamp(fogMode, 0, 2);
    if (unlit) return fogMode;
    shadowMode = std::clamp(shadowMode, 0, 2);
    pointCount = std::clamp(pointCount, 0, kMaxPointLights);
    return 3 + (shadowMode * 3 + fogMode) * (kMaxPointLights + 1) + pointCount;
}

// Builds a variant the first time it is asked for and returns the stored one afterwards. A failed
// build is logged once and remembered through the tried flag, so later calls return null without
// compiling again until Init or Shutdown clears the flag. The index is not checked: it must come
// from VariantIndex or lie below kMeshVariants.
GlRenderer::MeshProgram* GlRenderer::MeshVariant(int index, std::string* error) {
    MeshProgram& p = meshPrograms[static_cast<size_t>(index)];
    if (p.tried) return p.shader.id() ? &p : nullptr;
    p.tried = true;
    // Takes the index apart again. For 41 with a maximum of four lights, lit is 38: 38 / 5 is 7,
    // which gives fog 7 % 3 = 1 and shadow 7 / 3 = 2, and 38 % 5 leaves three lights.
    const bool unlit = index < 3;
    const int lit = index - 3;
    const int fogMode = unlit ? index : lit / (kMaxPointLights + 1) % 3;
    const int shadowMode = unlit ? 0 : lit / (kMaxPointLights + 1) / 3;
    const int pointCount = unlit ? 0 : lit % (kMaxPointLights + 1);
    // The defines go in front because the fragment source tests them with #if from its first
    // uniforms on.
    const std::string fragment = "#define SHADOW_MODE " + std::to_string(shadowMode) + "\n#define FOG_MODE " +
                                 std::to_string(fogMode) + "\n#define POINT_COUNT " + std::to_string(pointCount) +
                                 "\n#define UNLIT " + (unlit ? "1" : "0") + "\n" + kMeshFragment;
    std::string why;
    if (!p.shader.Build(kMeshVertex, fragment.c_str(), why)) {
        engine::Log::Error("mesh shader variant " + std::to_string(index) + " does not build: " + why);
        if (error) *error = why;
        return nullptr;
    }
    // The preprocessor leaves some of these names out of the simpler variants. GL ignores a
    // glUniform call on location -1, so DrawMeshes can set most of them without asking which
    // variant it has.
    auto at = [&p](const char* n) { return p.shader.Uniform(n); };
    p.viewProj = at("uViewProj");
    p.lightViewProj = at("uLightViewProj");
    p.sunDir = at("uSunDir");
    p.sunColor = at("uSunColor");
    p.ambient = at("uAmbient");
    p.shadowStrength = at("uShadowStrength");
    p.shadowMap = at("uShadowMap");
    p.shadowTexel = at("uShadowTexel");
    p.eye = at("uEye");
    p.fogColor = at("uFogColor");
    p.fogRange = at("uFogRange");
    p.pointPos = at("uPointPos");
    p.pointColor = at("uPointColor");
    return &p;
}

// Sorts renderers into the shader groups that DrawMeshes orders and batches by. Unlit wins over
// receiveShadows, since unlit shading makes no shadow lookup. The kind is not yet a variant: fog
// mode, shadow mode and light count are the same for a whole pass and are added there.
int GlRenderer::KindOf(const engine::MeshRenderer& r) {
    if (r.material.unlit) return kUnlit;
    return r.receiveShadows ? kLitShadowed : kLitUnshadowed;
}

// Creates the GL objects and shaders; needs a current context. A call on a ready renderer returns
// true and changes nothing. On failure the reason is in error and ready stays false, so
// RenderCamera and RenderToTexture draw nothing.
bool GlRenderer::Init(std::string& error) {
    if (ready) return true;
    // Lets a variant that failed in an earlier attempt be compiled again.
    for (MeshProgram& p : meshPrograms) p.tried = false;
    // The plainest variant is built now so that a shader fault shows at start; the others when
    // first drawn with.
    if (!MeshVariant(VariantIndex(false, 0, 0, 0), &error)) return false;
    if (!depthShader.Build(kDepthVertex, kDepthFragment, error)) return false;
    // The prepass uses the mesh vertex shader and not kDepthVertex, which multiplies its matrices
    // in another order. Rounding could then differ in the last bits, and surfaces would fail the
    // depth comparison against themselves.
    if (!prepassShader.Build(kMeshVertex, kDepthFragment, error)) return false;
    prepassViewProj = prepassShader.Uniform("uViewProj");
    if (!spriteShader.Build(kSpriteVertex, kSpriteFragment, error)) return false;
    du = {depthShader.Uniform("uLightViewProj")};
    auto sid = [this](const char* n) { return spriteShader.Uniform(n); };
    // Filled by position, so this list must keep the order in which the struct declares its
    // fields.
    su = {sid("uViewProj"), sid("uAtlas"), sid("uEye"), sid("uFog"), sid("uFogColor"), sid("uFogRange"), sid("uAdditive")};

    glGenBuffers(1, &instanceVbo);
    UploadMeshes();
    CreateSpriteAtlas();

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    // 16 bits resolve the sun's 200-metre depth range in millimetres, far below the depth bias,
    // at half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowSize, ShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a sampler2DShadow lookup return the result of a comparison: 1, lit, where the
    // reference depth is at most the stored one. Together with the linear filter, one lookup
    // blends the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // This framebuffer has depth only. Without these two calls GL would still expect a colour
    // buffer to draw to and read from, and could report the framebuffer incomplete. The setting
    // belongs to the framebuffer bound above.
    glDrawBuffers(0, nullptr);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    // The vertex array remembers the layout and the buffer it came from, so FlushSprites only has
    // to refill spriteVbo. Attributes 0 to 2 match the locations in kSpriteVertex.
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
    // Six vertices a quad, so room for 4096 quads. These sizes are starting capacities and not
    // limits; the vectors still grow when a scene needs more.
    spriteVerts.reserve(6 * 4096);
    alphaQuads.reserve(4096);
    additiveQuads.reserve(4096);
    order.reserve(4096);
    sceneItems.reserve(4096);
    casters.reserve(4096);
    instances.reserve(4096);
    for (auto* b : {&shadowBatches, &opaqueBatches, &transparentBatches}) b->reserve(1024);
    // The new texture holds no drawn depths yet. Without this reset, a signature kept from before
    // a Shutdown could match and an undrawn map would be sampled.
    shadowMapValid = false;
    ready = true;
    return true;
}

// Frees what Init and later drawing made and leaves the object fit for another Init. It does
// nothing unless Init has succeeded.
void GlRenderer::Shutdown() {
    if (!ready) return;
    for (auto& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    meshes.clear();
    // The map holds indices into meshes, so the two must be emptied together.
    modelSlots.clear();
    glDeleteBuffers(1, &instanceVbo);
    instanceVbo = 0;
    // An open query has to be ended before it is deleted. The pending ones then join the free list
    // so that one call deletes them all; their results are dropped unread.
    if (queryOpen) EndPixelCount();
    for (const PixelQuery& q : pendingQueries) freeQueries.push_back(q.id);
    pendingQueries.clear();
    if (!freeQueries.empty()) glDeleteQueries(static_cast<GLsizei>(freeQueries.size()), freeQueries.data());
    freeQueries.clear();
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTex);
    glDeleteTextures(1, &atlasTex);
    glDeleteVertexArrays(1, &spriteVao);
    glDeleteBuffers(1, &spriteVbo);
    if (targetFbo) {
        glDeleteFramebuffers(1, &targetFbo);
        glDeleteRenderbuffers(1, &targetColor);
        glDeleteRenderbuffers(1, &targetDepth);
    }
    // The zero name makes EnsureTarget generate new objects next time, even if the size it
    // remembers happens to match.
    targetFbo = targetColor = targetDepth = 0;
    for (MeshProgram& p : meshPrograms) {
        p.shader.Release();
        p.tried = false;
    }
    depthShader.Release();
    prepassShader.Release();
    spriteShader.Release();
    ready = false;
}

// Packs the vertex data into one buffer and records its layout in a vertex array. The number of
// positions sets the number of vertices; shorter or absent lists are filled up with defaults, an
// upward normal among them. Indices must refer to existing positions, as nothing checks them. The
// caller stores the result in meshes, from where Shutdown frees it.
GlRenderer::GpuMesh GlRenderer::UploadMesh(const std::vector<Vec3>& positions, const std::vector<Vec3>& normals,
                                           const std::vector<Vec2>* uvs, const std::vector<uint32_t>& indices,
                                           bool twoSided, const std::vector<Vec4>* colors,
                                           const std::vector<Vec3>* emission) {
    // Per vertex: position, normal, uv, colour (white unless given), emission (none unless given).
    constexpr int kFloats = 15;
    std::vector<float> interleaved;
    interleaved.reserve(positions.size() * kFloats);
    for (size_t v = 0; v < positions.size(); ++v) {
        const Vec2 uv = uvs && v < uvs->size() ? (*uvs)[v] : Vec2(0.0f);
        const Vec3 n = v < normals.size() ? normals[v] : Vec3(0, 1, 0);
        const Vec4 c = colors && v < colors->size() ? (*colors)[v] : Vec4(1.0f);
        const Vec3 e = emission && v < emission->size() ? (*emission)[v] : Vec3(0.0f);
        interleaved.insert(interleaved.end(), {positions[v].x, positions[v].y, positions[v].z, n.x, n.y, n.z, uv.x,
                                               uv.y, c.r, c.g, c.b, c.a, e.r, e.g, e.b});
    }
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    // Bound while the vertex array is bound, because that records the index buffer. DrawBatch
    // relies on it and binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // The stride is 15 floats, or 60 bytes. Position, normal, uv, colour and emission start at
    // floats 0, 3, 6, 8 and 12, that is at bytes 0, 12, 24, 32 and 48; the offsets must follow the
    // order of the insert above.
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(13);
    glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(14);
    glVertexAttribPointer(14, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12 * sizeof(float)));
    // The per-instance attributes; DrawBatch points them at its run of the instance buffer.
    for (GLuint loc = 3; loc <= 12; ++loc) {
        // Matrices take one location per column: 3 to 6 for the model, 7 to 9 for the normal
        // matrix, then 10 to 12 for colour, emission and flags. A divisor of 1 moves them on once
        // per instance instead of once per vertex.
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    m.count = static_cast<int>(indices.size());
    m.twoSided = twoSided;
    return m;
}

// Fills the first slots with the primitives in the order of their enum, because MeshSlot uses the
// enum value itself as the slot. The coarser levels need a second loop: pushed in the first, they
// would shift the primitives that follow. Each level is linked from the finer one through coarser.
void GlRenderer::UploadMeshes() {
    meshes.clear();
    modelSlots.clear();
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const auto mesh = static_cast<engine::MeshRenderer::Mesh>(i);
        const auto& pm = engine::PrimitiveMesh::Get(mesh);
        // Planes and quads are single sheets: drawn from both sides.
        const bool twoSided = mesh == engine::MeshRenderer::Mesh::Plane || mesh == engine::MeshRenderer::Mesh::Quad;
        meshes.push_back(UploadMesh(pm.positions, pm.normals, &pm.uvs, pm.indices, twoSided));
    }
    for (int i = 0; i < kPrimitiveCount; ++i) {
        const auto& levels = engine::PrimitiveMesh::Levels(static_cast<engine::MeshRenderer::Mesh>(i));
        int finer = i;
        for (size_t l = 1; l < levels.size(); ++l) {
            const engine::PrimitiveMesh& pm = *levels[l].mesh;
            const int slot = static_cast<int>(meshes.size());
            meshes.push_back(UploadMesh(pm.positions, pm.normals, &pm.uvs, pm.indices, false));
            // Measured from the finest level, which is itself that far off the true shape.
            meshes.back().error = levels[l].error - levels[0].error;
            // Looked up by index each time, since push_back may move the elements and would leave
            // a kept reference dangling.
            meshes[static_cast<size_t>(finer)].coarser = slot;
            finer = slot;
        }
    }
    // Slots from here on belong to model pieces, which ShadowPass draws without culling.
    firstModelSlot = static_cast<int>(meshes.size());
}

// Follows the chain from fine to coarse and stops before the first level whose error is too large,
// so errors should not shrink along it. With errors of 0.02, 0.05 and 0.11 after the finest and
// 0.06 allowed, the 0.05 level is chosen. The allowance is in the mesh's own units, which is why
// callers divide by the item's scale. A negative link ends the chain.
int GlRenderer::DetailSlot(int slot, float allowed) const {
    for (int next = meshes[static_cast<size_t>(slot)].coarser;
         next >= 0 && meshes[static_cast<size_t>(next)].error <= allowed; next = meshes[static_cast<size_t>(next)].coarser)
        slot = next;
    return slot;
}

// Gives the finest slot for a renderer. Model pieces are recognised by id alone, so changed
// geometry under an id already seen is not uploaded again. An upload may move the elements of
// meshes, so no reference into it may be held across this call; GatherScene makes all its calls
// before any pass draws.
int GlRenderer::MeshSlot(const engine::MeshRenderer& r) {
    if (!r.modelMesh) return static_cast<int>(r.mesh);
    const engine::ModelMesh& mm = *r.modelMesh;
    if (auto it = modelSlots.find(mm.id); it != modelSlots.end()) return it->second;
    // First sight of a model's piece: it goes to the graphics card once and stays there, with its
    // coarser levels of detail after it.
    const int slot = static_cast<int>(meshes.size());
    meshes.push_back(UploadMesh(mm.positions, mm.normals, nullptr, mm.indices, mm.doubleSided, &mm.colors, &mm.emission));
    modelSlots.emplace(mm.id, slot);
    AddModelLevels(mm, slot);
    return slot;
}

// Adds simplified versions of a piece behind its finest slot. Levels differ in their indices only
// and refer to the same vertices, which are uploaded again with each level. Empty or small pieces
// get none and are drawn at full detail at any distance.
void GlRenderer::AddModelLevels(const engine::ModelMesh& mm, int slot) {
    if (mm.positions.empty() || mm.indices.size() < kMinLevelTriangles * 3) return;
    const float* positions = glm::value_ptr(mm.positions.front());
    // The simplifier measures its error relative to the piece's size.
    const float scale = meshopt_simplifyScale(positions, mm.positions.size(), sizeof(engine::Vec3));
    std::vector<uint32_t> source = mm.indices, coarse(mm.indices.size());
    float error = 0.0f;
    int finer = slot;
    // Each level keeps about half the triangles of the one before, for as long as that halves them.
    for (int level = 1; level < kModelLevels; ++level) {
        // Dividing by 6 and then multiplying by 3 halves the triangles and keeps the count a
        // multiple of three: 99 indices, or 33 triangles, give 16 * 3 = 48, where a plain half
        // would be 49.
        const size_t target = source.size() / 6 * 3;
        float levelError = 0.0f;
        const size_t count = meshopt_simplify(coarse.data(), source.data(), source.size(), positions, mm.positions.size(),
                                              sizeof(engine::Vec3), target, 1.0f, 0, &levelError);
        // Ends the chain when the result is too small to be worth a slot or more than three
        // quarters of the source remain. From 3000 indices, 2250 are still accepted. Breaking here
        // leaves the previous level as the last one.
        if (count < kMinLevelTriangles * 3 || count > source.size() * 3 / 4) break;
        coarse.resize(count);
        // Each level is measured against the one it was made from: the errors add up.
        error += levelError * scale;
        const int next = static_cast<int>(meshes.size());
        meshes.push_back(UploadMesh(mm.positions, mm.normals, nullptr, coarse, mm.doubleSided, &mm.colors, &mm.emission));
        // In the mesh's units, as DetailSlot expects. With a scale of 4 and relative errors of
        // 0.01 and then 0.02, the two levels carry 0.04 and 0.12.
        meshes.back().error = error;
        meshes[static_cast<size_t>(finer)].coarser = next;
        finer = next;
        // The level just made becomes the source of the next. The output is then sized to the
        // whole source and not to the target, because the simplifier may need that much room while
        // it works.
        source.swap(coarse);
        coarse.resize(source.size());
    }
}

// Paints the looks side by side into one texture of 384 x 64 pixels, so blended and additive
// sprites draw without changing textures. The colour stays white throughout and the shape is in
// the alpha; the tint comes from the vertices.
void GlRenderer::CreateSpriteAtlas() {
    const int w = kAtlasSlot * kAtlasSlots, h = kAtlasSlot;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4), 255);
    for (int slot = 0; slot < kAtlasSlots; ++slot)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < kAtlasSlot; ++x) {
                // Half a pixel is added to sample at pixel centres, which keeps each look
                // symmetrical in its slot.
                float u = (static_cast<float>(x) + 0.5f) / kAtlasSlot, v = (static_cast<float>(y) + 0.5f) / kAtlasSlot;
                float a = lookAlpha(slot, u, v, x, y);
                // The last 3 picks the alpha byte of an RGBA pixel. For slot 2, x = 10, y = 1 the
                // pixel is 384 + 128 + 10 = 522 and the byte 522 * 4 + 3 = 2091.
                px[static_cast<size_t>((y * w + slot * kAtlasSlot + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f);
            }
    glGenTextures(1, &atlasTex);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // No mipmaps are made, and GL's default minifying filter needs them: without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Starts counting the samples that pass the depth test. It does nothing when counting is off, when
// drawing into a texture, or when a query is open, because GL allows one query of this target at a
// time. EndPixelCount is harmless after a start that did nothing, so callers need not check.
void GlRenderer::BeginPixelCount(PixelKind kind) {
    if (!countPixels || !toScreen || queryOpen) return;
    unsigned id = 0;
    if (freeQueries.empty()) {
        glGenQueries(1, &id);
    } else {
        id = freeQueries.back();
        freeQueries.pop_back();
    }
    glBeginQuery(GL_SAMPLES_PASSED, id);
    pendingQueries.push_back({id, kind});
    queryOpen = true;
}

void GlRenderer::EndPixelCount() {
    if (!queryOpen) return;
    glEndQuery(GL_SAMPLES_PASSED);
    queryOpen = false;
}

// Adds up the finished queries and returns their ids for reuse. Asking for the result waits until
// the graphics card has it, so this runs at the start of the next frame, when the work is most
// likely done.
void GlRenderer::CollectPixelCounts() {
    for (const PixelQuery& q : pendingQueries) {
        GLuint64 n = 0;
        glGetQueryObjectui64v(q.id, GL_QUERY_RESULT, &n);
        const auto count = static_cast<long long>(n);
        switch (q.kind) {
        case PixelKind::Opaque: stats.pixelsOpaque += count; break;
        case PixelKind::Blended: stats.pixelsBlended += count; break;
        case PixelKind::Shadow: stats.shadowTexels += count; break;
        }
        freeQueries.push_back(q.id);
    }
    pendingQueries.clear();
}

// Draws one frame into the bound framebuffer. The statistics are reset before the queries are
// collected, since collecting adds to them; the pixel counts therefore describe earlier drawing,
// while draw calls and triangles describe this frame. Without an active screen camera the window
// is cleared to the sky colour.
void GlRenderer::RenderScreen(int width, int height) {
    stats = {};
    CollectPixelCounts();
    // Screen cameras by depth; the one with the lowest depth draws first.
    order.clear();
    const auto& cams = engine::Camera::AllCameras();
    for (size_t i = 0; i < cams.size(); ++i)
        if (!cams[i]->targetTexture && cams[i]->IsActiveAndEnabled())
            order.push_back({cams[i]->depth, static_cast<int>(i)});
    // Ties keep the cameras' own order (an in-place sort: nothing allocated per frame).
    std::sort(order.begin(), order.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
    });
    glViewport(0, 0, width, height);
    if (order.empty()) {
        Vec4 sky = engine::RenderSettings::skyColor;
        glClearColor(sky.r, sky.g, sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // RenderCamera reuses `order` for its own sorting, so take the camera list first.
    int camIndex[8];
    // The list is sorted already, so when more than eight cameras are active the eight with the
    // lowest depth are drawn.
    int camCount = 0;
    for (const DrawItem& d : order)
        if (camCount < 8) camIndex[camCount++] = d.index;
    // Lets BeginPixelCount work for these cameras; RenderToTexture turns it off for its own.
    toScreen = true;
    for (int i = 0; i < camCount; ++i) RenderCamera(*cams[static_cast<size_t>(camIndex[i])], width, height);
    toScreen = false;
    WarmNextVariant();
}

// Compiles at most one untried variant a frame, so the cost is spread out and fewer variants have
// to be built in the middle of play. The counter only moves forward. A variant that fails is
// logged by MeshVariant and then passed over.
void GlRenderer::WarmNextVariant() {
    while (nextWarmVariant < kMeshVariants && meshPrograms[static_cast<size_t>(nextWarmVariant)].tried) ++nextWarmVariant;
    if (nextWarmVariant < kMeshVariants) MeshVariant(nextWarmVariant++);
}

// Draws the sun's depth map from sceneItems, so GatherScene must have run for this camera. It
// returns with shadowsOn false and the matrix untouched when there is no sun, shadows are off, or
// the sun has no usable direction. A redraw leaves the shadow framebuffer and its viewport bound;
// RenderCamera sets its own again afterwards.
void GlRenderer::ShadowPass(const engine::Camera& camera, Vec3 eye, Vec3 forward, Mat4& lightViewProj, bool& shadowsOn) {
    shadowsOn = false;
    const engine::Light* sun = engine::Light::Sun();
    if (!sun || sun->shadows == engine::Light::Shadows::None || !engine::RenderSettings::ShadowsEnabled()) return;
    Vec3 dir = engine::VecMath::Normalized(sun->transform()->forward());
    if (glm::dot(dir, dir) < 0.5f) return;
    // The shadowed region: a sphere ahead of the eye, snapped to texels so edges do not crawl.
    const float radius = std::min(35.0f, std::max(5.0f, camera.farClipPlane * 0.5f));
    // The centre lies 0.6 radii ahead of the eye, so the sphere also covers 0.4 radii behind it. A
    // far plane of 40 gives a radius of 20, reaching from 8 behind to 32 ahead.
    Vec3 centre = eye + forward * (radius * 0.6f);
    // A sun almost straight overhead would be parallel to the usual up vector, and lookAt could
    // not build its axes from that.
    Vec3 up = std::fabs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0.0f), dir, up);
    Vec4 lc = view * Vec4(centre, 1.0f);
    float texel = 2.0f * radius / ShadowSize;
    // The light's view is fixed at the world origin, so only this centre moves with the camera,
    // and it moves in whole texels. With texels of 0.035, an x of 1.00 becomes 28 * 0.035 = 0.98.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    // The view looks along -z, so -lc.z is the distance to the centre. Three radii either way take
    // in casters well outside the sphere, between it and the sun.
    Mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius, -lc.z - radius * 3.0f,
                           -lc.z + radius * 3.0f);
    lightViewProj = proj * view;

    // Only the casters inside the light's box can shade anything in the map.
    const engine::Frustum lightVolume(lightViewProj);
    casters.clear();
    for (const SceneItem& item : sceneItems) {
        const engine::MeshRenderer* r = item.renderer;
        if (!r->castShadows || r->material.color.a < 0.5f || !lightVolume.Intersects(item.boundsMin, item.boundsMax))
            continue;
        // What is smaller than a texel every way leaves no shadow the filter would show.
        const Vec3 size = item.boundsMax - item.boundsMin;
        if (std::max({size.x, size.y, size.z}) < texel) continue;
        // At the map's few centimetres a texel, coarse shapes cast the same shadow.
        const int slot = DetailSlot(item.mesh, kDetailTexels * texel / std::max(item.scale, 1e-6f));
        // The depth field carries the slot as a sort key here, so that equal meshes become
        // neighbours and share a draw call. The index breaks ties, which gives an unchanged scene
        // the same order, and so the same signature, each time.
        casters.push_back({static_cast<float>(slot), static_cast<int>(&item - sceneItems.data()), slot});
    }
    std::sort(casters.begin(), casters.end(), [](const DrawItem& x, const DrawItem& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
    });
    // The map is drawn again only when the light's box or a caster in it changed.
    uint64_t signature = 1469598103934665603ull;
    // Folds the bytes in one after another, so the order of the casters counts as well as their
    // values; that is why they are sorted first.
    auto mix = [&signature](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i) signature = (signature ^ p[i]) * 1099511628211ull;
    };
    // Covers the light's box and each caster's mesh and pose. Materials are left out: alpha
    // matters only for whether an item is in the list, and colour leaves no trace in a depth map.
    // Anything new that alters the drawn depths has to be mixed in here too.
    mix(glm::value_ptr(lightViewProj), sizeof(Mat4));
    for (const DrawItem& c : casters) {
        const SceneItem& item = sceneItems[static_cast<size_t>(c.index)];
        mix(&c.mesh, sizeof(c.mesh));
        mix(glm::value_ptr(item.model), sizeof(Mat4));
    }
    // Set before the early return, because a map kept from an earlier call is just as usable as a
    // new one.
    shadowsOn = true;
    if (shadowMapValid && signature == shadowSignature) return;
    shadowSignature = signature;
    shadowMapValid = true;
    ++stats.shadowRedraws;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, ShadowSize, ShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, more so on steep faces, which together with the
    // bias in the shader keeps lit surfaces from shading themselves.
    glPolygonOffset(1.5f, 2.0f);
    // The light's view does not mirror: outward faces wind counter-clockwise. Of a closed shape only
    // the faces towards the sun can be nearest to it, so the primitives' others are culled.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Passing true for anyKind splits the runs by mesh alone, since the depth shader takes no
    // notice of the material.
    UploadInstances(casters, shadowBatches, true);
    glUseProgram(depthShader.id());
    setMat4(du.lightViewProj, lightViewProj);
    BeginPixelCount(PixelKind::Shadow);
    for (const Batch& batch : shadowBatches) {
        // A model's pieces need not be closed (a one-sided wall still stops the sun): drawn whole.
        if (meshes[static_cast<size_t>(batch.mesh)].twoSided || batch.mesh >= firstModelSlot) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        DrawBatch(batch);
    }
    EndPixelCount();
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws one camera into whatever framebuffer is bound on entry. The order matters: gather, shadow
// map, clear, opaque meshes, transparent meshes, sprites. Blended things come last because they
// are tested against the opaque depths without writing their own.
void GlRenderer::RenderCamera(const engine::Camera& camera, int width, int height) {
    if (!ready) return;
    // The shadow pass binds its own framebuffer, so this one is remembered and bound again. It may
    // be the window or the target of RenderToTexture.
    GLint boundFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFbo);
    Vec3 eye;
    Quat rot;
    camera.RenderPose(eye, rot);
    Vec3 forward = rot * Vec3(0, 0, 1);
    float aspect = camera.aspect();
    // On screen the real window shape counts. With a height of 0 the camera's own aspect is kept,
    // which avoids dividing by zero.
    if (!camera.targetTexture && height > 0) aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 proj = camera.ProjectionMatrix(aspect);
    Mat4 viewProj = proj * camera.WorldToCameraMatrix();
    // Pixels covered by a metre seen from a metre away. With a vertical field of 90 degrees
    // proj[1][1] is 1, so a height of 1080 gives 540; ten metres away that is 54.
    pixelsPerMetre = std::fabs(proj[1][1]) * 0.5f * static_cast<float>(height);

    GatherScene(camera);
    Mat4 lightViewProj(1.0f);
    bool shadowsOn = false;
    ShadowPass(camera, eye, forward, lightViewProj, shadowsOn);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFbo));
    glViewport(0, 0, width, height);
    // Clearing depth obeys the depth mask, so writing must be on before the clears below.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case engine::Camera::ClearFlags::Skybox:
    case engine::Camera::ClearFlags::SolidColor: {
        Vec4 c = camera.clearFlags == engine::Camera::ClearFlags::Skybox ? engine::RenderSettings::skyColor
                                                                         : camera.backgroundColor;
        // With fog on, the background takes the fog colour, so distant shapes fade into it without
        // an outline.
        if (camera.clearFlags == engine::Camera::ClearFlags::Skybox && engine::RenderSettings::fog)
            c = engine::RenderSettings::fogColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // Keeps the colours of the cameras drawn before, so this one is laid over them without being
    // hidden by their shapes.
    case engine::Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case engine::Camera::ClearFlags::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    // Equal depths must pass: after a prepass the shading pass meets its own depths in the buffer.
    glDepthFunc(GL_LEQUAL);
    // The view mirrors z (left-handed world), so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    DrawMeshes(camera, viewProj, lightViewProj, eye, shadowsOn, false);
    BeginPixelCount(PixelKind::Blended);
    DrawMeshes(camera, viewProj, lightViewProj, eye, shadowsOn, true);
    DrawSprites(camera, viewProj, eye, rot);
    EndPixelCount();
    // Puts back the state that others rely on. ShadowPass, for one, clears its map before it sets
    // the mask itself, so depth writes must be on when the next camera starts.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

// Runs once for opaque and once for transparent meshes, split at an alpha of 0.999. It culls and
// sorts sceneItems into order, uploads the instances, then draws run by run. When nothing is
// visible it returns before changing any GL state.
void GlRenderer::DrawMeshes(const engine::Camera&, const Mat4& viewProj, const Mat4& lightViewProj, Vec3 eye,
                            bool shadowsOn, bool transparent) {
    const engine::Frustum view(viewProj);
    order.clear();
    for (const SceneItem& item : sceneItems) {
        const engine::MeshRenderer* r = item.renderer;
        if ((r->material.color.a < 0.999f) != transparent) continue;
        if (r->material.color.a <= 0.0f && glm::dot(r->material.emissive, r->material.emissive) <= 0.0f) continue;
        if (!view.Intersects(item.boundsMin, item.boundsMax)) continue;
        // Far or small shapes are drawn coarse: a metre at the distance of the box's nearest
        // point covers pixelsPerMetre / gapLength pixels, and the outline strays by no more than
        // kDetailPixels of them.
        const Vec3 gap = glm::max(glm::max(item.boundsMin - eye, eye - item.boundsMax), Vec3(0.0f));
        // Zero on each axis where the eye lies within the box, so inside it no error is allowed
        // and the shape stays fine. With 540 pixels per metre, a gap of 10 and a scale of 2, the
        // allowance is 0.5 * 10 / 1080, about 0.0046 of the mesh's units.
        const float gapLength = glm::length(gap);
        const int slot =
            DetailSlot(item.mesh, kDetailPixels * gapLength / std::max(pixelsPerMetre * item.scale, 1e-6f));
        float depth;
        if (transparent) {
            depth = glm::length(Vec3(item.model[3]) - eye);
        } else {
            // Near to far within each mesh (sorted below), so that hidden surfaces fail the depth test
            // before shading.
            depth = std::min(gapLength, 1e5f);
        }
        order.push_back({depth, static_cast<int>(&item - sceneItems.data()), slot});
    }
    if (order.empty()) return;
    if (transparent) {
        // Far to near, as blending needs. Equal distances fall back on the renderers' own order,
        // so overlapping panes do not swap from frame to frame.
        std::sort(order.begin(), order.end(), [this](const DrawItem& a, const DrawItem& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return sceneItems[static_cast<size_t>(a.index)].index < sceneItems[static_cast<size_t>(b.index)].index;
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones but must not hide each other or the
        // sprites drawn later.
        glDepthMask(GL_FALSE);
    } else {
        // By shader variant, then mesh (one call per run), then near to far.
        std::sort(order.begin(), order.end(), [this](const DrawItem& a, const DrawItem& b) {
            // Kind and mesh come first because UploadInstances joins neighbours only; sorting by
            // depth first would break the runs into many draw calls.
            const int ka = KindOf(*sceneItems[static_cast<size_t>(a.index)].renderer);
            const int kb = KindOf(*sceneItems[static_cast<size_t>(b.index)].renderer);
            if (ka != kb) return ka < kb;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            return a.depth != b.depth ? a.depth < b.depth : a.index < b.index;
        });
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    std::vector<Batch>& batches = transparent ? transparentBatches : opaqueBatches;
    UploadInstances(order, batches);
    const engine::Light* sun = engine::Light::Sun();
    Vec3 sunDir(0, 1, 0), sunColor(0.0f);
    float strength = 0.0f;
    int shadowMode = 0;
    if (sun) {
        // The shader wants the direction towards the sun, hence the minus. Without a sun the
        // colour stays black, which leaves ambient light, point lights and emission.
        sunDir = -engine::VecMath::Normalized(sun->transform()->forward());
        sunColor = sun->color * sun->intensity;
        strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
        if (shadowsOn)
            shadowMode = (sun->shadows == engine::Light::Shadows::Soft && engine::RenderSettings::SoftShadowsEnabled()) ? 2 : 1;
    }
    // A shadow of no strength changes nothing: the variant without lookups draws it.
    if (strength <= 0.0f) shadowMode = 0;
    const int fogMode = engine::RenderSettings::FogShaderMode();
    const Vec3 fogColor = Vec3(engine::RenderSettings::fogColor);
    const engine::Vec2 fogRange = engine::RenderSettings::FogShaderParams();
    // Up to four point lights, nearest to the eye first.
    Vec4 pointPos[kMaxPointLights];
    Vec3 pointColor[kMaxPointLights];
    int pointCount = 0;
    for (const engine::Light* l : engine::Light::AllLights()) {
        if (l->type != engine::Light::Type::Point || pointCount >= kMaxPointLights) continue;
        // The floor on the range keeps the shader from dividing by zero when it works out the
        // falloff.
        pointPos[pointCount] = Vec4(l->transform()->position(), std::max(0.01f, l->range));
        pointColor[pointCount] = l->color * l->intensity;
        ++pointCount;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);

    // Each variant in use gets this pass's uniforms when it is switched to.
    const MeshProgram* current = nullptr;
    // Switches to the variant for a kind and returns false if it does not build, in which case the
    // caller skips the batch. Uniform values belong to a program, so each switch sets the full
    // list again; staying on the same program costs nothing.
    auto use = [&](int kind) -> bool {
        const int index = kind == kUnlit ? VariantIndex(true, 0, fogMode, 0)
                                         : VariantIndex(false, kind == kLitShadowed ? shadowMode : 0, fogMode, pointCount);
        const MeshProgram* p = MeshVariant(index);
        if (!p) return false;
        if (p == current) return true;
        current = p;
        glUseProgram(p->shader.id());
        setMat4(p->viewProj, viewProj);
        setMat4(p->lightViewProj, lightViewProj);
        glUniform3fv(p->sunDir, 1, glm::value_ptr(sunDir));
        glUniform3fv(p->sunColor, 1, glm::value_ptr(sunColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(engine::RenderSettings::ambientLight));
        glUniform1f(p->shadowStrength, strength);
        glUniform1f(p->shadowTexel, 1.0f / ShadowSize);
        glUniform3fv(p->eye, 1, glm::value_ptr(eye));
        glUniform3fv(p->fogColor, 1, glm::value_ptr(fogColor));
        glUniform2f(p->fogRange, fogRange.x, fogRange.y);
        // The unlit variants have no light arrays even when the scene has lights, so the location
        // is checked too.
        if (pointCount && p->pointPos >= 0) {
            glUniform4fv(p->pointPos, pointCount, glm::value_ptr(pointPos[0]));
            glUniform3fv(p->pointColor, pointCount, glm::value_ptr(pointColor[0]));
        }
        // Texture unit 0, where the shadow map was bound above.
        glUniform1i(p->shadowMap, 0);
        return true;
    };

    if (!transparent && depthPrepass && prepassShader.id()) {
        // Depth first, colour masked: the shading pass below then shades each pixel's nearest
        // surface only (the same vertex shader gives the same depths, and LEQUAL lets them pass).
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glUseProgram(prepassShader.id());
        setMat4(prepassViewProj, viewProj);
        for (const Batch& batch : batches) {
            // Culling has to match the shading pass. A back face drawn here but culled there would
            // leave its depth behind and punch a hole in what lies beyond it.
            if (meshes[static_cast<size_t>(batch.mesh)].twoSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            DrawBatch(batch);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (!transparent) BeginPixelCount(PixelKind::Opaque);
    for (const Batch& batch : batches) {
        if (!use(batch.kind)) continue;
        // Transparent shapes show their far side through the near one, so nothing is culled; the
        // shader turns the normal round for back faces.
        if (meshes[static_cast<size_t>(batch.mesh)].twoSided || transparent) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        DrawBatch(batch);
        stats.meshes += batch.count;
    }
    if (!transparent) EndPixelCount();
}

// Makes one item for each renderer on a layer the camera sees. Nothing is culled by the view here,
// because a mesh outside it may still throw a shadow into it. The item keeps its place in the
// renderer list for breaking ties.
void GlRenderer::GatherScene(const engine::Camera& camera) {
    sceneItems.clear();
    const auto& all = engine::MeshRenderer::AllRenderers();
    for (size_t i = 0; i < all.size(); ++i) {
        const engine::MeshRenderer* r = all[i];
        if (!layerVisible(camera, r->gameObject())) continue;
        const Mat4 model = r->transform()->LocalToWorld();
        const engine::MeshRenderer::Bounds local = r->LocalBounds();
        // The world box of the transformed local box: centre moved, half sizes through |rotation·scale|.
        const Vec3 centre = Vec3(model * Vec4(local.center, 1.0f));
        const glm::mat3 linear(model);
        // Absolute values let each local axis add its full reach. Half sizes of (1, 2, 0.5) turned
        // 90 degrees about z become (2, 1, 0.5). For slanted poses the box is larger than the
        // shape but never cuts into it, so culling stays correct.
        const Vec3 half = glm::abs(linear[0]) * local.extents.x + glm::abs(linear[1]) * local.extents.y +
                          glm::abs(linear[2]) * local.extents.z;
        // The most stretched axis counts, so a level's error is never taken for smaller than it is
        // in the world.
        const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
        sceneItems.push_back({r, model, centre - half, centre + half, scale, static_cast<int>(i), MeshSlot(*r)});
    }
}

// Writes the instances in the given order and joins neighbours of the same mesh and kind into one
// run. Slots 3, 3, 5, 3 give three runs, with counts 2, 1 and 1; the last is not merged with the
// first, which keeps transparent items in their sorted order. An empty list leaves batches empty
// and uploads nothing.
void GlRenderer::UploadInstances(const std::vector<DrawItem>& chosen, std::vector<Batch>& batches, bool anyKind) {
    instances.clear();
    batches.clear();
    for (const DrawItem& d : chosen) {
        const SceneItem& item = sceneItems[static_cast<size_t>(d.index)];
        const engine::Material& m = item.renderer->material;
        // The inverse transpose keeps normals at right angles to surfaces under uneven scaling: a
        // scale of (2, 1, 1) halves the x of a normal. Its length may change, so the shader
        // normalises it.
        instances.push_back({item.model, glm::transpose(glm::inverse(glm::mat3(item.model))), m.color,
                             Vec4(m.emissive, std::clamp(m.smoothness, 0.0f, 1.0f)),
                             Vec2(m.unlit ? 1.0f : 0.0f, item.renderer->receiveShadows ? 1.0f : 0.0f)});
        const int at = static_cast<int>(instances.size()) - 1;
        const int kind = anyKind ? 0 : KindOf(*item.renderer);
        if (!batches.empty() && batches.back().mesh == d.mesh && batches.back().kind == kind) ++batches.back().count;
        else batches.push_back({d.mesh, at, 1, kind});
    }
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The storage is specified anew each time, so draws already issued keep the data they were
    // given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
}

// Draws one run of the instances uploaded last. The first instance is reached by shifting the
// attribute pointers, so a run starting at 3 begins 3 * sizeof(InstanceData) bytes into the
// buffer. The program and the culling state are the caller's business.
void GlRenderer::DrawBatch(const Batch& batch) {
    const GpuMesh& m = meshes[static_cast<size_t>(batch.mesh)];
    glBindVertexArray(m.vao);
    // Each glVertexAttribPointer call takes the buffer bound at that moment, so this has to come
    // before them.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = sizeof(InstanceData);
    const size_t base = static_cast<size_t>(batch.first) * sizeof(InstanceData);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, model) + c * sizeof(Vec4)));
    // All of them, the depth pass too: an enabled attribute must point inside the buffer.
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, normalMat) + c * sizeof(Vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, emissive)));
    glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(InstanceData, flags)));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, batch.count);
    ++stats.drawCalls;
    stats.triangles += m.count / 3 * batch.count;
}

// Turns particles and line segments into quads that face the camera, then draws the blended ones
// and after them the additive ones. It runs after the meshes and leaves the depth test as it finds
// it, so solid shapes hide sprites.
void GlRenderer::DrawSprites(const engine::Camera& camera, const Mat4& viewProj, Vec3 eye, Quat rotation) {
    alphaQuads.clear();
    additiveQuads.clear();
    const Vec3 camRight = rotation * Vec3(1, 0, 0), camUp = rotation * Vec3(0, 1, 0), camFwd = rotation * Vec3(0, 0, 1);
    for (const engine::ParticleSystem* ps : engine::ParticleSystem::AllSystems()) {
        if (ps->particleCount() == 0 || !layerVisible(camera, ps->gameObject())) continue;
        const bool additive = ps->renderer.blend == engine::ParticleSystem::Blend::Additive;
        auto& list = additive ? additiveQuads : alphaQuads;
        const int look = static_cast<int>(ps->renderer.look);
        for (const auto& p : ps->Particles()) {
            Vec3 c = ps->WorldPosition(p);
            float depth = glm::dot(c - eye, camFwd);
            if (depth < camera.nearClipPlane) continue;
            float half = ps->CurrentSize(p) * 0.5f;
            Vec4 color = ps->CurrentColor(p);
            color = Vec4(Vec3(color) + ps->renderer.emissive, color.a);
            Vec3 u, v;
            // A stretched sprite lies along its velocity, with its width at right angles to both
            // that and the line of sight. A particle almost at rest uses the camera's up instead,
            // and one flying straight at the eye, where the cross product vanishes, uses the
            // camera's right.
            if (ps->renderer.stretch) {
                Vec3 vel = ps->WorldVelocity(p);
                float speed = glm::length(vel);
                Vec3 along = speed > 1e-4f ? vel / speed : camUp;
                Vec3 side = glm::cross(along, glm::normalize(c - eye));
                float sl = glm::length(side);
                side = sl > 1e-4f ? side / sl : camRight;
                u = side * half;
                // Speed adds to the length only. Half a size of 0.1, a speed of 5 and a length
                // scale of 2 give 0.1 + 5 * 2 * 0.02 = 0.3 along the path, while the half width
                // stays 0.1.
                v = along * (half + speed * ps->renderer.lengthScale * 0.02f);
            } else {
                // The angle is in degrees and turns the quad in the plane of the screen: at 90, u
                // points along the camera's up and v against its right.
                float s = std::sin(glm::radians(p.rotation)), co = std::cos(glm::radians(p.rotation));
                u = (camRight * co + camUp * s) * half;
                v = (camUp * co - camRight * s) * half;
            }
            list.push_back({{c - u - v, c + u - v, c + u + v, c - u + v}, color, color, look, depth});
        }
        stats.particles += ps->particleCount();
    }
    for (const engine::LineRenderer* line : engine::LineRenderer::AllLines()) {
        int n = line->positionCount();
        if (n < 2 || !layerVisible(camera, line->gameObject())) continue;
        for (int i = 0; i + 1 < n; ++i) {
            Vec3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
            // Width and colour are spread by point number and not by length: with five points the
            // second segment runs from 0.25 to 0.5, however long it is. At least two points are
            // certain here, so n - 1 is never 0.
            float ta = static_cast<float>(i) / static_cast<float>(n - 1), tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            float wa = (line->startWidth + (line->endWidth - line->startWidth) * ta) * 0.5f;
            float wb = (line->startWidth + (line->endWidth - line->startWidth) * tb) * 0.5f;
            Vec4 ca = line->startColor + (line->endColor - line->startColor) * ta;
            Vec4 cb = line->startColor + (line->endColor - line->startColor) * tb;
            Vec3 mid = (a + b) * 0.5f;
            Vec3 side = glm::cross(b - a, mid - eye);
            float sl = glm::length(side);
            // A segment of no length, or one seen exactly end on, has no side direction and is
            // left out, which also avoids dividing by zero.
            if (sl < 1e-6f) continue;
            side /= sl;
            // Corners 0 and 1 sit at the start and 2 and 3 at the end, to match the two colours of
            // a Quad. Lines join the blended list and are sorted among the particles there.
            alphaQuads.push_back({{a - side * wa, a + side * wa, b + side * wb, b - side * wb}, ca, cb, kSolidSlot,
                                  glm::dot(mid - eye, camFwd)});
        }
    }
    if (alphaQuads.empty() && additiveQuads.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(spriteShader.id());
    setMat4(su.viewProj, viewProj);
    glUniform3fv(su.eye, 1, glm::value_ptr(eye));
    glUniform1i(su.fog, engine::RenderSettings::FogShaderMode());
    Vec3 fogColor = Vec3(engine::RenderSettings::fogColor);
    glUniform3fv(su.fogColor, 1, glm::value_ptr(fogColor));
    const engine::Vec2 suFog = engine::RenderSettings::FogShaderParams();
    glUniform2f(su.fogRange, suFog.x, suFog.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glUniform1i(su.atlas, 0);
    glBindVertexArray(spriteVao);
    // Blending depends on the order, so these go far to near. The additive quads stay unsorted, as
    // a sum is the same in any order.
    std::sort(alphaQuads.begin(), alphaQuads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    FlushSprites(viewProj, eye, false);
    // Plain addition; the shader has multiplied the colour by alpha already.
    glBlendFunc(GL_ONE, GL_ONE);
    FlushSprites(viewProj, eye, true);
    glBindVertexArray(0);
}

// Expands one list into triangles and draws them in one call. DrawSprites must have set the
// program, vertex array, atlas and blend function before.
void GlRenderer::FlushSprites(const Mat4&, Vec3, bool additive) {
    const auto& list = additive ? additiveQuads : alphaQuads;
    if (list.empty()) return;
    spriteVerts.clear();
    const float slotW = 1.0f / kAtlasSlots;
    for (const Quad& q : list) {
        // The inset of 0.002 is about 0.77 of a pixel in a texture 384 wide, more than the half
        // pixel a linear filter reaches across, so the next look does not bleed in. Look 1 spans
        // about 0.1687 to 0.3313.
        float u0 = slotW * static_cast<float>(q.look) + 0.002f, u1 = slotW * static_cast<float>(q.look + 1) - 0.002f;
        const SpriteVertex v0{q.p[0], {u0, 0.0f}, q.c0}, v1{q.p[1], {u1, 0.0f}, q.c0}, v2{q.p[2], {u1, 1.0f}, q.c1},
            v3{q.p[3], {u0, 1.0f}, q.c1};
        spriteVerts.insert(spriteVerts.end(), {v0, v1, v2, v0, v2, v3});
    }
    glUniform1i(su.additive, additive ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVerts.size()));
    ++stats.drawCalls;
}

// Keeps one offscreen target for all texture cameras and allocates its storage again whenever the
// size differs from the last one. It returns early without binding anything when the size fits, so
// the caller has to bind the framebuffer itself.
void GlRenderer::EnsureTarget(int width, int height) {
    if (targetFbo && targetW == width && targetH == height) return;
    if (!targetFbo) {
        glGenFramebuffers(1, &targetFbo);
        glGenRenderbuffers(1, &targetColor);
        glGenRenderbuffers(1, &targetDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
    targetW = width;
    targetH = height;
}

// Renders a camera into the shared target and copies the result into its texture in main memory;
// the read waits for the drawing to finish. It returns false when the renderer is not ready, the
// camera has no texture, the framebuffer is incomplete or GL reports an error. The framebuffer and
// viewport bound before are restored whether or not the drawing worked.
bool GlRenderer::RenderToTexture(engine::Camera& camera) {
    if (!ready || !camera.targetTexture) return false;
    engine::RenderTexture& tex = *camera.targetTexture;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EnsureTarget(tex.width(), tex.height());
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Keeps these pixels out of the screen's counts, and puts the old value back in case the
        // call came from within a screen pass.
        const bool wasScreen = toScreen;
        toScreen = false;
        RenderCamera(camera, tex.width(), tex.height());
        toScreen = wasScreen;
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
        const size_t rowBytes = static_cast<size_t>(tex.width()) * 4u;
        readback.resize(rowBytes * static_cast<size_t>(tex.height()));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, tex.width(), tex.height(), GL_RGBA, GL_UNSIGNED_BYTE, readback.data());
        // GL rows run bottom up; the texture keeps row 0 at the top.
        auto& out = tex.MutablePixels();
        // With a height of 4, output row 0 comes from row 3 of the readback and row 3 from row 0.
        // The texture's pixel store must hold rowBytes times the height.
        for (int y = 0; y < tex.height(); ++y)
            std::memcpy(&out[static_cast<size_t>(y) * rowBytes],
                        &readback[static_cast<size_t>(tex.height() - 1 - y) * rowBytes], rowBytes);
        ok = glGetError() == GL_NO_ERROR;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return ok;
}

} // namespace platform
