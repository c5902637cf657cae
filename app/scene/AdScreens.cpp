#include "app/scene/AdScreens.h"

#include "app/scene/PopupKit.h"
#include "platform/anim/AnimatorPresets.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/video/VideoSurface.h"
#include "popups/InternetCheck.h"
#include "popups/LoadingEffect.h"
#include "popups/PopupControls.h"
#include "services/AdManager.h"
#include "services/AdScreen.h"
#include "services/CustomAdManager.h"
#include "services/PromoClips.h"
#include "state/DataHolder.h"

namespace qv {

using namespace popupkit;

namespace {

/// A clock face with a thick and a thin hand; the hands turn about the face's centre.
void clockFace(Object& parent, LoadingEffect& effect, float d) {
    Image& face = kit::panel(parent, "Face", kCard, {0, 0}, {d, d}, 0, Image::Shape::Circle);
    face.outlineWidth = d * 0.06f;
    face.outlineColor = kBandTop;
    Object& fat = kit::node(parent, "FatHandle", {0, 0});
    kit::panel(fat, "Hand", kInk, {0, d * 0.16f}, {d * 0.09f, d * 0.34f}, d * 0.045f);
    Object& thin = kit::node(parent, "ThinHandle", {0, 0});
    kit::panel(thin, "Hand", kRed, {0, d * 0.2f}, {d * 0.04f, d * 0.42f}, d * 0.02f);
    kit::panel(parent, "Pin", kInk, {0, 0}, {d * 0.12f, d * 0.12f}, 0, Image::Shape::Circle);
    effect.fatHandle = &fat;
    effect.thinHandle = &thin;
}

/// The full-screen overlay: a dim over everything and the clock in the middle.
LoadingEffect& fullOverlay(Object& host) {
    Object& root = kit::node(host, "LoadingOverlay", {0, 0}, {1080, 1920});
    auto& group = root.add<AlphaGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    auto& effect = root.add<LoadingEffect>();
    effect.parentCg = &group;
    Object& dim = kit::node(root, "Dim", {0, 0}, {1080, 1920});
    dim.add<Image>(Image::Shape::Rect, Color{0.04f, 0.03f, 0.1f, 0.72f}).raycastTarget = true;
    auto& dimGroup = dim.add<AlphaGroup>();
    dimGroup.alpha = 0;
    effect.bg = &dimGroup;
    Object& clock = kit::node(root, "Clock", {0, 0}, {260, 260});
    clockFace(clock, effect, 260);
    effect.anim = &AnimatorPresets::entryExit(clock);
    return effect;
}

/// The small overlay: a clock in a disc at the lower left, clear of the map's buttons, the play
/// field and the helps, shown while no video is ready. It holds clicks on itself only, so the
/// rest of the screen stays usable.
LoadingEffect& smallOverlay(Object& host) {
    Object& root = kit::node(host, "MiniLoading", {-450, -690}, {100, 100});
    auto& group = root.add<AlphaGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    auto& effect = root.add<LoadingEffect>();
    effect.parentCg = &group;
    Object& back = kit::node(root, "Back", {0, 0}, {100, 100});
    Image& pill = back.add<Image>(Image::Shape::Circle, Color{0.1f, 0.08f, 0.2f, 0.6f});
    pill.raycastTarget = true;
    auto& backGroup = back.add<AlphaGroup>();
    backGroup.alpha = 0;
    effect.bg = &backGroup;
    Object& clock = kit::node(root, "Clock", {0, 0}, {76, 76});
    clockFace(clock, effect, 76);
    effect.anim = &AnimatorPresets::entryExit(clock);
    return effect;
}

Object& closeButton(Object& parent, const std::string& name, Vec2 pos, const std::function<void()>& action) {
    Object& close = kit::node(parent, name, pos, {120, 120});
    Image& face = close.add<Image>(Image::Shape::Circle, Color{0, 0, 0, 0.55f});
    face.outlineWidth = 6;
    face.outlineColor = kWhite;
    close.add<Button>().onClick.add(action);
    kit::cross(close, "X", kWhite, {0, 0}, 60, 12, 45);
    return close;
}

/// The house ads' and ad server's videos, full-screen, and the banner strip at the bottom.
AdScreen& adScreen(Object& host) {
    Object& root = kit::node(host, "AdScreen", {0, 0}, {1080, 1920});
    auto& screen = root.add<AdScreen>();
    Object& layer = kit::node(root, "AdVideo", {0, 0}, {1080, 1920});
    layer.add<Image>(Image::Shape::Rect, Color{0, 0, 0, 1}).raycastTarget = true;
    Object& video = kit::node(layer, "Video", {0, 0}, {1080, 1920});
    video.add<VideoSurface>().player = &screen.player();
    screen.closeButton = &closeButton(layer, "CloseAd", {440, 860}, [&screen] { screen.CloseAd(); });
    Object& count = kit::node(layer, "Countdown", {-440, 860}, {120, 120});
    count.add<Image>(Image::Shape::Circle, Color{0, 0, 0, 0.55f}).raycastTarget = false;
    screen.countdown = &kit::text(count, "Seconds", "", 56, kWhite, {0, 2}, {120, 120});
    screen.videoLayer = &layer;

    // A leaderboard-shaped strip (728 x 90) at the bottom edge, clear of the help buttons.
    Object& strip = kit::node(root, "Banner", {0, -921}, {728, 78});
    Image& band = strip.add<Image>(Image::Shape::RoundedRect, kBandBottom, 22);
    band.gradient = true;
    band.gradientColor = kBandTop;
    band.outlineWidth = 4;
    band.outlineColor = kWhite;
    band.raycastTarget = true;
    screen.bannerLabel = &kit::text(strip, "Text", "", 44, kWhite, {0, 2}, {690, 72});
    screen.bannerStrip = &strip;
    return screen;
}

/// The cross-promotion video: its backdrop, the video (following it is a click on it) and its
/// close button. The manager lives on a root of its own, as it serves the whole run.
CustomAdManager& crossPromotion(MainSceneParts& parts, Object& host, AdManager& ads) {
    const Color colours[] = {Color::rgb(36, 28, 70), Color::rgb(20, 52, 60), Color::rgb(64, 30, 40)};
    // The manager that serves the run lives on from scene to scene: a scene built again (the
    // map after a save import) hands it this scene's screen rather than making a second one
    // whose screen would stay up, and leaving the first with a screen that is gone.
    CustomAdManager* serving = DataHolder::cadMS;
    CustomAdManager& cad = serving ? *serving : parts.scene->addRoot("CustomAdManager").add<CustomAdManager>();
    if (!serving) {
        // Fixed-step runs ask the context's fixed list, so they do not depend on the machine.
        if (parts.context && !parts.context->realTime) cad.installedApps = parts.context->installedApps;
        cad.zephVideoClipsEN = PromoClips::list("EN");
        cad.zephVideoClipsGR = PromoClips::list("GR");
        if (cad.zephVideoClipsGR.size() != cad.zephVideoClipsEN.size()) cad.zephVideoClipsGR = cad.zephVideoClipsEN;
        for (size_t i = 0; i < cad.zephVideoClipsEN.size(); ++i) cad.zephBgColours.push_back(colours[i % 3]);
    }

    Object& bg = kit::node(host, "CustomAdBackdrop", {0, 0}, {1080, 1920});
    bg.add<Image>(Image::Shape::Rect, colours[0]).raycastTarget = true;
    Object& screen = kit::node(host, "CustomAdScreen", {0, 0}, {1080, 1920});
    Object& video = kit::node(screen, "RedirectCustomAd", {0, 0}, {1080, 1920});
    video.add<VideoSurface>().player = &cad.zephDisplay();
    video.add<Button>().onClick.add([&ads] { ads.RedirectCustomAd(); });
    closeButton(screen, "CloseCustomAd", {440, 860}, [&ads] { ads.CloseCustomAd(); });
    bg.setActive(false);
    cad.screen = &screen;
    if (serving) screen.setActive(false);  // the manager hid the first one as it started
    ads.customAdBg = &bg;
    ads.customAdCamera = &screen;
    return cad;
}

}  // namespace

AdScreens buildAdScreens(MainSceneParts& parts, Object& host, PopupControls& pc, AdManager& ads) {
    AdScreens out;
    const std::vector<std::string> en = PromoClips::list("EN"), gr = PromoClips::list("GR");
    // The house ads play the game's own clips in the player's language: the first for the
    // rewarded video, the second for the forced one.
    ads.houseClips = [en, gr](const std::string& placement) {
        const auto& list = DataHolder::DataLight().languageIndex == 1 && gr.size() == en.size() ? gr : en;
        const size_t i = placement == "video" ? 1 : 0;
        return i < list.size() ? list[i] : std::string();
    };
    // The overlays lie under the videos: the full-screen one stays up while a video plays.
    out.lDS = &fullOverlay(host);
    out.miniLDS = &smallOverlay(host);
    out.cadMS = &crossPromotion(parts, host, ads);
    out.screen = &adScreen(host);
    ads.screen = out.screen;
    out.lDS->aMS = out.miniLDS->aMS = &ads;
    pc.lDS = out.lDS;
    pc.miniLDS = out.miniLDS;
    auto& check = host.add<InternetCheck>();
    check.pCS = &pc;
    if (parts.context) check.reachability = parts.context->reachability;
    pc.iES = &check;
    out.iES = &check;
    if (parts.context) ads.reachability = parts.context->reachability;
    return out;
}

}  // namespace qv
