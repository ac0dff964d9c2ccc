/*
 * Runs the shop for glasses, skills, passives and body colour. Awake loads the stored choices,
 * builds the tiles and wires the buttons. A tile click goes either to SelectIn, which equips and
 * saves, or to PreviewLockedItem, which records a single pending purchase tied to the panel that
 * owns it. Buying takes the price, unlocks the item and equips it. These changes end in
 * RefreshAllUI, which draws the equipped state and lays the pending preview over it, while Update
 * drops the preview once its panel is hidden.
 */
#include "game/progression/CustomizationManager.h"
#include "game/progression/MatchPassiveRewards.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/CurrencyManager.h"
#include "game/progression/CustomizationPanelScope.h"
#include "game/progression/GlassesUI.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace game {

// The position is the item index, in the same order as the indices in PlayerSkillRules. The
// lengths of these two arrays also cap what ItemCount reports.
const std::array<const char*, 5> CustomizationManager::SkillNames{"水桶", "汉堡", "推开", "抓钩", "火箭"};
const std::array<const char*, 4> CustomizationManager::PassiveNames{"跑者", "领航员", "沉着冷静", "机械师"};

namespace {

constexpr PurchaseCategory AllCategories[] = {PurchaseCategory::Glasses, PurchaseCategory::Skill,
                                              PurchaseCategory::Passive};

// A stored key spelled into a caller's buffer, so asking whether an item is locked (the in-flight
// offers ask every frame) touches no heap. Category names and indices are short: 64 bytes is ample.
struct KeyText {
    char text[64];
    std::size_t size = 0;
    void Append(std::string_view part) {
        // Copies only what still fits, so an overlong key is cut short and does not run past the
        // buffer.
        const std::size_t n = std::min(part.size(), sizeof text - size);
        std::memcpy(text + size, part.data(), n);
        size += n;
    }
    void Append(int number) {
        char digits[16];
        // to_chars writes no terminator, so the length comes from the end pointer. An int needs at
        // most 11 characters.
        const auto r = std::to_chars(digits, digits + sizeof digits, number);
        Append(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
    }
    // The view points into this object's own buffer and must not outlive it.
    std::string_view View() const { return {text, size}; }
};

// The spelling that UnlockItem writes and IsItemLocked asks for first.
KeyText UnlockKeyText(PurchaseCategory category, int index) {
    KeyText k;
    k.Append(PurchaseCategoryName(category));
    k.Append("_");
    k.Append(index);
    k.Append("_Unlocked");
    return k;
}

// Only read in this code, as the fallback when the other spelling has no entry.
KeyText OldUnlockKeyText(PurchaseCategory category, int index) {
    KeyText k;
    k.Append("Unlock_");
    k.Append(PurchaseCategoryName(category));
    k.Append("_");
    k.Append(index);
    return k;
}

// Skips the call when the object's own flag already matches, so this can run every frame without
// toggling anything.
void SetShown(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

engine::Vec4 Hsv(float h, float s, float v) {
    h = h - std::floor(h);
    const float c = v * s;
    const float x = c * (1.0f - std::fabs(std::fmod(h * 6.0f, 2.0f) - 1.0f));
    const float m = v - c;
    // A tiny negative hue can round up to exactly 1 after wrapping, which would give sector 6; the
    // limit keeps it in the last one.
    const int sector = std::min(5, static_cast<int>(h * 6.0f));
    float r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, 1.0f};
}

} // namespace

// ---- catalogue ----

int CustomizationManager::ItemCount(PurchaseCategory category) const {
    switch (category) {
    case PurchaseCategory::Glasses: return static_cast<int>(glasses.size());
    case PurchaseCategory::Skill:
    case PurchaseCategory::Passive: {
        const auto& prices = Prices(category);
        // The longer of the two lists counts, so an item may lack an icon or a price. Seven skill
        // icons and three prices give 7, which the five known names cut to 5.
        const size_t listed = std::max(Icons(category).size(), prices ? prices->size() : size_t{0});
        // A skill or passive exists only where the game has one: extra scene entries are not items.
        const size_t known = category == PurchaseCategory::Skill ? SkillNames.size() : PassiveNames.size();
        return static_cast<int>(std::min(listed, known));
    }
    }
    return 0;
}

bool CustomizationManager::IsValid(PurchaseCategory category, int index) const {
    return index >= 0 && index < ItemCount(category);
}

std::string CustomizationManager::UnlockKey(PurchaseCategory category, int index) {
    return std::string(UnlockKeyText(category, index).View());
}

std::string CustomizationManager::OldUnlockKey(PurchaseCategory category, int index) {
    return std::string(OldUnlockKeyText(category, index).View());
}

// An index that names no item counts as locked, which lets callers pass unchecked values such as
// -1.
bool CustomizationManager::IsItemLocked(PurchaseCategory category, int index) const {
    if (!IsValid(category, index)) return true;
    const KeyText key = UnlockKeyText(category, index);
    // Once the key exists its value decides, even a stored 0; the older key is not consulted then.
    if (engine::Prefs::HasKey(key.View())) return engine::Prefs::GetInt(key.View(), 0) == 0;
    return engine::Prefs::GetInt(OldUnlockKeyText(category, index).View(), 0) == 0;
}

// Takes no payment; that is the caller's part. The unlock is stored and drawn before the event
// fires, so listeners already see the item as unlocked.
void CustomizationManager::UnlockItem(PurchaseCategory category, int index) {
    if (!IsValid(category, index)) return;
    engine::Prefs::SetInt(UnlockKey(category, index), 1);
    engine::Prefs::Save();
    RefreshAllUI();
    ItemUnlocked.Invoke(category, index);
}

// A missing list or entry costs DefaultPrice, and a negative entry counts as free.
int CustomizationManager::GetItemPrice(PurchaseCategory category, int index) const {
    const auto& prices = Prices(category);
    if (!prices || index < 0 || index >= static_cast<int>(prices->size())) return DefaultPrice;
    return std::max(0, (*prices)[static_cast<size_t>(index)]);
}

std::string CustomizationManager::GetItemIcon(PurchaseCategory category, int index) const {
    // Reads the lists copied in Awake, not the icon lists they came from.
    const std::vector<std::string>& sprites = category == PurchaseCategory::Glasses ? glassesSprites
                                              : category == PurchaseCategory::Skill ? skillSprites
                                                                                    : passiveSprites;
    if (!IsValid(category, index) || index >= static_cast<int>(sprites.size())) return {};
    return sprites[static_cast<size_t>(index)];
}

std::string CustomizationManager::GetItemName(PurchaseCategory category, int index) const {
    if (!IsValid(category, index)) return {};
    switch (category) {
    case PurchaseCategory::Glasses: return "眼镜 " + std::to_string(index + 1);
    case PurchaseCategory::Skill: return SkillNames[static_cast<size_t>(index)];
    case PurchaseCategory::Passive: return PassiveNames[static_cast<size_t>(index)];
    }
    return {};
}

std::vector<engine::Vec4> CustomizationManager::GeneratedColors() {
    return GeneratedColors(engine::Random::Range(0.0f, 1.0f));
}

// Only the first of the 15 hues varies; the rest are fixed, and all share one saturation and
// brightness. A stored colour index other than 0 therefore names the same generated colour in each
// run.
std::vector<engine::Vec4> CustomizationManager::GeneratedColors(float firstHue) {
    const float hues[] = {firstHue, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f, 0.4f, 0.5f,
                          0.55f,                              0.6f,  0.7f, 0.75f, 0.85f, 0.92f, 0.0f};
    std::vector<engine::Vec4> colors;
    colors.reserve(std::size(hues));
    for (float h : hues) colors.push_back(Hsv(h, 0.65f, 0.9f));
    return colors;
}

bool CustomizationManager::HasPassive(int index) const {
    // Must come first: SelectedPassiveIndex is -1 when nothing is equipped, so -1 would otherwise
    // match it.
    if (index < 0) return false;
    // A passive granted for a while by a video in flight counts as well.
    if (const MatchPassiveRewards* rewards = MatchPassiveRewards::Instance; rewards && rewards->IsPassiveActive(index))
        return true;
    return index == SelectedPassiveIndex;
}

// ---- life cycle ----

void CustomizationManager::Awake() {
    Instance = this;
    // A price list of the wrong length is replaced as a whole, not padded.
    if (!glassesPrices || glassesPrices->size() != glasses.size())
        glassesPrices = std::vector<int>(glasses.size(), DefaultPrice);
    // The palette has to be filled before LoadState, which clamps the stored colour to ColorCount.
    if (pastelColors.empty()) pastelColors = GeneratedColors();
    LoadState();

    // These copies must exist before BuildTiles, which asks GetItemIcon for each tile's picture.
    glassesSprites = glassesIcons;
    skillSprites = skillIcons;
    passiveSprites = passiveIcons;

    for (PurchaseCategory c : AllCategories) BuildTiles(c);

    colorButtonScales.clear();
    // The button callbacks below hold this reference and test it on each click, so a button that
    // outlives the manager does nothing.
    engine::Ref<CustomizationManager> self(this);
    for (size_t i = 0; i < colorButtons.size(); ++i) {
        engine::Button* b = colorButtons[i].Get();
        // A missing button still gets an entry, which keeps scales and buttons on the same indices
        // for ApplyColor.
        colorButtonScales.push_back(b ? b->transform()->localScale() : engine::Vec3(1.0f));
        if (!b) continue;
        if (i < pastelColors.size())
            if (auto* img = b->GetComponent<engine::Image>()) img->color = pastelColors[i];
        const int index = static_cast<int>(i);
        b->onClick.AddListener([self, index] {
            if (auto* m = self.Get()) m->SelectColor(index);
        });
    }

    // The callbacks keep the address of the member view. It is used only after the manager is
    // found alive, and PurchaseSelectedItem compares it with PendingView to tell the two groups
    // apart.
    for (PurchaseButtonView* view : {&customizeBuyButton, &abilitiesBuyButton}) {
        if (auto* b = view->button.Get()) {
            b->onClick.AddListener([self, view] {
                if (auto* m = self.Get()) m->PurchaseSelectedItem(*view);
            });
            b->gameObject()->SetActive(false);
        }
        if (auto* b = view->rewardButton.Get()) {
            b->onClick.AddListener([self, view] {
                if (auto* m = self.Get()) m->RewardCoins(*view);
            });
            b->gameObject()->SetActive(false);
        }
    }

    for (engine::GameObject* panel : {customizePanel.Get(), abilitiesPanel.Get()}) {
        if (!panel) continue;
        // A scope already on the panel is reused, so each panel gets one pointing back to this
        // manager.
        auto* scope = panel->GetComponent<CustomizationPanelScope>();
        if (!scope) scope = panel->AddComponent<CustomizationPanelScope>();
        scope->owner = self;
    }

    ApplyAll();
    RefreshAllUI();
}

void CustomizationManager::LoadState() {
    SelectedGlassesIndex = LoadSelection(GlassesKey, PurchaseCategory::Glasses);
    SelectedSkillIndex = LoadSelection(SkillKey, PurchaseCategory::Skill);
    SelectedPassiveIndex = LoadSelection(PassiveKey, PurchaseCategory::Passive);
    // The older colour key serves as the default for the current one, and 0 as the default for
    // both.
    const int stored = engine::Prefs::GetInt(ColorKey, engine::Prefs::GetInt(OldColorKey, 0));
    // The inner max keeps the upper bound from falling below the lower one when there are no
    // colours, which clamp does not allow.
    SelectedColorIndex = std::clamp(stored, 0, std::max(0, ColorCount() - 1));
}

int CustomizationManager::LoadSelection(std::string_view key, PurchaseCategory category) const {
    const int stored = engine::Prefs::GetInt(key, -1);
    // A missing entry reads as -1, which counts as locked. A stored index whose item is out of
    // range or not unlocked is dropped the same way, leaving nothing equipped.
    return IsItemLocked(category, stored) ? -1 : stored;
}

void CustomizationManager::BuildTiles(PurchaseCategory category) {
    engine::GameObject* parent = category == PurchaseCategory::Glasses ? glassesParent.Get()
                                 : category == PurchaseCategory::Skill ? skillParent.Get()
                                                                       : passiveParent.Get();
    std::vector<engine::Ref<GlassesUI>>& tiles = Tiles(category);
    // Tiles already present are kept, so a second call cannot duplicate them.
    if (!tileTemplate || !parent || !tiles.empty()) return;
    engine::Scene* s = scene();
    if (!s) return;
    engine::Ref<CustomizationManager> self(this);
    for (int i = 0, n = ItemCount(category); i < n; ++i) {
        engine::GameObject* tile = s->Instantiate(tileTemplate, engine::Vec3(0.0f), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f), parent->transform());
        tile->SetName(std::string(PurchaseCategoryName(category)) + "_" + std::to_string(i));
        // Activated explicitly, since the template may itself be inactive.
        tile->SetActive(true);
        auto* ui = tile->GetComponent<GlassesUI>();
        if (!ui) ui = tile->AddComponent<GlassesUI>();
        // One handler shape serves all three lists: the category is captured here and the tile
        // hands in its index.
        auto click = [self, category](int index) {
            CustomizationManager* m = self.Get();
            if (!m) return;
            if (category == PurchaseCategory::Glasses) m->OnGlassesButtonClick(index);
            else if (category == PurchaseCategory::Skill) m->OnSkillButtonClick(index);
            else m->OnPassiveButtonClick(index);
        };
        ui->Initialize(i, GetItemIcon(category, i), GetItemPrice(category, i), IsItemLocked(category, i), click);
        // The offset is added to the template's own position, so tile 0 stays there and tile 3
        // sits three spacings further on.
        if (auto* rt = tile->GetComponent<engine::RectTransform>()) rt->anchoredPosition += tileSpacing * static_cast<float>(i);
        if (engine::Transform* name = tile->transform()->Find("Name"))
            if (auto* label = name->GetComponent<engine::Label>()) label->text = GetItemName(category, i);
        tiles.emplace_back(ui);
    }
    if (category == PurchaseCategory::Glasses) RefreshGlassesUI();
}

