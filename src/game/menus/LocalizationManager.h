#pragma once
#include "game/menus/LanguageTable.h"
#include <memory>
#include <string>
#include <string_view>

namespace game {

// The current language and the two-language table, made on first use (not a scene component).
class LocalizationManager {
public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* LangKey = "lang";
    static constexpr const char* TablePath = "My/lang";

    // The one instance: on first use reads the table and the stored language (written from the
    // host's channel when none is stored: "en" for "overseas", "zh" otherwise).
    static LocalizationManager& GetInstance();
    // Drops the instance, so that the next use reads the table and the stored language again
    // (a relaunch, tests).
    static void ResetInstance();

    // Switches the language and stores it (the caller saves).
    void setLang(std::string_view lan);
    // The text of a key in the current language: Chinese for "zh", English for any other code;
    // null when the key is missing.
    const std::string* GetValue(std::string_view key) const;
    // A text the game wrote in Chinese, in the current language (see LanguageTable::Translate).
    void Translate(std::string_view text, std::string& out) const;
    bool IsChinese() const { return language == chinese; }
    // Counts the instances made so far: a holder of a text of an older one must look it up again.
    unsigned Generation() const { return generation; }

    std::string language = chinese;

private:
    LocalizationManager();
    LanguageTable::Table table;
    unsigned generation = 0;
    static std::unique_ptr<LocalizationManager>& Slot();
};

} // namespace game
