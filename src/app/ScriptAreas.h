#pragma once
#include "app/ScriptArea.h"

// The areas of scripted play, one file each (ScriptArea<Name>.cpp). A new command is a row in
// its area's table plus its handler there; a new area is a file, its line here and its line in
// ScriptRegistry::Default().
namespace app::script_areas {
ScriptArea Session();     // time, stored preferences, checks and output on the dumped state
ScriptArea Input();       // buttons, keys, axes, the view
ScriptArea Screens();     // the screen state, shown objects and their texts
ScriptArea Player();      // the player's body
ScriptArea Flight();      // the route's ledger and the flight timeline, damage on demand
ScriptArea Progression(); // coins
ScriptArea Cabin();       // baggage and the held item
ScriptArea Dangers();     // route scenarios, outside hazards, the event flags and the time of day
ScriptArea Passengers();  // the seated passengers: requests, meals, pranks, calming
ScriptArea End();         // the HUD, the plane and the way out: jump, crash, photo and card
ScriptArea Weapons();     // the helicopter, the door guns, skills and quick chat
ScriptArea Shop();        // the shop, the settings and HUD layout, the analytics events
ScriptArea Tutorial();     // the guided first flight: its stage, dialogue and arrows
ScriptArea Crew();        // the crew mates
ScriptArea Audio();       // the volume sliders, the mixer levels and the music
} // namespace app::script_areas
