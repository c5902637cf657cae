#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace qv {

class BubbleManager;
class BubbleItem;

/// The abilities' component beside the play-field controller. For now it holds the per-word
/// bookkeeping that every level start creates and the play loop keeps up to date; the three
/// helps themselves come with the abilities.
class AbilityEffects final : public Component {
public:
    void OnCreate() override;

    /// Per word, its pieces in order (the same strings as the controller's splitWords).
    std::vector<std::vector<std::string>> splitWordsMultiArr;
    /// Per word: its start was revealed or it was spelled.
    std::vector<bool> wordsRevealed;
    /// Per word: the player spelled it.
    std::vector<bool> wordsCompleted;
    /// Per word, one slot per piece: the ball an ability pinned to it, or null.
    std::vector<std::vector<BubbleItem*>> bISMultiArray;

    BubbleManager* controller() const { return bMS; }

private:
    BubbleManager* bMS = nullptr;
};

}  // namespace qv
