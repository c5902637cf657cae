#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace qv {

class Wiring;
class BubbleManager;
class Label;
class Image;

/// Where the player stands in a level, for those who choose to see it (the player's settings
/// wordsLeft and starMeter): the words still to find out of the level's words, and, for the
/// timer that decides the stars, the time left to keep each of the three stars. Each part is
/// shown only while its setting is on; off, the play screen is as it always was.
class LevelInfo final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    BubbleManager* bMS = nullptr;

    /// The words-left pill and its "3 / 5".
    Object* wordsPanel = nullptr;
    Label* wordsTMP = nullptr;

    /// The star meter: one segment per star count (index 0 for one star, 2 for three), each with
    /// its stars and the time left to spell the last word and still earn that many.
    Object* starPanel = nullptr;
    std::array<Label*, 3> starTimeTMP{};
    std::array<Label*, 3> starGlyphTMP{};
    std::array<Image*, 3> starSegment{};

    void OnUpdate(float dt) override;
    /// Shows or hides each part by the settings and writes it from the running level.
    void Refresh();

    /// Words of the level not yet spelled ("" marks a spelled word).
    static int wordsLeft(const std::vector<std::string>& words);
    /// "left / total".
    static std::string wordsText(const std::vector<std::string>& words);
    /// Seconds the level may still run before its last word for a win with `stars` stars
    /// (1 to 3), rounded up; 0 once that many are out of reach. The win comes
    /// BubbleManager::victoryDelay after the last word, and its whole seconds decide.
    static int secondsLeftFor(int stars, float timer);
};

}  // namespace qv
