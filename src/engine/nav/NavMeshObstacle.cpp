/*
 * Enters the object in the scene's NavMeshWorld while it is enabled and measures its horizontal
 * velocity from frame to frame for agents to steer by.
 */
#include "engine/nav/NavMeshObstacle.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshWorld.h"
#include <algorithm>

namespace engine {

NavMeshObstacle::~NavMeshObstacle() {
    if (registeredWorld) registeredWorld->Unregister(this);
}

Vec3 NavMeshObstacle::position() const { return transform()->position(); }

void NavMeshObstacle::OnEnable() {
    registeredWorld = &scene()->System<NavMeshWorld>();
    registeredWorld->Register(this);
    // Without this, the first Update would read movement made while disabled as speed.
    lastPosition = transform()->position();
    seenVelocity = Vec3(0.0f);
}

void NavMeshObstacle::OnDisable() {
    if (registeredWorld) registeredWorld->Unregister(this);
    registeredWorld = nullptr;
}

void NavMeshObstacle::OnDestroy() { OnDisable(); }

void NavMeshObstacle::Update() {
    const float dt = Time::DeltaTime();
    const Vec3 p = transform()->position();
    // A zero-length frame keeps the previous velocity.
    if (dt > 0.0f) seenVelocity = (p - lastPosition) / dt;
    seenVelocity.y = 0.0f;
    lastPosition = p;
}

} // namespace engine
