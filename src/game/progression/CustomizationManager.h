#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "game/progression/PurchaseButtonView.h"
#include "game/progression/PurchaseCategory.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Label;
class MeshRenderer;
} // namespace engine

namespace game {

class GlassesUI;

// The customisation shop: glasses, skills and passives bought with coins and equipped, and the
// body colour. It owns the lock state and the choices, draws the tiles and buy buttons, dresses
// the preview model in the menu and the player at the start of a flight, and answers which skill
// is equipped and whether a passive is in force.
class CustomizationManager : public engine::Component {
public:
    static inline CustomizationManager* Instance = nullptr;

    static constexpr int DefaultPrice = 1000;
    static constexpr const char* GlassesKey = "Glasses";
    static constexpr const char* SkillKey = "Skill";
    static constexpr const char* PassiveKey = "Passive";
    static constexpr const char* ColorKey = "PlayerColor";
    static constexpr const char* OldColorKey = "Color";
    static constexpr const char* SkillHint = "选择技能查看说明";
    static constexpr const char* PassiveHint = "选择被动能力查看说明";
    static constexpr const char* BuySuffix = " 购买";
    static const std::array<const char*, 5> SkillNames;
    static const std::array<const char*, 4> PassiveNames;

    engine::Event<PurchaseCategory, int> ItemUnlocked;

    // ---- scene values ----
    // The preview model's body pieces, coloured with the chosen colour.
    std::vector<engine::Ref<engine::MeshRenderer>> playerMesh;
    // The glasses on the preview model, one object per pair.
    std::vector<engine::Ref<engine::GameObject>> glasses;
    std::vector<engine::Ref<engine::Button>> colorButtons;
    std::vector<engine::Vec4> pastelColors;
    std::optional<std::vector<int>> glassesPrices, skillPrices, passivePrices;
    // Builds one tile (a button with "ItemIcon", "Lock", "CoinAmount" and "Selected" inside).
    engine::ObjectTemplate tileTemplate;
    // Tile i sits i × tileSpacing from where the template puts the first.
    engine::Vec2 tileSpacing{0.0f};
    // The dressed model, shown while a shop panel is.
    engine::Ref<engine::GameObject> previewModel;
    engine::Ref<engine::GameObject> glassesParent, skillParent, passiveParent;
    // Icon names, drawn by the canvas painter; an empty name draws no icon.
    std::vector<std::string> glassesIcons, skillIcons, passiveIcons;
    std::vector<std::string> skillPreview, passivePreview;
    engine::Ref<engine::Label> skillText, passiveText;
    PurchaseButtonView customizeBuyButton, abilitiesBuyButton;
    engine::Ref<engine::GameObject> customizePanel, abilitiesPanel;

    // ---- state ----
    int32_t SelectedGlassesIndex = -1;
    int32_t SelectedColorIndex = 0;
    engine::Vec4 PlayerColor{1.0f};
    int32_t SelectedSkillIndex = -1;
    int32_t SelectedPassiveIndex = -1;
    int32_t pendingPurchaseIndex = -1;
    PurchaseCategory pendingPurchaseCategory = PurchaseCategory::Glasses;
    engine::Ref<engine::GameObject> purchaseOwner;
    int32_t displayedBalance = -1;
    std::vector<engine::Ref<GlassesUI>> glassesTiles, skillTiles, passiveTiles;
    std::vector<std::string> glassesSprites, skillSprites, passiveSprites;
    std::vector<engine::Vec3> colorButtonScales;

    // ---- catalogue ----
    int ItemCount(PurchaseCategory category) const;
    bool IsValid(PurchaseCategory category, int index) const;
    bool IsItemLocked(PurchaseCategory category, int index) const;
    void UnlockItem(PurchaseCategory category, int index);
    int GetItemPrice(PurchaseCategory category, int index) const;
    std::string GetItemIcon(PurchaseCategory category, int index) const;
    std::string GetItemName(PurchaseCategory category, int index) const;
    int ColorCount() const { return static_cast<int>(pastelColors.size()); }

    // Whether a passive (0 Runner, 1 Navigator, 2 Grounded, 3 Mechanic) is in force.
    bool HasPassive(int index) const;
    void ApplyToPlayer(engine::GameObject* player);

    // ---- tiles, selection and purchase ----
    void OnGlassesButtonClick(int index);
    void OnSkillButtonClick(int index);
    void OnPassiveButtonClick(int index);
    void SelectGlasses(int index);
    void SelectSkill(int index);
    void SelectPassive(int index);
    void SelectColor(int index);
    void PreviewLockedItem(int index, PurchaseCategory category);
    void CancelPurchase();
    void ClearPendingPurchase();
    void PanelClosed(engine::GameObject* panel);
    void PurchaseSelectedItem(const PurchaseButtonView& view);
    void RewardCoins(const PurchaseButtonView& view);
    bool IsPreviewed(PurchaseCategory category, int index) const;
    int LoadSelection(std::string_view key, PurchaseCategory category) const;
    bool HasPendingPurchase() const { return pendingPurchaseIndex >= 0; }

    // ---- drawing ----
    void ApplyAll();
    void ApplyGlasses();
    void ApplyColor();
    void ShowGlasses(int index);
    void RefreshAllUI();
    void RefreshGlassesUI();
    void RefreshPurchaseButtons();

    // The stored key of an unlock, and the older key consulted while it is absent.
    static std::string UnlockKey(PurchaseCategory category, int index);
    static std::string OldUnlockKey(PurchaseCategory category, int index);
    // The 15 generated colours; the first hue is drawn anew each time.
    static std::vector<engine::Vec4> GeneratedColors();
    // The same colours with a given first hue.
    static std::vector<engine::Vec4> GeneratedColors(float firstHue);
    // The body pieces of a character rig that take the body colour.
    static constexpr std::array<const char*, 3> BodyPieces{"spine.mesh", "upperarm.R.mesh", "upperarm.L.mesh"};

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LoadState();
    void BuildTiles(PurchaseCategory category);
    void DrawGroup(const PurchaseButtonView& view, bool visible, int price);
    bool PendingOwnerShown() const;
    const PurchaseButtonView* PendingView() const;
    void SelectIn(PurchaseCategory category, int index);
    std::vector<engine::Ref<GlassesUI>>& Tiles(PurchaseCategory category);
    const std::vector<std::string>& Icons(PurchaseCategory category) const;
    const std::optional<std::vector<int>>& Prices(PurchaseCategory category) const;
    void ShowDescriptions(int skill, int passive);
};

} // namespace game
