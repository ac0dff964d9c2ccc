/*
 * Builds a passenger as a tree of bones with primitive shapes on them, then poses it from code.
 * PassengerLook::Varied picks the looks from fixed tables; BuildPassengerRig makes bones, shapes
 * and belt, and DressPassenger lays the model over them if it loads. Last, BuildAnimator adds a
 * single looping state whose clip, BodyClip, reads the mood flags and turns the bones through weak
 * references. The steps find each other's objects by name, so renaming a bone or a piece means
 * changing the lookups too.
 */
#include "content/PassengerRig.h"
#include "content/CharacterModel.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include <array>
#include <cmath>

namespace content {

using engine::Animator;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using Mesh = MeshRenderer::Mesh;

namespace {

constexpr float HipHeight = 0.95f;     // hips above the standing origin
constexpr float HipHalfHeight = 0.09f; // half the hips' block: it rests on the cushion

// Varied reads the size of each colour table from the array, so entries can be added. A size that
// shares a factor with the table's stride leaves entries unused, though: 14 shirts at stride 7
// would only give numbers 3 and 10.
constexpr std::array<Vec4, 10> Shirts = {{{0.78f, 0.22f, 0.20f, 1.0f}, {0.20f, 0.45f, 0.75f, 1.0f},
                                          {0.25f, 0.62f, 0.35f, 1.0f}, {0.92f, 0.72f, 0.22f, 1.0f},
                                          {0.55f, 0.30f, 0.65f, 1.0f}, {0.95f, 0.95f, 0.92f, 1.0f},
                                          {0.15f, 0.15f, 0.18f, 1.0f}, {0.95f, 0.50f, 0.20f, 1.0f},
                                          {0.30f, 0.70f, 0.72f, 1.0f}, {0.88f, 0.45f, 0.60f, 1.0f}}};
constexpr std::array<Vec4, 5> Trousers = {{{0.18f, 0.20f, 0.30f, 1.0f}, {0.35f, 0.28f, 0.20f, 1.0f},
                                           {0.12f, 0.12f, 0.12f, 1.0f}, {0.40f, 0.42f, 0.45f, 1.0f},
                                           {0.25f, 0.35f, 0.55f, 1.0f}}};
constexpr std::array<Vec4, 5> Skins = {{{0.96f, 0.82f, 0.70f, 1.0f}, {0.90f, 0.72f, 0.56f, 1.0f},
                                        {0.76f, 0.56f, 0.40f, 1.0f}, {0.55f, 0.38f, 0.26f, 1.0f},
                                        {0.98f, 0.86f, 0.76f, 1.0f}}};
constexpr std::array<Vec4, 6> HairColors = {{{0.10f, 0.08f, 0.06f, 1.0f}, {0.35f, 0.22f, 0.12f, 1.0f},
                                             {0.85f, 0.70f, 0.40f, 1.0f}, {0.60f, 0.25f, 0.12f, 1.0f},
                                             {0.75f, 0.75f, 0.75f, 1.0f}, {0.20f, 0.20f, 0.22f, 1.0f}}};
constexpr std::array<Vec4, 5> HatColors = {{{0.85f, 0.18f, 0.18f, 1.0f}, {0.15f, 0.30f, 0.65f, 1.0f},
                                            {0.95f, 0.85f, 0.30f, 1.0f}, {0.20f, 0.55f, 0.30f, 1.0f},
                                            {0.90f, 0.90f, 0.88f, 1.0f}}};

// A visible piece of a bone, on its own child so scaling it never scales the bones below.
GameObject* Piece(engine::Scene& scene, GameObject* bone, Mesh mesh, Vec3 offset, Vec3 size, Vec4 color,
                  Vec3 euler = Vec3(0.0f)) {
    // The ".mesh" ending is part of a contract: DressPassenger looks up the neck's piece as
    // "neck.mesh" to hide it.
    return kit::Shape(scene, bone->name() + ".mesh", bone->transform(), mesh, offset, size, color, euler);
}

// The head's sphere and the face points on the head bone; the passenger model's script
// (assets/models/src/passenger.py) places its pieces at the same points.
constexpr Vec3 HeadCentre{0.0f, 0.2f, 0.0f};
constexpr Vec3 HeadSize{0.42f, 0.42f, 0.4f};
constexpr Vec3 EyePoint{0.085f, 0.21f, 0.165f};  // the right eye; the left one mirrors it
constexpr Vec3 BrowPoint{0.09f, 0.285f, 0.165f}; // the right brow
// A hair sphere 0.32 wide grows to 0.448, just wider than the head's 0.42, so it covers the scalp.
constexpr float HeadGrowth = 1.4f;               // head dressings were sized for a smaller head

// A bald passenger still has a hairColor from the tables, but the brows take a fixed dark brown
// instead. The model's "Hair" material is painted with this result too.
Vec4 BrowColor(const PassengerLook& look) {
    return look.hair == PassengerLook::Hair::Bald ? Vec4(0.25f, 0.2f, 0.16f, 1.0f) : look.hairColor;
}

// What sits on the head, drawn with primitives under "HeadDress.mesh".
void AddHair(engine::Scene& scene, GameObject* head, const PassengerLook& look) {
    using Hair = PassengerLook::Hair;
    // One parent for all the pieces, so DressPassenger can switch them off together. A bald head
    // gets the node as well, with nothing under it.
    Transform* h = kit::Node(scene, "HeadDress.mesh", head->transform())->transform();
    const Vec4 c = look.hairColor;
    // Sized round the small head's centre (0, 0.15, 0), then grown to the head's own.
    auto shape = [&](const char* name, Mesh mesh, Vec3 at, Vec3 size, Vec4 color) {
        // The bun at (0, 0.33, -0.08) is 0.18 above the small head's centre; that grows to 0.252
        // and lands at (0, 0.452, -0.112), with its size going from 0.14 to 0.196.
        const Vec3 p = (at - Vec3(0.0f, 0.15f, 0.0f)) * HeadGrowth + HeadCentre;
        kit::Shape(scene, name, h, mesh, p, size * HeadGrowth, color);
    };
    switch (look.hair) {
    case Hair::Bald: break;
    case Hair::Short: shape("Hair", Mesh::Sphere, Vec3(0, 0.2f, -0.015f), Vec3(0.32f, 0.22f, 0.32f), c); break;
    case Hair::Long:
        shape("Hair", Mesh::Sphere, Vec3(0, 0.2f, -0.02f), Vec3(0.33f, 0.24f, 0.33f), c);
        shape("HairBack", Mesh::Box, Vec3(0, 0.06f, -0.12f), Vec3(0.3f, 0.34f, 0.08f), c);
        break;
    case Hair::Bun:
        shape("Hair", Mesh::Sphere, Vec3(0, 0.2f, -0.015f), Vec3(0.32f, 0.22f, 0.32f), c);
        shape("HairBun", Mesh::Sphere, Vec3(0, 0.33f, -0.08f), Vec3(0.14f), c);
        break;
    case Hair::Cap:
        // The cap's dome takes the place of the hair sphere, while the hat below keeps hair under
        // it.
        shape("Hat", Mesh::Sphere, Vec3(0, 0.22f, 0.0f), Vec3(0.33f, 0.2f, 0.33f), look.hatColor);
        shape("HatBrim", Mesh::Box, Vec3(0, 0.22f, 0.17f), Vec3(0.26f, 0.02f, 0.14f), look.hatColor);
        break;
    case Hair::Hat:
        shape("Hair", Mesh::Sphere, Vec3(0, 0.19f, -0.015f), Vec3(0.31f, 0.2f, 0.31f), c);
        shape("HatBrim", Mesh::Cylinder, Vec3(0, 0.27f, 0.0f), Vec3(0.42f, 0.01f, 0.42f), look.hatColor);
        shape("Hat", Mesh::Cylinder, Vec3(0, 0.34f, 0.0f), Vec3(0.25f, 0.07f, 0.25f), look.hatColor);
        break;
    }
}

// The eyes look along +z; "Eye" is the right one so that the second eye to the first points right.
// Eyes and brows are plain nodes (the rules scale and turn them) with their look on children.
void AddFace(engine::Scene& scene, GameObject* head, const PassengerLook& look) {
    Transform* h = head->transform();
    const Vec4 eyeColor(0.05f, 0.05f, 0.07f, 1.0f);
    for (int side = 0; side < 2; ++side) {
        // Mirrors x alone: the right eye lies at 0.085 and the left at -0.085, at the same height
        // and depth.
        const float s = side == 0 ? 1.0f : -1.0f;
        const std::string eye = side == 0 ? "Eye" : "Eye (1)";
        const std::string brow = side == 0 ? "Cube" : "Cube (1)";
        GameObject* e = kit::Node(scene, eye, h, Vec3(EyePoint.x * s, EyePoint.y, EyePoint.z));
        kit::Shape(scene, eye + ".mesh", e->transform(), Mesh::Sphere, Vec3(0), Vec3(0.065f, 0.095f, 0.05f), eyeColor);
        GameObject* b = kit::Node(scene, brow, h, Vec3(BrowPoint.x * s, BrowPoint.y, BrowPoint.z));
        kit::Shape(scene, brow + ".mesh", b->transform(), Mesh::Box, Vec3(0), Vec3(0.1f, 0.024f, 0.04f), BrowColor(look));
    }
    // Sits straight on the head bone without a ".mesh" ending; DressPassenger finds it by this
    // name and hides it once the model is on.
    kit::Shape(scene, "Mouth", h, Mesh::Box, Vec3(0.0f, 0.085f, 0.17f), Vec3(0.09f, 0.022f, 0.04f),
               Vec4(0.55f, 0.22f, 0.2f, 1.0f));
}

// The model's node for what sits on the head.
const char* HeadDressNode(PassengerLook::Hair hair) {
    using Hair = PassengerLook::Hair;
    // A null result means there is nothing to put on the head, and the caller then skips the
    // search in the model.
    switch (hair) {
    case Hair::Bald: return nullptr;
    case Hair::Short: return "Hair.Short";
    case Hair::Long: return "Hair.Long";
    case Hair::Bun: return "Hair.Bun";
    case Hair::Cap: return "Hat.Cap";
    case Hair::Hat: return "Hat.Hat";
    }
    // Reached only by a value outside the enum, since each case above returns.
    return nullptr;
}

// Dresses the rig in the passenger model, painted in the look's colours. Without the model
// (reported once) the primitives stay.
void DressPassenger(engine::Scene& scene, GameObject* root, GameObject* head, const PassengerLook& look) {
    const Vec4 brow = BrowColor(look);
    // The look is captured by reference, so this function is good only while the call runs.
    // Materials whose names are not listed keep the model's own colour.
    auto restyle = [&look, brow](const engine::Model::Part& part, engine::Material& m) {
        const std::string& name = part.materialName;
        if (name == "Shirt") m.color = look.shirt;
        else if (name == "Trousers") m.color = look.trousers;
        else if (name == "Skin") m.color = look.skin;
        else if (name == "Hair") m.color = brow;
        else if (name == "Hat") m.color = look.hatColor;
    };
    auto model = DressRig(scene, root->transform(), PassengerModelName, restyle);
    // Leaving here comes before anything below is hidden, so the mouth, the neck and the head
    // dressing stay visible as primitives.
    if (!model) return;
    // Wider people: the trunk's and thighs' looks take the girth, as their primitives do.
    for (const char* bone : {"hips", "spine", "thigh.R", "thigh.L"})
        if (Transform* b = root->transform()->FindDeep(bone))
            if (Transform* l = b->Find(std::string(bone) + ".look"))
                l->SetLocalScale(Vec3(look.girth, 1.0f, look.girth));
    if (Transform* mouth = head->transform()->Find("Mouth")) kit::HidePrimitive(mouth->gameObject());
    if (Transform* neck = root->transform()->FindDeep("neck.mesh")) kit::HidePrimitive(neck->gameObject()); // the head's piece has it
    // Goes off whatever the model offers: if the model has no node for this hair, the head is left
    // without a dressing.
    if (Transform* dress = head->transform()->Find("HeadDress.mesh")) dress->gameObject()->SetActive(false);
    const char* dressNode = HeadDressNode(look.hair);
    const engine::Model::Node* node = dressNode ? model->FindNode(dressNode) : nullptr;
    if (node && !node->parts.empty()) {
        GameObject* l = scene.CreateObject("HeadDress.look", head->transform());
        // Attaches the parts of the chosen node alone and paints them with the same rule as the
        // body, so hair and hat match this look.
        engine::Model::AttachParts(scene, *node, l->transform(), restyle);
    }
}

// The bones the body clip poses, held weakly.
struct Bones {
    // The hips, neck, head, shoulders, hands and feet are left out: the clip does not turn them,
    // and they keep the rotation they were built with.
    engine::Ref<Transform> spine, upperR, upperL, foreR, foreL, thighR, thighL, shinR, shinL;
};

// Sets a bone's local rotation only when it changes, so a body at rest keeps its transforms clean.
void SetEuler(const engine::Ref<Transform>& bone, Vec3 euler) {
    // A bone that has since been destroyed gives null here and is passed over.
    Transform* t = bone.Get();
    if (!t) return;
    const engine::Quat q = engine::VecMath::Euler(euler);
    // q and -q are the same rotation, hence the absolute value. The limit lets through turns of
    // more than roughly 0.05 degrees. The comparison is with the bone's present rotation, so
    // skipped small steps add up until one is applied.
    if (std::fabs(glm::dot(q, t->localRotation())) < 0.9999999f) t->SetLocalRotation(q);
}

// One looping clip poses the whole body from the mood flags: seated, running, hugging, eating.
void BodyClip(const Bones& b, Animator& a, float t) {
    // The flags are tested in a fixed order: Panic wins over Stress, and Stress over Eating. Each
    // path through the function sets all nine bones, so nothing of the previous pose is left
    // behind; a new branch has to do the same. The sines fit whole cycles into one unit of t, so
    // the motion joins up when t goes from 1 back to 0.
    const float cycle = std::sin(t * 2.0f * engine::Mathf::PI);
    if (a.GetBool("Panic")) {
        const float swing = cycle * 40.0f;
        SetEuler(b.thighR, Vec3(swing, 0, 0));
        SetEuler(b.thighL, Vec3(-swing, 0, 0));
        // A negative thigh angle is a leg swung forward, and that leg bends its knee. At swing 40
        // the left thigh is at -40 with its shin at 50, while the right shin stays at 10, the
        // least bend either knee gets.
        SetEuler(b.shinR, Vec3(std::max(0.0f, -swing) + 10.0f, 0, 0));
        SetEuler(b.shinL, Vec3(std::max(0.0f, swing) + 10.0f, 0, 0));
        SetEuler(b.spine, Vec3(12.0f, 0, 0));
        // Arms flung up and waving.
        SetEuler(b.upperR, Vec3(-150.0f + cycle * 20.0f, 0, 15.0f));
        // The opposite sign sets the arms half a cycle apart: when one is at -130 the other is at
        // -170.
        SetEuler(b.upperL, Vec3(-150.0f - cycle * 20.0f, 0, -15.0f));
        SetEuler(b.foreR, Vec3(-20.0f, 0, 0));
        SetEuler(b.foreL, Vec3(-20.0f, 0, 0));
        return;
    }
    // Seated legs, shared by the poses from here on. The thigh turns 90 degrees forward and the
    // shin 90 back, so the shin hangs straight down.
    SetEuler(b.thighR, Vec3(-90, 0, 0));
    SetEuler(b.thighL, Vec3(-90, 0, 0));
    SetEuler(b.shinR, Vec3(90, 0, 0));
    SetEuler(b.shinL, Vec3(90, 0, 0));
    // Only the spine moves in this pose, leaning between 6 and 14 degrees; the arms are held still
    // relative to it.
    if (a.GetBool("Stress")) {
        // Hunched, arms wrapped round the body, rocking a little.
        SetEuler(b.spine, Vec3(10.0f + cycle * 4.0f, 0, 0));
        SetEuler(b.upperR, Vec3(-35.0f, 0, -20.0f));
        SetEuler(b.upperL, Vec3(-35.0f, 0, 20.0f));
        SetEuler(b.foreR, Vec3(-75.0f, 40.0f, 0));
        SetEuler(b.foreL, Vec3(-75.0f, -40.0f, 0));
        return;
    }
    // An upright back and a resting left arm serve both the eating and the idle pose, which differ
    // in the right arm alone.
    SetEuler(b.spine, Vec3(0, 0, 0));
    SetEuler(b.upperL, Vec3(-25.0f, 0, 0));
    SetEuler(b.foreL, Vec3(-45.0f, 0, 0));
    if (a.GetBool("Eating")) {
        // The right hand goes up to the mouth and back down, twice a second.
        const float lift = 0.5f + 0.5f * std::sin(t * 4.0f * engine::Mathf::PI);
        // With lift going from 0 to 1, the upper arm turns from -30 to -55 and the forearm from
        // -70 to -125.
        SetEuler(b.upperR, Vec3(-30.0f - 25.0f * lift, 0, 0));
        SetEuler(b.foreR, Vec3(-70.0f - 55.0f * lift, 0, 0));
        return;
    }
    SetEuler(b.upperR, Vec3(-25.0f, 0, 0));
    SetEuler(b.foreR, Vec3(-45.0f, 0, 0));
}

// Of the seven flags the body clip reads Panic, Stress and Eating; the other four leave the pose
// alone.
void BuildAnimator(Animator& a, const Bones& bones) {
    for (const char* flag : {"Panic", "Stress", "Eating", "FoodDemand", "Laugh", "Frown", "Startled"})
        a.AddParameter(flag, Animator::ParamType::Bool);
    // There is one state and no transition: a changed flag shows in full the next time the clip
    // runs, without blending. The clip carries its own copy of the bone references, because the
    // caller's Bones is a local that is gone once the rig is returned.
    int base = a.AddLayer("Base", 1.0f);
    a.AddState(base, {"Body", 0.7f, true, [bones](Animator& an, float t, float) { BodyClip(bones, an, t); }}, true);
}

} // namespace

// The result depends on n alone, so a seat gets the same look each time. n must not be negative,
// as the remainder would then be negative and no longer a valid index.
PassengerLook PassengerLook::Varied(int n) {
    // Steps through each table at its own stride so neighbours rarely match.
    const auto at = [n](size_t size, int stride, int offset) {
        // The shirt for n = 4 is (4 * 7 + 3) % 10 = 1, the blue one; its neighbour n = 5 gets 38 %
        // 10 = 8.
        return static_cast<size_t>((n * stride + offset) % static_cast<int>(size));
    };
    PassengerLook look;
    look.shirt = Shirts[at(Shirts.size(), 7, 3)];
    look.trousers = Trousers[at(Trousers.size(), 3, 1)];
    // The offset goes up by one every five numbers. Without that, skin and trousers would repeat
    // together, as both tables have five entries.
    look.skin = Skins[at(Skins.size(), 2, n / 5)];
    look.hairColor = HairColors[at(HairColors.size(), 5, 2)];
    look.hatColor = HatColors[at(HatColors.size(), 3, 4)];
    // The 6 is the number of Hair values and has to follow the enum, because the result is cast
    // without a check.
    look.hair = static_cast<Hair>(at(6, 5, n / 7));
    // Five steps from 0.90 to 1.06; n = 0 gives step 2, a height of 0.98.
    look.height = 0.9f + 0.04f * static_cast<float>(at(5, 3, 2));
    // Four steps from 0.92 to 1.16; n = 0 gives step 1, a girth of 1.
    look.girth = 0.92f + 0.08f * static_cast<float>(at(4, 3, 1));
    return look;
}

// Before scaling, the underside of the hips is 0.95 - 0.09 = 0.86 above the root. The root carries
// the height as its scale, so a body of height 0.9 drops by 0.774.
float PassengerSeatDrop(const PassengerLook& look) { return (HipHeight - HipHalfHeight) * look.height; }

GameObject* BuildPassengerRig(engine::Scene& scene, const std::string& name, const PassengerLook& look) {
    const Vec4 shoes(0.1f, 0.1f, 0.1f, 1.0f);
    const float g = look.girth;
    GameObject* root = scene.CreateObject(name);
    Transform* r = root->transform();
    // Scales everything below the root, so the lengths that follow are those of a body of height
    // 1.
    r->SetLocalScale(Vec3(look.height));

    GameObject* hips = kit::Node(scene, "hips", r, Vec3(0, HipHeight, 0));
    Piece(scene, hips, Mesh::Box, Vec3(0), Vec3(0.4f * g, HipHalfHeight * 2.0f, 0.26f * g), look.trousers);
    GameObject* spine = kit::Node(scene, "spine", hips->transform(), Vec3(0, 0.1f, 0));
    Piece(scene, spine, Mesh::Box, Vec3(0, 0.28f, 0), Vec3(0.44f * g, 0.56f, 0.26f * g), look.shirt);
    GameObject* neck = kit::Node(scene, "neck", spine->transform(), Vec3(0, 0.58f, 0));
    Piece(scene, neck, Mesh::Cylinder, Vec3(0, 0.03f, 0), Vec3(0.1f, 0.05f, 0.1f), look.skin);
    // With the spine upright the head bone is 0.95 + 0.1 + 0.58 + 0.08 = 1.71 above the root.
    GameObject* head = kit::Node(scene, "head", neck->transform(), Vec3(0, 0.08f, 0));
    Piece(scene, head, Mesh::Sphere, HeadCentre, HeadSize, look.skin);
    AddFace(scene, head, look);
    AddHair(scene, head, look);

    Bones bones;
    bones.spine = spine->transform();
    for (int side = 0; side < 2; ++side) {
        const bool rightSide = side == 0;
        const float s = rightSide ? 1.0f : -1.0f;
        const std::string suffix = rightSide ? ".R" : ".L";
        // The shoulder moves out with the girth and the arm adds a fixed 0.08. At girth 1 the
        // upper arm hangs at 0.28, clear of the trunk's half width of 0.22.
        GameObject* shoulder = kit::Node(scene, "shoulder" + suffix, spine->transform(), Vec3(0.2f * g * s, 0.52f, 0));
        GameObject* upper = kit::Node(scene, "upperarm" + suffix, shoulder->transform(), Vec3(0.08f * s, 0, 0));
        Piece(scene, upper, Mesh::Capsule, Vec3(0, -0.14f, 0), Vec3(0.12f, 0.15f, 0.12f), look.shirt);
        GameObject* fore = kit::Node(scene, "forearm" + suffix, upper->transform(), Vec3(0, -0.3f, 0));
        Piece(scene, fore, Mesh::Capsule, Vec3(0, -0.13f, 0), Vec3(0.1f, 0.14f, 0.1f), look.skin);
        GameObject* hand = kit::Node(scene, "hand" + suffix, fore->transform(), Vec3(0, -0.28f, 0));
        Piece(scene, hand, Mesh::Sphere, Vec3(0, -0.04f, 0), Vec3(0.1f, 0.12f, 0.1f), look.skin);
        kit::Node(scene, "hand" + suffix + "_end", hand->transform(), Vec3(0, -0.1f, 0));
        // Food goes in the right hand only, matching the eating pose, which lifts the right arm
        // alone.
        if (rightSide) {
            GameObject* burger = kit::Node(scene, "Burger", hand->transform(), Vec3(0, -0.1f, 0.04f));
            kit::Shape(scene, "Bun", burger->transform(), Mesh::Sphere, Vec3(0, 0.02f, 0), Vec3(0.12f, 0.05f, 0.12f),
                       Vec4(0.85f, 0.55f, 0.25f, 1.0f));
            kit::Shape(scene, "Patty", burger->transform(), Mesh::Cylinder, Vec3(0), Vec3(0.12f, 0.012f, 0.12f),
                       Vec4(0.35f, 0.2f, 0.12f, 1.0f));
            burger->SetActive(false);
        }

        GameObject* thigh = kit::Node(scene, "thigh" + suffix, hips->transform(), Vec3(0.11f * g * s, -0.05f, 0));
        Piece(scene, thigh, Mesh::Capsule, Vec3(0, -0.22f, 0), Vec3(0.16f * g, 0.22f, 0.16f * g), look.trousers);
        GameObject* shin = kit::Node(scene, "shin" + suffix, thigh->transform(), Vec3(0, -0.45f, 0));
        Piece(scene, shin, Mesh::Capsule, Vec3(0, -0.2f, 0), Vec3(0.13f, 0.2f, 0.13f), look.trousers);
        // With straight legs the foot bone comes to 0.95 - 0.05 - 0.45 - 0.43 = 0.02 above the
        // root, which is why the root can count as the floor.
        GameObject* foot = kit::Node(scene, "foot" + suffix, shin->transform(), Vec3(0, -0.43f, 0.04f));
        Piece(scene, foot, Mesh::Box, Vec3(0, -0.02f, 0.05f), Vec3(0.12f, 0.07f, 0.24f), shoes);
        kit::Node(scene, "toes" + suffix, foot->transform(), Vec3(0, -0.055f, 0.15f));

        (rightSide ? bones.upperR : bones.upperL) = upper->transform();
        (rightSide ? bones.foreR : bones.foreL) = fore->transform();
        (rightSide ? bones.thighR : bones.thighL) = thigh->transform();
        (rightSide ? bones.shinR : bones.shinL) = shin->transform();
    }

    // The lap belt across the seated thighs; shown while the passenger is belted.
    GameObject* belt = kit::Node(scene, "SeatBelt", r, Vec3(0, HipHeight + 0.01f, 0.2f));
    // Grows with the girth plus a fixed margin: 0.50 at girth 1, against hips 0.40 wide.
    kit::Shape(scene, "Strap", belt->transform(), Mesh::Box, Vec3(0), Vec3(0.46f * g + 0.04f, 0.05f, 0.05f),
               Vec4(0.25f, 0.25f, 0.28f, 1.0f));
    kit::Shape(scene, "Buckle", belt->transform(), Mesh::Box, Vec3(0, 0, 0.03f), Vec3(0.09f, 0.06f, 0.02f),
               Vec4(0.8f, 0.8f, 0.82f, 1.0f));
    belt->SetActive(false);

    // Has to follow the building of bones and primitives, since it finds them by name. The
    // references in bones must be filled in before the next call too, as the animator's clip
    // copies them.
    DressPassenger(scene, root, head, look);
    BuildAnimator(*root->AddComponent<Animator>(), bones);
    return root;
}

} // namespace content
