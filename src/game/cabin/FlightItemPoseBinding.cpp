/*
 * Fits a held model to a hand in two stages: Apply sets rotation and scale from the pose, then
 * PositionAtPalm moves the model until its grip point meets the palm. Bind measures the model
 * once, records the hand and chooses the pose. LateUpdate repeats the positioning each time it
 * runs, and goes through Apply again when the catalog returns another pose or the current pose
 * differs from the values copied at the last Apply. Sizing and grip both rest on modelBounds and
 * baseScale, which are read before the first fit.
 */
#include "game/cabin/FlightItemPoseBinding.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldLabel.h"
#include "game/cabin/FlightLoot.h"
#include "game/cabin/PreparedFlightItem.h"
#include <algorithm>

namespace game {

namespace {

// One shared pose of default values, so that Bind leaves pose set even for a name the catalog
// lacks; Apply and PositionAtPalm do nothing while pose is null.
const std::shared_ptr<const FlightItemCatalog::Pose>& DefaultPose() {
    static const std::shared_ptr<const FlightItemCatalog::Pose> pose = std::make_shared<FlightItemCatalog::Pose>();
    return pose;
}

float SqrDistance(engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = a - b;
    return glm::dot(d, d);
}

engine::Transform* FirstNamed(engine::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->gameObject()->name() == name) return root;
    return root->FindDeep(name);
}

} // namespace

// Null when there is no catalog, no entry or no pose for this kind of holder. Bind then takes the
// default pose, while LateUpdate keeps the one in use.
std::shared_ptr<const FlightItemCatalog::Pose> FlightItemPoseBinding::CatalogPose() const {
    FlightItemCatalog* catalog = FlightLoot::Catalog();
    const FlightItemCatalog::Entry* entry = catalog ? catalog->Find(itemName) : nullptr;
    if (!entry) return nullptr;
    return passengerPose ? entry->passenger : entry->player;
}

void FlightItemPoseBinding::Bind(engine::Transform* targetHand, const std::string& name, bool passenger) {
    engine::Transform* model = transform();
    // Read on the first Bind only: afterwards the model carries the scale set by Apply, and taking
    // that as the base would multiply the fit at every change of hands.
    if (!initialized) {
        baseScale = model->localScale();
        modelBounds = ReadModelBounds();
        initialized = true;
    }
    hand = targetHand;
    itemName = name;
    passengerPose = passenger;
    otherHand = nullptr;
    if (passenger && targetHand) {
        // The passenger that owns the hand: the topmost node above it.
        engine::Transform* owner = targetHand;
        while (owner->Parent()) owner = owner->Parent();
        // Stays null when the passenger has no such node, and AnchorPosition then uses the single
        // palm.
        otherHand = FirstNamed(owner, "hand.L");
    }
    pose = CatalogPose();
    if (!pose) pose = DefaultPose();
    // The parent must be set before Apply, because the automatic fit measures the model in world
    // space, under the hand's own scale.
    if (targetHand) model->SetParent(targetHand, false);
    SetEnabled(true);
    Apply();
}

// The box is in the model's local space. Bounds prepared earlier are preferred; otherwise it
// encloses the corners of the active meshes, and with no mesh to measure the small default box is
// returned.
engine::Bounds FlightItemPoseBinding::ReadModelBounds() const {
    if (auto* prepared = GetComponent<PreparedFlightItem>(); prepared && prepared->CanUseBounds)
        return prepared->LocalBounds;
    engine::Bounds box{engine::Vec3(0.0f), engine::Vec3(0.1f)};
    std::vector<engine::MeshRenderer*> meshes;
    gameObject()->GetComponentsInChildren<engine::MeshRenderer>(meshes, true);
    engine::Mat4 toRoot = transform()->WorldToLocal();
    bool first = true;
    engine::Vec3 lo{0.0f}, hi{0.0f};
    for (engine::MeshRenderer* mesh : meshes) {
        if (!mesh->gameObject()->activeInHierarchy()) continue;
        bool underText = false;
        // Climbs from the mesh up to and including the model's root, so a label anywhere on that
        // path keeps its text out of the size, while nodes above the model have no say.
        for (const engine::GameObject* g = mesh->gameObject(); g && !underText; g = g->ParentObject()) {
            underText = g->GetComponent<engine::WorldLabel>() != nullptr;
            if (g == gameObject()) break;
        }
        if (underText) continue;
        engine::MeshRenderer::Bounds b = mesh->LocalBounds();
        engine::Mat4 toWorld = mesh->transform()->LocalToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose min or max per axis: 5 is binary 101, giving max x,
            // min y, max z. All eight are needed, since after a rotation any of them can be the
            // outermost.
            engine::Vec3 p(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                           corner & 4 ? b.max().z : b.min().z);
            engine::Vec3 q(toRoot * (toWorld * engine::Vec4(p, 1.0f)));
            // The first point replaces the zero start values; otherwise the box would always
            // stretch to the origin.
            lo = first ? q : glm::min(lo, q);
            hi = first ? q : glm::max(hi, q);
            first = false;
        }
    }
    if (!first) box.SetMinMax(lo, hi);
    return box;
}

