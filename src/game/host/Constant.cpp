/*
 * Carries the game's requests to the platform and brings answers back. Most queries ask the host
 * on Android, keep the last good answer in a field and return that field; commands go through
 * Command, which logs a failure. Test mode answers queries with fixed values and turns Command
 * into a no-op. A rewarded video takes two steps: openVideo stores the callback, and
 * OnRewardEarned runs it once when the reward arrives. The host object is shared by all instances
 * and can be swapped with SetHost.
 */
#include "game/host/Constant.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/host/DesktopHost.h"
#include <cstdio>

namespace game {

namespace {

// A function-local static is built on first use, so the host exists even when another static
// initializer asks for it; the desktop host is the default.
std::unique_ptr<HostBridge>& HostSlot() {
    static std::unique_ptr<HostBridge> host = std::make_unique<DesktopHost>();
    return host;
}

const char* BoolText(bool v) { return v ? "true" : "false"; }

std::string Number(float v) {
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits: 960 prints as 960, 12.5 as 12.5
    // and 1234.567 as 1234.57.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void LogFailure(std::string_view method, const std::string& error) {
    engine::Log::Warning("host call " + std::string(method) + " failed: " + (error.empty() ? "no answer" : error));
}

} // namespace

HostBridge& Constant::Host() { return *HostSlot(); }

void Constant::SetHost(std::unique_ptr<HostBridge> host) {
    // Null restores the desktop host. The former host is destroyed here, so a reference obtained
    // from Host() must not be kept across this call.
    HostSlot() = host ? std::move(host) : std::make_unique<DesktopHost>();
}

void Constant::Awake() {
    if (!instance) instance = this;
}

void Constant::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // Another bridge of this scene, if any, takes over; not while the whole scene goes, when
    // every bridge is about to be freed.
    if (auto* s = scene(); s && !s->IsClearing())
        for (Constant* other : s->FindObjectsOfType<Constant>(true))
            if (other != this && !other->gameObject()->IsDestroyPending()) {
                // Bridges already pending destruction are passed over, since they would give the
                // role up again shortly.
                instance = other;
                break;
            }
}

bool Constant::OnHost() const { return !IsTest() && Host().OnAndroid(); }

// The caller is not told whether the command was dropped for want of a host or failed there; the
// latter is logged.
void Constant::Command(const char* method, const std::vector<HostBridge::Arg>& args) {
    if (!OnHost()) return;
    std::string error;
    if (!Host().Call(method, args, error)) LogFailure(method, error);
}

void Constant::openVideo(std::function<void()> callback) {
    engine::Log::Debug("openVideo");
    // There is one request at a time: a new one discards the callback of an earlier video that is
    // still waiting.
    rewardEvent.RemoveAllListeners();
    if (callback) rewardEvent.AddListener(std::move(callback));
    // Raised before the host call, so a reward reported from inside that call is not ignored.
    rewardPending = true;
    if (!OnHost()) {
        // Without a host the reward is granted at once, so the callback runs before openVideo
        // returns.
        OnRewardEarned();
        return;
    }
    std::string error;
    if (!Host().Call("openVideo", {}, error)) {
        // The video never opens, so no reward can follow; the request is dropped.
        LogFailure("openVideo", error);
        rewardPending = false;
    }
}

void Constant::OnRewardEarned() {
    if (!rewardPending) {
        engine::Log::Debug("RewardSuccess ignored: no video request is waiting");
        return;
    }
    // Lowered before the listeners run: a callback that opens another video raises it again, and
    // lowering it afterwards would lose that request's reward.
    rewardPending = false;
    rewardEvent.Invoke();
}

bool Constant::getReward() {
    if (IsTest()) {
        engine::Log::Debug("getReward：false");
        return false;
    }
    if (Host().OnAndroid()) {
        std::string error;
        // An answer counts whatever its value, so false replaces an earlier true; on failure the
        // earlier value stays and is returned.
        if (auto v = Host().CallBool("getReward", error)) bReward = *v;
        else LogFailure("getReward", error);
    }
    engine::Log::Debug(std::string("getReward：") + BoolText(bReward));
    return bReward;
}

std::string Constant::getChannel() {
    if (IsTest()) {
        engine::Log::Debug("getChannel：none");
        return "none";
    }
    if (Host().OnAndroid()) {
        std::string error;
        if (auto v = Host().CallString("getChannel", error)) sChannel = *v;
        else LogFailure("getChannel", error);
    }
    engine::Log::Debug("getChannel：" + sChannel);
    return sChannel;
}

int Constant::getAge() {
    if (IsTest()) {
        engine::Log::Debug("getAge：18");
        return 18;
    }
    if (Host().OnAndroid()) {
        std::string error;
        if (auto v = Host().CallInt("getAge", error)) nAge = *v;
        else LogFailure("getAge", error);
    }
    engine::Log::Debug("getAge：" + std::to_string(nAge));
    return nAge;
}

// Outside test mode but off Android this returns nStatus as it stands, because no host is asked.
int Constant::getStatus() {
    if (IsTest()) {
        engine::Log::Debug("getStatus：0");
        return 0;
    }
    if (Host().OnAndroid()) {
        std::string error;
        if (auto v = Host().CallInt("getStatus", error)) nStatus = *v;
        else LogFailure("getStatus", error);
    }
    engine::Log::Debug("getStatus：" + std::to_string(nStatus));
    return nStatus;
}

