/*
 * Answers spelling questions asked in UTF-8 from a hunspell dictionary that may use another
 * encoding. The constructor leaves hunspell_ null and error_ set when loading fails, and opens an
 * ICU converter only for a dictionary that isn't UTF-8. Words are encoded on the way in and
 * suggestions decoded on the way out; without a converter both pass unchanged. Calls share the
 * converter and the cache, so one instance must not serve several threads at once.
 */
#include "tools/content_check/Speller.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>

#include <hunspell.hxx>

namespace qv::content {

Speller::Speller(const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path aff = dir / (name + ".aff");
    const std::filesystem::path dic = dir / (name + ".dic");
    std::error_code ec;
    // Passing ec turns a filesystem error into "not found" instead of an exception.
    if (!std::filesystem::is_regular_file(aff, ec) || !std::filesystem::is_regular_file(dic, ec)) {
        error_ = "dictionary " + name + " not found in " + dir.string() + " (install hunspell-en-us and hunspell-el)";
        return;
    }
    hunspell_ = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    const std::string encoding = hunspell_->get_dict_encoding();
    if (encoding != "UTF-8" && encoding != "utf-8") {
        UErrorCode status = U_ZERO_ERROR;
        converter_ = ucnv_open(encoding.c_str(), &status);
        if (U_FAILURE(status) || converter_ == nullptr) {
            error_ = "dictionary " + name + " uses the encoding " + encoding + ", which ICU cannot convert";
            // Makes ok() false, so no word reaches hunspell in the wrong encoding.
            hunspell_.reset();
            return;
        }
        // A letter the dictionary cannot hold must fail the word, not turn into '?'.
        ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
}

Speller::~Speller() {
    if (converter_ != nullptr) ucnv_close(converter_);
}

bool Speller::encode(const std::string& utf8, std::string& out) const {
    if (converter_ == nullptr) {
        out = utf8;
        return true;
    }
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // Measures first: five Greek letters, ten bytes in UTF-8, need 5 in ISO-8859-7. With no room
    // given, overflow is the normal result here; other failures mean the word cannot be converted.
    const int32_t needed = s.extract(nullptr, 0, converter_, status);
    ucnv_reset(converter_);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return false;
    out.assign(static_cast<size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    // The buffer fits exactly, without a terminator, which ICU reports as a warning.
    s.extract(out.data(), needed, converter_, status);
    ucnv_reset(converter_);
    return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

std::string Speller::decode(const std::string& bytes) const {
    if (converter_ == nullptr) return bytes;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString s(bytes.data(), static_cast<int32_t>(bytes.size()), converter_, status);
    ucnv_reset(converter_);
    std::string out;
    s.toUTF8String(out);
    return out;
}

bool Speller::spell(const std::string& utf8) {
    if (!ok()) return false;
    if (const auto it = cache_.find(utf8); it != cache_.end()) return it->second;
    std::string bytes;
    // A word that cannot be encoded is cached as misspelled without asking hunspell.
    const bool good = encode(utf8, bytes) && hunspell_->spell(bytes);
    cache_.emplace(utf8, good);
    return good;
}

std::vector<std::string> Speller::suggest(const std::string& utf8, size_t max) {
    std::vector<std::string> out;
    std::string bytes;
    if (!ok() || !encode(utf8, bytes)) return out;
    for (const std::string& s : hunspell_->suggest(bytes)) {
        // Trims hunspell's finished list, keeping its order.
        if (out.size() >= max) break;
        out.push_back(decode(s));
    }
    return out;
}

}  // namespace qv::content
