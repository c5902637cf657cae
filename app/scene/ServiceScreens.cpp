/*
 * Builds the interface around the outside services in code: the feedback form, the test purchase
 * sheet, the share buttons and picture decorations, the toast and the reminders note. The builders
 * create objects under a given parent, then store raw pointers to them in the component that
 * drives them, while button actions capture that component by reference, so both sides must live
 * equally long. buildServiceScreens creates the ShareAction first and passes it to the share and
 * toast builders. It looks up parts of the victory and settings screens by object name, so those
 * screens must already exist; where one is missing, its additions are skipped.
 */
#include "app/scene/ServiceScreens.h"

#include "app/scene/MainSceneParts.h"
#include "app/scene/PopupScreens.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/services/Notifications.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "popups/PopupControls.h"
#include "popups/VictoryPanel.h"
#include "services/MailFeedbackLogic.h"
#include "services/ShareAction.h"
#include "services/TestStoreScreen.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

using namespace popupkit;

namespace {

constexpr TextId kRemindersOff = TextId::NoNotificationService;
constexpr TextId kTestStore = TextId::TestStore;

/// Placeholders of text fields follow the language like the labels do.
class Placeholders final : public Component {
public:
    // Borrowed pointers, dereferenced without a null check on each OnAnimate call, so the fields
    // must live as long as this component.
    std::vector<std::pair<TextField*, TextId>> fields;
    void OnAnimate(float) override {
        // Rewriting the text each time means a language change is picked up without registering
        // the fields anywhere. It also means a placeholder set by other code is overwritten on the
        // next call.
        for (auto& [field, id] : fields) field->placeholder = Text(id);
    }
};

/// Where reminders cannot reach the player, the settings say so and the toggle rests.
class RemindersNote final : public Component {
public:
    // Both pointers are filled in by extendSettings after the component is added. Either may stay
    // null, and OnStart then skips that half of the work.
    Object* note = nullptr;
    Toggle* toggle = nullptr;
    void OnStart() override {
        const NotificationService* n = scene().hasContext() ? scene().context().notifications : nullptr;
        // Only a service that exists and reports itself unavailable counts as off. With no context
        // or no service the note is hidden and the toggle is left as it was.
        const bool off = n && !n->available();
        if (note) note->setActive(off);
        // Availability is read once, at start, and the toggle is only ever disabled here, never
        // enabled again.
        if (toggle && off) toggle->interactable = false;
    }
};

// Shared look of the feedback form's inputs. The character limit and the placeholder are left to
// the caller, since they differ from field to field.
TextField& field(Object& parent, const std::string& name, Vec2 pos, Vec2 size, bool multiLine) {
    Object& o = kit::node(parent, name, pos, size);
    auto& f = o.add<TextField>();
    f.multiLine = multiLine;
    f.fontSize = 40;
    f.backgroundColor = Color::rgb(255, 255, 255);
    f.outlineColor = Color::rgb(210, 200, 228);
    f.textColor = kInk;
    return f;
}

// Two nested objects are used on purpose: the holder carries the TestStoreScreen component and
// stays active, while its child holds everything visible and is the part that gets switched off.
void buildTestStoreScreen(Markers& items, Object& canvas) {
    Object& holder = kit::node(canvas, "TestStore", {0, 0}, {1080, 1920});
    auto& screen = holder.add<TestStoreScreen>();
    Object& root = kit::node(holder, "TestStoreScreen", {0, 0}, {1080, 1920});
    // The backdrop is 16 units larger than the 1080 by 1920 screen, 8 on each side, so no edge
    // shows. kit::panel turns raycastTarget off, so it is turned on again here to make the
    // backdrop catch touches instead of the screens below.
    kit::panel(root, "Backdrop", Color{0.03f, 0.03f, 0.08f, 0.72f}, {0, 0}, {1096, 1936}).raycastTarget = true;
    // A plain sheet, unlike the game's cards: this is the store talking, not the game.
    Object& sheet = kit::node(root, "Sheet", {0, -40}, {900, 980});
    sheet.add<Image>(Image::Shape::RoundedRect, Color::rgb(250, 250, 252), 36).raycastTarget = true;
    // Centred at 410 with height 160, the badge reaches 490, which is exactly half the sheet's
    // height of 980. With the sheet's width and corner radius as well, it lies flush with the top
    // edge.
    Image& badge = kit::panel(sheet, "Badge", Color::rgb(40, 44, 60), {0, 410}, {900, 160}, 36);
    (void)badge;
    Label& store = marked(
        items, sheet,
        {.name = "StoreName", .text = kTestStore, .fontSize = 44, .color = kWhite, .pos = {0, 436}, .box = {820, 70}});
    store.outline = false;
    marked(items, sheet,
           {.name = "Title",
            .text = TextId::ConfirmPurchase,
            .fontSize = 40,
            .color = Color::rgb(200, 204, 220),
            .pos = {0, 378},
            .box = {820, 60},
            .bold = false});
    // These three start empty and are handed to the screen to fill. They are plain text labels
    // rather than marked ones, because their content is not a fixed element of the text table.
    screen.productTMP = &kit::text(sheet, "Product", "", 54, Color::rgb(30, 32, 44), {0, 230}, {820, 80});
    screen.amountTMP = &kit::text(sheet, "Amount", "", 40, Color::rgb(214, 132, 10), {0, 160}, {820, 60});
    screen.priceTMP = &kit::text(sheet, "Price", "", 96, Color::rgb(30, 32, 44), {0, 40}, {820, 130});
    marked(items, sheet,
           {.name = "Note",
            .text = TextId::TestPurchaseNote,
            .fontSize = 34,
            .color = Color::rgb(110, 114, 130),
            .pos = {0, -110},
            .box = {780, 120},
            .bold = false});
    button(items, sheet,
           {.name = "ConfirmPurchase",
            .text = TextId::Buy,
            .pos = {0, -260},
            .size = {640, 120},
            .color = kGreen,
            .fontSize = 48,
            .action = [&screen] { screen.ConfirmPurchase(); }});
    button(items, sheet,
           {.name = "CancelPurchase",
            .text = TextId::Cancel,
            .pos = {0, -400},
            .size = {640, 110},
            .color = kGrey,
            .fontSize = 44,
            .action = [&screen] { screen.CancelPurchase(); }});
    screen.root = &root;
    root.setActive(false);
}

/// The share picture's decorations: the game's logo per language and its link along the foot.
void buildShareDecorations(Object& canvas, ShareAction& share) {
    // Builds one logo, switched off, and returns its object. Both languages use the same position,
    // so showing the two together would overlap them.
    auto logo = [&](const std::string& name, const std::string& word) {
        Object& o = kit::node(canvas, name, {0, 810}, {900, 200});
        Label& l = kit::text(o, "Word", word, 130, kGold, {0, 10}, {900, 170});
        l.outline = true;
        l.outlineColor = Color::rgb(170, 90, 20);
        l.outlineWidth = 8;
        o.setActive(false);
        return &o;
    };
    share.logoEN = logo("ShareLogoEN", "Quorvel");
    share.logoGR = logo("ShareLogoGR", "Κουόρβελ");
    Object& foot = kit::node(canvas, "ShareFooter", {0, -860}, {1080, 120});
    kit::panel(foot, "Band", Color{0.1f, 0.06f, 0.22f, 0.85f}, {0, 0}, {1080, 120});
    // The link is copied into the label now, so share.settings must hold its final value before
    // this runs; a later change would not reach the picture.
    kit::text(foot, "Link", share.settings.gameLinkAndroid, 26, kWhite, {0, 0}, {1040, 100}, false);
    foot.setActive(false);
    // The footer is switched off like the logos, but is handed over through the list goArr instead
    // of a field of its own.
    share.goArr.push_back(&foot);
}

/// The share-for-reward and plain share buttons of the victory panel.
void buildVictoryShareButtons(Markers& items, Object& content, VictoryPanel& panel) {
    // Makes a share button that starts out not interactable and returns its animator, which is
    // what the panel keeps. The Button component is dereferenced unchecked, so button() must have
    // put one on the object it returns.
    auto hidden = [&](const std::string& name, TextId textId, Vec2 pos, Vec2 size, Color c,
                      const std::function<void()>& action) -> Animator& {
        Object& b = button(
            items, content,
            {.name = name, .text = textId, .pos = pos, .size = size, .color = c, .fontSize = 38, .action = action});
        Animator& a = AnimatorPresets::entryExit(b);
        b.get<Button>()->interactable = false;
        return a;
    };
    // One of the four rewarded buttons comes in, at one place; each shares to its app.
    const Color violet = Color::rgb(180, 96, 210);
    // The app ID is used at two moments: the object's name takes its value at build time, while
    // the action reads panel.fbAppID again at each press. The dash in the name matters too,
    // because buildServiceScreens finds these buttons by that prefix.
    panel.fbButtonAnim = &hidden("RequestRewardSocial-" + panel.fbAppID, TextId::ShareForCoins, {0, -235}, {660, 100},
                                 violet, [&panel] { panel.RequestRewardSocial(panel.fbAppID); });
    panel.instaButtonAnim = &hidden("RequestRewardSocial-" + panel.instaAppID, TextId::ShareForCoins, {0, -235},
                                    {660, 100}, violet, [&panel] { panel.RequestRewardSocial(panel.instaAppID); });
    panel.twitterButtonAnim = &hidden("RequestRewardSocial-" + panel.twitterAppID, TextId::ShareForCoins, {0, -235},
                                      {660, 100}, violet, [&panel] { panel.RequestRewardSocial(panel.twitterAppID); });
    // This name has no dash and no ID, so the prefix search does not match it; buildServiceScreens
    // lists it by its full name instead.
    panel.genericShareButtonAnim = &hidden("RequestRewardSocial", TextId::ShareForCoins, {0, -235}, {660, 100}, violet,
                                           [&panel] { panel.RequestRewardSocial(""); });
    // The plain share: a round button in the band's corner.
    Object& plain = kit::node(content, "ShareNoReward", {370, 600}, {116, 116});
    Image& face = plain.add<Image>(Image::Shape::Circle, kBlue);
    face.gradient = true;
    face.gradientColor = Color::rgb(50, 120, 200);
    face.outlineWidth = 6;
    face.outlineColor = kWhite;
    // Unlike the rewarded buttons, this one is not made non-interactable here.
    plain.add<Button>().onClick.add([&panel] { panel.ShareNoReward(); });
    kit::text(plain, "Icon", "\u2197", 70, kWhite, {0, 2}, {116, 116});
    panel.shareButtonAnim = &AnimatorPresets::entryExit(plain);
}

/// A short message along the foot of the screen that fades away.
void buildToast(Object& canvas, ShareAction& share) {
    Object& toast = kit::node(canvas, "ShareToast", {0, -700}, {980, 130});
    auto& cg = toast.add<AlphaGroup>();
    // The toast object stays active and is invisible only through its alpha. Raycasts are
    // therefore let through, or the unseen pill could swallow touches meant for what lies beneath
    // it.
    cg.alpha = 0;
    cg.blocksRaycasts = false;
    kit::panel(toast, "Pill", Color{0.12f, 0.1f, 0.2f, 0.9f}, {0, 0}, {980, 130}, 40);
    share.toastTMP = &kit::text(toast, "Text", "", 30, kWhite, {0, 0}, {930, 110}, false);
    share.toastCG = &cg;
}

/// The feedback button in the settings screen's band and the reminders note under the toggle.
void extendSettings(Markers& items, Object& canvas, PopupControls& pc) {
    // The settings screen is found by name, so it must have been built on this canvas earlier.
    // Without it, or without its panel, nothing is added and no error is raised.
    Object* settings = canvas.find("SettingsPopup");
    Object* panel = settings ? settings->find("Panel") : nullptr;
    if (!panel) return;
    Object& mail = kit::node(*panel, "TrigFeedback", {-392, 720}, {112, 112});
    Image& face = mail.add<Image>(Image::Shape::Circle, kOrange);
    face.gradient = true;
    face.gradientColor = Color::rgb(220, 120, 30);
    face.outlineWidth = 6;
    face.outlineColor = kWhite;
    mail.add<Button>().onClick.add([&pc] { pc.TrigFeedback(); });
    kit::text(mail, "Icon", "\u2709", 60, kWhite, {0, 2}, {112, 112});

    // The note sits under the toggle, on the settings page that holds it.
    Object* page = panel->find("SettingsPage0");
    Object* toggle = panel->find("ToggleNotificationsValueChanged");
    // If the page is not found the note falls back to the panel itself, where the same position is
    // then measured from the panel's centre.
    Label& note = marked(items, page ? *page : *panel,
                         {.name = "RemindersOff",
                          .text = kRemindersOff,
                          .fontSize = 26,
                          .color = kMuted,
                          .pos = {0, -12},
                          .box = {800, 40},
                          .bold = false});
    // The rule sits on the panel and not on the note, so switching the note off does not switch
    // off the object that carries the rule.
    auto& rule = panel->add<RemindersNote>();
    rule.note = &note.object();
    // Null both when the toggle object is missing and when it has no Toggle component;
    // RemindersNote accepts either.
    rule.toggle = toggle ? toggle->get<Toggle>() : nullptr;
}

}  // namespace

