/*
 * Builds the widgets of the flight display and of the result card on screens that already exist in
 * the scene. Each function looks up its screen by name, adds the game component that will drive
 * it, and stores the widgets it creates in that component's fields. Texts mostly start empty and
 * many groups start hidden, because the component fills and shows them during play. Both functions
 * do nothing when their screen is not found, so the screens have to be built first. Anchors run
 * from the top left corner, with y growing downwards.
 */
#include "content/FlightHudBuilder.h"
#include "content/SceneNames.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/flight/FlightHud.h"
#include "game/flight/FlightSettlement.h"
#include "game/flight/ObjectiveQueue.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using Align = engine::Label::Align;

// An icon on the action disc: a coloured circle with a glyph.
GameObject* Icon(engine::Scene& scene, const char* name, GameObject* parent, const char* glyph, Vec4 color,
                 Vec2 anchor = {0.5f, 0.5f}, Vec2 offset = {0.0f, 0.0f}) {
    engine::Image* disc = ui::Panel(scene, name, parent, anchor, {100, 100}, color, offset);
    disc->shape = engine::Image::Shape::Circle;
    // The icon lies over or beside a button and must not catch the pointer in its place.
    disc->raycastTarget = false;
    // One line whatever the language: "伞" is one glyph, "Jump" four letters.
    ui::FillText(scene, "Glyph", disc->gameObject(), glyph, ui::Outlined(40))->wrap = false;
    // Icons start hidden; a caller that wants one visible at once has to activate it.
    disc->gameObject()->SetActive(false);
    return disc->gameObject();
}

} // namespace

