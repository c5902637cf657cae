#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"
#include "platform/core/Context.h"

namespace qv {

class Engine;
class Backend;
class ManualClock;
class Clock;
class Random;
class Input;
class Storage;
class Prefs;
class Resources;
class LocalAnalytics;
class UrlOpener;
class FontSource;
class AudioOut;
class AutoPlayer;
class SceneRecorder;
class DesktopServices;

/// One run of the game: the services, the engine with its two scenes, and the backend that
/// drives it (a window, or headless frames with scripted input).
class Game {
public:
    /// Throws std::invalid_argument for a trailer run on the player's own data dir (the command
    /// line refuses that first, see trailerDirs).
    Game(Options options, std::vector<ScriptEvent> script);
    ~Game();

    /// Runs until the frame limit, the end of the script or autoplay, or the window closes;
    /// then writes the screenshot and the report. Returns the exit code.
    int run();

    Context& context() { return context_; }
    Engine& engine() { return *engine_; }
    /// Frames to run headless when no --frames is given.
    long long defaultFrameLimit() const;

private:
    bool beforeFrame(long long framesRun);
    /// Hands the frame just run to the recording, if there is one.
    void recordFrame();
    void applyEvent(const ScriptEvent& e);
    /// The app goes to the background (a minimised window, `pause`) or comes back.
    void setInBackground(bool background);

    Options options_;
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    Context context_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<LocalAnalytics> analytics_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<FontSource> fonts_;
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<DesktopServices> services_;
    std::unique_ptr<Engine> engine_;
    /// --autoplay's player; --level's start happens once, after the main scene's first frame.
    std::unique_ptr<AutoPlayer> autoPlayer_;
    bool levelStarted_ = false;
    /// --record: the run written to a video file.
    std::unique_ptr<SceneRecorder> recorder_;
    unsigned long long recordedFrames_ = 0;
    bool recordFailed_ = false;
};

/// The report written by --report: a JSON summary of the game as it stands.
std::string buildReport(Engine& engine);

}  // namespace qv
