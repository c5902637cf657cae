/*
 * Builds the main scene's popups under one host object and connects them to the components that
 * open, fill and answer them. buildPopups drives it: the helpers before it build a card or a map
 * control, and hand back pointers to the parts that can only be wired later. The finished card
 * roots are then registered as named states of a single animator, which PopupControls receives.
 * Labels from the text table collect in one marker list along the way and go to the language
 * manager at the end. The order matters: roots must exist before the animator is built, and shops
 * and missions before the links that use them.
 */
#include "app/scene/AbilityIcons.h"
#include "app/scene/AdScreens.h"
#include "app/scene/DailyScreens.h"
#include "app/scene/MainSceneParts.h"
#include "app/scene/PopupScreens.h"
#include "app/scene/ServiceScreens.h"
#include "economy/LifeManager.h"
#include "economy/MissionManager.h"
#include "economy/TransactionDisplay.h"
#include "economy/TransactionManager.h"
#include "economy/WheelOfFortune.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/anim/PopupAnimatorBuilder.h"
#include "platform/core/Canvas.h"
#include "platform/ui/AlphaGroup.h"
#include "play/BubbleManager.h"
#include "popups/GetLivesView.h"
#include "popups/LevelPreview.h"
#include "popups/LossView.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/AdManager.h"
#include "state/DataHolder.h"

