/*
 * Fills the cabin with seated passengers, one to a seat, and hands them to the flight timeline.
 * BuildPassengers walks the seat grid; for each seat BuildPassenger makes a body through the rig
 * code, adds the interaction trigger and the game component, and lets BuildBubble make a canvas
 * that points back at its owner. Seats, their chair points and the timeline are looked up in the
 * scene, so they have to exist before this runs, or the steps that need them are skipped.
 */
#include "content/PassengerBuilder.h"
#include "content/CabinLayout.h"
#include "content/Layers.h"
#include "content/PassengerRig.h"
#include "content/SceneKit.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/flight/ScenarioManager.h"
#include "game/passengers/Passenger.h"
#include "game/passengers/PassengerDemandBubble.h"
#include "game/player/InteractionPoint.h"
#include <string>

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace L = CabinLayout;

namespace {

// In canvas units: at the scale below the bubble measures 0.64 by 0.352 m in the world.
constexpr Vec2 BubbleSize{200.0f, 110.0f};
constexpr float BubbleWorldScale = 0.0032f; // metres per canvas unit
constexpr int BurstPieces = 8;
// The box round a seated passenger's head and shoulders, in metres whatever the body's size:
// it rises just above the seat's own box (so a look down at the passenger finds it while a look
// at the seat still finds the chair) and stays below a standing crew member's eyes (so a look
// across the cabin at a window passes over it).
constexpr float PointCentreY = 1.38f;
// Centred at a height of 1.38, the box reaches from 1.16 up to 1.60.
constexpr Vec3 PointSize{0.6f, 0.44f, 0.5f};

// Makes one bubble and wires its parts into the component. The bubble hangs under a shared parent,
// not under the passenger, so the owner pointer is what ties the two together.
game::PassengerDemandBubble* BuildBubble(engine::Scene& scene, engine::Transform* parent, const std::string& name,
                                         game::Passenger* owner) {
    GameObject* root = scene.CreateObject(name, parent);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->mode = engine::Canvas::Mode::World;
    canvas->worldScale = BubbleWorldScale;
    root->AddComponent<engine::RectTransform>()->sizeDelta = BubbleSize;
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // Zero alpha hides the whole canvas while its objects stay active.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;

    GameObject* content = ui::Group(scene, "Content", root);
    ui::Paint(content, Vec4(1.0f, 1.0f, 1.0f, 0.96f), 40.0f)->raycastTarget = false;
    engine::Image* icon = ui::Panel(scene, "Icon", content, {0.0f, 0.5f}, {60, 60}, palette::Accent, {40, 0});
    // The icon and the question mark start inactive, so at first the content holds only the text
    // label.
    icon->gameObject()->SetActive(false);
    engine::Label* label = ui::FillText(scene, "Need", content, "食物", {54.0f, Vec4(0.15f, 0.16f, 0.22f, 1.0f)});
    label->bold = true;
    engine::Label* question = ui::FillText(scene, "Question", content, "？", {64.0f, Vec4(0.9f, 0.35f, 0.2f, 1.0f)});
    question->bold = true;
    question->gameObject()->SetActive(false);

    auto* bubble = root->AddComponent<game::PassengerDemandBubble>();
    bubble->owner = owner;
    bubble->content = content;
    bubble->group = group;
    bubble->icon = icon;
    bubble->label = label;
    bubble->question = question;
    // The burst pieces wait inactive at the middle of the content, and the bubble keeps their
    // RectTransforms.
    for (int i = 0; i < BurstPieces; ++i) {
        engine::Image* piece =
            ui::Panel(scene, "Burst_" + std::to_string(i), content, {0.5f, 0.5f}, {22, 22}, palette::Accent);
        piece->shape = engine::Image::Shape::Circle;
        piece->raycastTarget = false;
        piece->gameObject()->SetActive(false);
        bubble->burstPieces.push_back(piece->gameObject()->GetComponent<engine::RectTransform>());
    }
    // Read from the content as built, so it holds the scale at rest.
    bubble->baseScale = content->transform()->localScale();
    return bubble;
}

// Builds the passenger of one seat. Row and column give the name suffix, which has to match the
// seat's own, and the number that picks the look.
game::Passenger* BuildPassenger(engine::Scene& scene, engine::Transform* parent, engine::Transform* bubbles, int row,
                                int column) {
    const std::string id = std::to_string(row) + "_" + std::to_string(column);
    const PassengerLook look = PassengerLook::Varied(row * L::SeatColumns + column);
    GameObject* body = BuildPassengerRig(scene, "Passenger_" + id, look);
    body->transform()->SetParent(parent, false);
    const Vec3 sit = L::SitPosition(row, column);
    // The root goes below the seat point by the drop, which brings the underside of the hips to
    // sit.y: at height 1 that is 0.86 down.
    body->transform()->SetPosition(Vec3(sit.x, sit.y - PassengerSeatDrop(look), sit.z + 0.05f));
    // Done before the interaction point is added, which then gets a layer of its own.
    kit::SetLayerDeep(body, Layers::Passengers);

    GameObject* pointObject = kit::Node(scene, "PassengerPoint", body->transform());
    // Cancels the body's scale so the collider keeps its size in metres: at height 0.9 the node
    // gets 1.11, and the product is 1 again.
    pointObject->transform()->SetLocalScale(Vec3(1.0f / look.height));
    pointObject->transform()->SetPosition(Vec3(sit.x, PointCentreY, sit.z + 0.05f));
    pointObject->SetLayer(Layers::Interaction);
    pointObject->AddComponent<engine::BoxCollider>(PointSize)->SetIsTrigger(true);

    auto* passenger = body->AddComponent<game::Passenger>();
    // Voices and the meal's sound, cached for the process and shared by every passenger.
    for (const char* voice : {"PassengerGasp", "PassengerYelp", "PassengerGrumble"})
        passenger->reactionVoices.push_back(engine::AudioClip::Load(voice));
    passenger->eatingDrinkingClip = engine::AudioClip::Load("Eating");
    // The range for panicking ends 0.3 short of the aisle on both sides.
    passenger->panicMinX = L::AisleMinX + 0.3f;
    passenger->panicMaxX = L::AisleMaxX - 0.3f;
    if (engine::Transform* belt = body->transform()->Find("SeatBelt")) passenger->seatBelt = belt->gameObject();
    // Called once the clips, the panic range and the belt are set; the bubble does not exist yet
    // at this point.
    passenger->UpdateVisuals();

    auto* point = pointObject->AddComponent<game::InteractionPoint>();
    point->Type = game::InteractableType::Passenger;
    point->p = passenger;

    // The seat's chair point takes nobody while this passenger sits in it.
    if (GameObject* seat = scene.FindIncludingInactive("Seat_" + id))
        if (engine::Transform* chair = seat->transform()->Find("ChairPoint"))
            if (auto* chairPoint = chair->gameObject()->GetComponent<game::InteractionPoint>())
                chairPoint->occupant = passenger;

    // The bubble reaches its passenger through its owner field, so the returned pointer is not
    // kept.
    BuildBubble(scene, bubbles, "DemandBubble_" + id, passenger);
    return passenger;
}

} // namespace

