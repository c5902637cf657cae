// The play-field controller, part one: starting a level (its words and the entrance),
// spawning and clearing the balls, and closing the play screen. The per-frame play loop is in
// BubbleManagerLoop.cpp, the win and the loss in BubbleManagerResult.cpp.

#include "play/BubbleManager.h"

#include <algorithm>

#include "economy/LifeManager.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/anim/Animator.h"
#include "platform/core/Context.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Resources.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/text/Text.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpriteRenderer.h"
#include "play/AbilityEffects.h"
#include "play/BubbleItem.h"
#include "play/BubblePrefab.h"
#include "play/TutorialManager.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"
#include "state/Texts.h"

namespace qv {

namespace {
// The fallback is static, so callers without a context continue one random sequence instead of
// restarting it on each call.
Random& randomOf(Scene& scene) {
    static Random fallback;
    return scene.hasContext() && scene.context().random ? *scene.context().random : fallback;
}
}  // namespace

BubbleManager::BubbleManager() {
    // The names bound here are the ones invoke and cancelInvoke use, so a renamed entry has to
    // change in both places.
    bind("DelayedStart", [this] { DelayedStart(); });
    bind("DelayedBallDeActivation", [this] { DelayedBallDeActivation(); });
    bind("AbilAEntry", [this] { AbilAEntry(); });
    bind("AbilBEntry", [this] { AbilBEntry(); });
    bind("AbilCEntry", [this] { AbilCEntry(); });
    bind("Victory", [this] { Victory(); });
    bind("ShowTutorial", [this] { ShowTutorial(); });
}

void BubbleManager::OnCreate() {
    bgLayer = Layers::NameToLayer("Bg");
    aES = object().get<AbilityEffects>();
    DataHolder::bMS = this;
    // Kept before any level shrinks the anchor. SetupBalls scales from this value, so shrinking
    // does not add up from level to level.
    if (spawnPoint) originalSpawnPointSize = spawnPoint->localScale;
}

Animator* BubbleManager::gameAnim() const { return gMMS ? gMMS->gameAnim : nullptr; }

int BubbleManager::wonLevels() const {
    return static_cast<int>(DataHolder::DataHeavy().levelsAndStarsCompleted.size());
}

std::string BubbleManager::languageName() {
    // LanguageManager.Language by the stored choice: EN = 0, GR = 1.
    return DataHolder::DataLight().languageIndex == 1 ? "GR" : "EN";
}

// --- the start of a level ---------------------------------------------------------------------

void BubbleManager::CustomStart() {
    Context* ctx = scene().hasContext() ? &scene().context() : nullptr;
    if (ctx) ctx->screen.neverSleep = true;

    const int level = DataHolder::levelSelected;
    const bool playable = LoadSubject(level) != nullptr;
    menuBubbleSelected = level % 20;
    if (!playable) return;

    shrinkables.clear();
    if (spawnPoint)
        for (Object* ball : spawnPoint->children())
            if (ball->activeSelf()) ball->setActive(false);

    SetupDifficulty();
    SetupWords();

    if (wordDisplay) {
        wordDisplay->text.clear();
        wordDisplay->color = wordCompletionDefColor;
    }
    wordComplTimer = 0;
    tempWordCompletion = false;

    const std::string& subject = DataHolder::gameData->data[static_cast<size_t>(menuBubbleSelected)].subject;
    titleTMP->text = subject;
    titleBTMP->text = subject;

    timer = 0;
    backspaceCG->alpha = 0;
    if (Animator* anim = gameAnim()) anim->setTrigger("Entry");

    fadeInIcon = false;
    fadeInIconPercent = 0;
    iconBgRend->color = transparent;

    for (Animator* button : abilAnim)
        if (button)
            if (auto* group = button->object().get<AlphaGroup>()) {
                group->interactable = true;
                group->alpha = 1;
            }
    invoke("AbilAEntry", 0.2f);
    invoke("AbilBEntry", 0.4f);
    invoke("AbilCEntry", 0.6f);
    invoke("DelayedStart", 1.5f);

    DataHolder::DataLight().restoreLevel = level;
    for (Object* bound : colliders)
        if (bound) bound->setActive(true);
    gMMS->inMM = false;

    // The result of an earlier win leaves the play screen with it.
    resultPanel->setActive(false);

    if (DataHolder::DataLight().lives == 20) DataHolder::DataLight().livesTimeStamp = DataHolder::now().format();
    if (gMMS && gMMS->lMS) gMMS->lMS->UpdateLives();

    if (DataHolder::DataHeavy().levelsAndStarsCompleted.empty())
        GameServicesInit::CustomEvent("Lvl_Ended",
                                      {{"level", -1}, {"language", DataHolder::DataLight().languageIndex}});
}

const G_SubjectData* BubbleManager::LoadSubject(int level) {
    Context* ctx = scene().hasContext() ? &scene().context() : nullptr;
    const int page = level / 20;
    if (!DataHolder::gameData || DataHolder::lastPagePlayed != page) {
        DataHolder::lastPagePlayed = page;
        DataHolder::gameData.reset();
        if (ctx && ctx->resources)
            if (auto raw = ctx->resources->loadText("J_" + languageName() + "/" + std::to_string(page)))
                DataHolder::gameData = G_Data::fromJsonText(*raw);
    }
    // A page that is missing or short, or a subject without playable words, cannot make this level.
    const size_t k = static_cast<size_t>(level % 20);
    if (!DataHolder::gameData || k >= DataHolder::gameData->data.size() ||
        !LevelWords::playable(DataHolder::gameData->data[k]))
        return nullptr;
    return &DataHolder::gameData->data[k];
}

void BubbleManager::SetupDifficulty() {
    difficulty = LevelWords::difficultyFor(DataHolder::levelSelected);
    wordDifficulty = LevelWords::wordDifficultyFor(DataHolder::levelSelected);
}

void BubbleManager::SetupWords() {
    const G_SubjectData& subject = DataHolder::gameData->data[static_cast<size_t>(menuBubbleSelected)];
    LevelWords::Picked picked = LevelWords::pickWords(subject, wordDifficulty, difficulty, randomOf(scene()));
    words = std::move(picked.words);
    splitWords = std::move(picked.splitWords);
    aES->splitWordsMultiArr = std::move(picked.splitWordsMultiArr);
    aES->bISMultiArray.clear();
    for (const auto& pieces : aES->splitWordsMultiArr) aES->bISMultiArray.emplace_back(pieces.size(), nullptr);
    aES->wordsRevealed.assign(words.size(), false);
    aES->wordsCompleted.assign(words.size(), false);
}

void BubbleManager::AbilAEntry() { AbilEntry(0); }
void BubbleManager::AbilBEntry() { AbilEntry(1); }
void BubbleManager::AbilCEntry() {
    AbilEntry(2);
    aES->CheckIfAbilCClickable();
}

void BubbleManager::InGameCandyShopActivation() {
    DataHolder::gamePaused = true;
    popups()->TriggerCandyShop();
}

void BubbleManager::AbilEntry(int index) {
    Animator* button = abilAnim[static_cast<size_t>(index)];
    // Reaching the threshold is enough: with exactly that many levels won the button enters, with
    // one fewer it stays away.
    if (button && wonLevels() >= DataHolder::abunlockLvls[static_cast<size_t>(index)]) button->setTrigger("Entry");
}

// --- the balls --------------------------------------------------------------------------------

void BubbleManager::DelayedStart() {
    SetupBalls();
    selectedBubbles.clear();
    isPlaying = true;
    fadeInIcon = true;
    fadeOutIcon = false;
    if (vPS)
        for (Animator* button : {vPS->adButtonAnim, vPS->fbButtonAnim, vPS->instaButtonAnim, vPS->shareButtonAnim,
                                 vPS->twitterButtonAnim, vPS->genericShareButtonAnim})
            if (button && button->object().localScale.x > 0.1f) button->setTrigger("Exit");
    if (DataHolder::adMS && !DataHolder::DataHeavy().levelsAndStarsCompleted.empty()) DataHolder::adMS->ShowBanner();
    pauseAnim->setTrigger("Entry");
    DataHolder::force_ignore_actions = false;
    TutorialCheck();
}

void BubbleManager::TutorialCheck() {
    SeriaDataLight& light = DataHolder::DataLight();
    const int c = wonLevels();
    // Progress that a tutorial is long past (older saves, fabricated progress) does not bring it back.
    TutorialManager::MarkTutorialsPast(light, c);
    const auto& seen = light.tutorialsSeen;
    const auto& unlock = DataHolder::abunlockLvls;
    const bool due = (!seen[0] && FirstTutorialFits()) || (!seen[1] && c == unlock[0] && AbilityTutorialReady(0)) ||
                     (!seen[2] && c == unlock[1] && AbilityTutorialReady(1)) ||
                     (!seen[3] && c == unlock[2] && AbilityTutorialReady(2));
    if (!due) return;
    DataHolder::tutorial_action = true;
    invoke("ShowTutorial", 1.3f);
}

bool BubbleManager::FirstTutorialFits() const {
    // The hand leads through the first level's own pieces. A new player who opens another level
    // directly (a level given on the command line) plays it without the tutorial, which waits for
    // a field that holds them: on any other field its filter would let no ball be added.
    for (TextId piece : {TutorialManager::TEXT_PIECE1, TutorialManager::TEXT_PIECE2, TutorialManager::TEXT_PIECE3})
        if (!FindItemFromString(Text(piece))) return false;
    return true;
}

// A missing button or an empty onClick means not ready, whereas a missing AlphaGroup counts as not
// greyed out.
bool BubbleManager::AbilityTutorialReady(int index) const {
    // A help's tutorial waits for a press of its button: only a button that does something, and
    // is not greyed out (C with nothing to join), can end it.
    const Animator* button = abilAnim[static_cast<size_t>(index)];
    const Button* b = button ? button->object().get<Button>() : nullptr;
    const AlphaGroup* group = button ? button->object().get<AlphaGroup>() : nullptr;
    return b && !b->onClick.empty() && (!group || group->interactable);
}

void BubbleManager::ShowTutorial() {
    const auto& seen = DataHolder::DataLight().tutorialsSeen;
    if (!seen[0]) {
        BubbleItem* ball = FindItemFromString(Text(TutorialManager::TEXT_PIECE1));
        tMS->AttemptDisplayTutorial(ball ? &ball->object() : nullptr);
        return;
    }
    for (size_t k = 0; k < 3; ++k)
        if (!seen[k + 1]) {
            if (AbilityTutorialReady(static_cast<int>(k)))
                tMS->AttemptDisplayTutorial(abilAnim[k] ? &abilAnim[k]->object() : nullptr);
            break;
        }
    // A help's tutorial that is no longer due (the tutorial manager showed nothing) locks nothing.
    if (!DataHolder::tutorial_ability_action) DataHolder::tutorial_action = false;
}

void BubbleManager::SetupBalls() {
    cancelInvoke("DelayedBallDeActivation");
    DelayedBallDeActivation();

    const int n = static_cast<int>(splitWords.size());
    spawnPoint->localScale =
        n > 10 ? originalSpawnPointSize * (1 - 0.021f * static_cast<float>(n - 10)) : originalSpawnPointSize;
    bIS.clear();

    // n div 3 + 1 rows of three cells, stacked upward from the anchor: always a cell to spare.
    // A calm board draws the same numbers, for a share of the jitter and tilt.
    calmBoard = PlayerSettings::current().calmBoard;
    const float jitter = calmBoard ? calmJitter : 1.f;
    Random& random = randomOf(scene());
    const Vec3 origin = spawnPoint->worldPosition();
    std::vector<Vec2> cells;
    std::vector<float> rowJitter;
    for (int i = 0; i <= n / 3; ++i) {
        const float dy = jitter * random.range(-additionalSpawnSpaceY, additionalSpawnSpaceY);
        rowJitter.push_back(dy);
        for (int c = 0; c < 3; ++c) {
            const float dx = jitter * random.range(-additionalSpawnSpaceX, additionalSpawnSpaceX);
            cells.push_back({origin.x - defaultSpawnSpaceX + defaultSpawnSpaceX * static_cast<float>(c) + dx,
                             origin.y + defaultSpawnSpaceY * static_cast<float>(i) + dy});
        }
    }

    if (calmBoard) {
        // Rows of three and two in turn, from just above the floor: each ball of a row of two
        // falls into the gap between two below, so the field lands close to how it will rest.
        // Balls still take their cells at random; only the cells are fewer, lower and packed.
        std::vector<Vec2> packed;
        for (int row = 0; static_cast<int>(packed.size()) < n; ++row) {
            const bool two = row % 2 == 1;
            const float dy = rowJitter[static_cast<size_t>(row) % rowJitter.size()];
            for (int c = 0; c < (two ? 2 : 3) && static_cast<int>(packed.size()) < n; ++c)
                packed.push_back({origin.x + defaultSpawnSpaceX * (static_cast<float>(c) - (two ? 0.5f : 1.f)),
                                  origin.y - calmSpawnDrop + defaultSpawnSpaceY * static_cast<float>(row) + dy});
        }
        cells = std::move(packed);
    }
    const Vec3 templateScale = bubbleTemplate ? bubbleTemplate->localScale : Vec3{1, 1, 1};
    for (int k = 0; k < n; ++k) {
        const size_t cell = static_cast<size_t>(random.range(0, static_cast<int>(cells.size())));
        const float rotation = jitter * random.range(-19.f, 19.f);

        BubbleItem* item = nullptr;
        for (Object* child : spawnPoint->children())
            if (!child->activeSelf()) {
                item = child->get<BubbleItem>();
                if (item) break;
            }
        if (!item) {
            if (!bubbleTemplate || !physics) return;
            item = &BubblePrefab::Instantiate(*bubbleTemplate, *spawnPoint, *physics);
        }
        Object& ball = item->object();
        ball.setWorldPosition({cells[cell].x, cells[cell].y, 0});
        ball.localEuler.z = rotation;
        if (item->rd) {
            // A reused ball comes in still, as a fresh copy would.
            item->rd->setVelocity({0, 0});
            item->rd->setAngularVelocity(0);
        }
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(cell));
        bIS.push_back(item);

        const std::string& piece = splitWords[static_cast<size_t>(k)];
        if (item->txt) {
            item->txt->text = piece;
            item->txt->color = Color{1, 1, 1, 1};
            tmpMatDefault.applyTo(*item->txt);
        }
        if (item->startBall) item->startBall->setActive(false);
        item->magnetizedA = -1;
        item->magnetizedB = -1;
        BubblePrefab::SetWordBadge(*item, -1);
        // A ball the last level's B left on "Default" is back on the field's layer.
        ball.layer = Layers::Affected;
        BubblePrefab::Dress(*item, piece);
        BubblePrefab::SetCalm(*item, calmBoard);

        const int len = static_cast<int>(text::length16(piece));
        const float b = len >= 3 ? static_cast<float>(len - 2) * 0.13f : 0.f;
        const float f = random.range(b + 0.95f, b + 1.07f);
        ball.localScale = templateScale * f;
        item->startSize = ball.localScale;
        item->zoomedSize = item->startSize * 1.2f;
        item->extraZoomedSize = item->startSize * 1.24f;
        item->Reset();
        ball.setActive(true);
    }
}