void CustomizationManager::Update() {
    if (engine::GameObject* model = previewModel.Get()) {
        const engine::GameObject* a = customizePanel.Get();
        const engine::GameObject* b = abilitiesPanel.Get();
        // Checks visibility through the whole hierarchy, so a panel hidden by an ancestor also
        // hides the model.
        SetShown(model, (a && a->activeInHierarchy()) || (b && b->activeInHierarchy()));
    }
    if (!HasPendingPurchase()) return;
    // Catches a panel that was hidden without CancelPurchase or PanelClosed being called.
    if (!PendingOwnerShown()) {
        ClearPendingPurchase();
        RefreshAllUI();
        return;
    }
    const int32_t balance = CurrencyManager::Instance ? CurrencyManager::Instance->currentMoney : 0;
    // The balance can change elsewhere, for example through a video reward, so it is compared each
    // frame to swap the buy and reward buttons in time.
    if (balance != displayedBalance) RefreshPurchaseButtons();
}

void CustomizationManager::OnDisable() {
    // Cleared before the refresh, so that the drawing returns from the previewed item to the
    // equipped one.
    ClearPendingPurchase();
    RefreshAllUI();
}

void CustomizationManager::OnDestroy() {
    // A manager that has since replaced this one keeps its place.
    if (Instance == this) Instance = nullptr;
}