// Builds the feedback card and returns its handles. The mail logic and the placeholder updater
// live on the card's root, so they last as long as the popup that holds the fields they point to.
Card buildFeedbackPopup(Markers& items, Object& host, PopupControls& pc) {
    Card c = card(
        items, host, "FeedbackPopup", {900, 1240}, TextId::Feedback, [&pc] { pc.TrigClose(); }, 80);
    Object& content = *c.content;
    auto& mail = c.root->add<MailFeedbackLogic>();
    marked(items, content,
           {.name = "Intro",
            .text = TextId::FeedbackIntro,
            .fontSize = 40,
            .color = kInk,
            .pos = {0, 440},
            .box = {780, 70}});
    Label& subjectLabel = marked(items, content,
                                 {.name = "SubjectLabel",
                                  .text = TextId::FeedbackSubject,
                                  .fontSize = 34,
                                  .color = kMuted,
                                  .pos = {0, 360},
                                  .box = {760, 50}});
    subjectLabel.alignment = HAlign::Left;
    TextField& subject = field(content, "FeedbackSubject", {0, 290}, {760, 96}, false);
    subject.characterLimit = 120;
    Label& messageLabel = marked(items, content,
                                 {.name = "MessageLabel",
                                  .text = TextId::FeedbackMessage,
                                  .fontSize = 34,
                                  .color = kMuted,
                                  .pos = {0, 200},
                                  .box = {760, 50}});
    messageLabel.alignment = HAlign::Left;
    // Centred at -60 with height 460, the field spans 170 down to -290. That fits between its
    // label, which ends at 175, and the send button, which starts at -370.
    TextField& message = field(content, "FeedbackMessage", {0, -60}, {760, 460}, true);
    message.characterLimit = 2000;
    mail.subjectInputField = &subject;
    mail.messageInputField = &message;
    auto& placeholders = c.root->add<Placeholders>();
    // The subject's placeholder repeats its label's text, while the message has a text of its own.
    // Nothing is shown in either until the first OnAnimate call.
    placeholders.fields = {{&subject, TextId::FeedbackSubject}, {&message, TextId::FeedbackPlaceholder}};
    button(items, content,
           {.name = "SendEmail",
            .text = TextId::SendFeedback,
            .pos = {0, -430},
            .size = {600, 120},
            .color = kGreen,
            .action = [&mail] { mail.SendEmail(); }});
    return c;
}

