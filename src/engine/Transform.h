#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include <string_view>
#include <vector>

namespace engine {

// Position, rotation and scale of a game object relative to its parent; every object has one.
class Transform : public Component {
public:
    Transform* Parent() const { return parent; }
    const std::vector<Transform*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int i) const { return children.at(static_cast<size_t>(i)); }
    int SiblingIndex() const;
    Transform* Root();
    bool IsChildOf(const Transform* other) const;
    // Sets the parent; with worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Direct child by exact name.
    Transform* Find(std::string_view childName) const;
    // First descendant (depth first, in child order) with this exact name.
    Transform* FindDeep(std::string_view childName) const;

    Vec3 localPosition() const { return localPos; }
    Quat localRotation() const { return localRot; }
    Vec3 localScale() const { return localScl; }
    void SetLocalPosition(Vec3 p) { localPos = p; Touch(); }
    void SetLocalRotation(Quat r) { localRot = glm::normalize(r); Touch(); }
    void SetLocalScale(Vec3 s) { localScl = s; Touch(); }
    Vec3 localEulerAngles() const { return VecMath::EulerAngles(localRot); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(VecMath::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return VecMath::EulerAngles(rotation()); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat r);
    void SetEulerAngles(Vec3 e) { SetRotation(VecMath::Euler(e)); }
    void SetPositionAndRotation(Vec3 p, Quat r);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 LocalToWorld() const { return World().matrix; }
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
    Vec3 InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRot * VecMath::Euler(eulerDegrees)); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));

    // Grows whenever this transform's local pose changes (physics uses it to spot moved bodies).
    uint32_t Version() const { return version; }
    // Grows whenever any transform's local pose or parent changes.
    static uint64_t Changes() { return changes; }
    // Grows whenever any transform gets a new parent or leaves the hierarchy (what is below
    // which object changes only then).
    static uint64_t HierarchyChanges() { return hierarchyChanges; }

private:
    friend class GameObject;
    friend class Scene;
    void Touch() {
        ++version;
        ++changes;
    }

    // The world pose as the chain of parents gives it, kept until this transform or one above
    // it changes: the same values the chain computes, without computing it again each time.
    struct WorldPose {
        Mat4 matrix{1.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
        // 0 while nothing is kept; otherwise unique to this computation, so children can tell.
        uint64_t stamp = 0;
        uint32_t version = 0;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
    };
    const WorldPose& World() const;
    mutable WorldPose world;
    static inline uint64_t worldStamps = 0;

    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vec3 localPos{0.0f};
    Quat localRot{1, 0, 0, 0};
    Vec3 localScl{1.0f};
    uint32_t version = 0;
    static inline uint64_t changes = 0;
    static inline uint64_t hierarchyChanges = 0;
};

} // namespace engine
