/*
 * Turns lists of coloured primitives into the game objects of the cabin's items. A static table
 * maps a model name to a builder function: simple items carry a fixed part list, others compute
 * their parts in loops or add a confetti effect, and both kinds create their objects through
 * Build. Template wraps a table entry so that it can be run later in whichever scene it is given.
 * BuildLibrary registers one such template per table name and then prepares the characters of the
 * item texts. The object name, the table key and the node name in the packaged model are the same
 * string, so renaming an item means changing it in each of these places.
 */
#include "content/ItemModels.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "game/cabin/FlightItemCatalog.h"
#include "game/cabin/FlightLoot.h"
#include "game/cabin/FlightModelLibrary.h"
#include "game/flight/FlightEconomy.h"
#include <cmath>
#include <map>

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using M = engine::MeshRenderer::Mesh;

// One primitive of a model: a cylinder is `size.x` wide and `size.y` tall (the kit's unit
// cylinder is 2 tall, so its scale's y is half the height); the other meshes take size as scale.
struct Part {
    M mesh;
    Vec3 position;
    Vec3 size;
    Vec4 color;
    // Rotation in degrees. Table entries that stop after the colour leave it at zero, so it has to
    // stay the last member.
    Vec3 euler{0.0f};
};

// These colours are shared well beyond the food they are named after: Cheese also paints the
// fries, the small horn and the rubber chicken, and Lettuce the cap of the juice bottle. Changing
// one changes each model that uses it.
constexpr Vec4 Bun{0.84f, 0.6f, 0.3f, 1};
constexpr Vec4 MouldyBun{0.62f, 0.6f, 0.38f, 1};
constexpr Vec4 Patty{0.36f, 0.2f, 0.1f, 1};
constexpr Vec4 Lettuce{0.3f, 0.7f, 0.2f, 1};
constexpr Vec4 Cheese{0.98f, 0.8f, 0.2f, 1};
constexpr Vec4 Mould{0.35f, 0.55f, 0.35f, 1};
constexpr Vec4 White{0.95f, 0.95f, 0.93f, 1};
constexpr Vec4 Gold{0.95f, 0.75f, 0.2f, 1};
constexpr Vec4 Silver{0.78f, 0.8f, 0.83f, 1};
constexpr Vec4 Black{0.08f, 0.08f, 0.09f, 1};
constexpr Vec4 Red{0.85f, 0.1f, 0.1f, 1};

// Key of the packaged model. Build uses it twice, to look for a node and to dress the item with
// it, and both calls have to mean the same model.
constexpr const char* ItemsModelName = "items";

// The item of that name: drawn by its node of the items model when the model has one (one piece
// instead of many), else by its primitives.
GameObject* Build(engine::Scene& scene, const std::string& name, const std::vector<Part>& parts) {
    // The root is created before its parts because they are attached to its transform; it has no
    // mesh of its own, and its origin is the point that the part positions are measured from.
    GameObject* root = scene.CreateObject(name);
    std::vector<GameObject*> primitives;
    int i = 0;
    for (const Part& p : parts) {
        // Halves only the height of cylinders. The body of the cola can is 0.12 tall, so it gets a
        // y scale of 0.06, and 0.06 times the unit cylinder's height of 2 is 0.12 again. Capsules
        // are not converted.
        Vec3 scale = p.mesh == M::Cylinder ? Vec3(p.size.x, p.size.y * 0.5f, p.size.z) : p.size;
        // Children are numbered in list order, such as Burger_0 for the lower bun and Burger_1 for
        // the patty, so inserting a part in the middle of a list renames the ones after it.
        primitives.push_back(kit::Shape(scene, name + "_" + std::to_string(i++), root->transform(), p.mesh, p.position,
                                        scale, p.color, p.euler));
    }
    // The library may have no such model, hence the null test before the node lookup. The
    // primitives exist by now in either case: they are the fallback when no node matches, and are
    // handed to DressNodes along with the root when one does.
    auto model = engine::ModelLibrary::Get(ItemsModelName);
    if (model && model->FindNode(name)) kit::DressNodes(scene, ItemsModelName, {{name, root->transform()}}, primitives);
    return root;
}

