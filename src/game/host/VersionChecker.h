#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Label;
class WebRequest;
} // namespace engine

namespace game {

// Asks the published version document whether a newer build is out and, when its version
// differs from this build's, offers the store page on an update panel. The question is answered
// in the background; a failure of any kind shows nothing.
class VersionChecker : public engine::Component {
public:
    // No version document is published yet, so the check is off unless an address is configured.
    static constexpr const char* DefaultUrl = "";
    static constexpr const char* UpdateMessage = "有新版本可用。";
    static constexpr float DefaultTimeoutSeconds = 8.0f;

    // The address of the version document: $SKYCREW_VERSION_URL when set (empty turns the check
    // off), else the built-in one (none yet).
    static std::string ConfiguredUrl();
    // Certificates to trust for it instead of the system's: $SKYCREW_VERSION_CA, else none.
    static std::string ConfiguredCaFile();

    std::string Url = DefaultUrl;
    std::string caFile;
    float timeoutSeconds = DefaultTimeoutSeconds;
    std::string currentVersion;
    bool checkOnStart = true;
    engine::Ref<engine::GameObject> updatePanel;
    engine::Ref<engine::Label> messageText;
    engine::Ref<engine::Button> updateButton, laterButton;
    std::string storeLink;

    void CheckNow();
    engine::Routine CheckRoutine();
    void UpdateGame();
    void Later();
    // True while a request is out.
    bool Checking() const { return request != nullptr; }

    void Start() override;
    void OnDestroy() override;

private:
    void Answer(const std::string& body);
    std::shared_ptr<engine::WebRequest> request;
};

} // namespace game
