#pragma once

// Names of the game scene's objects that code finds by name (buttons bound by name, groups
// switched by name, pivots and spawn points). Builders and code use these constants.
namespace content::names {

// ---- world ----
inline constexpr const char* GameController = "GameManager";         // the game controller and the host-state reporter
inline constexpr const char* Floor = "CabinFloor";                   // plain floor used until the cabin builder lands
inline constexpr const char* StartingSpawn = "StartingSpawn";        // the player's normal spawn point
inline constexpr const char* RespawnPoint = "RespawnPoint";          // tutorial, in-flight and revive spawn point
inline constexpr const char* Helicopter = "Helicopter";              // the attack helicopter on the right side
inline constexpr const char* Helicopter2 = "Helicopter2";            // the attack helicopter on the left side
inline constexpr const char* CamHolder = "CamHolder";                // parent of the gameplay camera
inline constexpr const char* CamPosStart = "CamPosStart";            // camera holder pose when the player is created
inline constexpr const char* CameraPosPolaroid = "CameraPosPolaroid"; // photographer's pose for the end photo
inline constexpr const char* MainCamera = "Main Camera";             // the gameplay camera object
inline constexpr const char* MainCameraTag = "MainCamera";           // tag of the gameplay camera

// ---- screen canvas ----
inline constexpr const char* Canvas = "Canvas";                      // the screen canvas, reference 1920 × 1080
inline constexpr const char* MainMenu = "MainMenu";                  // the menu root (shown in Menu)
inline constexpr const char* BottomMenu = "Bottom_Menu";             // the menu's bottom bar (shown in Menu)
inline constexpr const char* GameUi = "GameUI-------------------------"; // in-flight and end screen group ("GameUI" + 25 hyphens)
inline constexpr const char* ScreenUiUpper = "SCREENUI";             // screen overlays of flight and end
inline constexpr const char* ScreenUi = "ScreenUI";                  // touch-control area of flight and end
inline constexpr const char* GameEndScreen = "GameEndScreen";        // end-of-flight group (shown in End)
inline constexpr const char* Crosshair = "Crosshair";                // crosshair image (shown in Flight)
inline constexpr const char* Nickname = "Nickname";                  // player name field, always hidden
inline constexpr const char* Version = "Version";                    // version read-out, always hidden
inline constexpr const char* VersionPrompt = "VersionPrmpt";         // update prompt, always hidden
inline constexpr const char* Socials = "Socials";                    // social links, always hidden
inline constexpr const char* Socials1 = "Socials (1)";               // second social links row, always hidden
inline constexpr const char* StartGameUi = "StartGameUI";            // legacy start overlay, always hidden
inline constexpr const char* StartButton = "PlayButton";             // the menu's start button (opens the route list)
inline constexpr const char* PingText = "PingText";                  // hidden ping read-out
inline constexpr const char* PingImage = "PingImage";                // hidden ping icon

// ---- HUD ----
inline constexpr const char* NormalUi = "NormalUI";                  // in-flight HUD group
inline constexpr const char* StabilityBar = "PlaneStability";        // stability gauge (slider)
inline constexpr const char* DistanceText = "DistanceText";          // distance read-out
inline constexpr const char* WaitingText = "WaitingText";            // "准备离线飞行" before the flight
inline constexpr const char* InteractionText = "InteractionText";    // interaction prompt
inline constexpr const char* SkillButton = "SkillButton";            // selected skill button
inline constexpr const char* SkillImage = "SkillImage";              // selected skill icon
inline constexpr const char* SkillCooldown = "SkillCooldown";        // skill cooldown read-out
inline constexpr const char* DropButton = "DropButton";              // drop the held tool or item
inline constexpr const char* SteerButton = "SteerButton";            // steering (touch)
inline constexpr const char* SteerPc = "SteerPC";                    // steering hint (keyboard)
inline constexpr const char* GunExitButton = "GunExitButton";        // leave the machine gun (touch)
inline constexpr const char* GunExitPc = "GunExitPC";                // leave the machine gun hint (keyboard)
inline constexpr const char* PcControlsUi = "PCControlsUI";          // keyboard-and-mouse hints
inline constexpr const char* MenuButton = "MenuButton";              // HUD button that opens the exit dialog
inline constexpr const char* ScoreAnimation = "ScoreAnimation";      // notification and end-photo overlay animator
inline constexpr const char* NotifText = "NotifText";                // the notification line
inline constexpr const char* TouchControls = "TouchControls";        // root of the on-screen touch controls
inline constexpr const char* MoveStick = "MoveStick";                // on-screen movement stick area
inline constexpr const char* LookPad = "LookPad";                    // on-screen look area
inline constexpr const char* JumpButton = "JumpButton";              // on-screen jump button
inline constexpr const char* UseButton = "UseButton";                // on-screen use / fire button
inline constexpr const char* IncomePanel = "IncomePanel";            // ticket, earnings and profit
inline constexpr const char* TicketText = "TicketText";
inline constexpr const char* EarningsText = "EarningsText";
inline constexpr const char* ProfitText = "ProfitText";
inline constexpr const char* EarningsGainText = "EarningsGain";      // floating "+N" beside the earnings
inline constexpr const char* ObjectiveText = "ObjectiveText";        // the objective list
inline constexpr const char* ActionDisc = "ActionDisc";              // icon disc of the action button
inline constexpr const char* JumpIcon = "JumpIcon";
inline constexpr const char* SellIcon = "SellIcon";
inline constexpr const char* UseIcon = "UseIcon";
inline constexpr const char* HandIcon = "HandIcon";
inline constexpr const char* SearchButton = "SearchButton";          // on-screen search button
inline constexpr const char* JumpPreparation = "JumpPreparation";    // progress of a search or a jump

// ---- exit dialog ----
inline constexpr const char* ExitPanel = "ExitPanel";                // the exit dialog (holds the exit pause while shown)
inline constexpr const char* ExitConfirm = "Exit (1)";               // returns to the menu
inline constexpr const char* ExitResume = "Exit (2)";                // closes the dialog
inline constexpr const char* ExitCancel = "Cancel";                  // closes the dialog

// ---- rematch screen ----
inline constexpr const char* RematchUi = "RematchUI";                // shown after the end photo
inline constexpr const char* RematchButton = "RematchButton";        // replay the route
inline constexpr const char* RematchExitButton = "ExitButton";       // back to the menu (under RematchUI)
inline constexpr const char* RewardButton = "RewardButton";          // revive by video (under RematchUI)
inline constexpr const char* PolaroidText = "PolaroidText";          // end photo caption
inline constexpr const char* DoubleButton = "DoubleButton";          // double an escape's earnings by video
inline constexpr const char* PhotoFrame = "PhotoFrame";              // the settlement card's photo frame
inline constexpr const char* SettlementPhoto = "SettlementPhoto";    // the end photograph on the card
inline constexpr const char* Stamp = "Stamp";                        // the success or failure stamp
inline constexpr const char* ResultDistance = "ResultDistance";      // result lines of the card
inline constexpr const char* ResultTicket = "ResultTicket";
inline constexpr const char* ResultEarnings = "ResultEarnings";
inline constexpr const char* ResultProfit = "ResultProfit";

// ---- crew mate template ----
inline constexpr const char* BotObject = "CrewMate";                 // root of a crew mate
inline constexpr const char* NameTag = "NameTag";                    // name label above a crew mate

} // namespace content::names