namespace qv {

using namespace popupkit;

namespace {

/// What the generic popup is made of; its card grows for the privacy prompt's extra controls.
struct GenericParts {
    Card card;
    /// A star in the band, for messages without a header.
    Object* bandIcon = nullptr;
    // Null until buildPrivacyControls fills it in. GenericLayout treats null as "no prompt" and
    // then keeps the card at its normal height.
    Object* privacy = nullptr;
    Label* body = nullptr;
    // The three answer buttons, which layoutGeneric moves together so that they keep their
    // distance from the card's lower edge.
    std::vector<Object*> buttons;
};

/// Lays the generic card out for its height: the band and the close button on top, the body in
/// the middle and the buttons near the bottom.
void layoutGeneric(GenericParts& g, float height) {
    // The width is fixed at 900 and only the height varies. Positions count from the card's
    // centre, so half the height is the top edge: at 820 the band sits at 330 and the buttons at
    // -290, the same places buildGeneric gives them; at 1300 they move to 570 and -530.
    const Vec2 size{900, height};
    const float top = height / 2;
    g.card.root->size = size;
    g.card.root->find("Shadow")->size = size;
    g.card.content->size = size;
    // The band keeps its size and only moves, because the card's width does not change. The
    // children are looked up by the names card() gave them, so renaming "Shadow" or "Band" there
    // would leave a null pointer here.
    g.card.content->find("Band")->localPosition.y = top - 80;
    g.card.title->object().localPosition.y = top - 76;
    // Relies on the card having a close button. card() makes one only when it is given a close
    // action, as buildGeneric does; a card built with nullptr could not be laid out here.
    g.card.close->localPosition.y = top - 40;
    g.body->object().localPosition.y = 30;
    // 460 of the height is kept for the band above and the buttons below. At 820 the body box is
    // 360 high, as it is first built; at 1300 it is 840.
    g.body->object().size = {780, height - 460};
    for (Object* b : g.buttons) b->localPosition.y = -top + 120;
    g.bandIcon->localPosition.y = top - 80;
}

/// Keeps the generic card tall while the privacy prompt's controls are on.
class GenericLayout final : public Component {
public:
    GenericParts parts;
    // The layout last applied. It starts false because the card is built at 820, so no layout runs
    // until the privacy controls come on.
    bool tall = false;
    void OnAnimate(float) override {
        // The star stands in for a missing title, so it follows the title's text: empty text turns
        // it on, and other text turns it off. The state is compared first so that setActive is
        // called only on a change.
        const bool noHeader = parts.card.title->text.empty();
        if (parts.bandIcon->activeSelf() != noHeader) parts.bandIcon->setActive(noHeader);
        const bool want = parts.privacy && parts.privacy->activeSelf();
        // Lays the card out only when the prompt's controls have just been switched on or off, not
        // on every animation step.
        if (want == tall) return;
        tall = want;
        layoutGeneric(parts, tall ? 1300.f : 820.f);
    }
};

// Makes a button whose label starts empty and is not among the markers, since neither a text id
// nor a plain text is passed. The message being shown has to supply the words. The animator that
// is returned lets PopupControls bring the button in and out.
Animator& genericButton(Markers& items, Object& parent, const std::string& name, Vec2 pos, Vec2 size, Color c,
                        const std::function<void()>& action) {
    Object& b =
        button(items, parent, {.name = name, .pos = pos, .size = size, .color = c, .fontSize = 40, .action = action});
    return AnimatorPresets::entryExit(b);
}

GenericParts buildGeneric(Markers& items, Object& host, PopupControls& pc) {
    GenericParts g;
    // The click actions hold pc by reference, here and in the other builders, so PopupControls has
    // to live as long as the buttons do. Both sit under the popup host.
    g.card = card(items, host, "GenericPopup", {900, 820}, TextId::None, [&pc] { pc.TrigClose(); });
    Object& content = *g.card.content;
    // The title was built with TextId::None, so no language item is attached to it. PopupControls
    // gets the label itself and can write a different header for each message.
    pc.genericHeaderTMP = g.card.title;
    pc.xGenericGO = g.card.close;
    g.body = &kit::text(content, "Body", "", 44, kInk, {0, 30}, {780, 360}, false);
    Label& icon = kit::text(content, "BandStar", kStarGlyph, 120, kGold, {0, 330}, {200, 140});
    icon.outline = true;
    icon.outlineColor = Color::rgb(214, 132, 10);
    icon.outlineWidth = 5;
    g.bandIcon = &icon.object();
    pc.genericBodyTMP = g.body;

    // This single wide button spans -330 to 330 and shares its height with the NO and YES pair,
    // which spans -380 to 380. They would overlap if shown together, so a message uses either this
    // one or the pair.
    Animator& action =
        genericButton(items, content, "ActionGeneric", {0, -290}, {660, 120}, kOrange, [&pc] { pc.ActionGeneric(); });
    Animator& no = genericButton(items, content, "ActionGenericNO", {-200, -290}, {360, 120}, kGrey,
                                 [&pc] { pc.ActionGenericNO(); });
    Animator& yes = genericButton(items, content, "ActionGenericYES", {200, -290}, {360, 120}, kGreen,
                                  [&pc] { pc.ActionGenericYES(); });
    pc.genericButtonAnim = &action;
    pc.genericNoButtonAnim = &no;
    pc.genericYesButtonAnim = &yes;
    // Kept as objects for layoutGeneric, which moves them when the height changes, while
    // PopupControls holds the same buttons through their animators.
    g.buttons = {&action.object(), &no.object(), &yes.object()};
    return g;
}

/// A language card of the privacy prompt, as on the settings screen: the gold frame marks the
/// language in use.
AlphaGroup& languageCard(Markers& items, Object& parent, PopupControls& pc, const std::string& name, TextId textId,
                         Vec2 pos, const std::string& language) {
    Object& o = kit::node(parent, name, pos, {300, 96});
    Image& face = o.add<Image>(Image::Shape::RoundedRect, Color::rgb(244, 240, 250), 28);
    face.outlineWidth = 4;
    face.outlineColor = Color::rgb(210, 200, 228);
    // The language code is captured by value because the parameter refers to a temporary string
    // that is gone once the card is built. The language manager is looked up at the click, not
    // now, and a click does nothing while either pointer is null.
    o.add<Button>().onClick.add([&pc, language] {
        if (pc.gMS && pc.gMS->langMS) pc.gMS->langMS->SetItems(language);
    });
    // The gold frame sits in a group of its own so that its alpha can show or hide it without
    // touching the card. It is made before the label, which keeps the words on top of the frame.
    Object& marker = kit::node(o, "Selected", {0, 0}, {300, 96});
    auto& cg = marker.add<AlphaGroup>();
    cg.alpha = 0;  // the language manager marks the one in use
    Image& frame = kit::panel(marker, "Frame", Color::rgb(255, 236, 178), {0, 0}, {300, 96}, 28);
    frame.outlineWidth = 7;
    frame.outlineColor = Color::rgb(255, 176, 40);
    marked(items, o, {.name = "Label", .text = textId, .fontSize = 38, .color = kInk, .pos = {0, 0}, .box = {270, 86}});
    return cg;
}

/// The privacy prompt's extra controls inside the generic card: the introduction, what is
/// collected, the two links, the languages and the accept button. Off until the start-up shows
/// the prompt.
Object& buildPrivacyControls(Markers& items, GenericParts& g, PopupControls& pc, std::vector<AlphaGroup*>& en,
                             std::vector<AlphaGroup*>& gr) {
    // Sized for the tall card. The accept button is centred at -480 and is 130 high, so it ends at
    // -545: inside the 1300 card, whose edge is at -650, but well outside the normal one, whose
    // edge is at -410.
    Object& root = kit::node(*g.card.content, "OneShotPPControls", {0, 0}, {860, 1140});
    // Unlike the notes below it, the introduction has no language item. Its text is written
    // through the pointer PopupControls gets here.
    Label& intro = kit::text(root, "LangIntroTMP", "", 36, kInk, {0, 320}, {800, 300}, false);
    pc.langIntroTMP = &intro;
    marked(items, root,
           {.name = "Collected",
            .text = TextId::PrivacyCollected,
            .fontSize = 30,
            .color = kMuted,
            .pos = {0, 90},
            .box = {800, 150},
            .bold = false});
    marked(items, root,
           {.name = "OptOutNote",
            .text = TextId::PrivacyOptOut,
            .fontSize = 30,
            .color = kMuted,
            .pos = {0, -30},
            .box = {800, 80},
            .bold = false});

    // Builds one link pill. The lambda may capture the surrounding names by reference because it
    // is called only inside this function; the click actions passed to it capture pc alone, which
    // outlives the call.
    auto link = [&](const std::string& name, TextId textId, Vec2 pos, const std::function<void()>& action) {
        Object& o = kit::node(root, name, pos, {400, 84});
        o.add<Image>(Image::Shape::RoundedRect, Color::rgb(236, 244, 255), 42);
        o.add<Button>().onClick.add(action);
        Label& l =
            marked(items, o,
                   {.name = "Label", .text = textId, .fontSize = 30, .color = kBlue, .pos = {0, 0}, .box = {380, 76}});
        l.bold = true;
    };
    link("ActionVisitSitePP", TextId::PrivacyPolicy, {-205, -135}, [&pc] { pc.ActionVisitSitePP(); });
    link("ActionVisitSiteTermsOfUse", TextId::TermsOfUse, {205, -135}, [&pc] { pc.ActionVisitSiteTermsOfUse(); });

    // The selection frames are collected by language, so that buildPopups can add them to the
    // language manager's own toggles. The prompt and the settings screen then mark the same
    // choice.
    en.push_back(&languageCard(items, root, pc, "SetItemsEN", TextId::English, {-170, -250}, "EN"));
    gr.push_back(&languageCard(items, root, pc, "SetItemsGR", TextId::Greek, {170, -250}, "GR"));

    marked(items, root,
           {.name = "Agreement",
            .text = TextId::PrivacyAgreement,
            .fontSize = 28,
            .color = kMuted,
            .pos = {0, -350},
            .box = {800, 80},
            .bold = false});
    Object& accept = button(items, root,
                            {.name = "ActionAcceptOneShotPP",
                             .text = TextId::Accept,
                             .pos = {0, -480},
                             .size = {560, 130},
                             .color = kGreen,
                             .fontSize = 50,
                             .action = [&pc] { pc.ActionAcceptOneShotPP(); }});
    pc.agreeAnim = &AnimatorPresets::entryExit(accept);
    // Being off is also what keeps the generic card short: GenericLayout watches this object and
    // grows the card as soon as it is switched on.
    root.setActive(false);
    g.privacy = &root;
    return root;
}

// The quit button goes back through the reference parameter without a click action, since this
// builder does not know the play field. buildPopups adds QuitGame to it when there is a
// BubbleManager.
Card buildPause(Markers& items, Object& host, PopupControls& pc, Button*& quit) {
    // With nullptr there is no round close button, c.close stays null and the title gets the wider
    // box: 820 - 80 = 740 instead of 820 - 260 = 560. Resume is the way back and makes the same
    // TrigClose call.
    Card c = card(items, host, "PausePopup", {820, 800}, TextId::PauseTitle, nullptr);
    marked(items, *c.content,
           {.name = "Body",
            .text = TextId::PauseBody,
            .fontSize = 42,
            .color = kInk,
            .pos = {0, 130},
            .box = {700, 160},
            .bold = false});
    button(items, *c.content,
           {.name = "TrigClose",
            .text = TextId::Resume,
            .pos = {0, -40},
            .size = {560, 130},
            .color = kGreen,
            .fontSize = 50,
            .action = [&pc] { pc.TrigClose(); }})
        .get<Button>()
        ->focusFirst = true;
    Object& quitButton =
        button(items, *c.content,
               {.name = "QuitGame", .text = TextId::Quit, .pos = {0, -200}, .size = {560, 120}, .color = kRed});
    quit = quitButton.get<Button>();
    // What a quit costs, on the button and under it: a heart with "-1".
    Object& cost = heartIcon(quitButton, "LifeCost", {218, 0}, 84);
    Label& minus = kit::text(cost, "Minus", "-1", 34, kWhite, {0, 0}, {80, 50});
    minus.outline = true;
    minus.outlineColor = Color::rgb(170, 30, 60);
    marked(items, *c.content,
           {.name = "QuitCost",
            .text = TextId::QuitCostsLife,
            .fontSize = 32,
            .color = kMuted,
            .pos = {0, -300},
            .box = {720, 56},
            .bold = false});
    return c;
}

// The round close button and the "No" button both call TrigClose, so closing the card means
// staying. Only "Yes" calls ActionLeaveGame.
Card buildQuit(Markers& items, Object& host, PopupControls& pc) {
    Card c = card(items, host, "QuitPopup", {820, 720}, TextId::QuitGameTitle, [&pc] { pc.TrigClose(); });
    marked(items, *c.content,
           {.name = "Body",
            .text = TextId::QuitGameBody,
            .fontSize = 42,
            .color = kInk,
            .pos = {0, 70},
            .box = {700, 220},
            .bold = false});
    // "Stay" is the safe answer, on the right where the thumb rests.
    button(items, *c.content,
           {.name = "ActionLeaveGame",
            .text = TextId::Yes,
            .pos = {-190, -220},
            .size = {330, 120},
            .color = kRed,
            .action = [&pc] { pc.ActionLeaveGame(); }});
    button(items, *c.content,
           {.name = "TrigClose",
            .text = TextId::No,
            .pos = {190, -220},
            .size = {330, 120},
            .color = kGreen,
            .action = [&pc] { pc.TrigClose(); }});
    return c;
}

/// The pill with the time to the next life, and in its place "Full" once every life is back.
struct LivesCountdown {
    Object* row = nullptr;
    Label* timer = nullptr;
    Label* full = nullptr;
};

// Builds both states of the countdown at the same height and leaves both switched on. The view
// that receives the pointers has to show one and hide the other, or they would cover each other.
LivesCountdown livesCountdown(Markers& items, Object& content, float y, const std::string& timerName) {
    Object& row = kit::node(content, "Countdown", {0, y}, {700, 110});
    kit::panel(row, "Pill", Color::rgb(243, 236, 252), {0, 0}, {700, 110}, 55);
    Label& caption = marked(items, row,
                            {.name = "Caption",
                             .text = TextId::NextLifeIn,
                             .fontSize = 40,
                             .color = kMuted,
                             .pos = {-120, 0},
                             .box = {420, 90}});
    // The caption box spans -330 to 90 and the timer box 80 to 320, so they overlap by 10.
    // Aligning the caption left and the timer right keeps the two texts apart and pins them to the
    // ends of the pill.
    caption.alignment = HAlign::Left;
    Label& timer = kit::text(row, timerName, "", 58, kInk, {200, 0}, {240, 100});
    timer.alignment = HAlign::Right;
    // A child of the content and not of the row, so that it can stay visible when the row is
    // switched off.
    Label& full = marked(
        items, content,
        {.name = "Full", .text = TextId::LivesFull, .fontSize = 56, .color = kGreen, .pos = {0, y}, .box = {700, 100}});
    return {&row, &timer, &full};
}

// What buildPopups still has to wire: the timer label goes to LifeManager, and the buy button gets
// its listener once the shops exist.
struct GetLivesParts {
    Card card;
    Label* timer = nullptr;
    Button* buy = nullptr;
};

GetLivesParts buildGetLives(Markers& items, Object& host, PopupControls& pc, LifeManager& lives) {
    GetLivesParts out;
    Card c = card(items, host, "GetLivesPopup", {860, 1120}, TextId::GetLivesTitle, [&pc] { pc.TrigClose(); });
    out.card = c;
    Object& content = *c.content;
    // The view sits on the popup's root and is given its labels one by one below. The timer is not
    // among them; it is returned so that LifeManager can keep it.
    auto& view = c.root->add<GetLivesView>();

    Object& heart = heartIcon(content, "Heart", {0, 290}, 220);
    Label& count = kit::text(heart, "Count", "", 84, kWhite, {0, 0}, {200, 120});
    count.outline = true;
    count.outlineColor = Color::rgb(170, 30, 60);
    view.countTMP = &count;
    view.statusTMP = &kit::text(content, "Status", "", 40, kRed, {0, 140}, {760, 70});

    const LivesCountdown countdown = livesCountdown(items, content, 40, "TopLivesTimerTMP");
    view.countdownRow = countdown.row;
    view.fullTMP = countdown.full;
    out.timer = countdown.timer;

    // Refill for coins: the shop's transactions take this button.
    Object& buy = button(
        items, content,
        {.name = "BuyLives", .text = TextId::RefillLives, .pos = {0, -130}, .size = {640, 130}, .color = kOrange});
    coinIcon(buy, "Coin", {250, 0}, 70);
    // Returned without an action because this card is built before the shops, so there is no
    // TransactionManager to call yet.
    out.buy = buy.get<Button>();
    marked(items, content,
           {.name = "BuyLivesNote",
            .text = TextId::RefillLivesDescription,
            .fontSize = 30,
            .color = kMuted,
            .pos = {0, -222},
            .box = {700, 50},
            .bold = false});

    button(items, content,
           {.name = "AdForLives",
            .text = TextId::WatchVideo,
            .pos = {0, -335},
            .size = {640, 130},
            .color = kBlue,
            .action = [&lives] { lives.AdForLives(); }});
    marked(items, content,
           {.name = "AdForLivesNote",
            .text = TextId::RefillLivesVideo,
            .fontSize = 30,
            .color = kMuted,
            .pos = {0, -427},
            .box = {700, 50},
            .bold = false});
    return out;
}

/// The loss popup after a quit: the heart with the lives left and the life lost, the countdown to
/// the next life, and the ways on: the map, or more lives.
Card buildLoss(Markers& items, Object& host, PopupControls& pc, LifeManager& lives) {
    // No round close button here either: the ways on are the two buttons below, of which the "Map"
    // one closes the popup.
    Card c = card(items, host, "LossPopup", {860, 1000}, TextId::BetterLuckNextTime, nullptr);
    Object& content = *c.content;
    auto& view = c.root->add<LossView>();
    // LossView gets LifeManager directly, and its own timer label as well, whereas the timer of
    // the get-lives popup is kept by LifeManager.
    view.lMS = &lives;

    Object& heart = heartIcon(content, "Heart", {0, 240}, 200);
    Label& count = kit::text(heart, "Count", "", 76, kWhite, {0, 0}, {180, 110});
    count.outline = true;
    count.outlineColor = Color::rgb(170, 30, 60);
    view.countTMP = &count;
    Object& badge = kit::node(heart, "LifeLost", {92, 72}, {92, 92});
    Image& disc = badge.add<Image>(Image::Shape::Circle, kWhite);
    disc.outlineWidth = 6;
    disc.outlineColor = kRed;
    disc.raycastTarget = false;
    kit::text(badge, "Minus", "-1", 40, kRed, {0, 0}, {84, 60});
    marked(items, content,
           {.name = "Line", .text = TextId::LifeLost, .fontSize = 46, .color = kInk, .pos = {0, 76}, .box = {760, 80}});

    const LivesCountdown countdown = livesCountdown(items, content, -40, "Timer");
    view.countdownRow = countdown.row;
    view.timerTMP = countdown.timer;
    view.fullTMP = countdown.full;

    button(items, content,
           {.name = "TriggerGetLives",
            .text = TextId::MoreLives,
            .pos = {0, -210},
            .size = {640, 120},
            .color = kOrange,
            .fontSize = 44,
            .action = [&pc] { pc.TriggerGetLives(); }});
    button(items, content,
           {.name = "TrigClose",
            .text = TextId::Map,
            .pos = {0, -360},
            .size = {640, 120},
            .color = kBlue,
            .action = [&pc] { pc.TrigClose(); }})
        .get<Button>()
        ->focusFirst = true;
    return c;
}

/// The preview before a level: its number and subject, the best stars, the helps with their
/// charges, the play button and the bar of the time left before it starts by itself. A tap
/// anywhere on the card starts it too.
Card buildPreview(Markers& items, Object& host, PopupControls& pc, LevelPreview*& out) {
    // The title is built empty, without a language item, because LevelPreview writes it for the
    // level being shown.
    Card c = card(items, host, "PlayPopup", {860, 1100}, TextId::None, [&pc] { pc.TrigClose(); });
    Object& content = *c.content;
    auto& preview = c.root->add<LevelPreview>();
    preview.pc = &pc;
    preview.titleTMP = c.title;
    out = &preview;
    // The button is added to the card object itself, whose face already catches clicks, so a tap
    // on the card's bare surface starts the level. The capture refers to the component and not to
    // the local name, so it stays valid after this function returns.
    content.add<Button>().onClick.add([&preview] { preview.StartLevel(); });

    Label& subject = kit::text(content, "Subject", "", 62, kInk, {0, 320}, {760, 110});
    subject.wrap = false;
    subject.minFontSize = 40;
    preview.subjectTMP = &subject;

    marked(items, content,
           {.name = "BestCaption",
            .text = TextId::BestResult,
            .fontSize = 36,
            .color = kMuted,
            .pos = {0, 228},
            .box = {700, 56}});
    Object& stars = kit::node(content, "BestStars", {0, 150}, {420, 110});
    for (int k = 0; k < 3; ++k) {
        // The stars stand 130 apart around the centre, at -130, 0 and 130, with the middle one
        // raised by 8.
        Label& star = kit::text(stars, "Star" + std::to_string(k), kStarGlyph, 96, kGold,
                                {-130.f + 130.f * static_cast<float>(k), k == 1 ? 8.f : 0.f}, {120, 110});
        star.outline = true;
        star.outlineColor = Color::rgb(214, 132, 10);
        star.outlineWidth = 4;
        preview.starTMP[static_cast<size_t>(k)] = &star;
    }
    // The row and the "not won yet" line share the height 150. LevelPreview gets both so that it
    // can show the one that fits the level.
    preview.starsRow = &stars;
    preview.notWonYet = &marked(items, content,
                                {.name = "NotWonYet",
                                 .text = TextId::NotWonYet,
                                 .fontSize = 42,
                                 .color = kInk,
                                 .pos = {0, 150},
                                 .box = {740, 80}})
                             .object();

    marked(items, content,
           {.name = "HelpsCaption",
            .text = TextId::Abilities,
            .fontSize = 36,
            .color = kMuted,
            .pos = {0, 58},
            .box = {700, 56}});
    // Indexed by the same k as the icons, the face colours and the preview's arrays, so the order
    // has to stay A, B, C in all of them.
    static const TextId names[] = {TextId::AbilityAName, TextId::AbilityBName, TextId::AbilityCName};
    for (int k = 0; k < 3; ++k) {
        const size_t i = static_cast<size_t>(k);
        // Gives HelpA, HelpB and HelpC at -262, 0 and 262. Each is 250 wide, which leaves a gap of
        // 12 between neighbours.
        Object& help = kit::node(content, "Help" + std::string(1, static_cast<char>('A' + k)),
                                 {-262.f + 262.f * static_cast<float>(k), -70}, {250, 220});
        // The icon, charge badge, name and locked line are all children of this group, so its
        // alpha fades the whole help at once.
        preview.helpGroup[i] = &help.add<AlphaGroup>();
        kit::abilityIcon(help, "Icon", k, {0, 30}, 120);
        Object& badge = kit::node(help, "Charges", {50, 80}, {60, 60});
        Image& disc = badge.add<Image>(Image::Shape::Circle, kWhite);
        disc.outlineWidth = 5;
        disc.outlineColor = kit::kAbilityFaces[i];
        disc.raycastTarget = false;
        preview.helpCharges[i] = &kit::text(badge, "Count", "", 32, kInk, {0, 0}, {56, 44});
        marked(items, help,
               {.name = "Name", .text = names[k], .fontSize = 30, .color = kInk, .pos = {0, -60}, .box = {250, 46}});
        preview.helpLocked[i] = &marked(items, help,
                                        {.name = "Locked",
                                         .text = TextId::Locked,
                                         .fontSize = 26,
                                         .color = kMuted,
                                         .pos = {0, -100},
                                         .box = {250, 40}})
                                     .object();
    }

    button(items, content,
           {.name = "StartLevel",
            .text = TextId::Play,
            .pos = {0, -290},
            .size = {600, 130},
            .color = kGreen,
            .fontSize = 52,
            .action = [&preview] { preview.StartLevel(); }})
        .get<Button>()
        ->focusFirst = true;
    marked(items, content,
           {.name = "TapToStart",
            .text = TextId::TapToStart,
            .fontSize = 30,
            .color = kMuted,
            .pos = {0, -395},
            .box = {700, 50},
            .bold = false});
    kit::panel(content, "CountdownTrack", Color::rgb(236, 230, 246), {0, -450}, {600, 16}, 8);
    Object& fill = kit::panel(content, "CountdownFill", kGreen, {0, -450}, {600, 16}, 8).object();
    preview.countdownFill = &fill;
    // Repeats the width of the fill panel above, so the two numbers have to be changed together,
    // along with the track's.
    preview.countdownWidth = 600;
    return c;
}

/// A plain popup: its card, title and a line under it, and a way out.
Card buildPlain(Markers& items, Object& host, PopupControls& pc, const std::string& name, TextId titleId,
                TextId lineId) {
    // PopupControls closes it through the round button, the only control this builder makes. A
    // caller that needs no text passes TextId::None for the line and gets an empty card, as the
    // settings fallback does.
    Card c = card(items, host, name, {860, 900}, titleId, [&pc] { pc.TrigClose(); });
    if (lineId != TextId::None)
        marked(items, *c.content,
               {.name = "Line",
                .text = lineId,
                .fontSize = 42,
                .color = kInk,
                .pos = {0, 60},
                .box = {740, 300},
                .bold = false});
    return c;
}

/// The lives counter on the map: a heart with the count, and the more-lives button at 0 lives.
void buildLivesBar(Markers& items, Object& canvas, PopupControls& pc, LifeManager& lives) {
    // The parent passed in is the map screen when there is one, so these positions count from its
    // centre. The pill spans -100 to 140 within the bar, and the heart is centred on its left end.
    Object& bar = kit::node(canvas, "LivesBar", {-360, 830}, {280, 100});
    Image& pill = kit::panel(bar, "Pill", Color{1, 1, 1, 0.92f}, {20, 0}, {240, 86}, 43);
    pill.outlineWidth = 4;
    pill.outlineColor = Color::rgb(238, 70, 96);
    heartIcon(bar, "Heart", {-100, 4}, 110);
    Label& count = kit::text(bar, "TopLivesTotalTMP", "", 54, kInk, {50, 0}, {160, 80});
    lives.topLivesTotalTMP = &count;

    Object& more = button(items, canvas,
                          {.name = "TriggerGetLives",
                           .text = TextId::MoreLives,
                           .pos = {10, 830},
                           .size = {380, 86},
                           .color = kOrange,
                           .fontSize = 28,
                           .action = [&pc] { pc.TriggerGetLives(); }});
    lives.topLivesMoreButton = &AnimatorPresets::entryExit(more);
}

/// The coin counter brought in while a shop or the get-lives popup is open; its number is one of
/// the counters the shops' display keeps.
Animator& buildCoinDisplay(Object& canvas, TransactionDisplay& tDS) {
    // Placed directly under the canvas and not in the popup host, so it is no popup of its own and
    // can stay on while one popup gives way to another.
    Object& o = kit::node(canvas, "InGameCoinDisplay", {0, 690}, {320, 100});
    Image& pill = kit::panel(o, "Pill", Color{1, 1, 1, 0.95f}, {0, 0}, {320, 96}, 48);
    pill.outlineWidth = 4;
    pill.outlineColor = kOrange;
    coinIcon(o, "Coin", {-118, 0}, 84);
    Label& count = kit::text(o, "TopCoinsTotalTMP", "", 52, kInk, {40, 0}, {200, 80});
    tDS.topCoinsTotalTMP.push_back(&count);
    return AnimatorPresets::entryExit(o);
}

// Pairs a reader and a writer of the group's alpha for the animator to drive. Both hold the group
// by reference, so it must outlive the animation. Clicks are blocked only above 0.01: at 0.6 the
// dim catches them, at 0.005 they pass through to the screen below.
FloatProperty backdropAlpha(AlphaGroup& g) {
    // The dim only catches clicks while it is there.
    return {[&g] { return g.alpha; },
            [&g](float v) {
                g.alpha = v;
                g.blocksRaycasts = v > 0.01f;
            }};
}

/// Takes over the settings screen the map assembly built as the "Settings" popup: the popup
/// animator scales it from now on, so its own screen animator is switched off and its dim left
/// to the popups' backdrop. The screen keeps its name and its settings audio component.
Object* takeOverSettings(Object& canvas, Object& host) {
    // Returns null when the map assembly built no settings screen, and buildPopups then makes a
    // plain card in its place.
    Object* screen = canvas.find("SettingsPopup");
    if (!screen) return nullptr;
    if (auto* own = screen->get<Animator>()) own->enabled = false;
    // With its own animator off, nothing there would raise the alpha any more, so the group is
    // made fully opaque once and for all.
    if (auto* group = screen->get<AlphaGroup>()) group->alpha = 1;
    if (Object* dim = screen->find("Backdrop")) dim->setActive(false);
    // Moved under the popup host so that it sits above the shared dim, beside the other cards.
    screen->setParent(host);
    return screen;
}

}  // namespace

// Needs parts.popupCanvas, which is used unchecked. The managers object, the main menu, the play
// field and the map canvas may each be null, and the links or parents that depend on them are then
// skipped or replaced. It fills in parts' pCS, lMS, vPS, tMS and tDS for the assembly steps that
// follow.
void buildPopups(MainSceneParts& parts) {
    Markers items;
    std::vector<AlphaGroup*> togglesEN, togglesGR;
    Object& canvas = *parts.popupCanvas;

    Object& host = kit::node(canvas, "Popups", {0, 0}, Canvas::Size);
    auto& pc = host.add<PopupControls>();
    pc.gMS = parts.gMMS;
    parts.pCS = &pc;
    auto& ads = host.add<AdManager>();
    ads.pCS = &pc;

    Object& lifeObject = parts.managers ? parts.managers->addChild("LifeManager") : host.addChild("LifeManager");
    auto& lives = lifeObject.add<LifeManager>();
    lives.pCS = &pc;
    parts.lMS = &lives;

    // Made before the cards so that it lies beneath them. Its image is opaque; how dark it looks
    // comes from the alpha of the group added below, which the animator drives.
    Object& dim = kit::node(host, "Backdrop", {0, 0}, Canvas::Size);
    dim.add<Image>(Image::Shape::Rect, Color{0.05f, 0.04f, 0.12f, 1}).raycastTarget = true;
    auto& dimCg = dim.add<AlphaGroup>();

    GenericParts generic = buildGeneric(items, host, pc);
    buildPrivacyControls(items, generic, pc, togglesEN, togglesGR);
    // The layout keeps its own copy of the parts, so it must be added after buildPrivacyControls
    // has set the privacy pointer. A copy taken earlier would hold null, and the card would never
    // grow.
    generic.card.content->add<GenericLayout>().parts = generic;

    Button* quitLevel = nullptr;
    Card pause = buildPause(items, host, pc, quitLevel);
    Card quit = buildQuit(items, host, pc);
    GetLivesParts getLives = buildGetLives(items, host, pc, lives);
    lives.topLivesTimerTMP = getLives.timer;
    VictoryScreen victory = buildVictoryScreen(items, host, pc);
    parts.vPS = victory.panel;

    Object* settings = takeOverSettings(canvas, host);
    if (!settings) settings = buildPlain(items, host, pc, "SettingsPopup", TextId::Settings, TextId::None).root;
    Shops shops = buildShops(items, host, parts.managers ? *parts.managers : host, pc);
    shops.tMS->lMS = &lives;
    // The earliest point where both the refill button and the transactions exist. The pointer is
    // captured by value, so the listener does not depend on the local shops struct.
    getLives.buy->onClick.add([tMS = shops.tMS] { tMS->BuyLives(); });
    parts.tMS = shops.tMS;
    parts.tDS = shops.tDS;
    MissionsScreen missions = buildMissionsScreen(items, host, pc);
    WheelScreen wheel = buildWheelScreen(items, host, pc, parts.context);
    // The victory card is built before the missions, so its panel gets the mission manager only
    // now.
    victory.panel->mMS = missions.manager;
    Card feedback = buildFeedbackPopup(items, host, pc);
    LevelPreview* preview = nullptr;
    Card play = buildPreview(items, host, pc, preview);
    Card loss = buildLoss(items, host, pc, lives);
    Card leave = buildPlain(items, host, pc, "LeavePopup", TextId::LeaveLevelTitle, TextId::LeaveLevelBody);

    // Made after the cards so that it covers them during a transition; its face catches clicks,
    // which keeps the popups underneath from being pressed.
    Object& curtain = kit::node(host, "TransitionCurtain", {0, 0}, Canvas::Size);
    Image& curtainFace = curtain.add<Image>(Image::Shape::Rect, kBandTop);
    curtainFace.gradient = true;
    curtainFace.gradientColor = Color::rgb(255, 190, 120);
    curtainFace.raycastTarget = true;
    // Videos and the loading overlays come above every popup.
    buildAdScreens(parts, host, pc, ads);

    PopupAnimatorBuilder builder(host);
    // Each name becomes a state of the one animator, and listeners compare it as text, as the
    // "Settings" check near the end does. The generic card is registered twice, as "OneShotPP" and
    // as "Generic", so the privacy prompt and ordinary messages share one object.
    builder.backdrop(backdropAlpha(dimCg), 0.6f)
        .popup("GetLives", *getLives.card.root)
        .popup("CandyShop", *shops.candyRoot)
        .popup("CoinShop", *shops.coinRoot)
        .popup("Settings", *settings)
        .popup("Missions", *missions.root)
        .popup("WOF", *wheel.root)
        .popup("Play", *play.root)
        .popup("Transition", curtain, 0.7f)
        .popup("Victory", *victory.root)
        .popup("Loss", *loss.root)
        .popup("Pause", *pause.root)
        .popup("Quit", *quit.root)
        .popup("Leave", *leave.root)
        .popup("OneShotPP", *generic.card.root)
        .popup("Feedback", *feedback.root)
        .popup("Generic", *generic.card.root);
    Animator& anim = builder.build();
    pc.anim = &anim;
    // Adds to the victory state, so that state has to be built already.
    animateVictory(anim, victory, pc);

    pc.inGameCoinDisplay = &buildCoinDisplay(canvas, *shops.tDS);
    // The lives sit on the map screen, so they come and go with it.
    Object* mapScreen = parts.gMMS && parts.gMMS->menuAnim ? &parts.gMMS->menuAnim->object() : parts.mapCanvas;
    // The map controls go on the main menu's animated screen if there is one, otherwise on the map
    // canvas, and on the popup canvas as a last resort.
    buildLivesBar(items, mapScreen ? *mapScreen : canvas, pc, lives);
    buildMapShopButtons(items, mapScreen ? *mapScreen : canvas, pc, *shops.tDS);
    buildDailyButtons(items, mapScreen ? *mapScreen : canvas, pc, *missions.manager, *wheel.wheel);
    // Over every popup: the test store's screen, the share picture's parts, the toast.
    buildServiceScreens(items, parts, pc, victory);

    // The play field's exits.
    if (BubbleManager* bMS = parts.bMS) {
        bMS->vPS = victory.panel;
        bMS->tDS = shops.tDS;
        shops.tDS->abilQuantities = bMS->abilQuantities;
        shops.tDS->plusAbilButtons = bMS->plusAbilButtons;
        // These buttons, and the pause card's quit button below, were built without actions. They
        // get them here, and only when there is a play field. bMS is captured by value because the
        // variable ends with this block.
        victory.next->onClick.add([bMS] { bMS->NextLevel(); });
        victory.replay->onClick.add([bMS] { bMS->ReplayLevel(); });
        victory.map->onClick.add([bMS] { bMS->MainMenu(); });
        quitLevel->onClick.add([bMS] { bMS->QuitGame(); });
    }

    if (GameManager_MainMenu* gm = parts.gMMS) {
        gm->pCS = &pc;
        gm->preview = preview;
        // The preview and the main menu point at each other, and so do the missions and the menu
        // further down; both directions have to be set for either side to reach the other.
        preview->gMS = gm;
        gm->lMS = &lives;
        gm->tDS = shops.tDS;
        // The gift highlight's tween runs with the driver's others.
        if (shops.tMS->lerpable) gm->lerpables.push_back(shops.tMS->lerpable);
        gm->mmS = missions.manager;
        gm->wOFS = wheel.wheel;
        missions.manager->gMMS = gm;
        if (LanguageManager* lang = gm->langMS) {
            // The markers are added to those the manager already holds. This has to come after the
            // last builder that takes the list, since a label marked later would not be refreshed
            // when the language changes.
            lang->items.insert(lang->items.end(), items.begin(), items.end());
            lang->togglesEN.insert(lang->togglesEN.end(), togglesEN.begin(), togglesEN.end());
            lang->togglesGR.insert(lang->togglesGR.end(), togglesGR.begin(), togglesGR.end());
            // The opt-out control shows only while the player has not opted out.
            anim.onStateEntered([lang](const std::string& state) {
                if (state == "Settings") lang->SetOptInVisuals();
            });
        }
    }
}

}  // namespace qv
