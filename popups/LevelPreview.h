#pragma once

#include <array>
#include <functional>

#include "platform/core/Component.h"

namespace qv {

class Wiring;
class GameManager_MainMenu;
class PopupControls;
class Label;
class Image;
class AlphaGroup;

/// A short look at a level before it starts, for players who turn it on (the player's setting
/// levelPreview): the level's number and subject, the best stars won there and the helps at hand
/// with their charges. The level starts by itself after a few seconds; a tap on the card, its
/// play button or Enter starts it at once, and the close button or the back key returns to the
/// map without starting it (nothing is spent).
class LevelPreview final : public Component {
public:
    /// The references it works with, set by the scene that assembles it.
    void checkWiring(Wiring& w) const override;
    static constexpr float kAutoStartSeconds = 3.f;

    PopupControls* pc = nullptr;
    GameManager_MainMenu* gMS = nullptr;

    Label* titleTMP = nullptr;
    Label* subjectTMP = nullptr;
    /// The three stars; the ones won are gold.
    std::array<Label*, 3> starTMP{};
    Object* starsRow = nullptr;
    /// Instead of the stars, for a level never won.
    Object* notWonYet = nullptr;
    /// Per help: its group (dimmed while locked), its charges and its locked note.
    std::array<AlphaGroup*, 3> helpGroup{};
    std::array<Label*, 3> helpCharges{};
    std::array<Object*, 3> helpLocked{};
    /// The time before the start, as a bar that empties.
    Object* countdownFill = nullptr;
    float countdownWidth = 0;

    LevelPreview();
    void OnUpdate(float dt) override;

    /// Fills the preview for `level` (0-based) and opens it; `start` runs when the player goes on,
    /// `decline` when the preview is closed without starting. False when the level's words
    /// cannot be read: the caller starts it the plain way, which tells the player.
    bool Show(int level, std::function<void()> start, std::function<void()> decline = {});
    /// Starts the previewed level now (the play button, a tap on the card, Enter, the timer).
    void StartLevel();
    /// The preview is up and waiting to start its level.
    bool waiting() const { return waiting_; }
    float elapsed() const { return elapsed_; }

private:
    bool waiting_ = false;
    float elapsed_ = 0;
    std::function<void()> start_;
    std::function<void()> decline_;
};

}  // namespace qv