// A confetti burst kept inactive inside a prank; using the prank sets it off.
void Confetti(engine::Scene& scene, GameObject* root, Vec3 at) {
    // The position is relative to the item's root, so the effect travels with the item.
    GameObject* fx = kit::Node(scene, "Confetti", root->transform(), at);
    auto* ps = fx->AddComponent<engine::ParticleSystem>(engine::ParticleSystem::Preset::Sparks);
    ps->main.startColor = Vec4(1.0f, 0.3f, 0.5f, 1.0f);
    ps->main.startColor2 = Vec4(0.3f, 0.8f, 1.0f, 1.0f);
    // Not looping, no continuous rate and a single burst entry together give one puff of 60
    // particles at time zero. With a rate above zero, or with looping on, the effect would go on
    // after the puff.
    ps->main.looping = false;
    // Off because the burst belongs to the use of the prank, not to the creation of the item.
    ps->main.playOnAwake = false;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {{0.0f, 60}};
    fx->SetActive(false);
}

std::vector<Part> BurgerParts(Vec4 bun, bool mouldy) {
    std::vector<Part> parts = {
        {M::Cylinder, {0, 0.015f, 0}, {0.12f, 0.03f, 0.12f}, bun},
        {M::Cylinder, {0, 0.04f, 0}, {0.125f, 0.02f, 0.125f}, Patty},
        {M::Cylinder, {0, 0.053f, 0}, {0.132f, 0.006f, 0.132f}, Lettuce},
        {M::Box, {0, 0.058f, 0}, {0.1f, 0.005f, 0.1f}, Cheese, {0, 45, 0}},
        {M::Sphere, {0, 0.068f, 0}, {0.122f, 0.07f, 0.122f}, bun},
    };
    // Mould and seeds exclude each other: a mouldy burger has the five layers plus three spots, a
    // fresh one the five layers plus five seeds.
    if (mouldy) {
        parts.push_back({M::Sphere, {0.025f, 0.095f, 0.01f}, {0.035f, 0.015f, 0.03f}, Mould});
        parts.push_back({M::Sphere, {-0.03f, 0.09f, -0.02f}, {0.028f, 0.014f, 0.024f}, Mould});
        parts.push_back({M::Sphere, {0.0f, 0.085f, 0.04f}, {0.02f, 0.012f, 0.02f}, Vec4(0.2f, 0.35f, 0.2f, 1)});
    } else {
        for (int k = 0; k < 5; ++k) {
            // Five steps of 1.25 radians come to 6.25, just short of a full turn of 6.283, so the
            // seeds are spread almost evenly around the top.
            float a = static_cast<float>(k) * 1.25f;
            parts.push_back({M::Sphere, {0.03f * std::cos(a), 0.1f, 0.03f * std::sin(a)}, {0.008f, 0.005f, 0.012f}, White});
        }
    }
    return parts;
}

// The wrapper's top face lies at 0.016, while the stripe and the white band span 0.0155 to 0.0175.
// They are sunk in slightly and stand out slightly, so no two faces share a plane and flicker. The
// stripe is also a little longer than the wrapper, 0.076 against 0.075, and so covers its ends.
std::vector<Part> GumParts(Vec4 wrapper, Vec4 stripe) {
    return {{M::Box, {0, 0.008f, 0}, {0.075f, 0.016f, 0.03f}, wrapper},
            {M::Box, {0, 0.0165f, 0}, {0.076f, 0.002f, 0.012f}, stripe},
            {M::Box, {0.03f, 0.0165f, 0}, {0.01f, 0.002f, 0.031f}, White}};
}

// Both horns come from this one list. Positions and sizes go through the same factor, which keeps
// the pieces joined: at 0.6 the can is 0.072 tall with its centre at 0.036, so it still stands on
// the origin. A part added without s() would fit only the horn of scale 1.
std::vector<Part> HornParts(Vec4 can, float scale) {
    auto s = [scale](Vec3 v) { return v * scale; };
    return {{M::Cylinder, s({0, 0.06f, 0}), s({0.06f, 0.12f, 0.06f}), can},
            {M::Cylinder, s({0, 0.125f, 0}), s({0.03f, 0.012f, 0.03f}), Black},
            {M::Cylinder, s({0, 0.15f, 0}), s({0.03f, 0.04f, 0.03f}), Black},
            {M::Cylinder, s({0, 0.185f, 0}), s({0.05f, 0.03f, 0.05f}), Black},
            {M::Cylinder, s({0, 0.21f, 0}), s({0.075f, 0.02f, 0.075f}), Black},
            {M::Box, s({0, 0.07f, 0.031f}), s({0.04f, 0.05f, 0.002f}), White}};
}

