/*
 * Splits text at newlines and, when wrapping, fills lines greedily with words by measuring each
 * candidate line with the font source. Overlong words are cut between code points, and the rest of
 * a cut word stays open so the following words can join it. The cached entry point runs the same
 * breaking once per distinct key and returns a reference into its map.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/FontSource.h"

namespace qv {

namespace {

// Reaching this many entries empties the whole cache; there is no ageing of single entries.
constexpr size_t kMaxCached = 1024;

// Returns the index after the code point at i by skipping UTF-8 continuation bytes (10xxxxxx); for
// C3 A9 at 0 it gives 2. i must be below s.size().
size_t nextCodePoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Splits one word that is too wide by itself into pieces that fit.
void breakWord(FontSource& fonts, std::string_view word, float size, bool bold, float maxWidth,
               std::vector<std::string>& out, std::string& line) {
    size_t start = 0;
    while (start < word.size()) {
        size_t end = nextCodePoint(word, start);  // at least one character per line
        while (end < word.size()) {
            const size_t next = nextCodePoint(word, end);
            if (fonts.measure(word.substr(start, next - start), size, bold).x > maxWidth) break;
            end = next;
        }
        line = std::string(word.substr(start, end - start));
        start = end;
        // Only full pieces go to out; the last stays in line. With room for three letters,
        // "abcdefgh" pushes "abc" and "def" and leaves "gh".
        if (start < word.size()) out.push_back(std::move(line)), line.clear();
    }
}

void wrapParagraph(FontSource& fonts, std::string_view para, float size, bool bold, float maxWidth,
                   std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    bool any = false;
    // The bound is inclusive so that an empty paragraph still runs once and yields one empty line.
    while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        if (sp == std::string_view::npos) sp = para.size();
        const std::string_view word = para.substr(i, sp - i);
        i = sp + 1;
        if (word.empty() && sp < para.size()) {
            // Runs of spaces collapse at a break but stay inside a line.
            if (!line.empty()) line += ' ';
            continue;
        }
        const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fonts.measure(candidate, size, bold).x <= maxWidth) {
            line = candidate;
        } else if (line.empty()) {
            breakWord(fonts, word, size, bold, maxWidth, out, line);
        } else {
            out.push_back(line);
            line.clear();
            if (fonts.measure(word, size, bold).x <= maxWidth)
                line = std::string(word);
            else
                breakWord(fonts, word, size, bold, maxWidth, out, line);
        }
        any = true;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (any || out.empty()) out.push_back(line);
}

}  // namespace

std::vector<std::string> TextLayout::breakLines(FontSource& fonts, std::string_view utf8, float size, bool bold,
                                                float maxWidth, bool wrap) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        const std::string_view para = utf8.substr(start, nl == std::string_view::npos ? nl : nl - start);
        if (wrap && maxWidth > 0)
            wrapParagraph(fonts, para, size, bold, maxWidth, out);
        else
            out.emplace_back(para);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

const std::vector<std::string>& TextLayout::lines(FontSource& fonts, std::string_view utf8, float size, bool bold,
                                                  float maxWidth, bool wrap) {
    // Unwrapped text ignores the width, so 0 is used for it and calls with different widths share
    // one entry.
    Key key{std::string(utf8), size, bold, wrap ? maxWidth : 0.f, wrap};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Clearing invalidates references returned earlier, so callers must not keep them across
    // calls.
    if (cache_.size() >= kMaxCached) cache_.clear();
    auto lines = breakLines(fonts, utf8, size, bold, maxWidth, wrap);
    return cache_.emplace(std::move(key), std::move(lines)).first->second;
}

}  // namespace qv
