/*
 * Drives the bubble that floats over a passenger's head, showing an open request, a reaction or a
 * short burst when a request is satisfied. The passenger's state is polled once per frame in
 * LateUpdate, while satisfaction arrives through its DemandSatisfied event, whose listener only
 * starts the burst that LateUpdate then advances. Visibility goes through the canvas group's
 * opacity rather than by deactivating this object, so LateUpdate keeps running while nothing is
 * shown.
 */
#include "game/passengers/PassengerDemandBubble.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/FlightEconomy.h"
#include "game/flow/GameManager.h"
#include "game/passengers/Passenger.h"
#include "game/player/Player.h"
#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

namespace {
void Show(engine::Component* c, bool shown) {
    if (!c) return;
    // Writing only on a change spares redundant SetActive calls, since LateUpdate comes through
    // here every frame.
    engine::GameObject* g = c->gameObject();
    if (g->activeSelf() != shown) g->SetActive(shown);
}
} // namespace

void PassengerDemandBubble::Awake() {
    // Taken before any burst scales the content, because LateUpdate derives each frame's scale
    // from this value.
    if (engine::GameObject* c = content.Get()) baseScale = c->transform()->localScale();
}

void PassengerDemandBubble::OnEnable() {
    Passenger* p = owner.Get();
    if (!p) return;
    // The listener holds a Ref rather than a raw this, so an event raised after the bubble is gone
    // does nothing.
    engine::Ref<PassengerDemandBubble> self(this);
    listener = p->DemandSatisfied.AddListener([self](PassengerNeed need) {
        if (PassengerDemandBubble* b = self.Get()) b->Burst(need);
    });
    subscribed = true;
    subscribedTo = p;
}

void PassengerDemandBubble::OnDisable() {
    // Unsubscribes from the passenger that was actually subscribed to, since owner may already
    // point at another one.
    if (Passenger* p = subscribedTo.Get(); p && subscribed) p->DemandSatisfied.RemoveListener(listener);
    subscribed = false;
    subscribedTo = nullptr;
    bursting = false;
}

void PassengerDemandBubble::SetNeed(PassengerNeed need) {
    Show(icon.Get(), false);
    Show(question.Get(), false);
    if (engine::Label* l = label.Get()) {
        Show(l, true);
        // Any need other than Drink, None included, gets the food text.
        const char* word = need == PassengerNeed::Drink ? DrinkText : FoodText;
        if (l->text != word) l->text = word;
    }
}

void PassengerDemandBubble::Burst(PassengerNeed completed) {
    SetNeed(completed);
    bursting = true;
    burstTime = 0.0f;
}

void PassengerDemandBubble::SetOpacity(float alpha) {
    if (engine::CanvasGroup* g = group.Get()) g->alpha = alpha;
}

void PassengerDemandBubble::PlaceBurstPieces(float p, bool shown) {
    const size_t n = burstPieces.size();
    // Hidden pieces stay hidden until a burst shows them: hiding them again is left out.
    if (!shown && hiddenPieces == n) return;
    // Remembering the count rather than a flag means a changed number of pieces is hidden afresh.
    hiddenPieces = shown ? NoneHidden : n;
    for (size_t i = 0; i < n; ++i) {
        engine::RectTransform* piece = burstPieces[i].Get();
        if (!piece) continue;
        Show(piece, shown);
        if (!shown) continue;
        // Spaces the pieces evenly on a circle that widens from 65 to 115 while they shrink to
        // nothing. With 4 pieces at p = 0.5, piece 1 sits at 90 degrees, radius 90, half size.
        const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        const float radius = 65.0f + 50.0f * p;
        piece->anchoredPosition = engine::Vec2(std::cos(angle), std::sin(angle)) * radius;
        piece->transform()->SetLocalScale(Vec3(1.0f - p));
    }
}

void PassengerDemandBubble::LateUpdate() {
    Passenger* p = owner.Get();
    // The owner can be swapped while the bubble is enabled; the subscription then has to move with
    // it.
    if (p && subscribedTo.Get() != p) {
        OnDisable();
        OnEnable();
    }
    FlightEconomy* ledger = FlightEconomy::Instance;
    if (!p || !ledger || !ledger->IsPlaying()) {
        SetOpacity(0.0f);
        bursting = false;
        // Makes the bubble reappear straight at its target instead of gliding in from an outdated
        // position.
        wasVisible = false;
        PlaceBurstPieces(0.0f, false);
        return;
    }
    // A new request cuts the burst short, so the satisfied need does not cover the new one.
    if (bursting && p->WantsFood) bursting = false;
    const bool visible = p->HasReaction() || bursting || p->WantsFood;

    // Over the head, offset along the viewing camera's right and world up.
    GameManager* gm = GameManager::Instance;
    Player* player = gm ? gm->localPlayer.Get() : nullptr;
    engine::Camera* cam = player && player->cam ? player->cam.Get() : engine::Camera::Main();
    // A bubble hidden now and in the frame before is not seen, and where it stood does not carry
    // over (it appears straight at its target), so it is not placed until it shows again.
    if (cam && p->animator && (visible || wasVisible)) {
        engine::Transform* head = p->headPose.bone.Get();
        const Vec3 anchor = head ? head->position() : p->transform()->position() + Vec3(0.0f, 1.5f, 0.0f);
        engine::Transform* camT = cam->transform();
        const Vec3 target = anchor + camT->right() * demandOffset.x + Vec3(0.0f, demandOffset.y, 0.0f);
        engine::Transform* t = transform();
        Vec3 placed = target;
        if (wasVisible && visible) {
            placed = engine::VecMath::SmoothDamp(t->position(), target, followVelocity, std::max(0.01f, followSmoothTime),
                                                 1e9f, engine::Time::DeltaTime());
        } else {
            // Leftover velocity would otherwise fling the bubble when smoothing resumes.
            followVelocity = Vec3(0.0f);
        }
        t->SetPositionAndRotation(placed, camT->rotation());
    }
    wasVisible = visible;

    SetOpacity(visible ? 1.0f : 0.0f);
    engine::GameObject* body = content.Get();
    // Undoes the enlargement a finished or cancelled burst left behind.
    if (body && body->transform()->localScale() != baseScale) body->transform()->SetLocalScale(baseScale);
    if (bursting) {
        burstTime += engine::Time::DeltaTime();
        const float progress = std::clamp(burstTime / BurstSeconds, 0.0f, 1.0f);
        // Scales from baseScale, not the current scale, so growth does not compound: halfway
        // through, the content is at 1.15 times its size and 0.5 opacity.
        if (body) body->transform()->SetLocalScale(baseScale * (1.0f + 0.3f * progress));
        SetOpacity(1.0f - progress);
        PlaceBurstPieces(progress, true);
        if (progress >= 1.0f) {
            bursting = false;
            PlaceBurstPieces(0.0f, false);
        }
        // A running burst takes precedence over a reaction, and its label stays as Burst set it.
        return;
    }
    PlaceBurstPieces(0.0f, false);
    // A reaction hides the request behind the question mark; the request text returns once the
    // reaction ends, if it is still open.
    if (p->HasReaction()) {
        Show(icon.Get(), false);
        Show(label.Get(), false);
        Show(question.Get(), true);
    } else if (p->WantsFood) {
        SetNeed(p->Need);
    }
}

} // namespace game
