/*
 * Builds the settings popup as a tree of objects under the popup canvas and returns pointers to
 * the parts its caller works with. The root, backdrop and panel come first, then a
 * SettingsControls component on the root, whose pointers are filled in as the tabs, the two pages
 * and the import confirmation are made. Presses run lambdas that call that component, the
 * LanguageManager or the popup controls; these hold references, so their targets have to outlive
 * the buttons. Where parts overlap, the one made later lies on top, so the order of creation is
 * part of the layout.
 */
#include "app/scene/SettingsScreen.h"

#include "app/scene/SceneKit.h"
#include "app/scene/SettingsControls.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/core/Canvas.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "popups/PopupControls.h"

namespace qv {

namespace {

const Color kInk = Color::rgb(64, 52, 96);
const Color kMuted = Color::rgb(130, 116, 160);
const Color kWhite{1, 1, 1, 1};

// Lets the animator read and write the group's alpha. The pointer is held by both lambdas, so the
// group has to live as long as the property.
FloatProperty alphaOf(AlphaGroup* g) {
    return {[g] { return g->alpha; }, [g](float v) { g->alpha = v; }};
}

/// A round icon button with a note glyph and a red slash shown while muted.
Button& muteButton(Object& parent, const std::string& name, Vec2 pos, const char* glyph, Color c,
                   std::vector<Object*>& muteImages) {
    // The button gets no action here; it is returned for the caller to connect. The slash goes
    // into muteImages, so the caller can show or hide it without searching the tree.
    Object& o = kit::node(parent, name, pos, {112, 112});
    Image& face = o.add<Image>(Image::Shape::Circle, c);
    face.gradient = true;
    // A fifth of the way to black: 86, 182, 220 shades to about 69, 146, 176.
    face.gradientColor = lerp(c, Color::rgb(0, 0, 0), 0.2f);
    face.outlineWidth = 5;
    face.outlineColor = kWhite;
    auto& b = o.add<Button>();
    kit::text(o, "Icon", glyph, 64, kWhite, {0, 2}, {112, 112});
    Object& slash = kit::node(o, "Muted", {0, 0});
    // The outline is 10 larger than the bar both ways, which leaves a white rim of 5 all round.
    // Each corner radius is half the height, 13 of 26 and 8 of 16, so the ends are round. Both
    // need the same turn to stay in line.
    kit::panel(slash, "Outline", kWhite, {0, 0}, {126, 26}, 13).object().localEuler.z = 45;
    kit::panel(slash, "Bar", Color::rgb(232, 64, 72), {0, 0}, {116, 16}, 8).object().localEuler.z = 45;
    // Hidden at first, as a new button stands for sound that is on.
    slash.setActive(false);
    muteImages.push_back(&slash);
    return b;
}

Slider& volumeSlider(Object& parent, const std::string& name, Vec2 pos) {
    Object& o = kit::node(parent, name, pos, {520, 64});
    auto& s = o.add<Slider>();
    s.trackColor = Color::rgb(222, 214, 236);
    s.fillColor = Color::rgb(255, 176, 64);
    s.trackThickness = 0.34f;
    // Starts full. Set without notifying, since building the screen is no change made by the
    // player.
    s.setValueWithoutNotify(1);
    return s;
}

/// A language toggle: a card with the language's name and a gold frame that marks the selection.
AlphaGroup& languageToggle(Object& parent, LanguageManager& lang, const std::string& name, TextId textId, Vec2 pos,
                           const std::string& argument) {
    // Returns the alpha group of the selection marker, not the card: one alpha covers the frame
    // and the tick together, while the card and its label stay visible.
    Object& o = kit::node(parent, name, pos, {340, 110});
    Image& card = o.add<Image>(Image::Shape::RoundedRect, Color::rgb(244, 240, 250), 30);
    card.outlineWidth = 4;
    card.outlineColor = Color::rgb(210, 200, 228);
    auto& b = o.add<Button>();
    // The argument is captured by value because the parameter may refer to a temporary that ends
    // with this call, as it does for the literals passed below. The manager is captured by
    // reference.
    b.onClick.add([&lang, argument] { lang.SetItems(argument); });
    // Made before the label, so the language's name is drawn over the gold frame and not hidden by
    // it.
    Object& marker = kit::node(o, "Selected", {0, 0}, {340, 110});
    auto& cg = marker.add<AlphaGroup>();
    Image& frame = kit::panel(marker, "Frame", Color::rgb(255, 236, 178), {0, 0}, {340, 110}, 30);
    frame.outlineWidth = 8;
    frame.outlineColor = Color::rgb(255, 176, 40);
    // Sits on the upper right corner: its right edge is at 162 of 170, and its top at 60 passes
    // the card's edge at 55 by 5.
    Image& tick = kit::panel(marker, "Tick", Color::rgb(84, 196, 110), {140, 38}, {44, 44}, 0, Image::Shape::Circle);
    tick.outlineWidth = 4;
    tick.outlineColor = kWhite;
    kit::marked(lang, o,
                {.name = "Label", .text = textId, .fontSize = 42, .color = kInk, .pos = {0, 0}, .box = {300, 100}});
    return cg;
}

/// One row of the second page: the whole card is the button; the switch only shows the state.
Object& settingRow(Object& page, LanguageManager& lang, const std::string& name, TextId textId, float y) {
    // The radius of 40 is half the height of 80, so the row has fully round ends; a change of
    // height needs the radius changed with it.
    Object& row = kit::node(page, name, {0, y}, {820, 80});
    Image& face = row.add<Image>(Image::Shape::RoundedRect, Color::rgb(246, 242, 252), 40);
    face.outlineWidth = 3;
    face.outlineColor = Color::rgb(226, 218, 238);
    // Added without an action; the page builder fetches it with get and connects it to flip() or
    // cycleTextSize().
    row.add<Button>();
    // The box runs from -380 to 200. The controls at 310 begin at 235 for the text size pill and
    // 250 for a switch, so the text stays clear of both.
    Label& label = kit::marked(
        lang, row, {.name = "Label", .text = textId, .fontSize = 38, .color = kInk, .pos = {-90, 0}, .box = {580, 70}});
    label.alignment = HAlign::Left;
    label.minFontSize = 26;
    return row;
}

Object& buildPlayerSettingsPage(Object& panel, LanguageManager& lang, SettingsControls& controls) {
    // This page is centred on the panel while page 0 sits 40 lower, so the same y in both does not
    // give the same height on screen.
    Object& page = kit::node(panel, "SettingsPage1", {0, 0}, {920, 1200});
    struct RowSpec {
        int row;  // a SettingsControls::Row, or -1 for the text size
        TextId text;
    };
    // The order here is the order on screen and may differ from the enum: the text size stands
    // fourth and is no Row at all. Switches are stored by their Row value, so moving a line moves
    // the row and nothing else.
    static constexpr RowSpec rows[] = {{SettingsControls::KeyboardPlay, TextId::KeyboardPlaySetting},
                                       {SettingsControls::SteadyLabels, TextId::SteadyLabelsSetting},
                                       {SettingsControls::CalmBoard, TextId::CalmBoardSetting},
                                       {-1, TextId::TextSizeSetting},
                                       {SettingsControls::ReducedMotion, TextId::ReducedMotionSetting},
                                       {SettingsControls::HighContrast, TextId::HighContrastSetting},
                                       {SettingsControls::WordsLeft, TextId::WordsLeftSetting},
                                       {SettingsControls::StarMeter, TextId::StarMeterSetting},
                                       {SettingsControls::LevelPreview, TextId::LevelPreviewSetting}};
    // Nine rows, 88 apart, run from 420 down to -284, and the last one ends at -324, just above
    // the divider at -346. A tenth would be centred at -372, over the divider and the section
    // title, so adding a row means moving what follows.
    float y = 420;
    for (const RowSpec& spec : rows) {
        if (spec.row < 0) {
            Object& row = settingRow(page, lang, "CycleTextSize", spec.text, y);
            row.get<Button>()->onClick.add([&controls] { controls.cycleTextSize(); });
            Object& pill = kit::node(row, "Value", {310, 0}, {150, 60});
            Image& pillFace = pill.add<Image>(Image::Shape::RoundedRect, Color::rgb(255, 176, 64), 30);
            // The pill lies over the row's button and lets presses through to it.
            pillFace.raycastTarget = false;
            // The text is a placeholder until refresh() writes the real size, first at OnStart().
            controls.textSizeValue = &kit::text(pill, "Label", "100 %", 34, kWhite, {0, 0}, {140, 56});
        } else {
            const auto r = static_cast<SettingsControls::Row>(spec.row);
            Object& row = settingRow(page, lang, SettingsControls::rowName(r), spec.text, y);
            // The row is captured by value because it is a local of this pass of the loop; a
            // reference would dangle by the time of the press.
            row.get<Button>()->onClick.add([&controls, r] { controls.flip(r); });
            Object& sw = kit::node(row, "Switch", {310, 0}, {120, 60});
            Toggle& t = sw.add<Toggle>();
            t.raycastTarget = false;  // the row takes the press
            // Stored by Row value, the index refresh() uses, so each switch shows the field that
            // its own row flips.
            controls.toggles[static_cast<size_t>(r)] = &t;
        }
        y -= 88;
    }

    // The save's export and import.
    kit::panel(page, "Divider", Color::rgb(232, 226, 240), {0, -346}, {800, 4}, 2);
    kit::marked(lang, page,
                {.name = "ProgressTitle",
                 .text = TextId::ProgressSection,
                 .fontSize = 40,
                 .color = kMuted,
                 .pos = {0, -396},
                 .box = {800, 60}});
    // Centres at 205 either side and a width of 390 make the pair span -400 to 400, the width of
    // the divider, with a gap of 20 between them.
    const struct {
        const char* name;
        TextId text;
        Color top, bottom;
        float x;
    } actions[] = {{"ExportSave", TextId::ExportSaveButton, Color::rgb(86, 182, 220), Color::rgb(52, 140, 190), -205},
                   {"ImportSave", TextId::ImportSaveButton, Color::rgb(120, 200, 120), Color::rgb(72, 160, 88), 205}};
    for (const auto& a : actions) {
        Object& b = kit::node(page, a.name, {a.x, -490}, {390, 104});
        Image& face = b.add<Image>(Image::Shape::RoundedRect, a.top, 52);
        face.gradient = true;
        face.gradientColor = a.bottom;
        auto& button = b.add<Button>();
        // The side picks the action: the button left of the middle exports and the other imports.
        // Moving one across zero changes what it does.
        if (a.x < 0)
            button.onClick.add([&controls] { controls.exportSave(); });
        else
            button.onClick.add([&controls] { controls.importSave(); });
        Label& label = kit::marked(
            lang, b,
            {.name = "Label", .text = a.text, .fontSize = 38, .color = kWhite, .pos = {0, 0}, .box = {360, 90}});
        label.wrap = false;
        label.minFontSize = 28;
    }
    // Empty until say() fills it. It has room for several lines, because an export's message puts
    // the full path under the text. The box reaches down to -693, below the page's own edge at
    // -600 but inside the panel, which ends at -760.
    Label& message = kit::text(page, "TransferMessage", "", 28, kInk, {0, -628}, {800, 130}, false);
    controls.transferMessage = &message;
    return page;
}

/// The import's confirmation over the whole panel below the band: it keeps presses off the page.
Object& importConfirmation(Object& panel, LanguageManager& lang, SettingsControls& controls) {
    // Covers the panel from -760 up to 600, where the band begins. The tabs and both pages are
    // under it, while the close button in the band stays free; closing the screen that way drops
    // the offer in OnUpdate().
    Object& veil = kit::node(panel, "ImportConfirmation", {0, -80}, {920, 1360});
    // The colour of the panel's card at 86 percent, so the page shows through faintly.
    Image& dim = veil.add<Image>(Image::Shape::RoundedRect, Color{1.f, 0.984f, 0.957f, 0.86f}, 60);
    dim.raycastTarget = true;
    Object& box = kit::node(veil, "Card", {0, 40}, {820, 760});
    Image& card = box.add<Image>(Image::Shape::RoundedRect, kWhite, 48);
    card.outlineWidth = 6;
    card.outlineColor = Color::rgb(142, 96, 220);
    kit::marked(lang, box,
                {.name = "Title",
                 .text = TextId::ImportSaveButton,
                 .fontSize = 52,
                 .color = kInk,
                 .pos = {0, 300},
                 .box = {740, 80}});
    kit::marked(lang, box,
                {.name = "Body",
                 .text = TextId::ImportConfirm,
                 .fontSize = 36,
                 .color = kInk,
                 .pos = {0, 120},
                 .box = {740, 250},
                 .bold = false});
    // Filled by offerImport() with the file's name and, on a second line, its folder.
    controls.confirmFile = &kit::text(box, "File", "", 28, kMuted, {0, -60}, {740, 100}, false);
    const struct {
        const char* name;
        TextId text;
        Color top, bottom;
        float x;
    } buttons[] = {
        {"CancelImportSave", TextId::Cancel, Color::rgb(150, 156, 184), Color::rgb(112, 118, 150), -190},
        {"ConfirmImportSave", TextId::ReplaceProgress, Color::rgb(240, 92, 92), Color::rgb(200, 56, 70), 190}};
    for (const auto& b : buttons) {
        Object& o = kit::node(box, b.name, {b.x, -260}, {340, 110});
        Image& face = o.add<Image>(Image::Shape::RoundedRect, b.top, 55);
        face.gradient = true;
        face.gradientColor = b.bottom;
        auto& button = o.add<Button>();
        // As with the export and import buttons, the side decides: left cancels, right replaces
        // the progress.
        if (b.x < 0)
            button.onClick.add([&controls] { controls.cancelImport(); });
        else
            button.onClick.add([&controls] { controls.confirmImport(); });
        Label& label = kit::marked(
            lang, o,
            {.name = "Label", .text = b.text, .fontSize = 38, .color = kWhite, .pos = {0, 0}, .box = {310, 90}});
        label.wrap = false;
        label.minFontSize = 28;
    }
    // Starts hidden, in step with offered_ being empty; offerImport() and cancelImport() change
    // the two together.
    veil.setActive(false);
    return veil;
}

}  // namespace

SettingsScreen buildSettingsScreen(Object& popupCanvas, GameManager_MainMenu& gm, LanguageManager& lang) {
    SettingsScreen out;
    Object& root = kit::node(popupCanvas, "SettingsPopup", {0, 0}, Canvas::Size);
    out.root = &root;
    // One group on the root, so the animator fades the backdrop, the panel and everything on it as
    // one.
    auto& rootCg = root.add<AlphaGroup>();
    out.anim = &AnimatorPresets::screen(root, false, alphaOf(&rootCg));

    // A dim backdrop that keeps clicks off the map while the screen is up.
    Image& backdrop = kit::panel(root, "Backdrop", Color{0.05f, 0.04f, 0.12f, 0.6f}, {0, 0}, {1096, 1936});
    backdrop.raycastTarget = true;

    // Made before the panel, so it lies behind it. Its centre is 14 lower at the same size, which
    // leaves a strip of shadow showing along the bottom edge.
    kit::panel(root, "PanelShadow", Color{0, 0, 0, 0.25f}, {0, -34}, {920, 1520}, 60);
    Object& panel = kit::node(root, "Panel", {0, -20}, {920, 1520});
    Image& card = panel.add<Image>(Image::Shape::RoundedRect, Color::rgb(255, 251, 244), 60);
    card.raycastTarget = true;
    // Centred at 680 with a height of 160, the band ends at 760, flush with the top of the 1520
    // high panel.
    kit::gradientPanel(panel, "Band", Color::rgb(142, 96, 220), Color::rgb(104, 70, 186), {0, 680}, {920, 160}, 60);
    kit::marked(lang, panel,
                {.name = "Title",
                 .text = TextId::Settings,
                 .fontSize = 64,
                 .color = kWhite,
                 .pos = {0, 684},
                 .box = {700, 110}})
        .outline = true;

    // Its top edge, at 776, stands 16 above the panel's.
    Object& close = kit::node(panel, "TrigClose", {392, 720}, {112, 112});
    Image& closeFace = close.add<Image>(Image::Shape::Circle, Color::rgb(240, 92, 92));
    closeFace.gradient = true;
    closeFace.gradientColor = Color::rgb(200, 56, 70);
    closeFace.outlineWidth = 6;
    closeFace.outlineColor = kWhite;
    // The popup controls are looked up at the press and not while building, so they may be set
    // after the screen is built.
    close.add<Button>().onClick.add([&gm] {
        if (gm.pCS) gm.pCS->TrigClose();
    });
    kit::cross(close, "X", kWhite, {0, 0}, 56, 14, 45);

    // Two pages behind two tabs: sound, notifications, language and analytics; then the
    // player's settings for play and display.
    auto& controls = root.add<SettingsControls>();
    out.controls = &controls;
    const TextId tabTexts[2] = {TextId::SettingsGeneral, TextId::SettingsPlayDisplay};
    for (int i = 0; i < 2; ++i) {
        Object& tab =
            kit::node(panel, "ShowSettingsPage" + std::to_string(i), {i == 0 ? -212.f : 212.f, 528}, {404, 92});
        Image& face = tab.add<Image>(Image::Shape::RoundedRect, Color::rgb(240, 234, 250), 46);
        face.outlineWidth = 4;
        face.outlineColor = Color::rgb(210, 200, 228);
        // The index is captured by value, so each tab keeps its own page number after the loop
        // ends.
        tab.add<Button>().onClick.add([&controls, i] { controls.showPage(i); });
        Label& label = kit::marked(
            lang, tab,
            {.name = "Label", .text = tabTexts[i], .fontSize = 36, .color = kInk, .pos = {0, 0}, .box = {370, 80}});
        // The selected look is a full copy of the tab, face and label, laid over the plain one.
        // showPage() turns this copy on or off and never touches the plain tab.
        Object& selected = kit::node(tab, "Selected", {0, 0}, {404, 92});
        kit::gradientPanel(selected, "Face", Color::rgb(142, 96, 220), Color::rgb(104, 70, 186), {0, 0}, {404, 92}, 46);
        Label& selectedLabel = kit::marked(
            lang, selected,
            {.name = "Label", .text = tabTexts[i], .fontSize = 36, .color = kWhite, .pos = {0, 0}, .box = {370, 80}});
        // Both labels get the same limits, so the text keeps its size when the tab is selected.
        for (Label* l : {&label, &selectedLabel}) {
            l->wrap = false;
            l->minFontSize = 26;
        }
        controls.tabsSelected[static_cast<size_t>(i)] = &selected;
    }
    Object& page0 = kit::node(panel, "SettingsPage0", {0, -40}, {920, 1200});
    controls.pages[0] = &page0;
    controls.pages[1] = &buildPlayerSettingsPage(panel, lang, controls);
    // Made after both pages, so it lies over whichever is shown. Content added to page 0 further
    // down stays beneath it, being inside that page's object.
    controls.confirm = &importConfirmation(panel, lang, controls);
    controls.gm = &gm;
    // Comes after the pages and tabs are stored: showPage() skips null pointers, so an earlier
    // call would leave both pages visible at once.
    controls.showPage(0);
    Object& p0 = page0;

    // Audio.
    kit::marked(lang, p0,
                {.name = "AudioTitle",
                 .text = TextId::AudioSection,
                 .fontSize = 40,
                 .color = kMuted,
                 .pos = {0, 470},
                 .box = {800, 60}});
    // The mute buttons, the sliders and the notifications switch get no listeners here; they are
    // handed out through the returned struct.
    out.musicMuteButton =
        &muteButton(p0, "ToggleMusicVolumeButton", {-330, 360}, "\u266A", Color::rgb(86, 182, 220), out.musicMuteImage);
    Label& music = kit::marked(lang, p0,
                               {.name = "MusicLabel",
                                .text = TextId::MusicLabel,
                                .fontSize = 40,
                                .color = kInk,
                                .pos = {70, 404},
                                .box = {520, 50}});
    music.alignment = HAlign::Left;
    // As wide as the label above it and at the same x, so both begin at -190, clear of the mute
    // button that ends at -274.
    out.musicSlider = &volumeSlider(p0, "ToggleMusicVolume", {70, 342});

    // Repeats the music block 164 lower: the button goes from 360 to 196, the label from 404 to
    // 240 and the slider from 342 to 178.
    out.soundMuteButton = &muteButton(p0, "ToggleSoundVolumeButton", {-330, 196}, "\u266B", Color::rgb(120, 200, 120),
                                      out.soundMuteImage);
    Label& sound = kit::marked(lang, p0,
                               {.name = "SoundLabel",
                                .text = TextId::SoundsLabel,
                                .fontSize = 40,
                                .color = kInk,
                                .pos = {70, 240},
                                .box = {520, 50}});
    sound.alignment = HAlign::Left;
    out.soundSlider = &volumeSlider(p0, "ToggleSoundVolume", {70, 178});

    // Notifications.
    Label& notif = kit::marked(lang, p0,
                               {.name = "NotificationsLabel",
                                .text = TextId::NotificationsLabel,
                                .fontSize = 42,
                                .color = kInk,
                                .pos = {-100, 40},
                                .box = {600, 70}});
    notif.alignment = HAlign::Left;
    Object& toggle = kit::node(p0, "ToggleNotificationsValueChanged", {300, 40}, {150, 80});
    out.notifToggle = &toggle.add<Toggle>();
    // Shown as on, and set without notifying because nobody has pressed it yet.
    out.notifToggle->setIsOnWithoutNotify(true);

    // Languages.
    kit::panel(p0, "Divider", Color::rgb(232, 226, 240), {0, -50}, {800, 4}, 2);
    kit::marked(lang, p0,
                {.name = "LanguageTitle",
                 .text = TextId::LanguageLabel,
                 .fontSize = 40,
                 .color = kMuted,
                 .pos = {0, -110},
                 .box = {800, 60}});
    // Each marker joins the manager's list for its language, and the last argument is the code its
    // card passes to SetItems(). The two must name the same language, or a press would choose one
    // and the other's marker would stand for it.
    lang.togglesEN.push_back(&languageToggle(p0, lang, "SetItemsEN", TextId::English, {-200, -210}, "EN"));
    lang.togglesGR.push_back(&languageToggle(p0, lang, "SetItemsGR", TextId::Greek, {200, -210}, "GR"));

    // Analytics opt-out. The confirmation sits behind the button and shows once it is gone.
    kit::panel(p0, "Divider2", Color::rgb(232, 226, 240), {0, -320}, {800, 4}, 2);
    // Has the same centre as the button below and is smaller, 760 by 90 against 780 by 116, so the
    // button hides it completely. It has to be made first to lie underneath.
    kit::marked(lang, p0,
                {.name = "OptedOut",
                 .text = TextId::OptOutConfirmation,
                 .fontSize = 38,
                 .color = kMuted,
                 .pos = {0, -430},
                 .box = {760, 90}});
    Object& opt = kit::node(p0, "OptOutDataButton", {0, -430}, {780, 116});
    Image& optFace = opt.add<Image>(Image::Shape::RoundedRect, Color::rgb(120, 128, 160), 58);
    optFace.gradient = true;
    optFace.gradientColor = Color::rgb(92, 100, 136);
    opt.add<Button>().onClick.add([&lang] { lang.OptOutDataButton(); });
    kit::marked(
        lang, opt,
        {.name = "Label", .text = TextId::OptOut, .fontSize = 38, .color = kWhite, .pos = {0, 0}, .box = {740, 100}});
    Label& explain = kit::marked(lang, p0,
                                 {.name = "OptOutExplanation",
                                  .text = TextId::OptOutExplanation,
                                  .fontSize = 32,
                                  .color = kMuted,
                                  .pos = {0, -550},
                                  .box = {780, 90},
                                  .bold = false});
    // Assigned, not appended as for the languages, so the list holds just this button and its
    // explanation. The confirmation text is left out of it, as it has to remain when these two go.
    lang.togglesOptOut = {&opt, &explain.object()};

    // The struct holds plain pointers into the tree, which stay good as long as the popup's
    // objects exist.
    return out;
}

}  // namespace qv
