#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Wiring;

class BubbleManager;
class BubbleItem;
class Object;
class ParticleEmitter;

/// The three in-level helps, beside the play-field controller, and the per-word bookkeeping they
/// work on (made at every level start, kept up to date by the play loop):
///   A pins every piece of one unfinished word to it: the balls take the word's colour, an outline
///     and the word's number badge;
///   B reveals where one word starts: its first ball gets a capital and the start marker, and the
///     balls around it are blown away while it stays put;
///   C joins two neighbouring pieces of one unfinished word into a single ball.
/// Each use costs one stored charge; with none, the in-level shop opens. A button greys out when
/// its help has nothing left to do in this level.
class AbilityEffects final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    AbilityEffects();
    void OnCreate() override;

    /// Per word, its pieces in order; C merges two entries into one.
    std::vector<std::vector<std::string>> splitWordsMultiArr;
    /// Per word: its start was revealed (B) or it was spelled.
    std::vector<bool> wordsRevealed;
    /// Per word: the player spelled it.
    std::vector<bool> wordsCompleted;
    /// Per word, one slot per piece: the ball A pinned to it, or null.
    std::vector<std::vector<BubbleItem*>> bISMultiArray;
    /// Word i's colour. Chosen to stay apart for the common colour-vision deficiencies (the
    /// Okabe-Ito set); each pinned ball also carries its word's number, so no one has to tell
    /// colours apart to use A.
    std::array<Color, 7> eleColors{Color::rgb(230, 159, 0),  Color::rgb(86, 180, 233), Color::rgb(0, 158, 115),
                                   Color::rgb(240, 228, 66), Color::rgb(0, 114, 178),  Color::rgb(213, 94, 0),
                                   Color::rgb(204, 121, 167)};
    /// Word i's colour on its pinned balls' labels and badges: eleColors, or on a high-contrast
    /// board the light tints of the same colours that read on every dark ball.
    Color wordColor(int word) const;
    /// The push of B: switched on at the revealed ball, it pushes the balls of the layer
    /// "Affected" away and switches itself off 0.1 s later.
    Object* explosionEffector = nullptr;
    /// Ends the ability tutorial the use answered; the tutorial component sets it. Unset, the
    /// store's tutorial flags are ended here the same way.
    std::function<void()> tutorialCompleted;

    /// The three buttons: 0 (A), 1 (B), 2 (C).
    void SelecteAbility(int index);
    /// Word `index` was revealed by B (false) or spelled by the player (true).
    void UserRevealedWord(int index, bool userCompetedWord);
    void CheckIfAbilAClickable();
    void CheckIfAbilCClickable();

    /// Whether help k's button is greyed out in this level.
    bool greyedOut(int k) const;
    /// Whether C would find a pair to join now.
    bool canJoin() const;
    /// The number badge of word i ("1".."7").
    static std::string badgeFor(int word) { return std::to_string(word + 1); }
    /// Balls waiting to return to the layer "Affected", oldest first.
    const std::deque<Object*>& pendingLayerResets() const { return objToResetLayers; }

    BubbleManager* controller() const { return bMS; }

private:
    void AbilATrigger();
    void AbilBTrigger();
    void AbilCTrigger();
    void ResetLayers();
    /// The first free ball in play whose label is the piece (compared in lower case): active,
    /// not pinned, not dissolving or merged away, and not `skip`.
    BubbleItem* GetBubbleItemWithText(const std::string& spltwrd, const BubbleItem* skip = nullptr) const;
    BubbleItem* CreateNewBall(const std::string& targetTxt, bool capitalized, int magnetizedA, int magnetizedB);

    /// The two balls that would join pieces idx and idx + 1 of word w (either may be null).
    std::pair<BubbleItem*, BubbleItem*> PairBalls(size_t w, size_t idx) const;
    /// The pairs of word w whose two balls are both in play.
    std::vector<size_t> JoinablePairs(size_t w) const;
    void GreyOut(int k);
    void Pin(BubbleItem& ball, int word, int slot);
    void PlaceEffect(ParticleEmitter* effect, const BubbleItem& ball);
    void EndTutorial();
    int RandomIndex(int count);

    BubbleManager* bMS = nullptr;
    int nameLayerDefault = 0;
    int nameLayerAffected = 0;
    std::deque<Object*> objToResetLayers;
};

}  // namespace qv
