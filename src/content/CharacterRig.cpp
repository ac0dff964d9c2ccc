/*
 * Builds a person from nested bone transforms, gives each visible bone a primitive piece, tries to
 * dress the result in the character model and then adds an animator. The animator has a base layer
 * for the whole body and an arms layer that starts at weight zero. Its clips are plain functions
 * that turn bones by name, so the names given in BuildCharacterRig, the names used in the clips
 * and the node names in the model have to agree. The primitives remain the visible body wherever
 * the model offers no replacement.
 */
#include "content/CharacterRig.h"
#include "content/CharacterModel.h"
#include "content/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include <cmath>

namespace content {

using engine::Animator;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;

namespace {

// A visible piece of a bone; kept on its own child so that scaling it never scales the bones below.
void Piece(engine::Scene& scene, GameObject* bone, MeshRenderer::Mesh mesh, Vec3 offset, Vec3 size, Vec4 color) {
    // DressRig finds the primitive to hide by this ".mesh" suffix, so the two must change
    // together.
    kit::Shape(scene, bone->name() + ".mesh", bone->transform(), mesh, offset, size, color);
}

// Sets the bone's whole local rotation instead of adding to it, so when two clips pose the same
// bone the last one to write wins. A bone that is not found is skipped.
void Pose(Animator& a, const char* bone, Vec3 euler) {
    if (Transform* t = a.Bone(bone)) t->SetLocalEulerAngles(euler);
}

// Legs swing with the walking speed; arms swing opposite.
void WalkClip(Animator& a, float t, float weight) {
    // Sideways and forward input add up and are capped at 1: 0.5 and 0.7 give 1.0. Standing still
    // gives 0, which brings the limbs back to rest.
    float speed = std::min(1.0f, std::fabs(a.GetFloat("MoveX")) + std::fabs(a.GetFloat("MoveY")));
    // At full speed and weight, t = 0.25 gives 35 degrees for the thighs and 35 * 0.6 = 21 for the
    // arms.
    float swing = std::sin(t * 2.0f * engine::Mathf::PI) * 35.0f * speed * weight;
    Pose(a, "thigh.R", Vec3(swing, 0, 0));
    Pose(a, "thigh.L", Vec3(-swing, 0, 0));
    // The shins and the spine do not move in this clip, but SitClip leaves the shins at 90 degrees
    // and GetUpClip bends the spine, so they are put back to zero here.
    Pose(a, "shin.R", Vec3(0, 0, 0));
    Pose(a, "shin.L", Vec3(0, 0, 0));
    Pose(a, "upperarm.R", Vec3(-swing * 0.6f, 0, 0));
    Pose(a, "upperarm.L", Vec3(swing * 0.6f, 0, 0));
    Pose(a, "spine", Vec3(0, 0, 0));
}

// The shin's +90 cancels the thigh's −90, so the lower legs hang straight down while the thighs
// point forward.
void SitClip(Animator& a, float, float) {
    Pose(a, "thigh.R", Vec3(-90, 0, 0));
    Pose(a, "thigh.L", Vec3(-90, 0, 0));
    Pose(a, "shin.R", Vec3(90, 0, 0));
    Pose(a, "shin.L", Vec3(90, 0, 0));
}

// Unbends from 40 degrees at t = 0 to 0 at t = 1, with the thighs going from −60 to 0, so the end
// matches the standing pose of WalkClip.
void GetUpClip(Animator& a, float t, float) {
    float bend = (1.0f - t) * 40.0f;
    Pose(a, "spine", Vec3(bend, 0, 0));
    Pose(a, "thigh.R", Vec3(-bend * 1.5f, 0, 0));
    Pose(a, "thigh.L", Vec3(-bend * 1.5f, 0, 0));
}

// The arm is at rest at both ends and raised 70 degrees at t = 0.5, which is where the "Interact"
// event is placed.
void InteractClip(Animator& a, float t, float) {
    Pose(a, "upperarm.R", Vec3(-70.0f * std::sin(t * engine::Mathf::PI), 0, 0));
}

void CarryClip(Animator& a, float, float weight) {
    // At zero weight the arm must be left alone: writing zero angles would wipe out the swing the
    // base layer gives it.
    if (weight <= 0.0f) return;
    Pose(a, "upperarm.R", Vec3(-50.0f * weight, 0, 0));
    Pose(a, "forearm.R", Vec3(-30.0f * weight, 0, 0));
}

void HammerClip(Animator& a, float t, float weight) {
    if (weight <= 0.0f) return;
    float swing = std::sin(t * engine::Mathf::PI);
    // At full weight the upper arm stands at −120 degrees at t = 0, comes down to −50 at t = 0.5
    // and is back at −120 at t = 1. The −50 is also CarryClip's angle.
    Pose(a, "upperarm.R", Vec3((-50.0f - 70.0f * (1.0f - swing)) * weight, 0, 0));
    Pose(a, "forearm.R", Vec3(-30.0f * weight, 0, 0));
}

void BuildAnimator(Animator& a) {
    a.AddParameter("MoveX", Animator::ParamType::Float);
    a.AddParameter("MoveY", Animator::ParamType::Float);
    a.AddParameter("Sit", Animator::ParamType::Bool);
    int base = a.AddLayer("Base", 1.0f);
    int arms = a.AddLayer("Arms", 0.0f);
    a.AddState(base, {"Locomotion", 0.8f, true, WalkClip}, true);
    a.AddState(base, {"Sit", 1.0f, true, SitClip});
    a.AddState(base, {"GetUp", 0.6f, false, GetUpClip});
    a.AddState(base, {"Interact", 0.3f, false, InteractClip});
    using Op = Animator::Condition::Op;
    a.AddTransition(base, {"Locomotion", "Sit", {{"Sit", Op::IsTrue, 0.0f}}, false});
    a.AddTransition(base, {"Sit", "Locomotion", {{"Sit", Op::IsFalse, 0.0f}}, false});
    // No transition added here leads into GetUp or Interact, so they have to be started directly;
    // both lead back to Locomotion without any condition on a parameter.
    a.AddTransition(base, {"GetUp", "Locomotion", {}, true});
    a.AddTransition(base, {"Interact", "Locomotion", {}, true});
    a.AddState(arms, {"Carry", 1.0f, true, CarryClip}, true);
    // Uses the same clip as Carry, so the two states differ in name but not in pose.
    a.AddState(arms, {"IdleArm", 1.0f, true, CarryClip});
    a.AddState(arms, {"HammerArm", 0.25f, false, HammerClip});
    a.AddTransition(arms, {"HammerArm", "Carry", {}, true});
}

} // namespace

GameObject* BuildCharacterRig(engine::Scene& scene, const std::string& name, Vec4 bodyColor) {
    const Vec4 skin(0.93f, 0.78f, 0.64f, 1.0f);
    const Vec4 trousers(0.18f, 0.2f, 0.28f, 1.0f);
    const Vec4 shoes(0.1f, 0.1f, 0.1f, 1.0f);

    GameObject* root = scene.CreateObject(name);
    Transform* r = root->transform();

    // Offsets are relative to the parent bone, and the root lies at floor level. Going down, the
    // thigh starts at 0.95 − 0.05 = 0.90, the shin at 0.45 and the foot at 0.02; going up, the
    // spine starts at 1.05 and the head at 1.71.
    GameObject* hips = kit::Node(scene, "hips", r, Vec3(0, 0.95f, 0));
    Piece(scene, hips, MeshRenderer::Mesh::Box, Vec3(0, 0, 0), Vec3(0.4f, 0.18f, 0.24f), trousers);
    GameObject* spine = kit::Node(scene, "spine", hips->transform(), Vec3(0, 0.1f, 0));
    Piece(scene, spine, MeshRenderer::Mesh::Box, Vec3(0, 0.28f, 0), Vec3(0.46f, 0.56f, 0.26f), bodyColor);
    GameObject* neck = kit::Node(scene, "neck", spine->transform(), Vec3(0, 0.58f, 0));
    GameObject* head = kit::Node(scene, "head", neck->transform(), Vec3(0, 0.08f, 0));
    Piece(scene, head, MeshRenderer::Mesh::Sphere, Vec3(0, 0.15f, 0), Vec3(0.3f, 0.32f, 0.3f), skin);

    for (int side = 0; side < 2; ++side) {
        const bool rightSide = side == 0;
        // Mirrors the sideways offsets: the right arm sits at x = 0.3, the left at −0.3.
        const float s = rightSide ? 1.0f : -1.0f;
        const std::string suffix = rightSide ? ".R" : ".L";
        GameObject* upper = kit::Node(scene, "upperarm" + suffix, spine->transform(), Vec3(0.3f * s, 0.52f, 0));
        Piece(scene, upper, MeshRenderer::Mesh::Capsule, Vec3(0, -0.14f, 0), Vec3(0.12f, 0.15f, 0.12f), bodyColor);
        GameObject* fore = kit::Node(scene, "forearm" + suffix, upper->transform(), Vec3(0, -0.3f, 0));
        Piece(scene, fore, MeshRenderer::Mesh::Capsule, Vec3(0, -0.13f, 0), Vec3(0.1f, 0.14f, 0.1f), skin);
        GameObject* hand = kit::Node(scene, "hand" + suffix, fore->transform(), Vec3(0, -0.28f, 0));
        Piece(scene, hand, MeshRenderer::Mesh::Sphere, Vec3(0, -0.04f, 0), Vec3(0.1f, 0.12f, 0.1f), skin);
        // An empty node marking the end of the hand; it has no piece of its own.
        kit::Node(scene, "hand" + suffix + "_end", hand->transform(), Vec3(0, -0.1f, 0));

        GameObject* thigh = kit::Node(scene, "thigh" + suffix, hips->transform(), Vec3(0.11f * s, -0.05f, 0));
        Piece(scene, thigh, MeshRenderer::Mesh::Capsule, Vec3(0, -0.22f, 0), Vec3(0.16f, 0.22f, 0.16f), trousers);
        GameObject* shin = kit::Node(scene, "shin" + suffix, thigh->transform(), Vec3(0, -0.45f, 0));
        Piece(scene, shin, MeshRenderer::Mesh::Capsule, Vec3(0, -0.2f, 0), Vec3(0.13f, 0.2f, 0.13f), trousers);
        GameObject* foot = kit::Node(scene, "foot" + suffix, shin->transform(), Vec3(0, -0.43f, 0.04f));
        Piece(scene, foot, MeshRenderer::Mesh::Box, Vec3(0, -0.02f, 0.05f), Vec3(0.12f, 0.07f, 0.24f), shoes);
    }

    // The model takes the same colours as the primitives. Hair keeps the default of
    // CharacterColors, since no primitive here shows it.
    CharacterColors colors;
    colors.body = bodyColor;
    colors.trousers = trousers;
    colors.skin = skin;
    // Has to follow the loop above, because dressing covers only the bones and pieces that exist
    // when it runs. The answer can be ignored: without the model the primitives are a complete
    // body.
    DressCharacter(scene, r, colors);

    BuildAnimator(*root->AddComponent<Animator>());
    return root;
}

} // namespace content
