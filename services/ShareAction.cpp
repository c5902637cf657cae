/*
 * Builds share requests, sends them to the share sheet and restores the screen when the answer
 * arrives. A screenshot share first shows the decorations, then waits in a routine for the end of
 * the frame, writes the picture and calls Share; a text share calls Share directly. Both end in
 * ShareResult, which runs or drops the waiting callbacks and lifts
 * DataHolder::ignoreNotifications, so a path that skips it would leave that flag set.
 */
#include "services/ShareAction.h"

#include "platform/core/Context.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Wiring.h"
#include "platform/io/Storage.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Label.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

namespace {

constexpr TextId kShareTitle = TextId::ShareTitle;
constexpr TextId kPictureSaved = TextId::PictureSaved;

}  // namespace

// pCS is used unchecked, so it must be wired before this runs.
void ShareAction::OnCreate() { pCS->shareScript = this; }

void ShareAction::OnUpdate(float dt) {
    // Once the time has run out the group's alpha is no longer touched. With the default 3.5
    // seconds the message stays at full strength for 3, and with 0.25 left its alpha is 0.5.
    if (toastLeft_ <= 0 || !toastCG) return;
    toastLeft_ -= dt;
    // The last half second fades it out.
    toastCG->alpha = toastLeft_ <= 0 ? 0 : std::min(1.f, toastLeft_ / 0.5f);
}

// Without a context or storage the system's temporary folder is used. The name is fixed, so each
// screenshot goes to the same path.
std::filesystem::path ShareAction::SharedImagePath() const {
    const Storage* storage = scene().hasContext() ? scene().context().storage : nullptr;
    return (storage ? storage->cacheDir() : std::filesystem::temp_directory_path()) / kSharedImage;
}

void ShareAction::ClickShareText(const std::string& title) {
    DataHolder::ignoreNotifications = true;
    headerText = title;
    ShareRequest r;
    r.subject = title;
    const bool greek = DataHolder::DataLight().languageIndex == 1;
    r.text = std::string(greek ? "Δοκίμασε δωρεάν ένα νέο παιχνίδι λέξεων Κουόρβελ\nAppStore(iOS): "
                               : "Check out this new word puzzle called Mintavel!\nAppStore(iOS): ") +
             settings.gameLinkiOS + "\nPlayStore(android): " + settings.gameLinkAndroid;
    Share(r);
}

// Must run before the routine's wait ends, so that the frame being captured is drawn with these
// changes.
void ShareAction::ShowPictureDecorations() {
    DataHolder::ignoreNotifications = true;
    sharing_ = true;
    for (Object* o : goArr)
        if (o) o->setActive(true);
    for (AlphaGroup* g : cgArr)
        if (g) g->alpha = 0;
    // Any language but 0 gets the Greek logo. ShareResult uses the same test to hide it, so the
    // two must stay alike.
    const bool english = DataHolder::DataLight().languageIndex == 0;
    if (Object* logo = english ? logoEN : logoGR) logo->setActive(true);
}

void ShareAction::ClickShareWithSS(const std::string& title) {
    ShowPictureDecorations();
    // Set before the routine starts, as the routine reads it when building the request.
    headerText = title;
    startRoutine(TakeSSAndShare());
}

void ShareAction::ClickShareWithSSReward(const std::string& title, const std::string& app) {
    ShowPictureDecorations();
    headerText = title;
    appID = app;
    startRoutine(TakeSSAndShareReward());
}

bool ShareAction::WriteScreenshot() {
    // The whole screen as drawn this frame, decorations in and controls out.
    const Screen screen = scene().hasContext() ? scene().context().screen : Screen{};
    std::string error;
    return savePng(scene(), SharedImagePath().string(), screen.width, screen.height, &error);
}

Routine ShareAction::TakeSSAndShare() {
    co_await Wait::endOfFrame();
    ShareRequest r;
    // If the picture can't be written, the request still goes out, without a file.
    if (WriteScreenshot()) r.files.push_back(SharedImagePath());
    if (!headerText.empty()) {
        r.title = r.subject = headerText;
        r.text = "Κατέβασε δωρεάν το παιχνίδι 'Σπαρνάκι' εδώ \nAppStore(iOS): " + settings.gameLinkiOS +
                 "\nPlayStore(android): " + settings.gameLinkAndroid;
    }
    r.webText = Text(kShareTitle);
    Share(r);
}

Routine ShareAction::TakeSSAndShareReward() {
    co_await Wait::endOfFrame();
    ShareRequest r;
    if (WriteScreenshot()) r.files.push_back(SharedImagePath());
    r.targetApp = appID;
    r.webText = Text(kShareTitle);
    Share(r);
}

void ShareAction::Share(const ShareRequest& request) {
    ShareSheet* sheet = scene().hasContext() ? scene().context().shareSheet : nullptr;
    // With no sheet the result is reported here as not shared, so the decorations are still
    // removed and the callbacks dropped.
    if (!sheet) {
        ShareResult(ShareResult::NotShared, request.targetApp);
        return;
    }
    sheet->share(request, [this](const ShareOutcome& o) {
        if (!o.saved.empty()) {
            lastSaved_ = o.saved.front();
            Toast(Text(kPictureSaved) + lastSaved_.string());
        }
        ShareResult(o.result, o.targetApp);
    });
}

// A new message replaces the one on show and restarts its time.
void ShareAction::Toast(const std::string& message) {
    toastTMP->text = message;
    toastCG->alpha = 1;
    toastLeft_ = toastSeconds;
}

// The parameter type needs qv:: because the method's own name hides the enum's.
void ShareAction::ShareResult(qv::ShareResult result, const std::string& targetApp) {
    (void)targetApp;
    // Unknown counts as shared: only a clear "not shared" withholds the callbacks.
    std::vector<MyDelegate> callbacks;
    // The list is emptied before any callback runs, so one that adds to myDelegate registers for
    // the next share and does not disturb this loop.
    callbacks.swap(myDelegate);
    if (result != ShareResult::NotShared)
        for (MyDelegate& d : callbacks)
            if (d) d();
    for (Object* o : goArr)
        if (o) o->setActive(false);
    for (AlphaGroup* g : cgArr)
        if (g) g->alpha = 1;
    const bool english = DataHolder::DataLight().languageIndex == 0;
    if (Object* logo = english ? logoEN : logoGR) logo->setActive(false);
    DataHolder::ignoreNotifications = false;
    sharing_ = false;
}

// goArr and cgArr are not required: they may be empty, and null entries are skipped where they are
// used.
void ShareAction::checkWiring(Wiring& w) const {
    w.need(pCS, "pCS");
    w.need(logoEN, "logoEN");
    w.need(logoGR, "logoGR");
    w.need(toastTMP, "toastTMP");
    w.need(toastCG, "toastCG");
}

}  // namespace qv