// The length stretches the tube and moves the bands, while the thickness of the bands and the fuse
// stay fixed. At 0.12 the bands sit at 0.024 and 0.096 and the fuse reaches from 0.12 to 0.16. The
// bands are 0.031 wide against the tube's 0.03, or they would vanish inside it.
std::vector<Part> FirecrackerParts(float length) {
    return {{M::Cylinder, {0, length * 0.5f, 0}, {0.03f, length, 0.03f}, Red},
            {M::Cylinder, {0, length * 0.8f, 0}, {0.031f, 0.01f, 0.031f}, Gold},
            {M::Cylinder, {0, length * 0.2f, 0}, {0.031f, 0.01f, 0.031f}, Gold},
            {M::Cylinder, {0, length + 0.02f, 0}, {0.004f, 0.04f, 0.004f}, Vec4(0.55f, 0.45f, 0.3f, 1)}};
}

// The barrel is a cylinder turned by 90 degrees about x, so its height runs along z: 0.06 long
// around z 0.085, it starts at 0.055, just inside the body, which ends at 0.06. The muzzle
// therefore points along positive z. The two guns differ only in the colours passed in.
std::vector<Part> ToyGunParts(Vec4 body, Vec4 tank) {
    return {{M::Box, {0, 0.05f, 0}, {0.03f, 0.04f, 0.12f}, body},
            {M::Cylinder, {0, 0.055f, 0.085f}, {0.018f, 0.06f, 0.018f}, body, {90, 0, 0}},
            {M::Box, {0, 0.01f, -0.035f}, {0.026f, 0.07f, 0.03f}, body, {-15, 0, 0}},
            {M::Box, {0, 0.025f, 0.0f}, {0.006f, 0.02f, 0.015f}, Black},
            {M::Sphere, {0, 0.09f, -0.01f}, {0.045f, 0.045f, 0.045f}, tank}};
}

