/*
 * Update notices the flight becoming active, starts the take-off animations once, and from then on
 * derives AscentProgress, AscentComplete and ParachuteReady from how far those animations have
 * run. Clouds follows on a delayed call, and completion waits for it. The status diagram is
 * repainted every frame from the ScenarioManager's fires, ice and hull renderers, whether or not
 * the plane is flying.
 */
#include "game/plane/PlaneView.h"
#include "engine/animation/Animator.h"
#include "game/flight/ScenarioManager.h"
#include <algorithm>

namespace game {

namespace {

// A take-off animation still running; a missing or stopped one counts as finished.
bool Playing(const engine::Animator* a) {
    return a && a->IsActiveAndEnabled() && a->IsInState(0, PlaneView::PlayState) && a->NormalizedTime(0) < 1.0f;
}

void PlayFromStart(engine::Animator* a) {
    if (a) a->Play(PlaneView::PlayState, 0, 0.0f);
}

void Paint(engine::MeshRenderer* r, const engine::Material& m) {
    // Compares colours only, so the material is assigned just when the state changes rather than
    // every frame.
    if (r && r->material.color != m.color) r->material = m;
}

bool At(const std::vector<bool>& v, size_t i) { return i < v.size() && v[i]; }

} // namespace

void PlaneView::Awake() {
    Instance = this;
    parachuteRevealProgress = std::clamp(parachuteRevealProgress, 0.5f, 1.0f);
}

void PlaneView::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// A missing body, or one that has moved on to another state, counts as finished, so the doors
// cannot hold up the ascent or the parachute.
bool PlaneView::DoorOver() const {
    const engine::Animator* body = PlaneAnim.Get();
    if (!body) return true;
    return !body->IsInState(0, DoorCloseState) || body->NormalizedTime(0) >= 1.0f;
}

void PlaneView::Clouds() {
    // Set even when there is no cloud animation, because AscentComplete waits for this flag.
    cloudsStarted = true;
    PlayFromStart(cloudsDown.Get());
}

void PlaneView::ResumeFlight() {
    // Setting this first keeps Update from replaying the take-off. Starting the door state at
    // normalised time 1 makes DoorOver true from the outset.
    planeFlying = true;
    if (engine::Animator* body = PlaneAnim.Get()) body->Play(DoorCloseState, 0, 1.0f);
}

void PlaneView::Update() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    // planeFlying marks the take-off as handled, so this block does not run again while it stays
    // true.
    if (!planeFlying && timeline && timeline->FlightActive) {
        cloudsStarted = false;
        AscentProgress = 0.0f;
        AscentComplete = false;
        ParachuteReady = false;
        planeFlying = true;
        if (engine::Animator* body = PlaneAnim.Get()) body->Play(DoorCloseState, 0, 0.0f);
        PlayFromStart(startingScene.Get());
        PlayFromStart(lever.Get());
        // Drops a call still pending from an earlier take-off, which would otherwise start the
        // clouds too soon.
        CancelInvoke("Clouds");
        Invoke("Clouds", CloudsDelay, [this] { Clouds(); });
    }
    if (planeFlying) {
        // cloudsStarted is needed because a cloud animation that has not begun looks the same to
        // Playing as one that has ended.
        if (!AscentComplete && cloudsStarted && !Playing(startingScene.Get()) && !Playing(cloudsDown.Get()) && DoorOver())
            AscentComplete = true;
        const engine::Animator* scenery = startingScene.Get();
        const float progress = Playing(scenery) ? std::clamp(scenery->NormalizedTime(0), 0.0f, 1.0f) : 1.0f;
        // Taking the maximum keeps progress from falling back. With the default threshold of 0.75,
        // the parachute is ready once the scenery is three quarters through and the doors are
        // done.
        AscentProgress = std::max(AscentProgress, progress);
        ParachuteReady = DoorOver() && (AscentComplete || AscentProgress >= parachuteRevealProgress);
    }
    RefreshStatusDiagram();
}

void PlaneView::RefreshStatusDiagram() {
    ScenarioManager* timeline = ScenarioManager::Instance;
    // Static so that the references below still have a list to bind to when there is no timeline.
    static const std::vector<bool> none;
    const std::vector<bool>& fires = timeline ? timeline->Fires : none;
    const std::vector<bool>& ice = timeline ? timeline->IceBools : none;
    // A hull piece is broken when its renderer exists but is inactive or disabled; a missing
    // renderer counts as intact.
    auto hullBroken = [timeline](int i) {
        if (!timeline) return false;
        engine::MeshRenderer* r = timeline->Hulls()[static_cast<size_t>(i)];
        return r && !r->IsActiveAndEnabled();
    };
    auto paint = [this](engine::MeshRenderer* r, bool damaged) { Paint(r, damaged ? planeRed : planeBlue); };
    paint(rightEngineUI.Get(), At(fires, 0));
    paint(leftEngineUI.Get(), At(fires, 1));
    paint(leftWingUI.Get(), At(fires, 2) || At(fires, 3) || At(ice, 0) || At(ice, 1));
    paint(rightWingUI.Get(), At(fires, 4) || At(fires, 5) || At(ice, 2) || At(ice, 3));
    paint(hullLeft1.Get(), hullBroken(0));
    paint(hullLeft2.Get(), hullBroken(1));
    // The right side runs in reverse: hull 2 is shown on hullRight2 and hull 3 on hullRight1.
    paint(hullRight2.Get(), hullBroken(2));
    paint(hullRight1.Get(), hullBroken(3));
}

} // namespace game
