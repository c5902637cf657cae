/*
 * Rewrites the words-left counter and the star meter on each update from the running level's words
 * and timer. Refresh does all the drawing changes; the static helpers do the arithmetic and take
 * the star limits from BubbleManager::starsFor, so a limit changed there shows up here by itself.
 */
#include "play/LevelInfo.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DateTime.h"
#include "platform/core/Object.h"
#include "platform/core/Wiring.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "play/BubbleManager.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {

/// The first whole second whose win earns fewer than `stars` stars.
int firstSecondBelow(int stars) {
    // Gives 21, 41 and 91 for three, two and one stars. The argument must be at least 1: starsFor
    // never drops below 0, so the loop would have no end for 0.
    int s = 0;
    while (BubbleManager::starsFor(s) >= stars) ++s;
    return s;
}

const Color kLit = Color::rgb(255, 196, 40);
const Color kLost = Color::rgb(150, 150, 170);
const Color kTimeInk = Color::rgb(34, 42, 92);
const Color kLitRim = Color::rgb(200, 130, 20);
const Color kLostRim = Color::rgb(120, 120, 140);

}  // namespace

int LevelInfo::wordsLeft(const std::vector<std::string>& words) {
    return static_cast<int>(std::count_if(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); }));
}

std::string LevelInfo::wordsText(const std::vector<std::string>& words) {
    // The total counts spelled words too, so they must be blanked and not erased: {"", "ab", ""}
    // gives "1 / 3".
    return std::to_string(wordsLeft(words)) + " / " + std::to_string(words.size());
}

int LevelInfo::secondsLeftFor(int stars, float timer) {
    if (stars < 1 || stars > 3) return 0;
    // A win's time is rounded down, so three stars last until just before 21 s. With a delay of
    // 0.5 and the timer at 10, 21 - 0.5 - 10 = 10.5 shows as 11.
    const float left = static_cast<float>(firstSecondBelow(stars)) - BubbleManager::victoryDelay - timer;
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void LevelInfo::OnUpdate(float) { Refresh(); }

void LevelInfo::Refresh() {
    const PlayerSettings& settings = PlayerSettings::current();
    if (wordsPanel && wordsPanel->activeSelf() != settings.wordsLeft) wordsPanel->setActive(settings.wordsLeft);
    if (starPanel && starPanel->activeSelf() != settings.starMeter) starPanel->setActive(settings.starMeter);
    // The panels follow the settings even without a controller; only the values need one.
    if (!bMS) return;
    if (settings.wordsLeft && wordsTMP) wordsTMP->text = wordsText(bMS->words);
    if (!settings.starMeter) return;
    for (int k = 0; k < 3; ++k) {
        const size_t i = static_cast<size_t>(k);
        const int left = secondsLeftFor(k + 1, bMS->timer);
        if (starTimeTMP[i]) {
            starTimeTMP[i]->text = formatMinutesSeconds(left / 60, left % 60);
            starTimeTMP[i]->color = left > 0 ? kTimeInk : kLost;
        }
        if (starGlyphTMP[i]) {
            starGlyphTMP[i]->color = left > 0 ? kLit : kLost;
            starGlyphTMP[i]->outlineColor = left > 0 ? kLitRim : kLostRim;
        }
        if (starSegment[i]) starSegment[i]->outlineColor = left > 0 ? kLitRim : kLost;
    }
}

void LevelInfo::checkWiring(Wiring& w) const {
    w.need(bMS, "bMS").need(wordsPanel, "wordsPanel").need(wordsTMP, "wordsTMP").need(starPanel, "starPanel");
    w.need(starTimeTMP, "starTimeTMP").need(starGlyphTMP, "starGlyphTMP").need(starSegment, "starSegment");
}

}  // namespace qv