// Built on the first call and kept for the rest of the program, so references and iterators into
// it stay valid. Being a std::map it is ordered by key, not by the groups written below, and a key
// entered twice would keep only one of its entries.
const std::map<std::string, std::function<GameObject*(engine::Scene&, const std::string&)>>& Table() {
    using F = std::function<GameObject*(engine::Scene&, const std::string&)>;
    // Wraps a fixed part list into a builder. The list is captured by value because the builder
    // outlives the braces it was written in, and each call makes a new object from the same list.
    auto simple = [](std::vector<Part> parts) {
        return F([parts](engine::Scene& s, const std::string& n) { return Build(s, n, parts); });
    };
    static const std::map<std::string, F> table = {
        // ---- food ----
        {"MouldyBurger", simple(BurgerParts(MouldyBun, true))},
        {"Burger", simple(BurgerParts(Bun, false))},
        {"Sandwich", simple({{M::Box, {0, 0.01f, 0}, {0.1f, 0.018f, 0.1f}, Vec4(0.95f, 0.85f, 0.62f, 1), {0, 45, 0}},
                             {M::Box, {0, 0.024f, 0}, {0.106f, 0.008f, 0.106f}, Lettuce, {0, 45, 0}},
                             {M::Box, {0, 0.032f, 0}, {0.1f, 0.008f, 0.1f}, Vec4(0.9f, 0.45f, 0.45f, 1), {0, 45, 0}},
                             {M::Box, {0, 0.046f, 0}, {0.1f, 0.018f, 0.1f}, Vec4(0.95f, 0.85f, 0.62f, 1), {0, 45, 0}}})},
        {"Fries", simple({{M::Box, {0, 0.04f, 0}, {0.07f, 0.08f, 0.04f}, Red},
                          {M::Box, {0, 0.06f, 0.021f}, {0.03f, 0.03f, 0.002f}, Cheese},
                          {M::Box, {-0.02f, 0.1f, 0}, {0.01f, 0.08f, 0.01f}, Cheese, {0, 0, 8}},
                          {M::Box, {0.0f, 0.105f, 0.008f}, {0.01f, 0.09f, 0.01f}, Cheese, {6, 0, -4}},
                          {M::Box, {0.02f, 0.1f, -0.006f}, {0.01f, 0.08f, 0.01f}, Cheese, {-5, 0, -10}},
                          {M::Box, {0.01f, 0.095f, -0.01f}, {0.01f, 0.07f, 0.01f}, Cheese, {-8, 0, 3}}})},
        {"Donut", [](engine::Scene& s, const std::string& n) {
             std::vector<Part> parts;
             for (int k = 0; k < 10; ++k) {
                 // Ten steps of 0.6283 radians make one full turn. Neighbouring centres on the
                 // 0.035 circle are about 0.022 apart, less than the 0.035 width of a ball, so the
                 // balls merge into a closed ring.
                 float a = static_cast<float>(k) * 0.6283f;
                 parts.push_back({M::Sphere, {0.035f * std::cos(a), 0.015f, 0.035f * std::sin(a)}, {0.035f, 0.03f, 0.035f},
                                  Vec4(0.8f, 0.55f, 0.3f, 1)});
                 // A narrower, flatter ball at the same angle but 0.009 higher: it shows as icing
                 // on top and leaves the dough visible at the sides.
                 parts.push_back({M::Sphere, {0.035f * std::cos(a), 0.024f, 0.035f * std::sin(a)}, {0.032f, 0.018f, 0.032f},
                                  Vec4(0.95f, 0.5f, 0.7f, 1)});
             }
             return Build(s, n, parts);
         }},
        {"Gum_Mint", simple(GumParts(Vec4(0.3f, 0.8f, 0.7f, 1), White))},
        {"Gum_Berry", simple(GumParts(Vec4(0.75f, 0.2f, 0.5f, 1), White))},
        {"Gum_Lemon", simple(GumParts(Vec4(0.95f, 0.9f, 0.3f, 1), Vec4(0.2f, 0.6f, 0.2f, 1)))},
        // ---- drinks ----
        {"TeaCup", simple({{M::Cylinder, {0, 0.004f, 0}, {0.12f, 0.008f, 0.12f}, White},
                           {M::Cylinder, {0, 0.038f, 0}, {0.07f, 0.06f, 0.07f}, White},
                           {M::Cylinder, {0, 0.066f, 0}, {0.062f, 0.003f, 0.062f}, Vec4(0.6f, 0.35f, 0.12f, 1)},
                           {M::Box, {0.042f, 0.04f, 0}, {0.014f, 0.03f, 0.008f}, White}})},
        {"ColaCan", simple({{M::Cylinder, {0, 0.06f, 0}, {0.066f, 0.12f, 0.066f}, Red},
                            {M::Cylinder, {0, 0.122f, 0}, {0.058f, 0.006f, 0.058f}, Silver},
                            {M::Cylinder, {0, 0.003f, 0}, {0.058f, 0.006f, 0.058f}, Silver},
                            {M::Cylinder, {0, 0.07f, 0}, {0.067f, 0.015f, 0.067f}, White},
                            {M::Box, {0.01f, 0.126f, 0}, {0.02f, 0.002f, 0.01f}, Silver}})},
        {"CoffeeCup", simple({{M::Cylinder, {0, 0.05f, 0}, {0.075f, 0.1f, 0.075f}, White},
                              {M::Cylinder, {0, 0.05f, 0}, {0.078f, 0.04f, 0.078f}, Vec4(0.55f, 0.38f, 0.22f, 1)},
                              {M::Cylinder, {0, 0.106f, 0}, {0.082f, 0.012f, 0.082f}, Vec4(0.2f, 0.15f, 0.12f, 1)},
                              {M::Cylinder, {0.02f, 0.114f, 0}, {0.012f, 0.006f, 0.012f}, Vec4(0.2f, 0.15f, 0.12f, 1)}})},
        {"JuiceBottle", simple({{M::Box, {0, 0.06f, 0}, {0.06f, 0.12f, 0.06f}, Vec4(1.0f, 0.6f, 0.1f, 1)},
                                {M::Box, {0, 0.065f, 0.031f}, {0.045f, 0.05f, 0.002f}, White},
                                {M::Sphere, {0, 0.066f, 0.033f}, {0.025f, 0.025f, 0.004f}, Vec4(1.0f, 0.5f, 0.0f, 1)},
                                {M::Cylinder, {0, 0.13f, 0}, {0.03f, 0.02f, 0.03f}, Lettuce}})},
        {"WaterBottle", simple({{M::Cylinder, {0, 0.08f, 0}, {0.06f, 0.16f, 0.06f}, Vec4(0.6f, 0.85f, 1.0f, 0.55f)},
                                {M::Cylinder, {0, 0.08f, 0}, {0.062f, 0.05f, 0.062f}, Vec4(0.1f, 0.4f, 0.85f, 1)},
                                {M::Cylinder, {0, 0.175f, 0}, {0.03f, 0.03f, 0.03f}, Vec4(0.1f, 0.4f, 0.85f, 1)}})},
        // ---- valuables ----
        {"GoldWatch", simple({{M::Box, {0, 0, 0}, {0.022f, 0.004f, 0.2f}, Gold},
                              {M::Cylinder, {0, 0.006f, 0}, {0.045f, 0.012f, 0.045f}, Gold},
                              {M::Cylinder, {0, 0.0125f, 0}, {0.038f, 0.002f, 0.038f}, White},
                              {M::Box, {0, 0.014f, 0.006f}, {0.002f, 0.001f, 0.014f}, Black},
                              {M::Box, {0.004f, 0.014f, 0}, {0.01f, 0.001f, 0.002f}, Black}})},
        {"DiamondRing", [](engine::Scene& s, const std::string& n) {
             std::vector<Part> parts;
             for (int k = 0; k < 12; ++k) {
                 // Twelve steps of 0.5236 radians, 30 degrees each. The circle lies in the y-z
                 // plane around y 0.02 with radius 0.02, so the ring stands upright on the origin
                 // and its top, at step 3, is at y 0.04. That is where the stone at 0.046 sits.
                 float a = static_cast<float>(k) * 0.5236f;
                 parts.push_back({M::Sphere, {0.0f, 0.02f + 0.02f * std::sin(a), 0.02f * std::cos(a)}, {0.006f, 0.008f, 0.008f}, Gold});
             }
             parts.push_back({M::Box, {0, 0.046f, 0}, {0.014f, 0.014f, 0.014f}, Vec4(0.75f, 0.95f, 1.0f, 0.85f), {45, 0, 45}});
             return Build(s, n, parts);
         }},
        {"Wallet", simple({{M::Box, {0, 0.01f, 0}, {0.11f, 0.02f, 0.085f}, Vec4(0.4f, 0.22f, 0.1f, 1)},
                           {M::Box, {0.035f, 0.021f, 0}, {0.045f, 0.003f, 0.087f}, Vec4(0.32f, 0.17f, 0.08f, 1)},
                           {M::Cylinder, {0.035f, 0.024f, 0.0f}, {0.012f, 0.004f, 0.012f}, Gold},
                           {M::Box, {-0.02f, 0.02f, 0.0f}, {0.05f, 0.004f, 0.07f}, Vec4(0.4f, 0.7f, 0.45f, 1)}})},
        {"GoldBar", simple({{M::Box, {0, 0.015f, 0}, {0.13f, 0.03f, 0.06f}, Gold},
                            {M::Box, {0, 0.035f, 0}, {0.11f, 0.012f, 0.045f}, Vec4(1.0f, 0.82f, 0.3f, 1)},
                            {M::Box, {0, 0.0415f, 0}, {0.05f, 0.001f, 0.02f}, Vec4(0.8f, 0.6f, 0.15f, 1)}})},
        // ---- pranks ----
        {"FakeSpider", [](engine::Scene& s, const std::string& n) {
             std::vector<Part> parts = {{M::Sphere, {0, 0.025f, -0.02f}, {0.05f, 0.035f, 0.06f}, Black},
                                        {M::Sphere, {0, 0.02f, 0.025f}, {0.03f, 0.025f, 0.03f}, Black},
                                        {M::Sphere, {0.006f, 0.03f, 0.04f}, {0.006f, 0.006f, 0.006f}, Red},
                                        {M::Sphere, {-0.006f, 0.03f, 0.04f}, {0.006f, 0.006f, 0.006f}, Red}};
             // Runs for -1 and 1, with four legs on each side at z 0.03, 0.01, -0.01 and -0.03.
             // The yaw is -30, -10, 10 and 30 degrees on the positive side, and multiplying by
             // side mirrors position, yaw and tilt for the other.
             for (int side = -1; side <= 1; side += 2)
                 for (int k = 0; k < 4; ++k)
                     parts.push_back({M::Box, {0.04f * static_cast<float>(side), 0.015f, 0.03f - 0.02f * static_cast<float>(k)},
                                      {0.07f, 0.005f, 0.005f}, Black,
                                      {0, 20.0f * (static_cast<float>(k) - 1.5f) * static_cast<float>(side), -25.0f * static_cast<float>(side)}});
             return Build(s, n, parts);
         }},
        {"Firecracker", simple(FirecrackerParts(0.12f))},
        {"SmallFirecracker", [](engine::Scene& s, const std::string& n) {
             std::vector<Part> parts;
             for (int k = 0; k < 3; ++k) {
                 for (Part p : FirecrackerParts(0.06f)) {
                     // Sets the three crackers at x -0.02, 0 and 0.02, with the middle one moved
                     // 0.012 along z so that the bundle is not a flat row.
                     p.position += Vec3(0.02f * static_cast<float>(k - 1), 0, 0.012f * static_cast<float>(k % 2));
                     // Thins only the width: 0.03 becomes 0.018, less than the 0.02 between
                     // neighbours, so the tubes do not run into each other. The height keeps its
                     // factor of 1 because the positions of bands and fuse are not scaled either.
                     p.size *= Vec3(0.6f, 1.0f, 0.6f);
                     parts.push_back(p);
                 }
             }
             return Build(s, n, parts);
         }},
        {"BugSpray", simple({{M::Cylinder, {0, 0.08f, 0}, {0.055f, 0.16f, 0.055f}, Vec4(0.2f, 0.6f, 0.25f, 1)},
                             {M::Cylinder, {0, 0.17f, 0}, {0.045f, 0.02f, 0.045f}, White},
                             {M::Box, {0, 0.183f, 0.018f}, {0.012f, 0.008f, 0.012f}, White},
                             {M::Box, {0, 0.08f, 0.028f}, {0.04f, 0.06f, 0.002f}, Cheese}})},
        {"Cigar", simple({{M::Capsule, {0, 0, 0}, {0.022f, 0.075f, 0.022f}, Vec4(0.45f, 0.27f, 0.12f, 1), {0, 0, 90}},
                          {M::Cylinder, {-0.04f, 0, 0}, {0.024f, 0.015f, 0.024f}, Gold, {0, 0, 90}},
                          {M::Cylinder, {0.073f, 0, 0}, {0.02f, 0.008f, 0.02f}, Vec4(0.55f, 0.55f, 0.55f, 1), {0, 0, 90}},
                          {M::Sphere, {0.078f, 0, 0}, {0.012f, 0.012f, 0.012f}, Vec4(1.0f, 0.35f, 0.1f, 1)}})},
        {"SmellySock", simple({{M::Box, {0, 0.06f, 0}, {0.05f, 0.12f, 0.03f}, Vec4(0.82f, 0.8f, 0.6f, 1)},
                               {M::Box, {0, 0.01f, 0.03f}, {0.05f, 0.03f, 0.09f}, Vec4(0.82f, 0.8f, 0.6f, 1)},
                               {M::Box, {0, 0.115f, 0}, {0.052f, 0.02f, 0.032f}, Red},
                               {M::Sphere, {0.03f, 0.15f, 0}, {0.04f, 0.03f, 0.04f}, Vec4(0.5f, 0.8f, 0.2f, 0.45f)},
                               {M::Sphere, {-0.02f, 0.17f, 0.01f}, {0.03f, 0.025f, 0.03f}, Vec4(0.5f, 0.8f, 0.2f, 0.45f)}})},
        {"WhoopeeCushion", simple({{M::Sphere, {0, 0.02f, 0}, {0.15f, 0.04f, 0.13f}, Vec4(0.95f, 0.45f, 0.6f, 1)},
                                   {M::Cylinder, {0, 0.015f, -0.075f}, {0.025f, 0.03f, 0.025f}, Vec4(0.95f, 0.45f, 0.6f, 1), {90, 0, 0}}})},
        {"SnowballGun", simple(ToyGunParts(Vec4(0.2f, 0.45f, 0.9f, 1), White))},
        {"StreamerCan", [](engine::Scene& s, const std::string& n) {
             // Not a simple entry, because the root is needed afterwards to attach the effect.
             GameObject* root = Build(s, n, {{M::Cylinder, {0, 0.07f, 0}, {0.05f, 0.14f, 0.05f}, Vec4(0.6f, 0.2f, 0.85f, 1)},
                                             {M::Cylinder, {0, 0.05f, 0}, {0.052f, 0.02f, 0.052f}, Cheese},
                                             {M::Cylinder, {0, 0.09f, 0}, {0.052f, 0.02f, 0.052f}, Lettuce},
                                             {M::Cylinder, {0, 0.15f, 0}, {0.03f, 0.02f, 0.03f}, White},
                                             {M::Box, {0, 0.165f, 0.015f}, {0.008f, 0.008f, 0.02f}, Red}});
             // Starts just beyond the red nozzle, whose front end is at z 0.025.
             Confetti(s, root, Vec3(0, 0.17f, 0.03f));
             return root;
         }},
        {"ItchingPowder", simple({{M::Cylinder, {0, 0.045f, 0}, {0.05f, 0.09f, 0.05f}, Vec4(0.95f, 0.9f, 0.75f, 1)},
                                  {M::Cylinder, {0, 0.095f, 0}, {0.052f, 0.012f, 0.052f}, Red},
                                  {M::Box, {0, 0.045f, 0.026f}, {0.035f, 0.04f, 0.002f}, Vec4(0.9f, 0.3f, 0.6f, 1)},
                                  {M::Sphere, {0.01f, 0.102f, 0.0f}, {0.005f, 0.002f, 0.005f}, Black},
                                  {M::Sphere, {-0.01f, 0.102f, 0.0f}, {0.005f, 0.002f, 0.005f}, Black},
                                  {M::Sphere, {0.0f, 0.102f, 0.01f}, {0.005f, 0.002f, 0.005f}, Black}})},
        {"PartyPopper", [](engine::Scene& s, const std::string& n) {
             // A cone of stacked rings, wide end up, with a pull string below.
             std::vector<Part> parts;
             // Colours of the rings from the narrow end to the wide one, used again for the paper
             // scraps.
             const Vec4 bands[] = {Gold, Red, Vec4(0.2f, 0.6f, 0.95f, 1), Cheese, Vec4(0.95f, 0.45f, 0.6f, 1)};
             // Ring centres are 0.025 apart and each ring is 0.026 tall, so they overlap by 0.001
             // and leave no gap. The width grows by 0.012 a ring, from 0.025 to 0.073.
             for (int k = 0; k < 5; ++k)
                 parts.push_back({M::Cylinder, {0, 0.015f + 0.025f * static_cast<float>(k), 0},
                                  {0.025f + 0.012f * static_cast<float>(k), 0.026f, 0.025f + 0.012f * static_cast<float>(k)},
                                  bands[k]});
             // Spans -0.035 to 0.005, so it hangs below the item's origin while its upper end
             // stays hidden in the lowest ring.
             parts.push_back({M::Cylinder, {0, -0.015f, 0}, {0.004f, 0.04f, 0.004f}, White});
             for (int k = 0; k < 6; ++k) {
                 float a = static_cast<float>(k) * 1.047f;
                 // Six scraps at 60 degree steps, alternating between heights 0.14 and 0.15. There
                 // are only five colours, so the modulo is what keeps the sixth scrap inside the
                 // array; it gets the first colour again.
                 parts.push_back({M::Box, {0.02f * std::cos(a), 0.14f + 0.01f * static_cast<float>(k % 2), 0.02f * std::sin(a)},
                                  {0.01f, 0.01f, 0.002f}, bands[k % 5], {0, 30.0f * static_cast<float>(k), 20}});
             }
             GameObject* root = Build(s, n, parts);
             Confetti(s, root, Vec3(0, 0.14f, 0));
             return root;
         }},
        {"WaterPistol", simple(ToyGunParts(Vec4(1.0f, 0.55f, 0.1f, 1), Vec4(0.5f, 0.8f, 1.0f, 0.6f)))},
        {"AirHorn", simple(HornParts(Red, 1.0f))},
        {"MiniHorn", simple(HornParts(Cheese, 0.6f))},
        {"RubberChicken", simple({{M::Capsule, {0, 0.03f, 0}, {0.05f, 0.06f, 0.05f}, Cheese, {90, 0, 0}},
                                  {M::Sphere, {0, 0.05f, 0.075f}, {0.04f, 0.04f, 0.04f}, Cheese},
                                  {M::Box, {0, 0.075f, 0.075f}, {0.008f, 0.02f, 0.03f}, Red},
                                  {M::Box, {0, 0.045f, 0.1f}, {0.012f, 0.008f, 0.02f}, Vec4(1.0f, 0.5f, 0.1f, 1)},
                                  {M::Box, {0.012f, 0.0f, -0.02f}, {0.006f, 0.04f, 0.006f}, Vec4(1.0f, 0.5f, 0.1f, 1)},
                                  {M::Box, {-0.012f, 0.0f, -0.02f}, {0.006f, 0.04f, 0.006f}, Vec4(1.0f, 0.5f, 0.1f, 1)}})},
        // An unfinished model left in the data: never drawn.
        {"Placeholder_MysteryBox", simple({{M::Box, {0, 0.05f, 0}, {0.1f, 0.1f, 0.1f}, Vec4(0.5f, 0.5f, 0.5f, 1)}})},
    };
    return table;
}

} // namespace

