#include "content/TutorialBuilder.h"
#include "content/CabinLayout.h"
#include "content/SceneKit.h"
#include "content/UiKit.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/cabin/FlightBaggage.h"
#include "game/menus/RotateObject.h"
#include "game/passengers/Passenger.h"
#include "game/player/InteractionPoint.h"
#include "game/tutorial/Tutorial.h"
#include <limits>

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;
namespace L = CabinLayout;

constexpr engine::Vec4 ArrowColor{1.0f, 0.86f, 0.12f, 1.0f};

// One line per stage number (0 to 26).
const char* const DialogueLines[] = {
    "欢迎登机！我是机长。这趟短途航班由你来照看客舱，我们边飞边学。",       // 0
    "先让乘客坐稳：走到箭头处的两位乘客身边，帮他们系好安全带。",           // 1
    "很好！安全带能让乘客在颠簸中坐稳不乱跑。",                             // 2
    "糟了，有东西撞上了飞机！",                                             // 3
    "机身被撞破了！先到舱尾拿起锤子，再去敲打破洞把它修好。",               // 4
    "修得漂亮！破洞会让飞机不断失去稳定度，要尽快修补。",                   // 5
    "起火了！到舱尾拿起灭火器，对准火焰按住把它扑灭。",                     // 6
    "乘客吃饱了，干得好！接下来去驾驶舱学习驾驶。",                         // 7
    "沿着过道走到驾驶舱，坐到驾驶座上。",                                   // 8
    "左右推动方向，让飞机转向。",                                           // 9
    "上下推动方向，让飞机爬升或下降。",                                     // 10
    "松开方向，让飞机保持平飞。",                                           // 11
    "你已经会开飞机了！遇到火山、风暴或高楼时，要及时避开。",               // 12
    "飞行快结束时，记得从舱尾的舱门跳伞，带走这次的收益。",                 // 13
    "乘客饿了，头顶的气泡会告诉你他想要什么。行李里常常有吃的喝的。",       // 14
    "在箭头处的行李前翻找，先找到一杯饮料。",                               // 15
    "找到了！拿着的东西不需要时，可以把它丢掉，空出双手。",                 // 16
    "再翻一次，这次找个恶作剧道具。",                                       // 17
    "恶作剧会逗乐或惹恼乘客。先把它丢掉，继续翻找。",                       // 18
    "再翻找一次，看看有没有贵重物品。",                                     // 19
    "贵重物品不能随便带上飞机：没收它，换成收益！",                         // 20
    "没收成功，收益增加了。最后再找点吃的给饿着的乘客。",                   // 21
    "翻找行李，找到一份食物。",                                             // 22
    "把食物递给那位饿着的乘客。",                                           // 23
    "到舱尾的舱门，站进跳伞区。",                                           // 24
    "按住跳伞按钮，准备好就跳出飞机！",                                     // 25
    "先走到箭头处的行李旁边。",                                             // 26
};

GameObject* Arrow(engine::Scene& scene, const char* name, GameObject* parent, Vec3 tip) {
    GameObject* arrow = kit::Node(scene, name, parent->transform(), tip);
    // The head is a square turned onto its corner, spinning so that it reads from every side.
    GameObject* spin = kit::Node(scene, "Spin", arrow->transform());
    spin->AddComponent<game::RotateObject>()->Speed = 120.0f;
    engine::Transform* t = spin->transform();
    kit::Shape(scene, "Shaft", t, engine::MeshRenderer::Mesh::Box, Vec3(0.0f, 0.75f, 0.0f), Vec3(0.12f, 0.5f, 0.12f),
               ArrowColor);
    kit::Shape(scene, "Head", t, engine::MeshRenderer::Mesh::Box, Vec3(0.0f, 0.3f, 0.0f), Vec3(0.34f, 0.34f, 0.14f),
               ArrowColor, Vec3(0.0f, 0.0f, 45.0f));
    arrow->SetActive(false);
    return arrow;
}

} // namespace

