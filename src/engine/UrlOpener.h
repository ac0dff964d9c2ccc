#pragma once
#include <string>

namespace engine {

// Opens an address in the system's browser or store. The platform installs the one that works
// on it; with none installed nothing is opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;

    // The installed opener (null: none); the caller keeps it alive while installed.
    static void Install(UrlOpener* opener);
    static UrlOpener* Installed();
    // Opens through the installed opener; false when none is installed or it failed.
    static bool OpenUrl(const std::string& url);
};

} // namespace engine