// The order is the table's key order, so AirHorn comes first. The placeholder box is in the list
// like the other keys. The list is copied from the table once, and the returned reference stays
// valid for the rest of the program.
const std::vector<std::string>& ItemModels::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, build] : Table()) out.push_back(name);
        return out;
    }();
    return names;
}

// Looks the name up without creating anything; objects appear only when the returned template is
// run. The match is exact and case-sensitive, and callers have to expect an empty template.
engine::ObjectTemplate ItemModels::Template(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) return {};
    // Builder and name are both copied into the template, so it does not depend on the caller's
    // string, which may be a temporary. The name is passed on at build time, where it becomes the
    // object's name and the key for the node lookup.
    auto build = it->second;
    return [build, name](engine::Scene& scene) { return build(scene, name); };
}

void ItemModels::BuildLibrary(engine::Scene& scene) {
    game::FlightModelLibrary& library = game::FlightModelLibrary::Ensure(scene);
    // Here the names come straight from the table, so the empty template for an unknown name
    // cannot occur.
    for (const std::string& name : Names()) library.Add(name, Template(name));
    // Every text the held-item label and the search notices can show, on a hidden label of the
    // library, so the font has their characters before the first find rather than during play.
    std::string texts = std::string(game::FlightEconomy::SearchFireText) + game::FlightEconomy::SearchJunkText;
    // There may be no catalog; the label then holds the search texts only.
    if (game::FlightItemCatalog* catalog = game::FlightLoot::Catalog())
        catalog->ForEachEntry([&](const game::FlightItemCatalog::Entry& e, const game::FlightItemCatalog::Group&) {
            // Names are joined without separators and may repeat characters, which does no harm
            // because the label serves the font and is not there to be read.
            texts += e.itemName;
        });
    // Placed under the library's transform, so the label belongs to the library object and not to
    // an item.
    engine::GameObject* glyphs = scene.CreateObject("ItemTexts", library.transform());
    glyphs->AddComponent<engine::WorldLabel>(texts, 0.1f, Vec4(1.0f));
    glyphs->SetActive(false);
}

} // namespace content
