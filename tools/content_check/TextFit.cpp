/*
 * Measures game texts by writing each one into a label of a headless main menu scene and reading
 * back the font size, line count and extent. The constructor opens the fonts and builds the scene.
 * After that, single titles, marked labels and fixed places all go through one measuring routine
 * that borrows the scene's own labels. Because those labels are shared, texts are measured one
 * after another. Check ok() before measuring a title.
 */
#include "tools/content_check/TextFit.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/Scenes.h"
#include "menu/LanguageItem.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/io/Resources.h"
#include "platform/render/FontSource.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "state/TextId.h"

namespace qv::content {

namespace {
constexpr int id(TextId t) { return static_cast<int>(t); }
}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A path can occur in several entries when its texts need different tails.
const std::vector<FixedTextPlace>& fixedTextPlaces() {
    static const std::vector<FixedTextPlace> places = {
        {{47, 74, 77, 80, 83, 86, 112}, "GenericPopup/Card/Title", "", -1},
        {{48, 49, 50, 73, 75, 76, 78, 79, 84, 111}, "GenericPopup/Card/Body", "", -1},
        {{81}, "GenericPopup/Card/Body", "15,150", 82},
        {{31, 70}, "ActionGenericNO", "", -1},
        {{32, 69, 85}, "ActionGenericYES", "", -1},
        {{113}, "ActionGeneric", "", -1},
        {{87}, "OneShotPPControls/LangIntroTMP", "", -1},
        {{id(TextId::ExportFailed), id(TextId::SaveImported), id(TextId::ImportRefusedDamaged),
          id(TextId::ImportRefusedForeign), id(TextId::ImportRefusedNewer), id(TextId::ImportRefusedContent),
          id(TextId::ImportFailed)},
         "SettingsPopup/TransferMessage",
         "",
         -1},
        {{id(TextId::SaveExportedTo)},
         "SettingsPopup/TransferMessage",
         "\n/home/player/Documents/quorvel-save-2027-01-05.json",
         -1},
        {{id(TextId::NoExportFound)}, "SettingsPopup/TransferMessage", "\n/home/player/Documents", -1},
    };
    return places;
}

// A font failure returns early and leaves the scene and title label null; labelAt and markedLabels
// then find nothing instead of crashing.
TextFit::TextFit() {
    fonts_ = std::make_unique<FontSource>();
    if (!fonts_->ok()) {
        error_ = "the game's fonts cannot be opened: " + fonts_->error();
        return;
    }
    resources_ = std::make_unique<Resources>();
    context_ = std::make_unique<Context>();
    // The context gets raw pointers to objects this class owns, and they are set before the scene
    // is built from it.
    context_->resources = resources_.get();
    context_->fonts = fonts_.get();
    scene_ = buildMainMenuScene(*context_);
    title_ = labelAt("GameScreen/Subject/Title");
    if (!title_) error_ = "the play screen's title label GameScreen/Subject/Title is not in the main scene";
}

TextFit::~TextFit() {
    scene_.reset();  // before the context it points at
}

// Returns null when any name on the path is not found. An empty path runs the loop zero times and
// also gives null.
Label* TextFit::labelAt(const std::string& path) const {
    if (!scene_) return nullptr;
    std::istringstream in(path);
    std::string name;
    Object* o = nullptr;
    while (std::getline(in, name, '/')) {
        o = o ? o->find(name) : scene_->find(name);
        if (!o) return nullptr;
    }
    if (!o) return nullptr;
    // A label on the named object itself wins; otherwise one below it is taken, so a path may stop
    // at a label's container.
    if (Label* l = o->get<Label>()) return l;
    return o->getInChildren<Label>();
}

Fit TextFit::measure(Label& label, const std::string& text) {
    Fit f;
    f.label = label.object().path();
    // The fitting calls below take no text argument, so the label must hold the text first.
    label.text = text;
    f.fontSize = label.displaySize();
    f.ownSize = label.smallestSize();
    f.size = label.fittedFontSize(*fonts_);
    f.fits = label.fitsAt(*fonts_, f.size);
    f.boxWidth = label.object().size.x;
    f.boxHeight = label.object().size.y;
    // Lines are broken again at the fitted size, since width and line count depend on it.
    const auto lines = TextLayout::breakLines(*fonts_, text, f.size, label.bold, label.object().size.x, label.wrap);
    for (const auto& line : lines) f.width = std::max(f.width, fonts_->measure(line, f.size, label.bold).x);
    f.lines = static_cast<int>(lines.size());
    f.height = fonts_->lineHeight(f.size, label.bold) * label.lineSpacing * static_cast<float>(f.lines);
    // Only a button on the label's own object or its direct parent counts; one higher up does not.
    for (const Object* o = &label.object(); o && !f.onButton; o = o->parent())
        f.onButton = o->get<Button>() != nullptr && (o == &label.object() || o == label.object().parent());
    // Two lines on a button fail even when the box could hold them.
    if (f.onButton && f.lines > 1) f.fits = false;
    // The label is left empty; its earlier text is not restored.
    label.text.clear();
    return f;
}

// Dereferences the title label, so it needs a successful construction.
Fit TextFit::title(const std::string& subject) { return measure(*title_, subject); }

float TextFit::titleMinSize() const {
    // With a minimum of 40 and a font size of 60 this gives 40; with a minimum of 0 it gives 60,
    // and without a title label 0.
    return title_ && title_->minFontSize > 0 ? title_->minFontSize : (title_ ? title_->fontSize : 0);
}

std::vector<TextFit::Marked> TextFit::markedLabels(const std::vector<std::string>& table) {
    std::vector<Marked> out;
    if (!scene_) return out;
    std::function<void(Object&)> walk = [&](Object& o) {
        const LanguageItem* item = o.get<LanguageItem>();
        Label* label = o.get<Label>();
        const int id = item ? static_cast<int>(item->ID) : -1;
        // The marker and the label must sit on the same object. Ids outside the table are skipped
        // silently, and the sign test comes before the cast to unsigned.
        if (item && label && !item->ignoreMe && id >= 0 && static_cast<size_t>(id) < table.size())
            out.push_back({id, measure(*label, table[static_cast<size_t>(id)])});
        for (Object* c : o.children()) walk(*c);
    };
    for (Object* root : scene_->roots()) walk(*root);
    return out;
}

std::vector<TextFit::Marked> TextFit::fixedTexts(const std::vector<std::string>& table,
                                                 std::vector<std::string>& missing) {
    std::vector<Marked> out;
    for (const FixedTextPlace& place : fixedTextPlaces()) {
        Label* label = labelAt(place.path);
        if (!label) {
            // Paths are appended once per entry without clearing the list, so one missing label
            // can be reported several times.
            missing.push_back(place.path);
            continue;
        }
        for (const int e : place.elements) {
            if (static_cast<size_t>(e) >= table.size()) continue;
            // For element 81 the measured string is text 81, then "15,150", then text 82.
            std::string text = table[static_cast<size_t>(e)] + place.tail;
            if (place.tailElement >= 0 && static_cast<size_t>(place.tailElement) < table.size())
                text += table[static_cast<size_t>(place.tailElement)];
            out.push_back({e, measure(*label, text)});
        }
    }
    return out;
}

}  // namespace qv::content
