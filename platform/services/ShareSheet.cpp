/*
 * Shares by whatever means the desktop offers: pictures are copied into a folder, text goes to the
 * clipboard, and a web page is opened for targets that have an address template. Each step is
 * tried on its own, so one failing does not stop the others. The outcome gathers what worked, and
 * the callback gets it before share returns.
 */
#include "platform/services/ShareSheet.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/core/Clipboard.h"
#include "platform/services/PercentEncoding.h"
#include "platform/services/UrlOpener.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // cannot loop forever.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
    return s;
}

}  // namespace

DesktopShareSheet::DesktopShareSheet(fs::path picturesDir, Clipboard* clipboard, UrlOpener* urls)
    : picturesDir_(std::move(picturesDir)), clipboard_(clipboard), urls_(urls) {}

fs::path DesktopShareSheet::defaultPicturesDir() {
    const char* homeEnv = std::getenv("HOME");
    const fs::path home = homeEnv && *homeEnv ? homeEnv : ".";
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const fs::path config = configEnv && *configEnv ? fs::path(configEnv) : home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // "$HOME/Pictures" is cut after the slash to "Pictures", because joining a path that
        // starts with a slash would discard home. A bare "$HOME" gives home itself.
        if (v.rfind("$HOME", 0) == 0) return home / v.substr(v.size() > 5 && v[5] == '/' ? 6 : 5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return home / "Pictures";
}

std::string DesktopShareSheet::webShareAddress(const std::string& targetApp, const std::string& text) const {
    auto it = webAddresses.find(targetApp);
    if (it == webAddresses.end()) return "";
    // The link goes in first, but percent-encoding turns its braces into %7B and %7D, so it cannot
    // form a false {text} placeholder.
    return replaceAll(replaceAll(it->second, "{url}", percentEncode(gameLink)), "{text}", percentEncode(text));
}

fs::path DesktopShareSheet::savePicture(const fs::path& file) const {
    std::error_code ec;
    fs::create_directories(picturesDir_, ec);
    std::string base = "Quorvel";
    if (stamp) {
        std::string s = stamp();  // 2024-03-05T18:07:45 -> 2024-03-05 18.07.45
        for (char& c : s) {
            if (c == 'T') c = ' ';
            if (c == ':') c = '.';
        }
        base += " " + s;
    }
    const std::string ext = file.extension().string();
    // Never over a picture the player already has.
    for (int n = 1; n < 1000; ++n) {
        // The first try has no number, the next ones end in " (2)", " (3)" and so on, before the
        // extension.
        const fs::path to = picturesDir_ / (base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ext);
        if (fs::exists(to, ec)) continue;
        if (fs::copy_file(file, to, fs::copy_options::none, ec) && !ec) return to;
        // A file that appeared since the exists test only moves on to the next number; any other
        // error gives up with an empty path.
        if (ec && ec != std::errc::file_exists) return {};
    }
    return {};
}

void DesktopShareSheet::share(const ShareRequest& request, const std::function<void(const ShareOutcome&)>& done) {
    ShareOutcome o;
    o.targetApp = request.targetApp;
    for (const fs::path& f : request.files)
        if (fs::path saved = savePicture(f); !saved.empty()) o.saved.push_back(saved);
    std::string text = request.text;
    // Subject "A" and text "B" become "A", a line break and "B"; a subject equal to the text is
    // not repeated.
    if (!request.subject.empty() && request.subject != text)
        text = text.empty() ? request.subject : request.subject + "\n" + text;
    if (!text.empty() && clipboard_) o.copiedText = clipboard_->setText(text);
    const std::string web = webShareAddress(request.targetApp, text.empty() ? request.webText : text);
    if (!web.empty() && urls_ && urls_->open(web)) o.openedUrl = web;

    // An opened page comes first, even if pictures were saved: whether the player posts there is
    // not known here.
    if (!o.openedUrl.empty())
        o.result = ShareResult::Unknown;
    else if (!o.saved.empty() || o.copiedText)
        o.result = ShareResult::Shared;
    else
        o.result = ShareResult::NotShared;
    if (done) done(o);
}

}  // namespace qv