void FlightItemPoseBinding::Apply() {
    if (!pose) return;
    size = pose->size;
    autoFit = pose->autoFit;
    offset = pose->localPosition;
    angles = pose->localEulerAngles;
    scale = pose->localScale;
    grip = pose->gripPoint;
    engine::Transform* model = transform();
    // Starting again from baseScale makes repeated calls give the same result instead of
    // compounding.
    model->SetLocalScale(baseScale);
    model->SetLocalEulerAngles(angles);
    // The rotation is already set, as it changes the world-aligned box measured here. With a
    // largest side of 0.5 and a size of 0.2 the scale is multiplied by 0.4.
    if (autoFit) {
        engine::Mat4 m = model->LocalToWorld();
        engine::Vec3 lo{0.0f}, hi{0.0f};
        for (int corner = 0; corner < 8; ++corner) {
            engine::Vec3 p(corner & 1 ? modelBounds.max().x : modelBounds.min().x,
                           corner & 2 ? modelBounds.max().y : modelBounds.min().y,
                           corner & 4 ? modelBounds.max().z : modelBounds.min().z);
            engine::Vec3 q(m * engine::Vec4(p, 1.0f));
            lo = corner == 0 ? q : glm::min(lo, q);
            hi = corner == 0 ? q : glm::max(hi, q);
        }
        engine::Vec3 side = hi - lo;
        float largest = std::max({side.x, side.y, side.z});
        // A nearly flat box in all directions is left unscaled to avoid a huge factor, and a size
        // of zero or less counts as 0.001.
        if (largest > 0.001f) model->SetLocalScale(model->localScale() * (std::max(size, 0.001f) / largest));
    }
    // Applied on top of the fit: a uniform scale of 2 turns a fitted size of 0.2 into 0.4.
    model->SetLocalScale(model->localScale() * scale);
    PositionAtPalm();
}

// The palm lies 55% of the way from the bone to its end child, so "hand.L" looks for exactly
// "hand.L_end". Without that child the bone's own position serves.
engine::Vec3 FlightItemPoseBinding::Palm(const engine::Transform* bone) {
    if (!bone) return engine::Vec3(0.0f);
    std::string_view name = bone->gameObject()->name();
    for (engine::Transform* child : bone->Children()) {
        const std::string& n = child->gameObject()->name();
        if (n.size() == name.size() + 4 && n.starts_with(name) && n.ends_with("_end"))
            return glm::mix(bone->position(), child->position(), 0.55f);
    }
    return bone->position();
}

engine::Vec3 FlightItemPoseBinding::AnchorPosition() const {
    engine::Vec3 palm = Palm(hand.Get());
    if (engine::Transform* other = otherHand.Get()) return (palm + Palm(other)) * 0.5f;
    return palm;
}

// The grip is counted in extents from the centre of the bounds, so zero grips the centre. The
// result depends on the current scale and rotation, which must be final before positioning.
engine::Vec3 FlightItemPoseBinding::WorldGripPoint() const {
    return transform()->TransformPoint(modelBounds.center + modelBounds.extents * grip);
}

void FlightItemPoseBinding::PositionAtPalm() {
    engine::Transform* h = hand.Get();
    if (!h || !pose) return;
    // The zero as fourth component lets the hand rotate and scale the offset without adding the
    // hand's position, which AnchorPosition already supplies.
    engine::Vec3 target = AnchorPosition() + engine::Vec3(h->LocalToWorld() * engine::Vec4(offset, 0.0f));
    transform()->Translate(target - WorldGripPoint());
}

void FlightItemPoseBinding::LateUpdate() {
    if (auto current = CatalogPose(); current && current != pose) {
        pose = current;
        Apply();
    }
    // Catches edits made inside the same pose object, which the pointer comparison cannot see. The
    // limit is on squared distance, so 1e-10 means a change of 0.00001.
    if (pose && (pose->size != size || pose->autoFit != autoFit || SqrDistance(pose->localPosition, offset) >= 1e-10f ||
                 SqrDistance(pose->localEulerAngles, angles) >= 1e-10f || SqrDistance(pose->localScale, scale) >= 1e-10f ||
                 SqrDistance(pose->gripPoint, grip) >= 1e-10f))
        Apply();
    // Needed even when the pose is unchanged: the parent carries the model with one hand, but the
    // midpoint of two palms also shifts with the other.
    PositionAtPalm();
}

} // namespace game