// ---- choices ----

void CustomizationManager::OnGlassesButtonClick(int index) {
    // A locked item is only previewed; equipping, and the save that goes with it, is left to
    // unlocked ones.
    if (IsItemLocked(PurchaseCategory::Glasses, index)) PreviewLockedItem(index, PurchaseCategory::Glasses);
    else SelectGlasses(index);
}

void CustomizationManager::OnSkillButtonClick(int index) {
    if (IsItemLocked(PurchaseCategory::Skill, index)) PreviewLockedItem(index, PurchaseCategory::Skill);
    else SelectSkill(index);
}

void CustomizationManager::OnPassiveButtonClick(int index) {
    if (IsItemLocked(PurchaseCategory::Passive, index)) PreviewLockedItem(index, PurchaseCategory::Passive);
    else SelectPassive(index);
}

// Shared by the three Select methods. It repeats the lock check because those can be called
// without a tile click, and it ends any pending preview, even one from another category.
void CustomizationManager::SelectIn(PurchaseCategory category, int index) {
    if (IsItemLocked(category, index)) return;
    ClearPendingPurchase();
    int32_t& selected = category == PurchaseCategory::Glasses ? SelectedGlassesIndex
                        : category == PurchaseCategory::Skill ? SelectedSkillIndex
                                                              : SelectedPassiveIndex;
    // Choosing the equipped item again takes it off: with 2 equipped, picking 2 stores -1 and
    // picking 3 stores 3.
    selected = selected == index ? -1 : index;
    const char* key = category == PurchaseCategory::Glasses ? GlassesKey
                      : category == PurchaseCategory::Skill ? SkillKey
                                                            : PassiveKey;
    engine::Prefs::SetInt(key, selected);
    engine::Prefs::Save();
    RefreshAllUI();
}

