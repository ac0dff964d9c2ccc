/*
 * Links a flight to the menus around it and renders the aircraft photograph. On start it consumes
 * a stored replay request and either begins that route or falls back to the route menu. The dialog
 * calls look the menu up afresh and do nothing when there is none. A capture borrows the player's
 * camera, lets the framing code pose it around the aircraft, renders into a new texture and then
 * puts the camera's settings back, so framing may change the camera freely. The texture is kept
 * until the next capture or the component's destruction.
 */
#include "game/flight/FlightInterface.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/WorldLabel.h"
#include "engine/ui/Canvas.h"
#include "game/cabin/BaggageColor.h"
#include "game/cabin/CabinPassenger.h"
#include "game/flight/FlightEconomy.h"
#include "game/flight/FlightSettlement.h"
#include "game/plane/PlaneView.h"
#include "game/player/Player.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "game/flow/GameManager.h"
#include "game/menus/UIGameMenu.h"

namespace game {

namespace {

// Gives null when the component is in no scene or the scene has no menu, so callers must test the
// result.
UIGameMenu* FindMenu(const engine::Component& self) {
    engine::Scene* s = self.scene();
    return s ? s->FindObjectOfType<UIGameMenu>(true) : nullptr;
}

} // namespace

void FlightInterface::Start() {
    economy = GetComponent<FlightEconomy>();
    if (!engine::Prefs::HasKey(ReplayRouteKey)) return;
    int replay = engine::Prefs::GetInt(ReplayRouteKey, 0);
    // The request is removed and saved before it is acted on, so it works once: a later start
    // finds no key, even if beginning the route fails.
    engine::Prefs::DeleteKey(ReplayRouteKey);
    engine::Prefs::Save();
    if (replay <= 0) return;
    FlightEconomy* ledger = economy.Get();
    // The stored number is one above the route index, which leaves 0 free to mean no request: a
    // stored 3 begins route 2.
    if (ledger && ledger->BeginRoute(replay - 1, false)) {
        if (GameManager* gm = GameManager::Instance) gm->RPC_Gamestart();
    } else {
        // The replayed route can no longer be paid for: let the player choose again.
        ShowRoutes();
    }
}

void FlightInterface::ShowRoutes() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->OpenRoutes();
}

void FlightInterface::ShowFleet() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->OpenFleet();
}

void FlightInterface::CloseDialog() {
    if (UIGameMenu* menu = FindMenu(*this)) menu->CloseFlightMenus();
}

// Gives up only this component's share; a texture someone still holds through Snapshot() lives on.
void FlightInterface::OnDestroy() { snapshot.reset(); }

void FlightInterface::CaptureSnapshot(bool frameAircraft) {
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    engine::Camera* cam = player && player->cam ? player->cam.Get() : engine::Camera::Main();
    // Without a camera the earlier photograph stays in place.
    if (!cam) return;
    auto target = std::make_shared<engine::RenderTexture>(SnapshotWidth, SnapshotHeight, 24);
    engine::Transform* t = cam->transform();
    const engine::Vec3 position = t->position();
    const engine::Quat rotation = t->rotation();
    const float fov = cam->fieldOfView, nearClip = cam->nearClipPlane, farClip = cam->farClipPlane;
    const uint32_t mask = cam->cullingMask;
    const auto previousTarget = cam->targetTexture;
    cam->targetTexture = target;
    // Must come before framing, which reads the aspect to work out the horizontal field: 800 by
    // 450 gives about 1.78.
    cam->SetAspect(static_cast<float>(SnapshotWidth) / static_cast<float>(SnapshotHeight));
    // The result is ignored on purpose of the flow: if framing fails, the picture is taken from
    // the camera's present position.
    if (frameAircraft) FrameAircraft(*cam);
    cam->Render();
    snapshot = target;
    // The camera goes back exactly as it was, whatever the render did.
    t->SetPositionAndRotation(position, rotation);
    cam->fieldOfView = fov;
    cam->nearClipPlane = nearClip;
    cam->farClipPlane = farClip;
    cam->cullingMask = mask;
    cam->ResetAspect();
    cam->targetTexture = previousTarget;
}

