/*
 * Assembles one run of the game and carries it from the first scene to the exit code. The
 * constructor creates the clock, storage, audio and services, publishes them as raw pointers in
 * one shared context, and only then makes the engine that uses it. run() chooses the scene and the
 * backend, and the backend calls beforeFrame() ahead of each frame, where recording, scripted
 * input and the automatic player take their turn. After the loop, run() finishes the recording,
 * retries saves and writes the screenshot and report, turning failures into a non-zero code.
 */
#include "app/Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/AutoPlayer.h"
#include "app/DesktopServices.h"
#include "app/Scenes.h"
#include "app/TrailerMode.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundBankCache.h"
#include "platform/core/Canvas.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/io/Prefs.h"
#include "platform/io/Resources.h"
#include "platform/io/Storage.h"
#include "platform/render/FontSource.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/UrlOpener.h"
#include "platform/text/SystemLocale.h"
#include "platform/ui/EventSystem.h"
#include "platform/video/SceneRecorder.h"
#include "services/GameServicesInit.h"
#include "state/DataHolder.h"
#include "state/PlayerSettings.h"

namespace qv {

namespace {
// An installed game (bin/quorvel) reads its content from share/quorvel/content of its prefix;
// a build tree's binary reads the source tree's.
std::filesystem::path contentRoot() {
    // The error_code overloads keep a failed lookup from throwing; the build's own content path is
    // then used.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the binary is the prefix: /usr/bin/quorvel gives
        // /usr/share/quorvel/content.
        const auto installed = exe.parent_path().parent_path() / "share" / "quorvel" / "content";
        // Probes for one real content file, so a directory that exists but is empty does not count
        // as an install.
        if (std::filesystem::exists(installed / "Translations" / "EN.json", ec)) return installed;
    }
    return QV_CONTENT_DIR;
}
}  // namespace