void CustomizationManager::SelectGlasses(int index) { SelectIn(PurchaseCategory::Glasses, index); }
void CustomizationManager::SelectSkill(int index) { SelectIn(PurchaseCategory::Skill, index); }
void CustomizationManager::SelectPassive(int index) { SelectIn(PurchaseCategory::Passive, index); }

// Unlike SelectIn, choosing the same colour again keeps it, and a pending purchase is left as it
// is.
void CustomizationManager::SelectColor(int index) {
    if (index < 0 || index >= ColorCount()) return;
    SelectedColorIndex = index;
    engine::Prefs::SetInt(ColorKey, index);
    engine::Prefs::Save();
    ApplyColor();
}

// Stores nothing on disk. A new preview replaces the previous one, so at most one purchase is
// pending at a time.
void CustomizationManager::PreviewLockedItem(int index, PurchaseCategory category) {
    if (!IsValid(category, index)) return;
    pendingPurchaseIndex = index;
    pendingPurchaseCategory = category;
    // Skills and passives share the abilities panel, so both use its buy button.
    purchaseOwner = category == PurchaseCategory::Glasses ? customizePanel : abilitiesPanel;
    RefreshAllUI();
}

void CustomizationManager::CancelPurchase() {
    ClearPendingPurchase();
    RefreshAllUI();
}