// Fits a perspective view around the corner points of the aircraft's mesh boxes. It changes the
// pose, field of view, clip planes and culling mask without restoring them; that is left to the
// caller.
bool FlightInterface::FrameAircraft(engine::Camera& camera) {
    PlaneView* view = PlaneView::Instance;
    engine::Animator* body = view ? view->PlaneAnim.Get() : nullptr;
    if (!body) return false;
    engine::GameObject* aircraft = body->gameObject();
    std::vector<engine::MeshRenderer*> meshes;
    aircraft->GetComponentsInChildren<engine::MeshRenderer>(meshes, true);
    std::vector<engine::Vec3> points;
    points.reserve(meshes.size() * 8);
    for (engine::MeshRenderer* m : meshes) {
        engine::GameObject* g = m->gameObject();
        // People, baggage, canvases and world labels are left out, so they cannot widen the frame.
        if (g->GetComponentInParent<CabinPassenger>() || g->GetComponentInParent<BaggageColor>() ||
            g->GetComponentInParent<engine::Canvas>() || g->GetComponent<engine::WorldLabel>())
            continue;
        // Primitive meshes: the corners of the drawn box stand for the vertices.
        const engine::MeshRenderer::Bounds b = m->WorldBounds();
        // Each bit of k picks the low or high side of one axis: k = 5 is high x, low y, high z.
        for (int k = 0; k < 8; ++k)
            points.push_back(engine::Vec3((k & 1) ? b.max().x : b.min().x, (k & 2) ? b.max().y : b.min().y,
                                          (k & 4) ? b.max().z : b.min().z));
        // Layers are only added, so the aircraft's parts are drawn even if the player's view hides
        // them.
        camera.cullingMask |= 1u << (g->layer() & 31);
    }
    if (points.empty()) return false;
    engine::Vec3 lo = points[0], hi = points[0];
    for (const engine::Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const engine::Vec3 centre = (lo + hi) * 0.5f;
    camera.fieldOfView = snapshotFieldOfView;
    const engine::Vec3 up(0.0f, 1.0f, 0.0f);
    engine::Vec3 forward = aircraft->transform()->forward();
    forward.y = 0.0f;
    // An aircraft pointing almost straight up or down has no usable level heading, and normalizing
    // a near-zero vector would break everything derived from it; a fixed direction is used
    // instead.
    engine::Vec3 back = glm::length(forward) < std::sqrt(0.001f) ? engine::Vec3(0.0f, 0.0f, -1.0f) : -glm::normalize(forward);
    const engine::Vec3 side = glm::normalize(glm::cross(back, up));
    // The limits keep the camera at least slightly behind and below the aircraft whatever the
    // offset says, so d is never zero or vertical and the look rotation stays defined.
    const engine::Vec3 d = glm::normalize(side * snapshotRearOffset.x + back * std::max(0.1f, -snapshotRearOffset.z) +
                                          up * std::min(-0.05f, snapshotRearOffset.y));
    const engine::Quat look = engine::VecMath::LookRotation(-d, up);
    const engine::Vec3 right = look * engine::Vec3(1, 0, 0), upAxis = look * engine::Vec3(0, 1, 0),
                       fwd = look * engine::Vec3(0, 0, 1);
    const float aspect = camera.aspect();
    // Shrinking the tangent leaves the margin: at 50 degrees and 0.92 coverage it is about 0.466 ×
    // 0.92 = 0.429.
    const float tanV = std::tan(engine::Mathf::Deg2Rad * camera.fieldOfView * 0.5f) * std::clamp(snapshotCoverage, 0.5f, 0.98f);
    const float tanH = tanV * aspect;
    // For a camera shifted by X and set back by D, a point fits sideways when |x - X| <= tanH × (z
    // + D). Collecting the extremes of x + tanH × z and x - tanH × z therefore bounds X and D
    // together; y works the same way.
    float minL = std::numeric_limits<float>::infinity(), maxR = -minL, maxB = -minL, minT = minL, nearest = 0.2f;
    for (const engine::Vec3& p : points) {
        const engine::Vec3 q = p - centre;
        const float x = glm::dot(right, q), y = glm::dot(upAxis, q), z = glm::dot(fwd, q);
        minL = std::min(minL, x + tanH * z);
        maxR = std::max(maxR, x - tanH * z);
        maxB = std::max(maxB, y - tanV * z);
        minT = std::min(minT, y + tanV * z);
        // Keeps every point at least 0.2 in front of the camera, beyond the near plane of 0.1.
        nearest = std::max(nearest, 0.2f - z);
    }
    // The strictest demand wins. With maxR - minL = 30 and tanH = 0.75, the width alone asks for a
    // distance of 20.
    const float distance = std::max({nearest, (maxR - minL) / (2.0f * tanH), (maxB - minT) / (2.0f * tanV)});
    camera.transform()->SetPositionAndRotation(
        centre + right * ((maxR + minL) * 0.5f) + upAxis * ((maxB + minT) * 0.5f) + d * distance, look);
    camera.nearClipPlane = 0.1f;
    // Only ever raised, far enough to hold the whole box from the chosen distance.
    camera.farClipPlane = std::max(camera.farClipPlane, glm::length(hi - lo) + distance + 100.0f);
    return true;
}

// Does nothing when there is no scene or no settlement card.
void FlightInterface::ClearResult() {
    if (engine::Scene* s = scene())
        if (auto* card = s->FindObjectOfType<FlightSettlement>(true)) card->Clear();
}

} // namespace game