// The order of the steps matters: directories are settled before storage opens, the context is
// filled before the static holders and the engine receive it, and the scene builders are
// registered before run() loads one by name.
Game::Game(Options options, std::vector<ScriptEvent> script)
    : options_(std::move(options)), script_(std::move(script)) {
    // The directories are replaced before dataDirFor() and cacheDirFor() are asked below, so
    // storage, analytics and the sound cache all follow the trailer's choice.
    if (options_.trailer) {
        const TrailerDirs dirs = trailerDirs(options_);
        // The command line refuses this before a Game is made; nothing of the player's is opened.
        if (!dirs.error.empty()) throw std::invalid_argument(dirs.error);
        if (!dirs.note.empty()) std::fprintf(stderr, "quorvel: %s\n", dirs.note.c_str());
        options_.dataDir = dirs.dataDir;
        options_.cacheDir = dirs.cacheDir;
    }
    const std::string dataDir = dataDirFor(options_);
    const std::string cacheDir = cacheDirFor(options_);

    // A headless run gets a manual clock, which starts at the given time or, without one, at the
    // current time; two such runs therefore start alike only if the time is given.
    if (options_.headless) {
        clock_ = std::make_unique<ManualClock>(options_.now ? *options_.now : SystemClock().now());
    } else if (options_.now) {
        clock_ = std::make_unique<OffsetClock>(*options_.now);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    // Without a given seed the steady clock's tick count is used, so runs differ; pass a seed to
    // repeat one.
    const auto seed =
        options_.seed ? *options_.seed
                      : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    random_ = std::make_unique<Random>(seed);
    input_ = std::make_unique<Input>();
    storage_ = std::make_unique<Storage>(dataDir, cacheDir);
    prefs_ = std::make_unique<Prefs>(*storage_);
    // The settings are process-wide state, so they are replaced here, once storage exists and
    // before a scene can read them.
    PlayerSettings::current() = PlayerSettings::load(*storage_);
    resources_ = std::make_unique<Resources>(contentRoot());
    analytics_ = std::make_unique<LocalAnalytics>(std::filesystem::path(dataDir) / "analytics");
    if (options_.headless)
        urls_ = std::make_unique<RecordingUrlOpener>();
    else
        urls_ = std::make_unique<DesktopUrlOpener>();
    fonts_ = std::make_unique<FontSource>();
    // The sound card in a window, the silent recorder headless; our synthesiser makes every clip.
    audio_ = AudioOut::Open(options_.headless ? AudioOut::Kind::Silent : AudioOut::Kind::Device);
    // Made once into the cache dir; a headless run that records nothing hears nothing, so it
    // keeps only the clips' lengths (they time the sources).
    audio_->setHeard(!options_.headless || !options_.record.empty());
    // Needs setHeard() first, because the heard flag is passed on here, and must precede
    // preload(), which works on the installed clips.
    SoundBankCache::Install(audio_->clips(), cacheDir, audio_->heard());
    audio_->preload();

    // The context only borrows these pointers. The Game owns the objects and must outlive whatever
    // reads them through the context.
    context_.clock = clock_.get();
    context_.random = random_.get();
    context_.input = input_.get();
    context_.storage = storage_.get();
    context_.prefs = prefs_.get();
    context_.resources = resources_.get();
    context_.analytics = analytics_.get();
    context_.urls = urls_.get();
    context_.fonts = fonts_.get();
    context_.realTime = !options_.headless;
    // Headless with only a report wanted, this is false; asking for a recording or a screenshot
    // makes it true even without a window.
    context_.picturesShown = !options_.headless || !options_.record.empty() || !options_.screenshot.empty();
    services_ = std::make_unique<DesktopServices>(options_, *storage_, *clock_);
    // Comes after context_.urls is set, since the installed services need the link opener.
    services_->install(context_);
    context_.audio = audio_.get();
    const SystemLocale locale = SystemLocale::fromEnvironment();
    context_.systemLanguage = locale.language;
    context_.systemRegion = locale.region;

    // These holders are static, so state from an earlier Game in the same process is cleared
    // before the new context goes in.
    DataHolder::reset();
    DataHolder::configure(context_);
    GameServicesInit::reset();
    GameServicesInit::configure(analytics_.get());

    engine_ = std::make_unique<Engine>(context_);
    engine_->registerScene("Boot", [](Context& c) { return buildBootScene(c); });
    // The builder captures this and runs when the scene is loaded, not here, so it reads options_
    // at that time. The destructor drops the engine first, while options_ still exists.
    engine_->registerScene("MainMenu", [this](Context& c) {
        auto scene = buildMainMenuScene(c);
        if (options_.trailer) addTrailer(*scene, options_);
        return scene;
    });
}

// The engine goes first, while the services its scenes point to are still alive. Analytics is
// stopped before the static holders let go; the remaining members are destroyed after this body.
Game::~Game() {
    engine_.reset();
    analytics_->stop();
    GameServicesInit::reset();
    DataHolder::reset();
}

// An explicit frame count wins over everything. -1 sets no limit: a window runs until it is
// closed, and an automatic player ends the run through beforeFrame().
long long Game::defaultFrameLimit() const {
    if (options_.frames) return *options_.frames;
    if (!options_.headless || options_.autoplay) return -1;
    long long limit = 240;  // the boot and the first moments of the main scene
    // Relies on the script being sorted by frame, as only the last event is looked at. A last
    // event at frame 500 gives 560, leaving 60 frames to see its effect; one at frame 100 keeps
    // the limit at 240.
    if (!script_.empty()) limit = std::max(limit, script_.back().frame + 60);
    return limit;
}

// Feeds one script event into the same input object that real devices use. Pixel positions are
// shifted to a centred canvas with y up: (540, 960) becomes (0, 0), and the corner (0, 0) becomes
// (-540, 960).
void Game::applyEvent(const ScriptEvent& e) {
    // Script positions are screenshot pixels of the canvas: origin top-left, y down.
    auto toCanvas = [](Vec2 p) { return Vec2{p.x - 540.f, 960.f - p.y}; };
    Scene* scene = engine_->scene();
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
            input_->pointerPressed(toCanvas(e.position));
            input_->pointerReleased(toCanvas(e.position));
            break;
        case ScriptEvent::Kind::Press: {
            std::optional<Vec2> at = scene ? pressByName(*scene, e.name) : std::nullopt;
            if (!at) {
                // A missing name is reported and skipped; the script goes on and the exit code is
                // unaffected.
                std::fprintf(stderr, "quorvel: script line %d: frame %lld: no active object named %s to press\n",
                             e.line, e.frame, e.name.c_str());
                break;
            }
            // The position found by name is already in canvas units, so it does not pass through
            // toCanvas().
            input_->pointerPressed(*at);
            input_->pointerReleased(*at);
            break;
        }
        case ScriptEvent::Kind::Back:
            input_->backPressed();
            break;
        case ScriptEvent::Kind::Key:
            input_->keyPressed(e.key);
            break;
        case ScriptEvent::Kind::Type:
            input_->keyboardText(e.text);
            break;
        case ScriptEvent::Kind::Erase:
            input_->keyboardBackspace();
            break;
        case ScriptEvent::Kind::Move:
            input_->pointerMoved(toCanvas(e.position));
            break;
        case ScriptEvent::Kind::Pause:
        case ScriptEvent::Kind::Resume:
            setInBackground(e.kind == ScriptEvent::Kind::Pause);
            break;
        case ScriptEvent::Kind::Text:
            input_->typeText(e.name, e.text);
            break;
    }
}

// Captures the frame that was last completed, which is why it is called before the next one and
// once more after the loop. An unchanged frame count means that picture is already recorded. After
// one failed capture nothing more is captured, and run() reports the failure.
void Game::recordFrame() {
    if (!recorder_ || recordFailed_ || engine_->frameCount() == recordedFrames_) return;
    recordedFrames_ = engine_->frameCount();
    if (!recorder_->capture(engine_->scene(), engine_->lastFrameTime())) recordFailed_ = true;
}

// Calls that change nothing return at once, so the hooks run once per change. Both directions
// broadcast while the engine counts as in the background: the flag is raised before the pause
// hooks and lowered after the resume hooks.
void Game::setInBackground(bool background) {
    if (background == engine_->inBackground()) return;
    // The pause hooks run either way; in between, frames only move the wall clock on.
    if (background) engine_->setInBackground(true);
    if (Scene* s = engine_->scene()) s->broadcastAppPause(background);
    if (!background) engine_->setInBackground(false);
}