void CustomizationManager::ClearPendingPurchase() {
    pendingPurchaseIndex = -1;
    purchaseOwner = {};
}

void CustomizationManager::PanelClosed(engine::GameObject* panel) {
    // A pending purchase survives when the panel that closed is not its owner. With nothing
    // pending the display is refreshed anyway.
    if (!HasPendingPurchase() || purchaseOwner.Get() == panel) {
        ClearPendingPurchase();
        RefreshAllUI();
    }
}

bool CustomizationManager::PendingOwnerShown() const {
    const engine::GameObject* owner = purchaseOwner.Get();
    return owner && owner->activeInHierarchy();
}

// Returns the address of the member group that belongs to the pending purchase, or null when
// nothing is pending or its panel is hidden. Callers compare addresses, so a copy of a group would
// not match.
const PurchaseButtonView* CustomizationManager::PendingView() const {
    if (!HasPendingPurchase() || !PendingOwnerShown()) return nullptr;
    if (purchaseOwner.Get() == customizePanel.Get()) return &customizeBuyButton;
    if (purchaseOwner.Get() == abilitiesPanel.Get()) return &abilitiesBuyButton;
    return nullptr;
}

void CustomizationManager::PurchaseSelectedItem(const PurchaseButtonView& view) {
    // A click counts only for the group currently on offer and while the item is still locked, so
    // a late or repeated click cannot charge twice.
    if (PendingView() != &view || !IsItemLocked(pendingPurchaseCategory, pendingPurchaseIndex)) return;
    // Copied because the refreshes and the ItemUnlocked listeners reached below may change the
    // pending fields.
    const PurchaseCategory category = pendingPurchaseCategory;
    const int index = pendingPurchaseIndex;
    const int price = GetItemPrice(category, index);
    CurrencyManager* coins = CurrencyManager::Instance;
    // The balance is checked again at the moment of the click, as the button may have been drawn
    // for an earlier amount.
    if (!coins || price < 0 || coins->currentMoney < price) {
        RefreshPurchaseButtons();
        return;
    }
    // The price, the unlock and the equip reach the disk together.
    engine::Prefs::Batch batch;
    coins->currentMoney -= price;
    coins->SaveMoney();
    UnlockItem(category, index);
    // A listener may have cancelled or changed the preview. If it equipped the item itself,
    // SelectIn has cleared the pending index; calling SelectIn again would toggle the item off.
    if (pendingPurchaseIndex == index && pendingPurchaseCategory == category && PendingView() == &view)
        SelectIn(category, index);
    batch.Commit();
}