// Needs a non-null popupCanvas, and a non-null victory.panel whenever the victory root contains a
// "Card".
void buildServiceScreens(Markers& items, MainSceneParts& parts, PopupControls& pc, VictoryScreen& victory) {
    Object& canvas = *parts.popupCanvas;
    Object& holder = kit::node(canvas, "ShareAction", {0, 0}, {1080, 1920});
    auto& share = holder.add<ShareAction>();
    share.pCS = &pc;
    // The link runs both ways: the share action knows the popup controls, and they know it.
    pc.shareScript = &share;
    buildShareDecorations(canvas, share);
    if (Object* content = victory.root ? victory.root->find("Card") : nullptr) {
        // The buttons must be made before the two loops below, which look them up by name to give
        // them an AlphaGroup; in the other order they would be left out of cgArr.
        buildVictoryShareButtons(items, *content, *victory.panel);
        // The panel's controls stay out of the picture.
        for (const char* name :
             {"MainMenu", "ReplayLevel", "NextLevel", "RequestRewardAd", "ShareNoReward", "RequestRewardSocial"})
            if (Object* o = content->find(name)) share.cgArr.push_back(&o->add<AlphaGroup>());
        // The app buttons carry an ID in their names, so they are matched by prefix: rfind from
        // position 0 succeeds only at the very start. The dash keeps out the plain
        // "RequestRewardSocial", which would otherwise receive a second AlphaGroup.
        for (Object* child : content->children())
            if (child->name.rfind("RequestRewardSocial-", 0) == 0) share.cgArr.push_back(&child->add<AlphaGroup>());
    }
    buildTestStoreScreen(items, canvas);
    buildToast(canvas, share);
    extendSettings(items, canvas, pc);
}

}  // namespace qv
