/*
 * Keeps one opener pointer for the whole program in a function-local static, which stays null
 * until one is installed.
 */
#include "engine/UrlOpener.h"

namespace engine {

namespace {
UrlOpener*& Slot() {
    static UrlOpener* opener = nullptr;
    return opener;
}
} // namespace

void UrlOpener::Install(UrlOpener* opener) { Slot() = opener; }
UrlOpener* UrlOpener::Installed() { return Slot(); }
bool UrlOpener::OpenUrl(const std::string& url) { return Slot() && Slot()->Open(url); }

} // namespace engine
