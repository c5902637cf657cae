#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"

namespace qv {

class Object;

/// An element that comes in on one trigger and goes out on another.
/// States: "Hidden", the in state (named after inTrigger), "Shown", the out state (named after
/// outTrigger) and, with a pulse trigger, the pulse state (named after it).
struct InOutSettings {
    std::string inTrigger = "Entry";
    std::string outTrigger = "Exit";
    /// Optional: a short pop while shown (for example "TutorialThump"); empty for none.
    std::string pulseTrigger;
    bool startShown = false;
    float inTime = 0.25f;
    float outTime = 0.2f;
    /// Peak scale on the way in; 1 for none.
    float overshoot = 1.1f;
    /// Scale 0 <-> 1 (the game judges visibility by the x scale).
    bool animateScale = true;
    /// Optional fade 0 <-> 1 alongside (an alpha group's alpha, for instance).
    FloatProperty alpha;
};

/// One look of a button driven by an integer parameter.
struct StateLook {
    int value = 0;     ///< the parameter's value that selects this look
    std::string name;  ///< the state's name
    float scale = 1;   ///< 0 hides the button
    /// Further properties and the value each takes in this look (a tint, a glow's alpha...).
    std::vector<std::pair<FloatProperty, float>> extras;
};

struct StateButtonSettings {
    std::string parameter = "State";
    /// Restarts the current look's animation (from wherever the button is).
    std::string refreshTrigger = "Refresh";
    int initialValue = -1;
    float time = 0.2f;
    float overshoot = 1.1f;
    std::vector<StateLook> looks;
};

/// Builds the animators the game's screens are made of, in a line each.
class AnimatorPresets {
public:
    /// Adds an in/out animator to the element. A hidden start puts the element at scale 0 (and
    /// alpha 0) at once, so it reads as hidden before the first frame.
    static Animator& inOut(Object& element, const InOutSettings& settings);
    /// "Entry" scales 0 -> 1 with a small overshoot in 0.25 s, "Exit" 1 -> 0 in 0.2 s.
    static Animator& entryExit(Object& element, bool startShown = false);
    /// A whole screen: "Entry" brings it in, "Close" takes it away; optionally fades too.
    static Animator& screen(Object& screen, bool startShown = false, FloatProperty alpha = {});
    /// A button whose integer parameter selects its look; the trigger restarts the look.
    static Animator& stateButton(Object& button, const StateButtonSettings& settings);
    /// The level map's button: "State" -1 Hidden, 0 Completed, 1 Next, 2 Locked; "Refresh".
    static StateButtonSettings levelButtonSettings();
};

}  // namespace qv