void BuildTutorial(engine::Scene& scene, GameObject* canvas) {
    GameObject* root = scene.CreateObject("Tutorial");
    auto* tutorial = root->AddComponent<game::Tutorial>();
    for (const char* line : DialogueLines) tutorial->dialogueIndexes.emplace_back(line);
    // The bags ride on racks above the seats: from the far half of the aisle, where the view clears
    // the rack's lip, a bag is about 4 m away.
    tutorial->baggageGuideDistance = 4.5f;

    // The dialogue: the captain's badge beside one line of text at the top of the screen.
    if (canvas) {
        // Top right, below the notification banner and clear of the objectives on the left (the
        // offers that sit in that corner in a flight are hidden in the guided one).
        GameObject* box = ui::Box(scene, "TutorialDialogue", canvas, {1.0f, 0.0f}, {1160, 150}, {-20, 262});
        engine::Image* guy = ui::Panel(scene, "TutorialGuy", box, {0.0f, 0.5f}, {130, 130}, ArrowColor, {0, 0});
        guy->cornerRadius = 65.0f;
        ui::FillText(scene, "TutorialGuyName", guy->gameObject(), "机长", ui::Outlined(30))->wrap = false;
        engine::Image* card =
            ui::Panel(scene, "TutorialCard", box, {0.0f, 0.5f}, {1000, 140}, content::palette::Panel, {150, 0});
        card->cornerRadius = 22.0f;
        GameObject* inset = ui::Group(scene, "TutorialInset", card->gameObject(), {28, 10, 28, 10});
        engine::Label* text = ui::FillText(scene, "TutorialText", inset, "",
                                           ui::Outlined(32, content::palette::Text, engine::Label::Align::Left));
        // The whole figure with its card comes and goes; the line inside it shows with it.
        tutorial->TutorialGuy = box;
        tutorial->tutorialText = text;
        box->SetActive(false);
    }

    // The two lesson passengers sit beside the first hull panel; everyone else stays off this flight.
    const auto& seats = L::HullPanelSeats[0];
    const int first = seats[0][0] * L::SeatColumns + seats[0][1];
    const int second = seats[1][0] * L::SeatColumns + seats[1][1];
    std::vector<game::Passenger*> passengers = scene.FindObjectsOfType<game::Passenger>(true);
    for (size_t i = 0; i < passengers.size(); ++i) {
        if (static_cast<int>(i) == first) tutorial->passenger1 = passengers[i];
        else if (static_cast<int>(i) == second) tutorial->passenger2 = passengers[i];
        else tutorial->passengersDisable.emplace_back(passengers[i]->gameObject());
    }

    for (game::InteractionPoint* point : scene.FindObjectsOfType<game::InteractionPoint>(true))
        if (point->Type == game::InteractableType::Lever) tutorial->lever = point;

    // The lesson bag: the one over the aisle seat of the pair, in reach from the aisle.
    const Vec3 lessonSeat = L::SeatPosition(seats[0][0], seats[0][1]);
    const Vec3 aisleSeat = L::SeatPosition(seats[1][0], seats[1][1]);
    game::FlightBaggage* bag = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (game::FlightBaggage* candidate : scene.FindObjectsOfType<game::FlightBaggage>(true)) {
        const float d = glm::distance(candidate->transform()->position(), aisleSeat);
        if (d < best) {
            best = d;
            bag = candidate;
        }
    }
    tutorial->tutorialBaggage = bag;

    GameObject* arrows = kit::Node(scene, "TutorialArrows", nullptr);
    // Under the racks, at the aisle's edge beside the lesson seats.
    const Vec3 besideSeats(L::AisleMinX - 0.2f, 1.25f, aisleSeat.z);
    tutorial->arrowsBuckle = Arrow(scene, "ArrowBuckle", arrows, besideSeats);
    tutorial->arrowsHammer = Arrow(scene, "ArrowTools", arrows, (L::HammerRack + L::ExtinguisherRack) * 0.5f + Vec3(0.0f, 0.4f, 0.3f));
    tutorial->arrowsHull = Arrow(scene, "ArrowHull", arrows, L::HullPanels[0] + Vec3(0.4f, 0.8f, 0.0f));
    tutorial->arrowsFire = Arrow(scene, "ArrowFire", arrows, L::FireSlots[0] + Vec3(0.0f, 1.2f, 0.0f));
    tutorial->arrowsCockpit = Arrow(scene, "ArrowCockpit", arrows, L::CockpitEntry + Vec3(0.0f, 1.8f, 0.0f));
    tutorial->arrowsSearch =
        Arrow(scene, "ArrowSearch", arrows, (bag ? bag->transform()->position() : lessonSeat) + Vec3(0.0f, 0.4f, 0.0f));
    tutorial->arrowsParachute = Arrow(scene, "ArrowParachute", arrows, L::ParachuteSpot + Vec3(0.0f, 1.8f, 0.0f));
    tutorial->arrowsFood = Arrow(scene, "ArrowFood", arrows, besideSeats);
}

} // namespace content
