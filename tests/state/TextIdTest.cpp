/*
 * Checks that the shipped translation tables have as many entries as there are named texts, and
 * that Text reads the shared DataHolder table by position.
 */
#include <gtest/gtest.h>

#include "platform/io/Resources.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {
namespace {

// Every named text must exist in both shipped tables, and no table element may be left without
// a name.
TEST(TextIdTest, BothTablesHoldExactlyTheNamedTexts) {
    const Resources resources;
    for (const char* language : {"EN", "GR"}) {
        SCOPED_TRACE(language);
        const auto raw = resources.loadText(std::string("Translations/") + language);
        ASSERT_TRUE(raw);
        const auto table = Translation::fromJsonText(*raw);
        ASSERT_TRUE(table);
        // Only the number of entries is compared, so a swapped order would pass.
        EXPECT_EQ(table->translations.size(), static_cast<size_t>(kTextCount))
            << "a text added to the tables gets its name in state/TextId.h";
    }
}

TEST(TextIdTest, TextReadsTheCurrentTableAndIsEmptyOutsideIt) {
    // The table is static and shared with other tests, so it is cleared at both ends.
    DataHolder::translationData.reset();
    EXPECT_EQ(Text(TextId::Play), "");
    DataHolder::translationData = Translation{{"Play", "Next"}};
    EXPECT_EQ(Text(TextId::Next), "Next");
    EXPECT_EQ(Text(TextId::Replay), "") << "beyond the table";
    EXPECT_EQ(Text(TextId::None), "");
    EXPECT_EQ(victoryPraise(3), TextId::VictoryPraise3);
    // worldTitle counts from zero, so 4 gives WorldTitle5, while victoryPraise(3) keeps its
    // number.
    EXPECT_EQ(worldTitle(4), TextId::WorldTitle5);
    DataHolder::translationData.reset();
}

}  // namespace
}  // namespace qv
