/*
 * Checks sharing at three levels: what a click on ShareAction does to a small scene and to the
 * request it sends, how DesktopShareSheet turns a request into a saved picture, clipboard text or
 * a web address, and how XdgInstalledApps looks apps up in desktop entry folders. The ShareAction
 * tests use a recording sheet that keeps the requests and gives the answer set by the test. A
 * screenshot share needs a click and then one frame() before its request exists, while a text
 * share is recorded at the click. The pictures are checked by sampling single pixels of the PNG
 * file.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/scene/SceneKit.h"
#include "platform/core/Clipboard.h"
#include "platform/core/Scene.h"
#include "platform/services/InstalledApps.h"
#include "platform/services/PercentEncoding.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/AlphaGroup.h"
#include "popups/PopupControls.h"
#include "services/ShareAction.h"
#include "support/StateFixture.h"

namespace qv {
namespace {

/// The colour of one pixel of a PNG (x right, y down).
Color pixelOf(const std::filesystem::path& png, int x, int y) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return {};
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any byte order of the machine,
    // so p[0] to p[3] below can be read directly whatever format the PNG was loaded in.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // Rows may be padded, so the row offset comes from pitch and not from width times 4.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    const Color c{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    SDL_FreeSurface(s);
    return c;
}

// The tolerance of 0.05 lets a channel be off by up to 12 of 255 steps. Alpha is not compared.
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

class ShareActionTest : public test::StateFixture {
protected:
    void SetUp() override {
        StateFixture::SetUp();
        ctx.shareSheet = &sheet;
        scene = std::make_unique<Scene>("MainMenu", &ctx);
        Object& canvas = scene->addRoot("PopupCanvas");
        canvas.size = {1080, 1920};
        kit::panel(canvas, "Back", Color::rgb(255, 255, 255), {0, 0}, {1080, 1920});
        // A control at the top left, a decoration at the top right, the logos in the middle.
        Object& controls = kit::node(canvas, "Controls", {-340, 760}, {200, 200});
        controlsCg = &controls.add<AlphaGroup>();
        kit::panel(controls, "Button", Color::rgb(0, 0, 255), {0, 0}, {200, 200});
        // Positions are offsets from the canvas centre with y up, while pixelOf counts from the
        // top left with y down. This one is centred on pixel (540 + 340, 960 - 760) = (880, 200),
        // and the controls on (200, 200).
        decoration = &kit::panel(canvas, "Decoration", Color::rgb(255, 0, 0), {340, 760}, {200, 200}).object();
        logoEN = &kit::panel(canvas, "LogoEN", Color::rgb(0, 200, 0), {0, 0}, {200, 200}).object();
        logoGR = &kit::panel(canvas, "LogoGR", Color::rgb(200, 0, 200), {0, 0}, {200, 200}).object();
        // All three start inactive, so if one appears in the picture the share must have turned it
        // on, and the checks after the result can tell that it was turned off again.
        for (Object* o : {decoration, logoEN, logoGR}) o->setActive(false);
        share = &canvas.add<ShareAction>();
        share->goArr = {decoration};
        share->cgArr = {controlsCg};
        share->logoEN = logoEN;
        share->logoGR = logoGR;
        // The popup controller it registers with, and its toast at the bottom, as the game wires them.
        share->pCS = &canvas.addChild("Popups").add<PopupControls>();
        Object& toast = kit::node(canvas, "Toast", {0, -880}, {1000, 100});
        share->toastCG = &toast.add<AlphaGroup>();
        share->toastCG->alpha = 0;
        share->toastTMP = &kit::text(toast, "Label", "", 30, Color::rgb(0, 0, 0), {0, 0}, {1000, 100});
        frame();
    }
    // Runs a whole frame including its end, which is when a pending screenshot share goes out.
    void frame() {
        scene->frame(1.f / 60.f);
        scene->endOfFrame();
    }

    // Declared before the scene, so it is destroyed after it: the scene's context points at this
    // sheet.
    RecordingShareSheet sheet;
    std::unique_ptr<Scene> scene;
    // This and the pointers below refer to objects inside the scene and are valid only while it
    // lives.
    ShareAction* share = nullptr;
    AlphaGroup* controlsCg = nullptr;
    Object *decoration = nullptr, *logoEN = nullptr, *logoGR = nullptr;
};

TEST_F(ShareActionTest, TheScreenshotShowsTheDecorationsAndLogoWithoutTheControls) {
    // Both passes use the same ShareAction, so the second also relies on the first having restored
    // the screen.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        DataHolder::DataLight().languageIndex = language;
        std::vector<ShareResult> seen;
        // Emptied so that the size check after the frame counts this pass alone.
        sheet.requests.clear();
        share->ClickShareWithSS("");
        EXPECT_TRUE(DataHolder::ignoreNotifications);
        EXPECT_TRUE(decoration->activeSelf());
        EXPECT_EQ(controlsCg->alpha, 0);
        EXPECT_TRUE(sheet.requests.empty()) << "the picture waits for the end of the frame";
        frame();
        ASSERT_EQ(sheet.requests.size(), 1u);
        const ShareRequest& r = sheet.requests[0];
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(r.files[0], dir.path() / "cache" / "SharedImage.png");
        // An empty title carries only the picture.
        EXPECT_EQ(r.title, "");
        EXPECT_EQ(r.text, "");
        EXPECT_EQ(r.targetApp, "");
        const auto png = r.files[0];
        EXPECT_TRUE(near(pixelOf(png, 880, 200), Color::rgb(255, 0, 0))) << "decoration shown";
        // White is the back panel showing through where the blue button would otherwise be.
        EXPECT_TRUE(near(pixelOf(png, 200, 200), Color::rgb(255, 255, 255))) << "control hidden";
        // Both logos sit at the centre, so the colour there tells which one was drawn: green for
        // language 0, purple for language 1.
        EXPECT_TRUE(near(pixelOf(png, 540, 960), language == 0 ? Color::rgb(0, 200, 0) : Color::rgb(200, 0, 200)));
        // The result put the screen back.
        EXPECT_FALSE(decoration->activeSelf());
        EXPECT_FALSE(logoEN->activeSelf());
        EXPECT_FALSE(logoGR->activeSelf());
        EXPECT_EQ(controlsCg->alpha, 1);
        EXPECT_FALSE(DataHolder::ignoreNotifications);
    }
}

TEST_F(ShareActionTest, CallbacksRunOnceForSharedAndUnknownAndAreDroppedForNotShared) {
    // The number is the expected total for two callbacks: 2 means each ran once, 0 means neither
    // ran.
    const std::pair<ShareResult, int> cases[] = {
        {ShareResult::Shared, 2}, {ShareResult::Unknown, 2}, {ShareResult::NotShared, 0}};
    for (const auto& [result, runs] : cases) {
        sheet.answer = result;
        int ran = 0;
        // The callbacks hold a reference to this pass's counter, so none may stay in the list for
        // the next pass; the check that myDelegate is empty covers this.
        share->myDelegate.push_back([&] { ++ran; });
        share->myDelegate.push_back([&] { ++ran; });
        share->ClickShareWithSSReward("", "com.twitter.android");
        frame();
        EXPECT_EQ(ran, runs);
        EXPECT_TRUE(share->myDelegate.empty());
        EXPECT_EQ(sheet.requests.back().targetApp, "com.twitter.android");
        // A second result runs nothing more.
        share->ShareResult(ShareResult::Shared, "");
        EXPECT_EQ(ran, runs);
    }
}

TEST_F(ShareActionTest, TextsFollowTheLanguageAndTheScreenshotTextIsGreekInBoth) {
    for (int language : {0, 1}) {
        DataHolder::DataLight().languageIndex = language;
        share->ClickShareText("Quorvel");
        // No frame() is needed before this, since a text share takes no picture.
        EXPECT_EQ(sheet.requests.back().subject, "Quorvel");
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // begins with this string.
        EXPECT_EQ(sheet.requests.back().text.rfind(language == 0 ? "Check out this new word puzzle called Mintavel!\n"
                                                                 : "Δοκίμασε δωρεάν ένα νέο παιχνίδι λέξεων Κουόρβελ\n",
                                                   0),
                  0u);
        share->ClickShareWithSS("Level 3");
        frame();
        const ShareRequest& r = sheet.requests.back();
        EXPECT_EQ(r.title, "Level 3");
        EXPECT_EQ(r.subject, "Level 3");
        EXPECT_EQ(r.text.rfind("Κατέβασε δωρεάν το παιχνίδι 'Σπαρνάκι' εδώ \nAppStore(iOS): https://", 0), 0u);
        EXPECT_NE(r.text.find("\nPlayStore(android): https://"), std::string::npos);
    }
}

class DesktopShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "cache");
        picture = dir.path() / "cache" / "SharedImage.png";
        test::writeFile(picture, "png bytes");
        // A fixed time makes the file names predictable and makes two saves in one test compete
        // for the same name.
        sheet.stamp = [] { return std::string("2024-03-05T18:07:45"); };
    }
    // Works only because the sheet reports its outcome before share() returns: the callback writes
    // to a local variable. If it were not called, the caller would get a default outcome.
    ShareOutcome run(const ShareRequest& r) {
        ShareOutcome got;
        sheet.share(r, [&](const ShareOutcome& o) { got = o; });
        return got;
    }
    test::TempDir dir;
    MemoryClipboard clipboard;
    RecordingUrlOpener urls;
    // Has to come after dir, clipboard and urls, because members are initialised in declaration
    // order and this one uses all three.
    DesktopShareSheet sheet{dir.path() / "Pictures", &clipboard, &urls};
    std::filesystem::path picture;
};

TEST_F(DesktopShareSheetTest, SavesUnderANewNameCopiesTheTextAndOpensTheTargetsWebAddress) {
    ShareRequest plain;
    plain.files = {picture};
    const ShareOutcome first = run(plain);
    EXPECT_EQ(first.result, ShareResult::Shared);
    ASSERT_EQ(first.saved.size(), 1u);
    // In the name, the stamp's T becomes a space and its colons become dots.
    EXPECT_EQ(first.saved[0], dir.path() / "Pictures" / "Quorvel 2024-03-05 18.07.45.png");
    EXPECT_EQ(test::readFile(first.saved[0]), "png bytes");
    EXPECT_TRUE(urls.opened.empty());
    const ShareOutcome second = run(plain);
    ASSERT_EQ(second.saved.size(), 1u);
    EXPECT_EQ(second.saved[0].filename(), "Quorvel 2024-03-05 18.07.45 (2).png") << "never over the first";

    ShareRequest aimed = plain;
    aimed.targetApp = "com.twitter.android";
    aimed.webText = "Look what I solved & more? #1";
    const ShareOutcome web = run(aimed);
    // ShareAction runs its callbacks for Unknown just as for Shared, so a share through a web
    // address still counts there.
    EXPECT_EQ(web.result, ShareResult::Unknown);
    ASSERT_EQ(urls.opened.size(), 1u);
    // The text must be encoded: a bare & would end the text parameter and a bare # would cut off
    // the rest of the query.
    EXPECT_EQ(urls.opened[0],
              "https://twitter.com/intent/tweet?text=Look%20what%20I%20solved%20%26%20more%3F%20%231&url=" +
                  percentEncode(sheet.gameLink));

    ShareRequest text;
    text.subject = "Quorvel";
    text.text = "Δοκίμασε";
    EXPECT_EQ(run(text).result, ShareResult::Shared);
    // Subject and text are joined by a line break into one clipboard entry.
    EXPECT_EQ(clipboard.held, "Quorvel\nΔοκίμασε");

    ShareRequest nothing;
    // This file is never written, and the request has no text either, so there is nothing to save,
    // copy or open.
    nothing.files = {dir.path() / "missing.png"};
    nothing.targetApp = "com.instagram.android";  // no web address: only the picture would go
    EXPECT_EQ(run(nothing).result, ShareResult::NotShared);
}

TEST(XdgInstalledAppsTest, AnAppIsInstalledWhenAVisibleEntryOfItsIdsExists) {
    test::TempDir dir;
    const auto user = dir.path() / "user", system = dir.path() / "system";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(system);
    test::writeFile(system / "twitter.desktop", "[Desktop Entry]\nName=X\nExec=x\n");
    test::writeFile(system / "facebook.desktop", "[Desktop Entry]\nName=Facebook\n");
    // The user's own entry hides the system one.
    test::writeFile(user / "facebook.desktop", "[Desktop Entry]\nName=Facebook\nHidden=true\n");
    // The order of the folders is their precedence: the user's folder is searched before the
    // system one.
    XdgInstalledApps apps({user, system});
    EXPECT_TRUE(apps.isInstalled("com.twitter.android"));
    // The hidden user entry has to end the search. Going on to the system folder would find the
    // visible entry there and give true.
    EXPECT_FALSE(apps.isInstalled("com.facebook.katana"));
    // Neither this id nor the next has an entry in either folder.
    EXPECT_FALSE(apps.isInstalled("com.instagram.android"));
    EXPECT_FALSE(apps.isInstalled("org.unknown"));
}

}  // namespace
}  // namespace qv
