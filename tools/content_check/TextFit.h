#pragma once

// Measures texts where the game shows them: the subject titles in the play screen's title
// label, every label of the main scene that takes its text from the text table, and the
// texts the code puts into the generic popup. The boxes, font sizes and the title's smallest
// size are read from the scene itself, built once headless; the font is the game's own.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv {
class FontSource;
class Label;
class Scene;
struct Context;
class Resources;
}  // namespace qv

namespace qv::content {

/// One text measured in one label.
struct Fit {
    std::string label;  // the label's path in the scene
    float width = 0;    // of the widest line at the size drawn
    float boxWidth = 0;
    float size = 0;      // the size it is drawn at (smaller than fontSize when shrunk)
    float fontSize = 0;  // at the player's text size
    float ownSize = 0;   // the smallest it is drawn at with any text size (minFontSize or fontSize)
    int lines = 0;
    float height = 0;  // of all lines
    float boxHeight = 0;
    /// The label is a button's: its text must stay on one line.
    bool onButton = false;
    bool fits = false;
};

/// Where the code shows a fixed text: a label found by a path of object names in the main scene
/// (the first name anywhere, the rest as children); `tail` is a sample of what the code appends
/// (a number of coins), measured with the text.
struct FixedTextPlace {
    std::vector<int> elements;
    std::string path;
    std::string tail;
    int tailElement = -1;  // a text element appended after the tail
};
const std::vector<FixedTextPlace>& fixedTextPlaces();

class TextFit final {
public:
    TextFit();
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    /// The fonts opened and the scene built, with the title label in it.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// A subject title in the play screen's title label.
    Fit title(const std::string& subject);
    float titleMinSize() const;

    /// Every label of the scene marked with a text element, filled with `table`'s text.
    struct Marked {
        int element = 0;
        Fit fit;
    };
    std::vector<Marked> markedLabels(const std::vector<std::string>& table);

    /// The fixed texts in their places; places not in the scene are listed in `missing`.
    std::vector<Marked> fixedTexts(const std::vector<std::string>& table, std::vector<std::string>& missing);

private:
    Fit measure(Label& label, const std::string& text);
    Label* labelAt(const std::string& path) const;

    std::string error_;
    std::unique_ptr<FontSource> fonts_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Context> context_;
    std::unique_ptr<Scene> scene_;
    Label* title_ = nullptr;
};

}  // namespace qv::content