// The video only adds coins and does not buy the item. The preview stays pending, and Update
// offers the buy button once the balance suffices.
void CustomizationManager::RewardCoins(const PurchaseButtonView& view) {
    if (PendingView() != &view || !IsItemLocked(pendingPurchaseCategory, pendingPurchaseIndex)) return;
    CurrencyManager* coins = CurrencyManager::Instance;
    if (coins && coins->currentMoney < GetItemPrice(pendingPurchaseCategory, pendingPurchaseIndex))
        coins->WatchAdForCoins();
    RefreshPurchaseButtons();
}

bool CustomizationManager::IsPreviewed(PurchaseCategory category, int index) const {
    // Within the pending category the previewed item takes the mark from the equipped one; the
    // other categories keep theirs.
    if (HasPendingPurchase() && pendingPurchaseCategory == category) return index == pendingPurchaseIndex;
    switch (category) {
    case PurchaseCategory::Glasses: return index == SelectedGlassesIndex;
    case PurchaseCategory::Skill: return index == SelectedSkillIndex;
    case PurchaseCategory::Passive: return index == SelectedPassiveIndex;
    }
    return false;
}

// ---- drawing ----

void CustomizationManager::ShowGlasses(int index) {
    // An index that matches no entry, such as -1, hides every pair.
    for (size_t i = 0; i < glasses.size(); ++i) SetShown(glasses[i].Get(), static_cast<int>(i) == index);
}

void CustomizationManager::ApplyGlasses() { ShowGlasses(SelectedGlassesIndex); }

void CustomizationManager::ApplyColor() {
    // With no valid index PlayerColor keeps its earlier value and is still applied to the meshes.
    if (SelectedColorIndex >= 0 && SelectedColorIndex < ColorCount())
        PlayerColor = pastelColors[static_cast<size_t>(SelectedColorIndex)];
    for (const auto& mesh : playerMesh)
        if (auto* m = mesh.Get()) m->material.color = PlayerColor;
    // Scales from the size recorded in Awake, not the current one, so repeated calls do not make
    // the chosen button grow beyond 1.1 times.
    for (size_t i = 0; i < colorButtons.size() && i < colorButtonScales.size(); ++i)
        if (auto* b = colorButtons[i].Get())
            b->transform()->SetLocalScale(colorButtonScales[i] *
                                          (static_cast<int>(i) == SelectedColorIndex ? 1.1f : 1.0f));
}

// An index without a text, including -1 for nothing equipped, shows the hint. Labels are written
// only when their text differs.
void CustomizationManager::ShowDescriptions(int skill, int passive) {
    auto write = [](const engine::Ref<engine::Label>& label, const std::vector<std::string>& texts, int index,
                    const char* hint) {
        engine::Label* l = label.Get();
        if (!l) return;
        const bool has = index >= 0 && index < static_cast<int>(texts.size());
        const std::string& text = has ? texts[static_cast<size_t>(index)] : std::string(hint);
        if (l->text != text) l->text = text;
    };
    write(skillText, skillPreview, skill, SkillHint);
    write(passiveText, passivePreview, passive, PassiveHint);
}

void CustomizationManager::ApplyAll() {
    ApplyGlasses();
    ApplyColor();
    ShowDescriptions(SelectedSkillIndex, SelectedPassiveIndex);
}

// Covers the tiles of all three categories, not just the glasses.
void CustomizationManager::RefreshGlassesUI() {
    for (PurchaseCategory c : AllCategories) {
        const std::vector<engine::Ref<GlassesUI>>& tiles = Tiles(c);
        for (size_t i = 0; i < tiles.size(); ++i)
            if (GlassesUI* t = tiles[i].Get())
                t->Refresh(IsPreviewed(c, t->glassesIndex), IsItemLocked(c, t->glassesIndex));
    }
}

