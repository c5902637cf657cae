// A page of word data: any bytes are refused or give subjects; every playable subject makes
// levels at every start and difficulty, and each word's pieces join back to the word. The first
// byte also drives a cut of the rest of the input as one word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/core/Random.h"
#include "platform/text/Text.h"
#include "play/LevelWords.h"
#include "state/G_Data.h"

namespace {
void checkCut(const std::string& word, int pieces) {
    // Only text that is valid UTF-8 can come back byte for byte.
    if (qv::text::toUtf8(qv::text::toUtf16(word)) != word) return;
    std::string joined;
    for (const std::string& piece : qv::LevelWords::cutWord(word, pieces)) joined += piece;
    QV_FUZZ_CHECK(joined == word);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkCut(std::string(text.substr(1)), 1 + data[0] % 4);

    const auto page = G_Data::fromJsonText(text);
    if (!page) return 0;
    Random rng(data[0]);
    for (const G_SubjectData& subject : page->data) {
        if (!LevelWords::playable(subject)) continue;
        for (int start = 0; start < static_cast<int>(subject.words.size()) && start < 8; ++start) {
            for (const auto difficulty :
                 {LevelWords::Difficulty::Easy, LevelWords::Difficulty::Normal, LevelWords::Difficulty::Hard}) {
                const auto picked =
                    LevelWords::pickWordsAt(subject, start, LevelWords::WordDifficulty::VHard, difficulty, rng);
                QV_FUZZ_CHECK(picked.words.size() == picked.splitWordsMultiArr.size());
                for (const auto& pieces : picked.splitWordsMultiArr) QV_FUZZ_CHECK(!pieces.empty());
            }
        }
        for (const std::string& word : subject.words)
            for (int pieces = 1; pieces <= 3; ++pieces) checkCut(word, pieces);
    }
    return 0;
}