void BuildFlightHud(engine::Scene& scene) {
    GameObject* hud = scene.FindIncludingInactive(names::NormalUi);
    // Leaves before the batch is opened, so that BeginBatch is always matched by the EndBatch at
    // the end.
    if (!hud) return;
    scene.BeginBatch();
    auto* flightHud = hud->AddComponent<game::FlightHud>();

    // ---- ticket, earnings, profit ----
    engine::Image* income = ui::Panel(scene, names::IncomePanel, hud, {0.0f, 0.0f}, {420, 170}, palette::Panel, {150, 30});
    income->cornerRadius = 20.0f;
    GameObject* panel = income->gameObject();
    flightHud->incomePanel = panel;
    flightHud->ticketText = ui::Text(scene, names::TicketText, panel, {0.0f, 0.0f}, {380, 44}, "",
                                     ui::Outlined(32, palette::TextDim, Align::Left), {20, 14});
    flightHud->earningsText = ui::Text(scene, names::EarningsText, panel, {0.0f, 0.0f}, {380, 48}, "",
                                       ui::Outlined(36, palette::Accent, Align::Left), {20, 62});
    flightHud->profitText = ui::Text(scene, names::ProfitText, panel, {0.0f, 0.0f}, {380, 44}, "",
                                     ui::Outlined(32, palette::Text, Align::Left), {20, 114});
    // Shares the row of the earnings text (y = 62) but starts at x = 300, so a gain shows to the
    // right of the sum.
    engine::Label* gain = ui::Text(scene, names::EarningsGainText, panel, {0.0f, 0.0f}, {200, 48}, "",
                                   ui::Outlined(36, palette::Good, Align::Left), {300, 62});
    gain->bold = true;
    gain->gameObject()->SetActive(false);
    flightHud->earningsGainText = gain;
    // Hiding the panel hides its texts too. The gain text has its own switch as well, so it needs
    // both to be on before it shows.
    panel->SetActive(false);

    // ---- objectives ----
    // Below the notification banner, above the tool and repair offers: four lines fit.
    engine::Label* objectives = ui::Text(scene, names::ObjectiveText, hud, {0.0f, 0.0f}, {700, 165}, "",
                                         ui::Outlined(34, palette::Text, Align::TopLeft), {30, 262});
    // Without wrapping, a long objective cannot take up a second line and push the others out of
    // the space reserved for them.
    objectives->wrap = false;
    objectives->raycastTarget = false;
    objectives->gameObject()->SetActive(false);
    hud->AddComponent<game::ObjectiveQueue>()->objectiveText = objectives;

    // ---- action button: caption, disc and icons ----
    if (GameObject* use = scene.FindIncludingInactive(names::UseButton)) {
        // Taken before the icons are added, because their glyphs are labels below this button too
        // and could be found instead of the caption.
        flightHud->interactionLabel = use->GetComponentInChildren<engine::Label>(true);
        // The disc sits above the button, clear of its caption.
        engine::Image* disc = ui::Panel(scene, names::ActionDisc, use, {0.5f, 0.0f}, {110, 110}, Vec4(0, 0, 0, 0.35f), {0, -70});
        disc->shape = engine::Image::Shape::Circle;
        disc->raycastTarget = false;
        flightHud->actionDisc = disc;
        flightHud->jumpIcon = Icon(scene, names::JumpIcon, disc->gameObject(), "伞", palette::Sky);
        flightHud->sellIcon = Icon(scene, names::SellIcon, disc->gameObject(), "¥", palette::Accent);
        flightHud->useIcon = Icon(scene, names::UseIcon, disc->gameObject(), "递", palette::Good);
        // The three icons are children of the disc, so one of them is seen only when both the disc
        // and the icon are active.
        disc->gameObject()->SetActive(false);
        // A child of the button and not of the disc, though at the same place, so it can be seen
        // while the disc is hidden. Icon() hides what it makes, hence the activation that follows.
        GameObject* hand = Icon(scene, names::HandIcon, use, "手", Vec4(1, 1, 1, 0.25f), {0.5f, 0.0f}, {0, -70});
        hand->SetActive(true);
        flightHud->handIcon = hand;
    }
    if (GameObject* drop = scene.FindIncludingInactive(names::DropButton))
        flightHud->dropLabel = drop->GetComponentInChildren<engine::Label>(true);

    // ---- search button ----
    // The lowest of the right-hand column, just above the jump button.
    engine::Button* search = ui::Button(scene, names::SearchButton, hud, {1.0f, 0.5f}, {200, 90}, "翻找检查",
                                        {palette::Sky, 32}, {-60, 180});
    // The listener holds a Ref and resolves it at each click, so a display that no longer exists
    // is skipped instead of being called through a stale pointer.
    engine::Ref<game::FlightHud> hudRef = flightHud;
    search->onClick.AddEditorListener([hudRef] {
        if (game::FlightHud* h = hudRef.Get()) h->SearchBaggage();
    });
    search->gameObject()->SetActive(false);
    flightHud->searchButton = search->gameObject();

    // ---- progress of a search or a jump ----
    engine::Image* progress =
        ui::Panel(scene, names::JumpPreparation, hud, {0.5f, 0.5f}, {640, 130}, palette::Panel, {0, 220});
    progress->cornerRadius = 20.0f;
    GameObject* group = progress->gameObject();
    flightHud->preparationText =
        ui::Text(scene, "PreparationText", group, {0.0f, 0.0f}, {400, 44}, "", ui::Outlined(32, palette::Text, Align::Left), {24, 12});
    flightHud->remainingText = ui::Text(scene, "RemainingText", group, {1.0f, 0.0f}, {200, 44}, "",
                                        ui::Outlined(32, palette::Accent, Align::Right), {-24, 12});
    engine::Image* barBack = ui::Panel(scene, "JumpFill", group, {0.5f, 1.0f}, {592, 34}, palette::PanelLight, {0, -22});
    barBack->cornerRadius = 17.0f;
    auto* bar = barBack->gameObject()->AddComponent<engine::Slider>();
    // The slider only displays progress; the player must not be able to drag it.
    bar->interactable = false;
    // The fill is 584 by 26 inside a back of 592 by 34, which leaves a rim of 4 on every side. The
    // radii 17 and 13 are half of each height, so both have fully round ends.
    engine::Image* fill = ui::Panel(scene, "Fill", barBack->gameObject(), {0.0f, 0.5f}, {584, 26}, palette::Accent, {4, 0});
    fill->fill = engine::Image::Fill::Horizontal;
    fill->cornerRadius = 13.0f;
    bar->fillImage = fill;
    // Comes after fillImage is set, so that the refresh has an image to act on. The bar starts
    // empty without telling any listeners.
    bar->SetValueWithoutNotify(0.0f);
    bar->UpdateVisuals();
    flightHud->jumpFill = bar;
    flightHud->jumpPreparation = group;
    // Hides the text, the remaining time and the bar together; FlightHud keeps the group to switch
    // them as one.
    group->SetActive(false);
    scene.EndBatch();
}

