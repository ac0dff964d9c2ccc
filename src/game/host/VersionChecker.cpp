/*
 * Fetches the version document and offers an update when its version differs from currentVersion.
 * CheckNow starts a routine that waits frame by frame for the request, then passes the body to
 * Answer, which stores the link and shows the panel. UpdateGame later checks and opens that stored
 * link. The request member doubles as the busy flag, so it has to be reset before another check
 * can start.
 */
#include "game/host/VersionChecker.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RunningPlatform.h"
#include "engine/UrlOpener.h"
#include "engine/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/host/RemoteData.h"
#include "game/host/StoreLink.h"
#include <cstdlib>

namespace game {

std::string VersionChecker::ConfiguredUrl() {
    const char* env = std::getenv("SKYCREW_VERSION_URL");
    return env ? std::string(env) : std::string(DefaultUrl);
}

std::string VersionChecker::ConfiguredCaFile() {
    const char* env = std::getenv("SKYCREW_VERSION_CA");
    return env ? std::string(env) : std::string();
}

void VersionChecker::Start() {
    if (auto* panel = updatePanel.Get()) panel->SetActive(false);
    if (checkOnStart) CheckNow();
}

void VersionChecker::OnDestroy() { request.reset(); }

void VersionChecker::CheckNow() {
    if (request || Url.empty()) return;
    StartRoutine(CheckRoutine());
}

engine::Routine VersionChecker::CheckRoutine() {
    engine::WebRequest::Options options;
    // The option is in whole milliseconds: 8.0 seconds becomes 8000.
    options.timeoutMilliseconds = static_cast<long>(timeoutSeconds * 1000.0f);
    options.caFile = caFile;
    request = engine::WebRequest::Get(Url, options);
    // This second owner keeps the request alive once the member is reset, so its status, error and
    // body can still be read below.
    const std::shared_ptr<engine::WebRequest> pending = request;
    while (!pending->Done()) co_await engine::NextFrame{};
    // The request is let go of however the answer turned out.
    request.reset();
    if (pending->status() != engine::WebRequest::Status::Succeeded) {
        engine::Log::Debug("Version check: no answer from " + Url + " (" + pending->error() + ")");
        co_return;
    }
    Answer(pending->body());
}

void VersionChecker::Answer(const std::string& body) {
    auto data = RemoteData::Parse(body);
    if (!data) {
        engine::Log::Debug("Version check: the answer is not a version document");
        return;
    }
    const bool iPhone = engine::RunningPlatform::IsIPhone();
    const std::string& published = iPhone ? data->VERSIONIOS : data->VERSION;
    // The texts are compared for equality, not order, so any difference from currentVersion leads
    // to the offer.
    if (published.empty() || published == currentVersion) return;
    // The link is stored as received and judged in UpdateGame, when the player asks for it; if it
    // is empty, UpdateGame does nothing.
    storeLink = iPhone ? data->APPLELINK : data->GOOGLEPLAYLINK;
    if (auto* label = messageText.Get()) label->text = UpdateMessage;
    if (auto* panel = updatePanel.Get()) panel->SetActive(true);
}

void VersionChecker::UpdateGame() {
    if (storeLink.empty()) return;
    std::string why;
    if (!StoreLink::IsAllowed(storeLink, why)) {
        engine::Log::Warning("Update link refused: " + why + ": " + storeLink);
        return;
    }
    if (!engine::UrlOpener::OpenUrl(storeLink)) engine::Log::Warning("The update link could not be opened: " + storeLink);
}

void VersionChecker::Later() {
    if (auto* panel = updatePanel.Get()) panel->SetActive(false);
}

} // namespace game
