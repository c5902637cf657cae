/*
 * Exercises the ad layer from the bottom up: VAST parsing, the HTTP client, the network check,
 * settings, then the house and VAST ad providers. Pure parsing tests run on literal text, while
 * network tests talk to a loopback server and wait on real time. Provider tests share one pattern:
 * initialize, load, pump update until the listener's log has grown, show, then let the screen
 * double play the creative to an end. Callbacks are checked through the log's exact order and
 * server traffic through per-address hit counts, so both an extra event and a missing one can fail
 * a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/services/AdSettings.h"
#include "platform/services/HouseAdService.h"
#include "platform/services/Http.h"
#include "platform/services/Reachability.h"
#include "platform/services/VastAdService.h"
#include "platform/services/VastDocument.h"
#include "support/LoopbackHttpServer.h"

namespace qv {
namespace {

using test::LoopbackHttpServer;

// Waits on real time for work on the HTTP worker threads, stepping `tick` in between.
bool eventually(
    const std::function<bool()>& cond, const std::function<void()>& tick = [] {}, int ms = 3000) {
    // The steady clock keeps the deadline unaffected by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        // The tick comes before the check, so a condition that depends on pumped work can hold in
        // the first round.
        tick();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look after the deadline catches work that finished during the final sleep. It does
    // not tick again.
    return cond();
}

// ---- VAST documents ------------------------------------------------------------------------

const char* kInline = R"(<?xml version="1.0" encoding="UTF-8"?>
<VAST version="4.1">
  <Ad id="a1"><InLine>
    <AdSystem>test</AdSystem><AdTitle>clip</AdTitle>
    <Impression><![CDATA[ http://t/imp ]]></Impression>
    <Error>http://t/err?c=[ERRORCODE]</Error>
    <Creatives><Creative><Linear skipoffset="00:00:05.500">
      <Duration>00:00:12</Duration>
      <TrackingEvents>
        <Tracking event="start">http://t/start</Tracking>
        <Tracking event="firstQuartile">http://t/q1</Tracking>
      </TrackingEvents>
      <VideoClicks><ClickThrough>https://example.org/game</ClickThrough></VideoClicks>
      <MediaFiles>
        <MediaFile delivery="streaming" type="video/webm" width="1080" height="1920">http://m/stream.webm</MediaFile>
        <MediaFile delivery="progressive" type="video/mp4" width="1080" height="1920">http://m/a.mp4</MediaFile>
        <MediaFile delivery="progressive" type="video/webm" width="320" height="480">http://m/small.webm</MediaFile>
        <MediaFile delivery="progressive" type="video/webm" width="720" height="1280">http://m/mid.webm</MediaFile>
      </MediaFiles>
    </Linear></Creative></Creatives>
  </InLine></Ad>
</VAST>)";

// The four media files separate the selection rules. The streaming WebM has the largest WebM size
// yet must lose, so delivery is filtered before size counts. The progressive MP4 is just as large
// but loses on type, and 720x1280 then beats 320x480.
TEST(VastDocument, ReadsAnInlineAdAndPicksThePreferredProgressiveFile) {
    const VastDocument doc = VastDocument::parse(kInline);
    ASSERT_TRUE(doc.ok) << doc.error;
    ASSERT_EQ(doc.ads.size(), 1u);
    const VastAd& ad = doc.ads[0];
    EXPECT_FALSE(ad.wrapper);
    EXPECT_EQ(ad.impressions, std::vector<std::string>{"http://t/imp"});  // CDATA, trimmed
    EXPECT_DOUBLE_EQ(ad.duration, 12);
    EXPECT_DOUBLE_EQ(ad.skipOffset, 5.5);
    EXPECT_EQ(ad.tracking.at("start").front(), "http://t/start");
    EXPECT_EQ(ad.clickThrough, "https://example.org/game");
    // WebM before MP4; among WebM the one nearest the portrait canvas; never a stream.
    const VastMediaFile* m = VastDocument::pickMedia(ad, {"video/webm", "video/mp4"});
    // A fatal assertion here, because the next line dereferences the pointer. Null is the normal
    // answer when no file has an accepted type, as the last check shows.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->url, "http://m/mid.webm");
    // The list of types is both a filter and a ranking: with MP4 alone the WebM files drop out,
    // although they won above.
    EXPECT_EQ(VastDocument::pickMedia(ad, {"video/mp4"})->url, "http://m/a.mp4");
    EXPECT_EQ(VastDocument::pickMedia(ad, {"video/ogg"}), nullptr);
}

// Unclosed XML and well-formed XML with a foreign root share one error code. A proper VAST root
// without ads gets a different one, and its own error address is still collected so that the
// failure can be reported.
TEST(VastDocument, DamagedOrEmptyDocumentsCarryTheirErrorCodes) {
    EXPECT_EQ(VastDocument::parse("<VAST><Ad>").errorCode, VastXmlParseError);
    EXPECT_EQ(VastDocument::parse("<html/>").errorCode, VastXmlParseError);
    const VastDocument empty = VastDocument::parse(R"(<VAST version="4.0"><Error>http://t/e</Error></VAST>)");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.errorCode, VastNoAdsAfterWrapper);
    EXPECT_EQ(empty.documentErrors, std::vector<std::string>{"http://t/e"});
    // A wrapper without its address is no ad.
    EXPECT_FALSE(VastDocument::parse(R"(<VAST><Ad><Wrapper><VASTAdTagURI> </VASTAdTagURI></Wrapper></Ad></VAST>)").ok);
}

TEST(VastDocument, TimesPercentOffsetsAndMacros) {
    // Accepted times have exactly three fields, with minutes and seconds below 60, an optional
    // fraction and surrounding blanks: 01:02:03.250 is 3600 + 120 + 3 + 0.25 = 3723.25. Anything
    // else gives -1, which stays distinct from the valid time 0.
    struct Case {
        const char* text;
        double seconds;
    } cases[] = {{"00:00:15", 15}, {"01:02:03.250", 3723.25}, {" 00:00:00 ", 0}, {"00:61:00", -1},
                 {"15", -1},       {"00:00:60", -1},          {"00:00:05x", -1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(VastDocument::parseTime(c.text), c.seconds) << c.text;

    const VastDocument pct = VastDocument::parse(
        R"(<VAST><Ad><InLine><Creatives><Creative><Linear skipoffset="25%"><Duration>00:00:20</Duration>)"
        R"(</Linear></Creative></Creatives></InLine></Ad></VAST>)");
    ASSERT_TRUE(pct.ok);
    // A percentage is kept as written and the offset in seconds stays negative, even though the
    // duration of 20 s is known here. Whoever uses the ad has to combine the two; 25% of 20 s
    // would be 5 s.
    EXPECT_DOUBLE_EQ(pct.ads[0].skipPercent, 25);
    EXPECT_LT(pct.ads[0].skipOffset, 0);

    // Both occurrences of the error code macro are replaced, and the cache-busting number is
    // padded with zeros to eight digits, so 7 becomes 00000007.
    EXPECT_EQ(VastDocument::expandMacros("http://t/e?c=[ERRORCODE]&r=[CACHEBUSTING]&c2=[ERRORCODE]", 403, 7),
              "http://t/e?c=403&r=00000007&c2=403");
}

// ---- HTTP client and network state ------------------------------------------------------------

TEST(HttpRequest, AnyAnswerIsConnectedAndOnlyNetworkFailuresAreNot) {
    LoopbackHttpServer server;
    // A 500 is still an answer from a server, so it must come back as a status and not as a
    // network error. Callers can then tell a failing server from a missing connection.
    server.route("/boom", {500, "text/plain", "server error"});
    server.route("/ok", {200, "text/plain", "hello"});

    auto boom = HttpRequest::get(server.base() + "/boom");
    auto ok = HttpRequest::get(server.base() + "/ok");
    ASSERT_TRUE(eventually([&] { return boom->done() && ok->done(); }));
    EXPECT_FALSE(boom->response().networkError);
    EXPECT_EQ(boom->response().status, 500);
    EXPECT_EQ(ok->response().body, "hello");
    EXPECT_TRUE(ok->response().ok());

    // A port nobody listens on, and a time-out, are network failures.
    LoopbackHttpServer slow;
    slow.route("/slow", {200, "text/plain", "late", 600});
    // The limit of 0.2 s has to stay shorter than the slow route's delay and well under the three
    // seconds that eventually waits, or the time-out would not be what ends this request.
    HttpRequest::Options quick;
    quick.timeoutSeconds = 0.2;
    auto late = HttpRequest::get(slow.base() + "/slow", quick);
    auto refused = HttpRequest::get("http://127.0.0.1:1/");
    ASSERT_TRUE(eventually([&] { return late->done() && refused->done(); }));
    EXPECT_TRUE(late->response().networkError);
    EXPECT_TRUE(refused->response().networkError);

    // Other schemes are never fetched.
    auto file = HttpRequest::get("file:///etc/passwd");
    // Checked without waiting: the refusal is already complete when get returns, so no worker
    // thread is involved.
    EXPECT_TRUE(file->done());
    EXPECT_TRUE(file->response().networkError);
    EXPECT_TRUE(file->response().body.empty());
}

TEST(HttpRequest, DownloadsLandWholeOrNotAtAll) {
    // Covers three outcomes of a download to a file: complete, cut off by the size limit, and
    // answered with an error status. Only the first may leave a file behind.
    LoopbackHttpServer server;
    server.route("/clip.webm", {200, "video/webm", std::string(100000, 'v')});
    server.route("/big", {200, "video/webm", std::string(5000, 'b')});
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory, which matters because the entries are counted below.
    const auto dir = std::filesystem::temp_directory_path() / ("qv-http-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    HttpRequest::Options o;
    o.downloadTo = (dir / "clip.webm").string();
    auto clip = HttpRequest::get(server.base() + "/clip.webm", o);
    // Each request starts from a copy of the first options and replaces the target path, so no two
    // downloads write to the same file.
    HttpRequest::Options small = o;
    small.downloadTo = (dir / "big.webm").string();
    small.maxBytes = 1000;  // over the limit: aborted, nothing left behind
    auto big = HttpRequest::get(server.base() + "/big", small);
    HttpRequest::Options missing = o;
    missing.downloadTo = (dir / "missing.webm").string();
    auto gone = HttpRequest::get(server.base() + "/nothing", missing);
    // All three must be done before the directory is looked at; otherwise a worker could still be
    // writing or cleaning up during the checks.
    ASSERT_TRUE(eventually([&] { return clip->done() && big->done() && gone->done(); }));

    EXPECT_TRUE(clip->response().ok());
    EXPECT_EQ(std::filesystem::file_size(dir / "clip.webm"), 100000u);
    EXPECT_TRUE(big->response().networkError);
    // The path has no route, so the server answers 404. That is a status and not a network error,
    // but the error body must not end up in the target file.
    EXPECT_EQ(gone->response().status, 404);
    EXPECT_FALSE(std::filesystem::exists(dir / "big.webm"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.webm"));
    // Counting entries also catches a leftover under a temporary name, which the two checks by
    // name would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no partial files
    std::filesystem::remove_all(dir);
}

// Feeds routing tables in the layout of Linux's /proc/net/route and /proc/net/ipv6_route as text,
// with the interface state supplied by a function, so the result does not depend on the machine
// running the test.
TEST(Reachability, ADefaultRouteThroughAnInterfaceThatIsUp) {
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Destination and mask are both zero, which is what marks an IPv4 default route.
    const std::string v4default = header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    // The destination is a network and the mask is not zero, so this entry reaches only the local
    // network.
    const std::string v4local = header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const std::string v6default =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
        "00000400 00000001 00000000 00000003 wlan0\n";
    // Destination and prefix length are zero here as well, so a check of those alone would take
    // this entry for a way out. It has no next hop and sits on the loopback interface.
    const std::string v6unreachable =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
        "ffffffff 00000001 00000000 00200200 lo\n";
    // The unary plus turns each lambda without captures into a plain function pointer. This one
    // reports the loopback interface as down, so an entry on it cannot count as a connection.
    auto allUp = +[](const std::string& name) { return name != "lo"; };
    auto noneUp = +[](const std::string&) { return false; };

    EXPECT_TRUE(DesktopReachability::defaultRouteIn(v4default, "", allUp));
    EXPECT_FALSE(DesktopReachability::defaultRouteIn(v4default, "", noneUp));  // cable out
    EXPECT_FALSE(DesktopReachability::defaultRouteIn(v4local, "", allUp));     // a LAN, no way out
    // The IPv4 table holds only its header here, so the IPv6 route alone has to be enough.
    EXPECT_TRUE(DesktopReachability::defaultRouteIn(header, v6default, allUp));
    EXPECT_FALSE(DesktopReachability::defaultRouteIn(header, v6unreachable, allUp));
    EXPECT_FALSE(DesktopReachability::defaultRouteIn("", "", allUp));
}

// ---- Settings ------------------------------------------------------------------------------------

TEST(AdSettings, ReadsFillAndFailuresAndKeepsDefaultsOnBadInput) {
    // Mixes valid values with one out of range. The range error is corrected silently: the problem
    // text stays empty and -3 becomes 0.1.
    const AdSettings s =
        AdSettings::fromJson(R"({"provider":"vast","vastUrl":"http://127.0.0.1:9/v","loadSeconds":0.25,)"
                             R"("fill":{"video":false},"failShow":true,"timeoutSeconds":-3})");
    EXPECT_TRUE(s.problem.empty());
    EXPECT_TRUE(s.useVast());
    EXPECT_DOUBLE_EQ(s.loadSeconds, 0.25);
    EXPECT_FALSE(s.filled("video"));
    // Only "video" is named in the fill object, and a placement that is not named counts as
    // filled.
    EXPECT_TRUE(s.filled("rewardedVideo"));
    EXPECT_TRUE(s.failShow);
    EXPECT_DOUBLE_EQ(s.timeoutSeconds, 0.1);  // brought into range

    const AdSettings bad = AdSettings::fromJson("{not json");
    // Input that cannot be parsed still yields usable settings with the house provider, and the
    // problem text tells the caller that this happened.
    EXPECT_FALSE(bad.problem.empty());
    EXPECT_EQ(bad.provider, "house");
    EXPECT_FALSE(AdSettings::fromJson(R"({"provider":"vast"})").useVast());  // no address: house
    EXPECT_FALSE(AdSettings::fromJson(R"({"provider":"other"})").problem.empty());
}

// ---- Providers -----------------------------------------------------------------------------------

// Stands in for the game's full-screen ad screen: remembers what it was given.
struct ScreenDouble : AdPresenter {
    bool present(const AdCreative& c, Callbacks cb) override {
        // A refused creative is not recorded and its callbacks are dropped, so the shown list
        // holds accepted creatives only.
        if (refuse) return false;
        shown.push_back(c);
        callbacks = std::move(cb);
        return true;
    }
    void banner(bool visible, const std::string&) override { bannerVisible = visible; }
    // Plays the creative given last, reporting progress every half second from 0 up to and
    // including the duration: a duration of 3 gives seven reports. The duration is also passed on
    // as the total, so the final report always means 100%, whatever end is passed. Call it only
    // after present has accepted a creative, since finished is called unchecked.
    void play(double duration, AdPresenter::End end) {
        for (double t = 0; t <= duration && callbacks.progress; t += 0.5) callbacks.progress(t, duration);
        callbacks.finished(end);
    }
    bool refuse = false;
    std::vector<AdCreative> shown;
    Callbacks callbacks;
    bool bannerVisible = false;
};

// Flattens each callback into one string, so a single vector comparison checks which events came,
// for which placement and in what order. Error texts are left out, which keeps the tests
// independent of their wording.
struct RecordingListener : AdListener {
    void OnInitializationComplete() override { log.push_back("init"); }
    void OnInitializationFailed(const std::string&) override { log.push_back("init-failed"); }
    void OnAdLoaded(const std::string& p) override { log.push_back("loaded " + p); }
    void OnAdFailedToLoad(const std::string& p, const std::string&) override { log.push_back("load-failed " + p); }
    void OnShowStart(const std::string& p) override { log.push_back("start " + p); }
    void OnShowComplete(const std::string& p, AdShowCompletion s) override {
        log.push_back(std::string(s == AdShowCompletion::Completed ? "completed " : "skipped ") + p);
    }
    void OnShowFailed(const std::string& p, const std::string&) override { log.push_back("show-failed " + p); }
    std::vector<std::string> log;
};

TEST(HouseAdService, EveryPathTheSettingsCanAskFor) {
    AdSettings s = AdSettings::fromJson(R"({"loadSeconds":0.5,"fill":{"inGameBanner":false}})");
    ScreenDouble screen;
    RecordingListener l;
    // Maps a placement to its clip; an empty string means there is none for it.
    HouseAdService ads(s, &screen, [](const std::string& p) {
        return p == "video" || p == "rewardedVideo" ? "/clips/" + p : std::string();
    });

    ads.load("video", &l);  // before the start: fails, and says so from update, not inline
    EXPECT_TRUE(l.log.empty());
    ads.update(0);
    ads.initialize("id", false, &l);
    ads.update(0);
    ASSERT_EQ(l.log, (std::vector<std::string>{"load-failed video", "init"}));
    EXPECT_TRUE(ads.isInitialized());

    l.log.clear();
    ads.load("rewardedVideo", &l);
    ads.load("video", &l);
    // Update times add up: 0.4 is short of the configured 0.5 s, and the next 0.1 completes both
    // loads, reported in the order they were requested.
    ads.update(0.4);
    EXPECT_TRUE(l.log.empty());  // loads take their time
    ads.update(0.1);
    EXPECT_EQ(l.log, (std::vector<std::string>{"loaded rewardedVideo", "loaded video"}));

    // Watched to the end pays; closed early is skipped; the interstitial's close waits.
    l.log.clear();
    ads.show("rewardedVideo", &l);
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_DOUBLE_EQ(screen.shown[0].skipOffset, 0);
    ASSERT_NE(ads.showing(), nullptr);
    // The double reports the end at once, but the ad counts as finished only after the following
    // update, so each play here is followed by one.
    screen.play(3, AdPresenter::End::Watched);
    ads.update(0);
    EXPECT_EQ(ads.showing(), nullptr);
    ads.show("video", &l);
    EXPECT_DOUBLE_EQ(screen.shown[1].skipOffset, 5);
    screen.play(1, AdPresenter::End::Closed);
    ads.update(0);
    // A show uses up its load, so a second show without a new load must fail.
    ads.show("video", &l);  // used up: nothing loaded any more
    ads.update(0);
    EXPECT_EQ(l.log, (std::vector<std::string>{"start rewardedVideo", "completed rewardedVideo", "start video",
                                               "skipped video", "show-failed video"}));

    // No fill for the banner: its error callback, and nothing shown.
    bool loaded = false, error = false;
    ads.loadBanner(
        "inGameBanner", [&] { loaded = true; }, [&](const std::string&) { error = true; });
    ads.update(0.5);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(error);
    ads.showBanner("inGameBanner");
    EXPECT_FALSE(screen.bannerVisible);
}

// A failing show is not a failing load: the rewarded ad loads normally, then its show fails
// without a start event and without reaching the screen.
TEST(HouseAdService, NoFillAFailingShowAndAStartThatFails) {
    ScreenDouble screen;
    RecordingListener l;
    HouseAdService ads(AdSettings::fromJson(R"({"loadSeconds":0,"fill":{"video":false},"failShow":true})"), &screen,
                       [](const std::string&) { return std::string("/clips/a.webm"); });
    ads.initialize("id", false, &l);
    ads.update(0);
    ads.load("video", &l);
    ads.load("rewardedVideo", &l);
    ads.update(0);
    ads.show("rewardedVideo", &l);
    ads.update(0);
    EXPECT_EQ(l.log, (std::vector<std::string>{"init", "load-failed video", "loaded rewardedVideo",
                                               "show-failed rewardedVideo"}));
    EXPECT_TRUE(screen.shown.empty());

    RecordingListener l2;
    // No clip function is needed, because this service fails at its start and is never asked to
    // load.
    HouseAdService broken(AdSettings::fromJson(R"({"initFails":true})"), &screen, nullptr);
    broken.initialize("id", false, &l2);
    broken.update(0);
    EXPECT_EQ(l2.log, std::vector<std::string>{"init-failed"});
    EXPECT_FALSE(broken.isInitialized());
}

// Gives each test its own server, cache directory, screen and log. The services are locals of the
// test bodies, so they are gone before TearDown removes the cache and before the members they
// point to are destroyed.
struct VastFixture : ::testing::Test {
    void SetUp() override {
        cache =
            std::filesystem::temp_directory_path() / ("qv-vast-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name; a clip already in the
        // cache would spoil the download counts.
        std::filesystem::remove_all(cache);
        std::filesystem::create_directories(cache);
    }
    void TearDown() override { std::filesystem::remove_all(cache); }

    // Builds a 4 s ad that can be skipped after 2 s, so its quartiles fall at 1, 2 and 3 s. Every
    // tracking address points back to the test server, where hits can be counted. The type
    // parameter allows a file that the player does not accept.
    std::string inlineAd(const std::string& media, const std::string& type = "video/webm") const {
        const std::string b = server.base();
        return R"(<VAST version="4.0"><Ad><InLine><Impression>)" + b + R"(/track/imp-inline</Impression>)" + "<Error>" +
               b + "/track/error?code=[ERRORCODE]</Error>" +
               R"(<Creatives><Creative><Linear skipoffset="00:00:02"><Duration>00:00:04</Duration><TrackingEvents>)" +
               "<Tracking event=\"start\">" + b + "/track/start</Tracking>" + "<Tracking event=\"firstQuartile\">" + b +
               "/track/q1</Tracking>" + "<Tracking event=\"midpoint\">" + b + "/track/q2</Tracking>" +
               "<Tracking event=\"thirdQuartile\">" + b + "/track/q3</Tracking>" + "<Tracking event=\"complete\">" + b +
               "/track/complete</Tracking>" + "<Tracking event=\"skip\">" + b + "/track/skip</Tracking>" +
               R"(</TrackingEvents><MediaFiles><MediaFile delivery="progressive" type=")" + type +
               R"(" width="1080" height="1920">)" + b + media +
               "</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
    }
    // The wrapper has its own impression and error addresses, so the hit counts show which level
    // of the chain was reported to.
    std::string wrapperTo(const std::string& path) const {
        const std::string b = server.base();
        return "<VAST version=\"4.0\"><Ad><Wrapper><VASTAdTagURI>" + b + path + "</VASTAdTagURI><Impression>" + b +
               "/track/imp-wrapper</Impression><Error>" + b +
               "/track/wrapper-error?code=[ERRORCODE]</Error></Wrapper></Ad></VAST>";
    }
    AdSettings settings(const std::string& path) const {
        return AdSettings::fromJson(R"({"provider":"vast","loadSeconds":0,"timeoutSeconds":2,"vastUrl":")" +
                                    server.base() + path + R"("})");
    }
    // Each round passes 1/60 s to the service, whatever real time went by. The assertion needs a
    // void function, and on a time-out it leaves only this helper, not the calling test.
    void pumpUntil(VastAdService& ads, const std::function<bool()>& cond) {
        ASSERT_TRUE(eventually(cond, [&] { ads.update(1.0 / 60); }));
    }

    LoopbackHttpServer server;
    std::filesystem::path cache;
    ScreenDouble screen;
    RecordingListener l;
};

TEST_F(VastFixture, WrapperToInlineDownloadsOncePlaysAndTracksEveryStage) {
    server.route("/vast", {200, "application/xml", wrapperTo("/inline")});
    server.route("/inline", {200, "application/xml", inlineAd("/media/clip.webm")});
    server.route("/media/clip.webm", {200, "video/webm", std::string(2048, 'c')});
    server.route("/track/imp-wrapper", {});
    server.route("/track/imp-inline", {});
    for (const char* t : {"/track/start", "/track/q1", "/track/q2", "/track/q3", "/track/complete"})
        server.route(t, {});

    // The service fills in the placeholder with the placement name. The route is registered
    // without the query, while the hit count below is looked up with it.
    VastAdService ads(settings("/vast?p={placement}"), &screen, cache.string());
    ads.initialize("id", false, &l);
    ads.update(0);
    ads.load("rewardedVideo", &l);
    // The log then holds the initialization and the load result, so index 1 is the outcome of the
    // load.
    pumpUntil(ads, [&] { return l.log.size() == 2; });
    EXPECT_EQ(l.log[1], "loaded rewardedVideo");
    EXPECT_EQ(server.count("/vast?p=rewardedVideo"), 1);
    EXPECT_EQ(server.count("/media/clip.webm"), 1);

    ads.show("rewardedVideo", &l);
    ASSERT_EQ(screen.shown.size(), 1u);
    const AdCreative c = screen.shown[0];
    EXPECT_EQ(c.provider, "vast");
    EXPECT_DOUBLE_EQ(c.skipOffset, 2);
    EXPECT_EQ(std::filesystem::file_size(c.mediaFile), 2048u);
    screen.play(4, AdPresenter::End::Watched);
    // Both conditions are needed: the count shows that the last ping arrived, and the empty queue
    // that no other ping is still under way when the counts are compared.
    pumpUntil(ads, [&] { return ads.pendingPings() == 0 && server.count("/track/complete") == 1; });
    for (const char* t : {"/track/imp-wrapper", "/track/imp-inline", "/track/start", "/track/q1", "/track/q2",
                          "/track/q3", "/track/complete"}) {
        EXPECT_EQ(server.count(t), 1) << t;
    }
    EXPECT_EQ(server.count("/track/skip"), 0);
    EXPECT_EQ(l.log.back(), "completed rewardedVideo");

    // The next load of the same creative uses the cached file.
    ads.load("rewardedVideo", &l);
    // The fifth entry is the second load, after init, loaded, start and completed.
    pumpUntil(ads, [&] { return l.log.back() == "loaded rewardedVideo" && l.log.size() == 5; });
    EXPECT_EQ(server.count("/media/clip.webm"), 1);
}

// Each path breaks at a different stage: no playable type (403), a clip that cannot be fetched
// (401), a wrapper chain that is too long (302), damaged XML and a missing document. The last two
// yield no error address, so there is no ping to wait for.
TEST_F(VastFixture, FailuresReportTheirVastErrorCodes) {
    server.route("/nomedia", {200, "application/xml", inlineAd("/media/x.ogv", "video/ogg")});
    server.route("/deadmedia", {200, "application/xml", inlineAd("/media/none.webm")});
    // The wrapper points to itself, so only a limit on the chain's length can end this load.
    server.route("/loop", {200, "application/xml", wrapperTo("/loop")});
    server.route("/broken", {200, "application/xml", "<VAST><Ad>"});

    struct Case {
        const char* path;
        const char* errorHit;  // the error address the server must see, or nullptr
    } cases[] = {{"/nomedia", "/track/error?code=403"},
                 {"/deadmedia", "/track/error?code=401"},
                 {"/loop", "/track/wrapper-error?code=302"},
                 {"/broken", nullptr},
                 {"/absent", nullptr}};
    for (const Case& k : cases) {
        // A new listener and service for each case keep the log indexes fixed. The listener is
        // declared first so that it outlives the service that calls it.
        RecordingListener listener;
        VastAdService ads(settings(k.path), &screen, cache.string());
        ads.initialize("id", false, &listener);
        ads.update(0);
        ads.load("video", &listener);
        pumpUntil(ads, [&] { return listener.log.size() == 2; });
        EXPECT_EQ(listener.log[1], "load-failed video") << k.path;
        // The error ping travels on its own, so it is awaited separately from the load failure.
        // The tracking addresses have no routes here; the server counts the requests all the same.
        if (k.errorHit) {
            pumpUntil(ads, [&] { return server.count(k.errorHit) >= 1; });
        }
        ads.show("video", &listener);
        pumpUntil(ads, [&] { return listener.log.size() == 3; });
        EXPECT_EQ(listener.log[2], "show-failed video") << k.path;
    }
    // An ad server that is not there at all.
    RecordingListener listener;
    VastAdService ads(
        AdSettings::fromJson(R"({"provider":"vast","vastUrl":"http://127.0.0.1:1/v","timeoutSeconds":1})"), &screen,
        cache.string());
    ads.initialize("id", false, &listener);
    ads.update(0);
    ads.load("rewardedVideo", &listener);
    pumpUntil(ads, [&] { return listener.log.size() == 2; });
    EXPECT_EQ(listener.log[1], "load-failed rewardedVideo");
}

TEST_F(VastFixture, ClosingEarlyIsASkipAndStopsTheQuartiles) {
    server.route("/inline", {200, "application/xml", inlineAd("/media/clip.webm")});
    // The body is not a real video; it only has to be downloaded, because the screen double does
    // not decode anything.
    server.route("/media/clip.webm", {200, "video/webm", "clip"});
    VastAdService ads(settings("/inline"), &screen, cache.string());
    ads.initialize("id", false, &l);
    ads.update(0);
    ads.load("video", &l);
    pumpUntil(ads, [&] { return l.log.size() == 2; });
    ads.show("video", &l);
    // The callbacks are used directly because play would report its own length as the total,
    // making 1.5 s the full ad. Here 1.5 of 4 s is 37.5%, past the first quartile at 1 s but short
    // of the midpoint at 2 s.
    screen.callbacks.progress(1.5, 4);  // first quartile only
    screen.callbacks.finished(AdPresenter::End::Closed);
    pumpUntil(ads, [&] { return ads.pendingPings() == 0 && l.log.back() == "skipped video"; });
    EXPECT_EQ(server.count("/track/q1"), 1);
    EXPECT_EQ(server.count("/track/q2"), 0);
    EXPECT_EQ(server.count("/track/complete"), 0);
    EXPECT_EQ(server.count("/track/skip"), 1);
}

}  // namespace
}  // namespace qv
