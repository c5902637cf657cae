/*
 * Drives a text field with lists of edits and checks its text, its selection and the clipboard.
 * Edits go in through apply(), while setText() sets the starting text. The field reaches the
 * clipboard through the context handed to the scene, so a test can read what a copy left there and
 * also plant a text for the next paste.
 */
#include <gtest/gtest.h>

#include "platform/core/Clipboard.h"
#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/ui/TextField.h"

namespace qv {
namespace {

using K = TextEdit::Kind;

TextEdit typed(const std::string& t) { return {K::Text, t, false}; }
TextEdit key(K k, bool shift = false) { return {k, "", shift}; }

class TextFieldEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.clipboard = &clipboard;
        scene = std::make_unique<Scene>("Form", &ctx);
        field = &scene->addRoot("FeedbackMessage").add<TextField>();
    }
    // Members are destroyed in reverse order, so the scene goes while the context and clipboard it
    // was given still exist.
    Context ctx;
    MemoryClipboard clipboard;
    std::unique_ptr<Scene> scene;
    TextField* field = nullptr;
};

TEST_F(TextFieldEditingTest, EditsAtTheCaretAndOverTheSelection) {
    struct Case {
        const char* what;
        std::string start;
        std::vector<TextEdit> edits;
        std::string text;
        std::string selected;
    };
    const Case cases[] = {
        {"typing in the middle", "Γειά", {key(K::Left), key(K::Left), typed("x")}, "Γεxιά", ""},
        {"backspace and delete take whole Greek letters",
         "αβγδ",
         {key(K::Left), key(K::Left), key(K::Backspace), key(K::Delete)},
         "αδ",
         ""},
        {"shift selects, typing replaces",
         "hello world",
         {key(K::Home), key(K::Right, true), typed("J")},
         "Jello world",
         ""},
        {"selection shrinks back",
         "abcdef",
         {key(K::Left, true), key(K::Left, true), key(K::Right, true)},
         "abcdef",
         "f"},
        {"left collapses a selection to its start", "abc", {key(K::SelectAll), key(K::Left), typed(">")}, ">abc", ""},
        {"backspace erases the selection only",
         "abcdef",
         {key(K::End), key(K::Left, true), key(K::Left, true), key(K::Backspace)},
         "abcd",
         ""},
        {"moves stop at the ends",
         "ab",
         {key(K::Right), key(K::Home), key(K::Left), key(K::Backspace), typed("-")},
         "-ab",
         ""},
        {"delete at the end does nothing", "ab", {key(K::Delete)}, "ab", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one field and rely on setText() leaving the caret after the last letter
        // with nothing selected: one case presses Delete at once and expects no change.
        field->setText(c.start);
        for (const TextEdit& e : c.edits) field->apply(e);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->selectedText(), c.selected);
    }
}

TEST_F(TextFieldEditingTest, CopyCutAndPasteGoThroughTheClipboard) {
    field->setText("Καλημέρα κόσμε");
    field->apply(key(K::Home));
    // Each step takes a whole letter, not a byte: eight steps cover the eight letters of the first
    // word, though each letter takes more than one byte in UTF-8.
    for (int i = 0; i < 8; ++i) field->apply(key(K::Right, true));
    field->apply(key(K::Copy));
    EXPECT_EQ(clipboard.held, "Καλημέρα");
    // End drops the selection; otherwise the typed space would replace the copied word.
    field->apply(key(K::End));
    field->apply(typed(" "));
    field->apply(key(K::Paste));
    EXPECT_EQ(field->text(), "Καλημέρα κόσμε Καλημέρα");

    field->apply(key(K::SelectAll));
    field->apply(key(K::Cut));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clipboard.held, "Καλημέρα κόσμε Καλημέρα");

    // A single-line field takes a pasted text without its line breaks; the limit cuts it.
    clipboard.held = "one\r\ntwo";
    // Without its line break the paste is "onetwo", six letters, and the limit keeps the first
    // five.
    field->characterLimit = 5;
    field->apply(key(K::Paste));
    EXPECT_EQ(field->text(), "onetw");
    field->apply(key(K::Paste));
    EXPECT_EQ(field->text(), "onetw") << "a full field takes nothing more";

    TextField& message = scene->addRoot("Message").add<TextField>();
    message.multiLine = true;
    // Both the pair \r\n and a lone \r must come out as a single \n.
    clipboard.held = "one\r\ntwo\rthree";
    message.apply(key(K::Paste));
    EXPECT_EQ(message.text(), "one\ntwo\nthree");
}

}  // namespace
}  // namespace qv