// The order matters: ApplyAll draws the equipped items first, then the preview overrides its own
// category. The other way round the preview would be lost.
void CustomizationManager::RefreshAllUI() {
    RefreshGlassesUI();
    ApplyAll();
    if (HasPendingPurchase()) {
        if (pendingPurchaseCategory == PurchaseCategory::Glasses) ShowGlasses(pendingPurchaseIndex);
        else if (pendingPurchaseCategory == PurchaseCategory::Skill)
            ShowDescriptions(pendingPurchaseIndex, SelectedPassiveIndex);
        else ShowDescriptions(SelectedSkillIndex, pendingPurchaseIndex);
    }
    RefreshPurchaseButtons();
}

void CustomizationManager::RefreshPurchaseButtons() {
    // Set before any drawing, because DrawGroup reads it to judge the price and Update compares
    // against it to notice a change.
    displayedBalance = CurrencyManager::Instance ? CurrencyManager::Instance->currentMoney : 0;
    const PurchaseButtonView* view = PendingView();
    if (view && IsItemLocked(pendingPurchaseCategory, pendingPurchaseIndex)) {
        const int price = GetItemPrice(pendingPurchaseCategory, pendingPurchaseIndex);
        DrawGroup(customizeBuyButton, view == &customizeBuyButton, price);
        DrawGroup(abilitiesBuyButton, view == &abilitiesBuyButton, price);
    } else {
        DrawGroup(customizeBuyButton, false, 0);
        DrawGroup(abilitiesBuyButton, false, 0);
    }
}

// Shows either the buy button or the reward button, not both. At a price of 300, a balance of 300
// offers the purchase and 299 offers the video; a group that is not visible offers neither.
void CustomizationManager::DrawGroup(const PurchaseButtonView& view, bool visible, int price) {
    const bool affordable = displayedBalance >= price;
    const bool buyable = visible && affordable;
    if (auto* b = view.button.Get()) {
        SetShown(b->gameObject(), buyable);
        b->interactable = buyable;
    }
    SetShown(view.coinBuy.Get(), buyable);
    if (auto* l = view.priceText.Get()) {
        const std::string text = std::to_string(price) + BuySuffix;
        if (l->text != text) l->text = text;
    }
    if (auto* r = view.rewardButton.Get()) {
        const bool offer = visible && !affordable;
        SetShown(r->gameObject(), offer);
        r->interactable = offer;
    }
}

// Dresses a player object with the equipped glasses and colour; a pending preview has no
// influence. The children of the glasses node must be in the same order as the shop's indices.
void CustomizationManager::ApplyToPlayer(engine::GameObject* player) {
    if (!player) return;
    if (engine::Transform* set = player->transform()->FindDeep("Glasses"))
        for (int i = 0; i < set->ChildCount(); ++i) SetShown(set->GetChild(i)->gameObject(), i == SelectedGlassesIndex);
    auto* animator = player->GetComponentInChildren<engine::Animator>(true);
    // Body pieces are searched below the animator's object, even an inactive one, or below the
    // player itself when there is no animator.
    engine::Transform* body = animator ? animator->transform() : player->transform();
    for (const char* piece : BodyPieces)
        if (engine::Transform* t = body->FindDeep(piece))
            if (auto* m = t->GetComponent<engine::MeshRenderer>()) m->material.color = PlayerColor;
}

// ---- lists by category ----

std::vector<engine::Ref<GlassesUI>>& CustomizationManager::Tiles(PurchaseCategory category) {
    // Returned by reference because BuildTiles fills the list through it.
    return category == PurchaseCategory::Glasses ? glassesTiles
           : category == PurchaseCategory::Skill ? skillTiles
                                                 : passiveTiles;
}

const std::vector<std::string>& CustomizationManager::Icons(PurchaseCategory category) const {
    return category == PurchaseCategory::Glasses ? glassesIcons
           : category == PurchaseCategory::Skill ? skillIcons
                                                 : passiveIcons;
}

const std::optional<std::vector<int>>& CustomizationManager::Prices(PurchaseCategory category) const {
    return category == PurchaseCategory::Glasses ? glassesPrices
           : category == PurchaseCategory::Skill ? skillPrices
                                                 : passivePrices;
}

} // namespace game