void BubbleManager::DelayedBallDeActivation() {
    for (Object* ball : spawnPoint->children()) ball->setActive(false);
}

// --- leaving the play screen ------------------------------------------------------------------

void BubbleManager::CloseGamePage() {
    if (Animator* anim = gameAnim()) anim->setTrigger("Close");
    pauseAnim->setTrigger("Exit");
    const int won = wonLevels();
    for (size_t i = 0; i < abilAnim.size(); ++i)
        if (abilAnim[i] && won >= DataHolder::abunlockLvls[i] && abilAnim[i]->object().localScale.x > 0.1f)
            abilAnim[i]->setTrigger("Exit");
    fadeInIcon = false;
    fadeOutIcon = true;
    for (Object* bound : colliders)
        if (bound) bound->setActive(false);
    invoke("DelayedBallDeActivation", 2.f);
}

void BubbleManager::checkWiring(Wiring& w) const {
    w.need(gMMS, "gMMS");
    w.need(bubbleTemplate, "bubbleTemplate");
    w.need(spawnPoint, "spawnPoint");
    w.need(cami, "cami");
    w.need(wordDisplay, "wordDisplay");
    w.need(titleTMP, "titleTMP");
    w.need(titleBTMP, "titleBTMP");
    w.need(backspaceCG, "backspaceCG");
    w.need(pauseAnim, "pauseAnim");
    w.need(vPS, "vPS");
    w.need(effectRadialLeft, "effectRadialLeft");
    w.need(effectsRadialRight, "effectsRadialRight");
    w.need(abilAnim, "abilAnim");
    w.need(abilQuantities, "abilQuantities");
    w.need(plusAbilButtons, "plusAbilButtons");
    w.need(aES, "aES");
    w.need(iconBgRend, "iconBgRend");
    w.need(colliders, "colliders");
    w.need(psBasicBurst, "psBasicBurst");
    w.need(psElectricBurst, "psElectricBurst");
    w.need(psStarBurst, "psStarBurst");
    w.need(psAbsorb, "psAbsorb");
    w.need(tMS, "tMS");
    w.need(tDS, "tDS");
    w.need(physics, "physics");
    w.need(resultPanel, "resultPanel");
}

}  // namespace qv
