// The play-field controller, keyboard play: typed letters pick the balls whose labels spell them,
// through the same selection a tap makes.

#include <algorithm>

#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/text/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "play/KeyTyping.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {
/// The faint gold ring of a ball the partly typed piece could still become.
constexpr Color kTypedMatch{1.f, 0.8f, 0.25f, 0.8f};

bool inPlay(const BubbleItem* b) {
    return b && b->object().activeInHierarchy() && !b->selfFade && !b->ignoreMe && b->txt;
}
}  // namespace

void BubbleManager::HandleTyping(const Input& input) {
    // A selection changed by a tap or a found word: typing goes on from what is selected.
    if (selectedBubbles != typedSelection_) {
        tabRound_.clear();
        typed_.clear();
        for (const BubbleItem* b : selectedBubbles)
            if (b->txt) typed_ += text::foldForMatch(b->txt->text);
        typedSelection_ = selectedBubbles;
        ShowTypedMatches({});
    }
    if (!PlayerSettings::current().keyboardPlay) return;
    // The tutorials lead by taps: the first level's ball by ball, the helps' with their hand.
    if (DataHolder::tutorial_action) return;
    if (tMS && !DataHolder::DataLight().tutorialsSeen[0]) return;
    for (const TextEdit& e : input.textEdits()) {
        if (e.kind == TextEdit::Kind::Backspace) {
            TypeBackspace();
        } else if (e.kind == TextEdit::Kind::Text) {
            const std::u16string folded = text::foldForMatch(e.text);
            for (size_t i = 0; i < folded.size(); ++i) {
                const char16_t c = folded[i];
                const size_t n = (c >= 0xD800 && c < 0xDC00 && i + 1 < folded.size()) ? 2 : 1;
                if (c > u' ') TypeText(folded.substr(i, n));
                i += n - 1;
            }
        }
    }
    if (input.keyDown(Key::Tab)) TypeCycle();
    // Keep the rings on: a ball just let go fades its own highlight out first.
    for (BubbleItem* m : typedMatches_)
        if (m->isHighlighted == 0 && m->selectedBall) m->selectedBall->color = kTypedMatch;
}

void BubbleManager::TypeText(const std::u16string& folded) {
    tabRound_.clear();
    std::vector<KeyTyping::Ball> balls;
    balls.reserve(bIS.size());
    for (const BubbleItem* b : bIS) {
        KeyTyping::Ball k;
        k.available = inPlay(b);
        if (k.available) {
            k.label = text::foldForMatch(b->txt->text);
            const Vec3 p = b->object().worldPosition();
            k.position = {p.x, p.y};
        }
        balls.push_back(std::move(k));
    }
    std::vector<int> current;
    for (const BubbleItem* b : selectedBubbles)
        current.push_back(static_cast<int>(std::find(bIS.begin(), bIS.end(), b) - bIS.begin()));
    const std::u16string typed = typed_ + folded;
    const KeyTyping::Parse parse = KeyTyping::parse(typed, balls, current);
    if (!parse.ok) return;  // no piece goes on like that: the letter is not taken

    size_t keep = 0;
    while (keep < current.size() && keep < parse.picks.size() && current[keep] == parse.picks[keep]) ++keep;
    if (keep < selectedBubbles.size()) TakeBack(keep);
    bool found = false;
    for (size_t k = keep; k < parse.picks.size() && !found; ++k) {
        SelectBall(bIS[static_cast<size_t>(parse.picks[k])]);
        found = selectedBubbles.empty();  // the picks spelled a word
    }
    typedSelection_ = selectedBubbles;
    if (found) {
        typed_.clear();
        ShowTypedMatches({});
        return;
    }
    typed_ = typed;
    std::vector<BubbleItem*> matches;
    for (int i : parse.matches) matches.push_back(bIS[static_cast<size_t>(i)]);
    ShowTypedMatches(std::move(matches));
}

void BubbleManager::TypeBackspace() {
    tabRound_.clear();
    // A partly typed piece goes first; then the last pick, as the take-back button does.
    size_t spelled = 0;
    for (const BubbleItem* b : selectedBubbles)
        if (b->txt) spelled += text::foldForMatch(b->txt->text).size();
    if (typed_.size() > spelled) {
        typed_.resize(spelled);
        ShowTypedMatches({});
        return;
    }
    Backspace();
    typed_.clear();
    for (const BubbleItem* b : selectedBubbles)
        if (b->txt) typed_ += text::foldForMatch(b->txt->text);
    typedSelection_ = selectedBubbles;
}

void BubbleManager::TypeCycle() {
    // A partly typed piece: Tab picks the first ball it could become, each further Tab the next
    // one round the ringed balls, in place of the one before.
    if (!typedMatches_.empty() || !tabRound_.empty()) {
        if (tabRound_.empty()) {
            tabRound_ = typedMatches_;
            tabAt_ = tabRound_.size() - 1;
        } else if (!selectedBubbles.empty() && selectedBubbles.back() == tabRound_[tabAt_]) {
            TakeBack(selectedBubbles.size() - 1);
        }
        BubbleItem* next = nullptr;
        for (size_t k = 1; k <= tabRound_.size() && !next; ++k) {
            BubbleItem* b = tabRound_[(tabAt_ + k) % tabRound_.size()];
            if (inPlay(b) && std::find(selectedBubbles.begin(), selectedBubbles.end(), b) == selectedBubbles.end()) {
                tabAt_ = (tabAt_ + k) % tabRound_.size();
                next = b;
            }
        }
        if (!next) {
            tabRound_.clear();
            return;
        }
        SelectBall(next);
        typedSelection_ = selectedBubbles;
        typed_.clear();
        if (selectedBubbles.empty()) {  // the pick spelled a word
            tabRound_.clear();
            ShowTypedMatches({});
            return;
        }
        for (const BubbleItem* b : selectedBubbles)
            if (b->txt) typed_ += text::foldForMatch(b->txt->text);
        ShowTypedMatches(tabRound_);
        return;
    }
    if (selectedBubbles.empty()) return;
    std::vector<KeyTyping::Ball> balls;
    for (const BubbleItem* b : bIS) {
        KeyTyping::Ball k;
        k.available = inPlay(b);
        if (k.available) k.label = text::foldForMatch(b->txt->text);
        balls.push_back(std::move(k));
    }
    std::vector<int> picks;
    for (const BubbleItem* b : selectedBubbles)
        picks.push_back(static_cast<int>(std::find(bIS.begin(), bIS.end(), b) - bIS.begin()));
    const int last = picks.back();
    const int next = KeyTyping::cycle(last, balls, picks);
    if (next == last || last >= static_cast<int>(bIS.size())) return;
    TakeBack(selectedBubbles.size() - 1);
    SelectBall(bIS[static_cast<size_t>(next)]);
    typedSelection_ = selectedBubbles;
}

void BubbleManager::ShowTypedMatches(std::vector<BubbleItem*> matches) {
    for (BubbleItem* m : typedMatches_)
        if (std::find(matches.begin(), matches.end(), m) == matches.end() && m->isHighlighted == 0 && m->selectedBall &&
            std::find(selectedBubbles.begin(), selectedBubbles.end(), m) == selectedBubbles.end())
            m->selectedBall->color = DataHolder::transparent;
    typedMatches_ = std::move(matches);
    for (BubbleItem* m : typedMatches_)
        if (m->isHighlighted == 0 && m->selectedBall) m->selectedBall->color = kTypedMatch;
}

}  // namespace qv