bool Constant::getAdProj() {
    if (IsTest()) {
        engine::Log::Debug("getAdProj：false");
        return false;
    }
    if (Host().OnAndroid()) {
        std::string error;
        if (auto v = Host().CallBool("getAdProj", error)) bAdProj = *v;
        else LogFailure("getAdProj", error);
    }
    engine::Log::Debug(std::string("getAdProj：") + BoolText(bAdProj));
    return bAdProj;
}

int Constant::getPlan() {
    if (IsTest()) {
        engine::Log::Debug("getPlan：0");
        return 0;
    }
    if (Host().OnAndroid()) {
        std::string error;
        if (auto v = Host().CallInt("getPlan", error)) nPlan = *v;
        else LogFailure("getPlan", error);
    }
    engine::Log::Debug("getPlan：" + std::to_string(nPlan));
    return nPlan;
}

std::string Constant::getRuanZhu() {
    engine::Log::Debug("getRuanZhu");
    if (IsTest()) return {};
    if (!Host().OnAndroid()) return ruanZhuText;
    std::string error;
    // The answer is not kept in ruanZhuText, so each call on Android asks again and a failure
    // gives an empty string, not older text.
    if (auto v = Host().CallString("getRuanZhu", error)) return *v;
    LogFailure("getRuanZhu", error);
    return {};
}

std::string Constant::getSoftware() {
    engine::Log::Debug("getSoftware");
    // An empty result can mean test mode, no Android or a failed call; the failed call alone
    // leaves a warning in the log.
    if (IsTest() || !Host().OnAndroid()) return {};
    std::string error;
    if (auto v = Host().CallString("getSoftware", error)) return *v;
    LogFailure("getSoftware", error);
    return {};
}

void Constant::moreGame() {
    engine::Log::Debug("moreGame");
    Command("moreGame");
}

void Constant::clickYS() {
    engine::Log::Debug("clickYS");
    Command("clickYS");
}

void Constant::Yinsi() { clickYS(); }

void Constant::clickKF() {
    engine::Log::Debug("clickKF");
    Command("openDialog", {std::string("客服邮箱"), serviceAddress});
}

void Constant::kefu() { clickKF(); }

void Constant::exit() {
    engine::Log::Debug("exit");
    if (IsTest()) {
        // Command would drop the call in test mode, so quitting goes to the host object directly.
        Host().QuitApplication();
        return;
    }
    Command("exit");
}

void Constant::changeState(int state) {
    engine::Log::Debug("changeState" + std::to_string(state));
    Command("changeState", {state});
}

void Constant::ChangeState(int state) { changeState(state); }

void Constant::showTip(const std::string& text) {
    engine::Log::Debug("showTip：" + text);
    Command("showTip", {text});
}

void Constant::wuchu() {
    engine::Log::Debug("wuchu");
    Command("wuchu");
}

// Both ShowNative2 overloads end here and differ in the number of values sent: two for a button,
// four for a rectangle.
void Constant::SendNative(const std::vector<HostBridge::Arg>& args) {
    // The raw switch decides here, not test mode.
    if (isTest || !Host().OnAndroid()) return;
    std::string error;
    if (!Host().Call("ShowNative2", args, error)) LogFailure("ShowNative2", error);
}

void Constant::ShowNative2(engine::Button* button) {
    if (!button) {
        engine::Log::Debug("ShowNative2: 按钮为空");
        return;
    }
    auto* rt = button->GetComponent<engine::RectTransform>();
    auto* canvas = button->GetComponentInParent<engine::Canvas>();
    // The rectangle comes from the transform and the screen scale from a canvas above it; if
    // either is absent nothing is sent.
    if (!rt || !canvas) {
        engine::Log::Debug("ShowNative2: 找不到父 Canvas");
        return;
    }
    // Canvas rectangles already have a top-left origin; scale them to screen pixels.
    const engine::Rect r = rt->WorldRect();
    const float scale = canvas->ScaleFactor();
    const float w = r.width, h = r.height;
    const float sx = r.x * scale, sy = r.y * scale;
    engine::Log::Debug("按钮宽: " + Number(w) + ", 高: " + Number(h));
    engine::Log::Debug("按钮左上角（屏幕左上角原点）: (" + Number(sx) + ", " + Number(sy) + ")");
    const float x = sx - w / 2.0f, y = sy - h / 2.0f;
    engine::Log::Debug("ShowNative2:" + Number(x) + " " + Number(y));
    SendNative({x, y});
}

void Constant::ShowNative2(engine::RectTransform* rect) {
    if (!rect) {
        engine::Log::Debug("ShowNative2: rt 为空");
        return;
    }
    auto* canvas = rect->GetComponentInParent<engine::Canvas>();
    if (!canvas) {
        engine::Log::Debug("ShowNative2: 找不到父 Canvas");
        return;
    }
    const engine::Rect r = rect->WorldRect();
    const float scale = canvas->ScaleFactor();
    const float x = r.x * scale, y = r.y * scale, w = r.width, h = r.height;
    engine::Log::Debug("矩形宽: " + Number(w) + ", 高: " + Number(h));
    engine::Log::Debug("矩形左上角（屏幕左上角原点）: (" + Number(x) + ", " + Number(y) + ")");
    engine::Log::Debug("ShowNative2(rect):" + Number(x) + "," + Number(y) + " size:" + Number(w) + "x" + Number(h));
    SendNative({x, y, w, h});
}

void Constant::openNativeIcon() { engine::Log::Debug("openNativeIcon"); }

void Constant::closeNativeIcon() { engine::Log::Debug("closeNativeIcon"); }

void Constant::install() { engine::Log::Debug("Click Install"); }

} // namespace game