// Called with the number of frames already run; returning false ends the run.
bool Game::beforeFrame(long long framesRun) {
    recordFrame();
    // With no frames run yet this is 1, so an event for frame 1 is applied before the first frame.
    // Events sharing a frame are all applied together, in script order.
    const long long frame = framesRun + 1;  // script frames count from 1
    while (nextEvent_ < script_.size() && script_[nextEvent_].frame <= frame) applyEvent(script_[nextEvent_++]);
    // The shortcuts into a level wait for the main scene's first frame (its start-up has run).
    if (framesRun < 1) return true;
    // Both paths below return, so a level option has no effect while the automatic player is
    // active. A stuck player ends the run even if a frame count was given.
    if (autoPlayer_) {
        if (autoPlayer_->beforeFrame()) return true;
        // With --frames the run goes on to its limit after the last win, to look at the result.
        return options_.frames.has_value() && !autoPlayer_->stuck();
    }
    if (options_.level && !levelStarted_) {
        // Set before the attempt, so a level that cannot start is reported once and not on every
        // frame.
        levelStarted_ = true;
        // The option counts levels from 1 and StartLevel() from 0: level 5 is passed as 4.
        if (!AutoPlayer::StartLevel(*options_.level - 1))
            std::fprintf(stderr, "quorvel: --level %d: the level has no word data\n", *options_.level);
    }
    return true;
}

int Game::run() {
    // --level and --autoplay skip the boot and go straight to the main scene.
    const bool shortcut = options_.level || options_.autoplay;
    engine_->loadScene(shortcut ? "MainMenu" : "Boot");
    if (options_.autoplay) {
        autoPlayer_ = std::make_unique<AutoPlayer>(*engine_, *input_, *options_.autoplay);
        autoPlayer_->useHelps = options_.autoplayHelps;
    }
    if (!options_.record.empty()) {
        SceneRecorder::Settings rs;
        rs.path = options_.record;
        rs.scale = options_.recordScale;
        rs.fps = options_.recordFps;
        rs.audio = audio_.get();
        rs.fonts = fonts_.get();
        std::string error;
        // Opened before the backend, so a bad recording path ends the run before a window appears.
        recorder_ = SceneRecorder::Open(rs, &error);
        if (!recorder_) {
            std::fprintf(stderr, "quorvel: --record: %s\n", error.c_str());
            return 1;
        }
        recorder_->progress = [](const std::string& line) { std::fprintf(stderr, "quorvel: %s\n", line.c_str()); };
    }
    std::unique_ptr<Backend> backend;
    if (options_.headless) {
        backend = std::make_unique<HeadlessBackend>(context_);
    } else {
        auto window = std::make_unique<SdlBackend>(context_);
        std::string error;
        if (!window->open(&error)) {
            std::fprintf(stderr, "quorvel: cannot open a window (%s); try --headless\n", error.c_str());
            return 1;
        }
        backend = std::move(window);
    }
    // Must be set before run(), which does not return until the loop is over.
    backend->onAppPause = [this](bool paused) { setInBackground(paused); };
    backend->run(*engine_, defaultFrameLimit(), [this](long long n) { return beforeFrame(n); });
    // Closing the window leaves the game as going to the background does (reminders are set).
    if (!options_.headless) setInBackground(true);

    // From here on a failure only sets the code to 1 and goes on, so one failed output does not
    // cost the others.
    int code = autoPlayer_ && autoPlayer_->stuck() ? 1 : 0;
    if (recorder_) {
        // beforeFrame() records only frames that have a successor, so the last one is captured
        // here.
        recordFrame();
        std::string error;
        // finish() stands first in the condition so that it is called even after a failed capture.
        if (!recorder_->finish(&error) || recordFailed_) {
            std::fprintf(stderr, "quorvel: --record: %s\n", error.c_str());
            code = 1;
        }
    }
    // A save that failed during the run gets one more try; progress that cannot be written is
    // never passed off as a clean exit.
    if (!DataHolder::RetryFailedSaves()) {
        std::fprintf(stderr, "quorvel: some progress could not be saved in %s (see above)\n",
                     storage_->dataDir().c_str());
        code = 1;
    }
    // Drawn from the final scene after the loop, at full canvas size whatever the recording scale;
    // without a scene it is skipped.
    if (!options_.screenshot.empty() && engine_->scene()) {
        std::string error;
        if (!savePng(*engine_->scene(), options_.screenshot, Canvas::Width, Canvas::Height, &error)) {
            std::fprintf(stderr, "quorvel: --screenshot: %s\n", error.c_str());
            code = 1;
        }
    }
    if (!options_.report.empty()) {
        std::ofstream out(options_.report);
        out << buildReport(*engine_) << '\n';
        // A file that could not be opened leaves the stream in a failed state, so this one test
        // covers that as well as a failed write.
        if (!out) {
            std::fprintf(stderr, "quorvel: --report: cannot write %s\n", options_.report.c_str());
            code = 1;
        }
    }
    return code;
}

}  // namespace qv
