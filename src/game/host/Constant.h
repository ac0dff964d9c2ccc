#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "game/host/HostBridge.h"
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class RectTransform;
} // namespace engine

namespace game {

// The one caller of the host activity. Every operation writes a debug line, then either asks
// the host by method name or, off Android and in test mode, answers from its cached values.
class Constant : public engine::Component {
public:
    // The live bridge: the first one created; when it goes, the next one created takes over.
    static inline Constant* instance = nullptr;

    bool isTest = false;
    // When set, the test switch is ignored.
    bool isAutoPipeline = true;
    int nStatus = 0;
    bool bAdProj = true;
    bool bReward = true;
    int nPlan = 0;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    // Fired when a rewarded video has been earned; runs the callback of the latest request.
    engine::Event<> rewardEvent;

    // Registered owner shown on the compliance screen when no host answers.
    std::string ruanZhuText = "天空机组游戏工作室";
    // Customer-service address passed with "客服邮箱".
    std::string serviceAddress = "support@skycrew.game";

    // The host all bridges talk to: a `DesktopHost` unless another one was installed.
    static HostBridge& Host();
    // Replaces the host (an Android build, or a test double); null restores the desktop host.
    static void SetHost(std::unique_ptr<HostBridge> host);

    bool IsTest() const { return isTest && !isAutoPipeline; }
    // True while a video request waits for its reward.
    bool RewardPending() const { return rewardPending; }

    void openVideo(std::function<void()> callback);
    bool getReward();
    std::string getChannel();
    int getAge();
    int getStatus();
    bool getAdProj();
    int getPlan();
    std::string getRuanZhu();
    std::string getSoftware();
    void moreGame();
    void clickYS();
    void Yinsi();
    void clickKF();
    void kefu();
    void exit();
    void changeState(int state);
    void ChangeState(int state);
    void showTip(const std::string& text);
    void wuchu();
    void ShowNative2(engine::Button* button);
    void ShowNative2(engine::RectTransform* rect);
    void openNativeIcon();
    void closeNativeIcon();
    void install();

    // The host reported an earned reward ("RewardSuccess"): grants once per pending request.
    void OnRewardEarned();
    // True when the calls reach a real host activity, which then shows its own dialogs.
    bool ReachesHost() const { return OnHost(); }

    void Awake() override;
    void OnDestroy() override;

private:
    bool OnHost() const;
    void Command(const char* method, const std::vector<HostBridge::Arg>& args = {});
    void SendNative(const std::vector<HostBridge::Arg>& args);

    bool rewardPending = false;
};

} // namespace game
