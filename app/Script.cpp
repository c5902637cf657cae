/*
 * Turns the text of an input script into a list of events sorted by frame, or into one error
 * message. readScriptFile loads the whole file into memory under a size limit and hands it to
 * parseScript, which splits each line into words. Parsing stops at the first malformed line, and a
 * result with an error carries no events. Callers need to look at error, since an empty list alone
 * can also come from a script of blank lines and comments.
 */
#include "app/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/Options.h"
#include "platform/text/Text.h"

namespace qv {

namespace {
// The whole word must be a number: for "12x" strtof stops at the x, so the end check refuses it.
// errno is cleared first because strtof sets it only on a range error, and out == out is false
// only for NaN. out may be overwritten even on failure.
bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return errno == 0 && *end == '\0' && out == out;
}
bool toFrame(const std::string& s, long long& out) {
    // strtoll would accept a sign itself, so "+5" has to be refused beforehand.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && out >= 1 && out <= kMaxFrames;
}
}  // namespace

ScriptResult parseScript(const std::string& text, const std::string& fileName) {
    ScriptResult r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        r.error = fileName + ":" + std::to_string(number) + ": " + why + ": " + line;
        r.events.clear();
        return r;
    };
    while (std::getline(in, line)) {
        ++number;
        // Drops the CR of a CRLF ending before the length check, so it does not count towards the
        // limit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxScriptLine) {
            // fail quotes line by reference, so cutting it to 40 bytes first keeps the message
            // short.
            line = line.substr(0, 40) + "...";
            return fail("line longer than " + std::to_string(kMaxScriptLine) + " bytes");
        }
        std::istringstream words(line);
        std::string frameText, verb;
        if (!(words >> frameText) || frameText[0] == '#') continue;
        ScriptEvent e;
        e.line = number;
        if (!toFrame(frameText, e.frame))
            return fail("expected a frame number from 1 to " + std::to_string(kMaxFrames) + " first");
        if (!(words >> verb)) return fail("missing event after the frame number");
        std::string a, b, rest;
        if (verb == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            if (!(words >> a >> b) || !toFloat(a, e.position.x) || !toFloat(b, e.position.y))
                return fail("tap needs two numbers X Y");
        } else if (verb == "move") {
            e.kind = ScriptEvent::Kind::Move;
            if (!(words >> a >> b) || !toFloat(a, e.position.x) || !toFloat(b, e.position.y))
                return fail("move needs two numbers X Y");
        } else if (verb == "press") {
            e.kind = ScriptEvent::Kind::Press;
            if (!(words >> e.name)) return fail("press needs an object name");
        } else if (verb == "key") {
            // Stays Back only for the name "back"; the branches below replace it for the other
            // keys.
            e.kind = ScriptEvent::Kind::Back;
            if (!(words >> a)) return fail("key needs a key name");
            if (a == "backspace") {
                e.kind = ScriptEvent::Kind::Erase;
            } else if (a != "back") {
                e.kind = ScriptEvent::Kind::Key;
                if (!keyFromName(a, e.key))
                    return fail("unknown key '" + a + "' (back, backspace, space, return, tab, left, right, up, down)");
            }
        } else if (verb == "pause") {
            e.kind = ScriptEvent::Kind::Pause;
        } else if (verb == "resume") {
            e.kind = ScriptEvent::Kind::Resume;
        } else if (verb == "text") {
            e.kind = ScriptEvent::Kind::Text;
            if (!(words >> e.name)) return fail("text needs an object name and a string");
            // Takes the remainder unsplit, so inner and trailing spaces survive and only leading
            // ones are cut. An empty string is accepted here, whereas type refuses one.
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(' ');
            e.text = start == std::string::npos ? "" : rest.substr(start);
        } else if (verb == "type") {
            e.kind = ScriptEvent::Kind::Type;
            std::getline(words, rest);
            const size_t start = rest.find_first_not_of(' ');
            if (start == std::string::npos) return fail("type needs a string");
            e.text = rest.substr(start);
            if (!text::isValidUtf8(e.text)) return fail("type needs UTF-8 text");
        } else {
            return fail("unknown event '" + verb + "'");
        }
        // Text and Type have already consumed the rest of their line; after the other events one
        // more word is an error.
        if (e.kind != ScriptEvent::Kind::Text && e.kind != ScriptEvent::Kind::Type && (words >> rest))
            return fail("unexpected text after the event");
        r.events.push_back(std::move(e));
    }
    // Stability keeps events of the same frame in file order: frames 30, 10, 30 become 10, then
    // both 30s as written.
    std::stable_sort(r.events.begin(), r.events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    return r;
}

ScriptResult readScriptFile(const std::string& path) {
    ScriptResult r;
    const auto refuse = [&](const std::string& why) {
        r.error = path + ": " + why;
        return r;
    };
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe, which the fstat
    // check then refuses.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return refuse(std::string("cannot read: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse("not a regular file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved because close may change errno before the message is built.
            const int error = errno;
            ::close(fd);
            return refuse(std::string("cannot read: ") + std::strerror(error));
        }
        text.append(buf, static_cast<size_t>(n));
        // Checked after each chunk, so memory use passes the limit by at most one buffer; a file
        // of exactly the limit is accepted.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return refuse("larger than " + std::to_string(kMaxScriptBytes) + " bytes");
        }
    }
    ::close(fd);
    return parseScript(text, path);
}

}  // namespace qv
