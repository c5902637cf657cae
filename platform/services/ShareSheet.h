#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qv {

class Clipboard;
class UrlOpener;

/// What is handed to the share sheet.
struct ShareRequest {
    std::vector<std::filesystem::path> files;
    /// The app to share to (its Android package name); empty: the player chooses.
    std::string targetApp;
    std::string title;
    std::string subject;
    std::string text;
    /// What a web share address carries when the request has no text of its own (a phone's
    /// share sheet lets the player write it; a web address needs one).
    std::string webText;
};

enum class ShareResult { Unknown, Shared, NotShared };

/// What a share did, besides its result.
struct ShareOutcome {
    ShareResult result = ShareResult::NotShared;
    /// Where each file was saved for the player.
    std::vector<std::filesystem::path> saved;
    bool copiedText = false;
    /// The web share address opened, if any.
    std::string openedUrl;
    std::string targetApp;
};

/// The system's share sheet.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    /// Shares; `done` runs once with the outcome, on the main thread.
    virtual void share(const ShareRequest& request, const std::function<void(const ShareOutcome&)>& done) = 0;
};

/// Sharing on a desktop, which has no share sheet: files are saved to the pictures folder under
/// a new name, the text goes to the clipboard, and for a target with a web share address that
/// address is opened with the text, percent-encoded. The result is shared when something was
/// saved or copied, unknown when a web page was opened (whether the player posted is not known),
/// and not shared when nothing could be done.
class DesktopShareSheet final : public ShareSheet {
public:
    /// The web share address of a target app; {text} and {url} are replaced by the encoded text
    /// and link.
    struct WebTarget {
        std::string address;
        std::string link;
    };

    DesktopShareSheet(std::filesystem::path picturesDir, Clipboard* clipboard, UrlOpener* urls);
    void share(const ShareRequest& request, const std::function<void(const ShareOutcome&)>& done) override;

    /// The player's pictures folder: XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures.
    static std::filesystem::path defaultPicturesDir();
    /// The web address for a target with the text, or "" when the target has none.
    std::string webShareAddress(const std::string& targetApp, const std::string& text) const;

    /// Settings: the game's link the addresses carry, and the addresses per target app.
    std::string gameLink = "https://play.google.com/store/apps/details?id=com.brambleroo.quorvel";
    std::map<std::string, std::string> webAddresses{
        {"com.facebook.katana", "https://www.facebook.com/sharer/sharer.php?u={url}&quote={text}"},
        {"com.twitter.android", "https://twitter.com/intent/tweet?text={text}&url={url}"},
    };
    /// Clock text for the saved picture's name ("yyyy-MM-ddTHH:mm:ss"); set by the game.
    std::function<std::string()> stamp;

private:
    std::filesystem::path savePicture(const std::filesystem::path& file) const;
    std::filesystem::path picturesDir_;
    Clipboard* clipboard_;
    UrlOpener* urls_;
};

/// Records requests and answers with a set result (headless runs, tests).
class RecordingShareSheet final : public ShareSheet {
public:
    void share(const ShareRequest& request, const std::function<void(const ShareOutcome&)>& done) override {
        requests.push_back(request);
        ShareOutcome o;
        o.result = answer;
        o.targetApp = request.targetApp;
        if (done) done(o);
    }
    std::vector<ShareRequest> requests;
    ShareResult answer = ShareResult::Shared;
};

}  // namespace qv
