#pragma once

namespace game {

// The kinds of item the shop sells; the value names are also the text of stored keys and tiles.
enum class PurchaseCategory { Glasses = 0, Skill = 1, Passive = 2 };

inline const char* PurchaseCategoryName(PurchaseCategory c) {
    switch (c) {
    case PurchaseCategory::Glasses: return "Glasses";
    case PurchaseCategory::Skill: return "Skill";
    case PurchaseCategory::Passive: return "Passive";
    }
    return "Glasses";
}

} // namespace game