void BuildSettlementCard(engine::Scene& scene) {
    GameObject* rematch = scene.FindIncludingInactive(names::RematchUi);
    if (!rematch) return;
    scene.BeginBatch();
    auto* card = rematch->AddComponent<game::FlightSettlement>();
    card->rematchScreen = rematch;
    // The screen's own image darkens the frozen view under everything on it.
    engine::Image* shade = ui::Paint(rematch, Vec4(0, 0, 0, 0.3f), 0.0f);
    // The shade covers the whole screen and would otherwise take clicks meant for what lies on it.
    shade->raycastTarget = false;
    card->shade = shade;

    // The photograph in a white frame, tilted a little, with the stamp over its corner.
    engine::Image* frame = ui::Panel(scene, names::PhotoFrame, rematch, {0.5f, 0.5f}, {840, 500}, Vec4(1.0f), {-300, 20});
    frame->cornerRadius = 6.0f;
    // The photo and the stamp are children of the frame and tilt with it, so the stamp's own 12
    // degrees end up as 9.5 on the screen.
    frame->transform()->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, -2.5f));
    card->backdrop = frame;
    card->photoFrame = ui::Rect(frame->gameObject());
    // 784 by 441 is a 16:9 picture. In the frame of 840 by 500 it leaves 28 at each side, 26 above
    // and 33 below, the wider edge being at the bottom as on an instant photo.
    engine::Image* photo = ui::Panel(scene, names::SettlementPhoto, frame->gameObject(), {0.5f, 0.0f}, {784, 441},
                                     Vec4(0.55f, 0.62f, 0.72f, 1.0f), {0, 26});
    photo->cornerRadius = 0.0f;
    photo->shape = engine::Image::Shape::Rect;
    card->snapshot = photo;
    // The colour is the card's success colour and the word is empty at first; both are kept in the
    // card, which can change them with the result.
    engine::Image* stamp = ui::Panel(scene, names::Stamp, frame->gameObject(), {1.0f, 0.0f}, {300, 120},
                                     card->successStamp.color, {-40, 40});
    stamp->cornerRadius = 16.0f;
    stamp->transform()->SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, 12.0f));
    card->stampImage = stamp;
    engine::Label* word = ui::FillText(scene, "StampText", stamp->gameObject(), "", ui::Outlined(54));
    word->bold = true;
    card->stampLabel = word;

    // The result lines beside the photograph.
    engine::Image* lines = ui::Panel(scene, "ResultLines", rematch, {0.5f, 0.5f}, {760, 420}, palette::Panel, {520, -40});
    lines->cornerRadius = 24.0f;
    GameObject* l = lines->gameObject();
    card->distanceText =
        ui::Text(scene, names::ResultDistance, l, {0.0f, 0.0f}, {720, 60}, "", ui::Outlined(40, palette::Accent, Align::Left), {30, 30});
    card->ticketText =
        ui::Text(scene, names::ResultTicket, l, {0.0f, 0.0f}, {720, 60}, "", ui::Outlined(34, palette::Text, Align::Left), {30, 120});
    card->earningsText =
        ui::Text(scene, names::ResultEarnings, l, {0.0f, 0.0f}, {720, 60}, "", ui::Outlined(34, palette::Text, Align::Left), {30, 200});
    card->profitText =
        ui::Text(scene, names::ResultProfit, l, {0.0f, 0.0f}, {720, 60}, "", ui::Outlined(34, palette::Text, Align::Left), {30, 280});

    // The rematch card's buttons are the card's own, plus the double button.
    auto button = [&](const char* name) -> engine::Button* {
        GameObject* g = scene.FindIncludingInactive(name);
        return g ? g->GetComponent<engine::Button>() : nullptr;
    };
    card->replayButton = button(names::RematchButton);
    card->reviveButton = button(names::RewardButton);
    card->homeButton = button(names::RematchExitButton);
    // The double button joins the row of the home button. Without a home button it goes on the
    // result panel, so it always has a parent.
    GameObject* buttonsParent = card->homeButton ? card->homeButton->gameObject()->transform()->Parent()->gameObject() : l;
    engine::Button* doubler = ui::Button(scene, names::DoubleButton, buttonsParent, {0.5f, 0.5f}, {320, 110}, "双倍",
                                         {palette::Good, 40}, {0, 0});
    card->doubleButton = doubler;
    // The caption was created together with the button; the card keeps it so that the text can be
    // changed later.
    card->doubleText = doubler->GetComponentInChildren<engine::Label>(true);
    doubler->gameObject()->SetActive(false);
    scene.EndBatch();
}

} // namespace content
