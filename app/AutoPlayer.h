#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qv {

class Engine;
class Input;
class BubbleItem;
class PopupControls;
class Object;

/// A built-in player for --autoplay: wins levels one after the other from the current progress
/// by tapping, through the ordinary input path, the balls of the remaining words in order, with
/// a few frames between taps. Across the popups it plays as a player would: it accepts the
/// privacy prompt, spins the prize wheel when it opens by itself, answers "not now" to the rating
/// prompt and goes on from the victory panel with its next button, starting the next level from
/// the map when the game sends it there. It follows the tutorials: in the first level it taps the
/// ball the hand is on, and it uses each help when its tutorial asks for it. Prints one line per level
/// won ("level 12: 9.4 s, 3 stars, 15 coins"). Drive it from the frame hook: beforeFrame() queues this frame's input.
class AutoPlayer {
public:
    AutoPlayer(Engine& engine, Input& input, int levelsToWin, std::FILE* out = stdout);

    /// Queues the next frame's taps (or starts the next level); false once every level asked
    /// for is won, or when a level cannot be finished.
    bool beforeFrame();

    int levelsWon() const { return won_; }
    /// Also press each help's button once a level, while it can act and has a charge.
    bool useHelps = false;
    /// A level whose remaining balls could not spell its remaining words.
    bool stuck() const { return stuck_; }

    /// Starts a 0-based level from wherever the game is, as a level button would once the map
    /// has run its start-up: the play field's level start runs and the map closes. False (and
    /// the map stays) when the level cannot be built, for want of its word data.
    static bool StartLevel(int level);
    /// The next level the player has to win: the number of won levels, at most 999.
    static int NextLevelToWin();

    /// Frames between two taps, and between a win and the next level's start.
    static constexpr int kTapGap = 6;
    static constexpr int kAfterWin = 30;
    /// Frames a player takes to follow the hand (reading the instruction).
    static constexpr int kTutorialGap = 40;
    /// Seconds of play after which a level counts as stuck.
    static constexpr float kGiveUpSeconds = 150;

private:
    enum class Phase { Start, Playing, Won, Leaving, Done };
    /// Answers the popup on the map: accepts the privacy prompt, says "not now" to the rating
    /// prompt, closes any other message. False when none is up.
    bool answerPopup();
    /// Spins the prize wheel, waits for it, says what it paid and closes it.
    bool answerWheel(PopupControls& pc);
    /// A click on the control of that name that is on screen; false if there is none.
    bool press(const std::string& name);
    static PopupControls* popups();
    bool plan();
    /// Plays a tutorial on screen as a player would: taps the ball the hand is on, presses the
    /// help the hand points at. False when no tutorial is due or running.
    bool followTutorial();
    bool tapBall(BubbleItem& ball);
    /// Presses the next help that can act now; true when one was pressed.
    bool useHelp();
    void tapAt(float x, float y);

    Engine& engine_;
    Input& input_;
    int toWin_;
    std::FILE* out_;
    Phase phase_ = Phase::Start;
    int level_ = 0;
    int won_ = 0;
    int wait_ = 0;
    bool stuck_ = false;
    std::vector<BubbleItem*> plan_;
    size_t tapped_ = 0;
    bool helpUsed_[3] = {false, false, false};
    std::string helpsUsed_;
    /// Where the tutorial's hand was last seen pointing.
    const Object* handSeenOn_ = nullptr;
};

}  // namespace qv