void BuildPassengers(engine::Scene& scene) {
    GameObject* cabin = scene.FindIncludingInactive("Cabin");
    // Without a cabin the group simply has no parent, and the passengers are still built.
    engine::Transform* root = cabin ? cabin->transform() : nullptr;
    GameObject* group = kit::Node(scene, "Passengers", root);
    // Kept out of the cabin's hierarchy, so neither a body's scale nor its movement carries over
    // to a bubble.
    GameObject* bubbles = kit::Node(scene, "DemandBubbles", nullptr);
    // Indexed by row * SeatColumns + column, so the hull panels below can find a passenger by
    // seat.
    std::vector<game::Passenger*> seated(static_cast<size_t>(L::SeatRows * L::SeatColumns), nullptr);
    for (int r = 0; r < L::SeatRows; ++r)
        for (int c = 0; c < L::SeatColumns; ++c)
            seated[static_cast<size_t>(r * L::SeatColumns + c)] =
                BuildPassenger(scene, group->transform(), bubbles->transform(), r, c);

    game::ScenarioManager* timeline = scene.FindObjectOfType<game::ScenarioManager>(true);
    if (!timeline) return;
    std::vector<engine::Ref<game::Passenger>>* lists[] = {&timeline->p1, &timeline->p2, &timeline->p3, &timeline->p4};
    for (size_t panel = 0; panel < L::HullPanelSeats.size(); ++panel) {
        // Emptied first, so entries already in the list are not kept beside the new ones. The
        // array above has four lists, so there may be at most four panels.
        lists[panel]->clear();
        for (const auto& seat : L::HullPanelSeats[panel])
            lists[panel]->push_back(seated[static_cast<size_t>(seat[0] * L::SeatColumns + seat[1])]);
    }
}

} // namespace content
