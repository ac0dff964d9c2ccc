/*
 * Holds the current language and the text table in one lazily made instance, and answers lookups
 * from the map for that language. The first GetInstance builds the table, then settles the
 * language from the preferences; later calls return the same object.
 */
#include "game/menus/LocalizationManager.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "game/host/Constant.h"

namespace game {

std::unique_ptr<LocalizationManager>& LocalizationManager::Slot() {
    static std::unique_ptr<LocalizationManager> instance;
    return instance;
}

LocalizationManager::LocalizationManager() {
    // The count outlives ResetInstance, so a holder of a GetValue pointer, such as
    // LocalizationText, can tell that it came from an earlier table.
    static unsigned made = 0;
    generation = ++made;
    if (auto text = engine::Resources::LoadText(TablePath)) table = LanguageTable::Parse(*text);
    else engine::Log::Warning(std::string("Language table ") + TablePath + " is missing: labels marked for it stay empty");
}

LocalizationManager& LocalizationManager::GetInstance() {
    auto& slot = Slot();
    if (slot) return *slot;
    slot.reset(new LocalizationManager());
    if (!engine::Prefs::HasKey(LangKey)) {
        Constant* bridge = Constant::instance;
        const std::string channel = bridge ? bridge->getChannel() : "none";
        engine::Prefs::SetString(LangKey, channel == "overseas" ? english : chinese);
    }
    slot->setLang(engine::Prefs::GetString(LangKey));
    return *slot;
}

void LocalizationManager::ResetInstance() { Slot().reset(); }

void LocalizationManager::setLang(std::string_view lan) {
    language.assign(lan);
    engine::Prefs::SetString(LangKey, lan);
}

// The pointer leads into this instance's table: it survives a language switch but not
// ResetInstance.
const std::string* LocalizationManager::GetValue(std::string_view key) const {
    const LanguageTable::Map& map = IsChinese() ? table.dic1 : table.dic2;
    auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

void LocalizationManager::Translate(std::string_view text, std::string& out) const {
    if (IsChinese()) out.assign(text);
    else LanguageTable::Translate(table, text, out);
}

} // namespace game
