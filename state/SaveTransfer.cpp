/*
 * Packs the save files into one checksummed JSON text and unpacks such a text back into the data
 * dir. Exporting reads each file through Storage, adds a header and checksum, and renames the
 * finished text into place. Importing runs the other way: a size limit on the file, then the full
 * check, then copies of the current files, then the writes, and last the removal of the backups.
 * One table of keys and file names drives both directions, and failures come back as a Result
 * holding a message and a Refusal.
 */
#include "state/SaveTransfer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/DateTime.h"
#include "platform/io/Storage.h"
#include "state/PlayerSettings.h"
#include "state/SeriaDataHeavy.h"
#include "state/SeriaDataLight.h"

namespace qv {

namespace {

using Json = nlohmann::json;

// 16 × 1,048,576 = 16,777,216 bytes; a file of exactly this size still passes.
constexpr std::uintmax_t kMaxBundleBytes = 16u << 20;

// A new row is bundled, accepted as a known key, kept aside and written without further code, but
// its content check in check() and its backup name in importText() are separate.
struct FileEntry {
    const char* key;
    const char* file;
};
// The files a save is made of, as they sit in the data dir.
constexpr FileEntry kFiles[] = {{"light", "GameDataLight.json"},
                                {"heavy", "GameDataHeavy.json"},
                                {"prefs", "prefs.json"},
                                {"settings", PlayerSettings::kFileName}};

// A missing file and one that does not parse both give null, so bundle() still writes the key and
// the import can tell there is nothing to restore.
Json readJsonFile(Storage& storage, const char* name) {
    const auto text = storage.readWhole(name);
    if (!text) return nullptr;
    Json j = Json::parse(*text, nullptr, false);
    return j.is_discarded() ? Json(nullptr) : j;
}

SaveTransfer::Result fail(std::string why, SaveTransfer::Refusal refusal = SaveTransfer::Refusal::Io) {
    return {false, std::move(why), refusal};
}

}  // namespace

std::string SaveTransfer::checksumOf(const std::string& canonicalContent) {
    std::uint64_t h = 1469598103934665603ull;
    // The bytes must be unsigned: a signed 0xE9 would widen with its high bits set and change the
    // result between platforms. The multiplication wraps modulo 2^64.
    for (unsigned char c : canonicalContent) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminator take 17 of the 20 bytes.
    char out[20];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string SaveTransfer::bundle(Storage& storage, const std::string& gameVersion, const std::string& now) {
    Json b = Json::object();
    b["format"] = kFormat;
    b["version"] = kVersion;
    b["game"] = gameVersion;
    b["exported"] = now;
    for (const FileEntry& f : kFiles) b[f.key] = readJsonFile(storage, f.file);
    // The right side is evaluated before the key is created, so the checksum does not cover
    // itself.
    b["checksum"] = checksumOf(b.dump());  // over everything above; `dump` sorts the keys
    // The indentation is for reading only; check() parses and dumps compactly again before it
    // compares.
    return b.dump(1);
}

SaveTransfer::Result SaveTransfer::exportTo(Storage& storage, const std::string& file, const std::string& gameVersion,
                                            const std::string& now) {
    if (!storage.readWhole("GameDataLight.json") && !storage.readWhole("GameDataHeavy.json"))
        return fail("there is no save to export in " + storage.dataDir().string(), SaveTransfer::Refusal::NoSave);
    const std::string text = bundle(storage, gameVersion, now);
    // Written the way the saves are: a temporary file beside it, then renamed over.
    const std::filesystem::path target = std::filesystem::absolute(file);
    // Being in the target's own directory keeps the rename within one file system.
    const std::filesystem::path temp = target.string() + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text may fail only when it is flushed, so this comes before the test. The
        // enclosing block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return fail("cannot write " + target.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot write " + target.string());
    }
    return {true, "save exported to " + target.string()};
}

SaveTransfer::Result SaveTransfer::check(const std::string& text) {
    Json b = Json::parse(text, nullptr, false);
    if (b.is_discarded())
        return fail("the file is damaged or incomplete (it is not whole JSON)", SaveTransfer::Refusal::Damaged);
    // Tested ahead of version and checksum, so that some other JSON file is reported as foreign
    // and not as damaged.
    if (!b.is_object() || !b.contains("format") || b["format"] != kFormat)
        return fail("the file is not a Quorvel save export", SaveTransfer::Refusal::Foreign);
    if (!b.contains("version") || !b["version"].is_number_integer())
        return fail("the file has no version", SaveTransfer::Refusal::Damaged);
    // With kVersion at 1, a file saying 2 stops here, before its checksum or records are looked
    // at.
    if (b["version"].get<long long>() > kVersion)
        return fail("the file was made by a newer version of the game (format " +
                        std::to_string(b["version"].get<long long>()) + "); update the game to import it",
                    SaveTransfer::Refusal::Newer);
    if (!b.contains("checksum") || !b["checksum"].is_string())
        return fail("the file has no checksum", SaveTransfer::Refusal::Damaged);
    const std::string sum = b["checksum"];
    Json content = b;
    content.erase("checksum");
    if (checksumOf(content.dump()) != sum)
        return fail("the file is damaged (its checksum does not match)", SaveTransfer::Refusal::Damaged);

    // Must run before the lookups below, since operator[] on a mutable object inserts absent keys.
    // A part named "extra" is refused even when the checksum matches.
    for (const auto& [key, value] : b.items()) {
        bool known = key == "format" || key == "version" || key == "game" || key == "exported" || key == "checksum";
        for (const FileEntry& f : kFiles) known = known || key == f.key;
        if (!known) return fail("the file has an unknown part \"" + key + "\"", SaveTransfer::Refusal::Content);
    }
    // A missing record turns into null here and is refused like one of the wrong kind.
    if (!b["light"].is_object() || !b["heavy"].is_object())
        return fail("the file holds no save records", SaveTransfer::Refusal::Content);
    // The parsed record is only a test and is dropped; importText() writes the bundle's own JSON,
    // not the clamped values.
    if (!SeriaDataLight::fromJson(b["light"], SeriaDataLight()))
        return fail("the file's game record does not read (a value of the wrong kind)", SaveTransfer::Refusal::Content);
    if (!SeriaDataHeavy::fromJson(b["heavy"]))
        return fail("the file's level record does not read (a value of the wrong kind)",
                    SaveTransfer::Refusal::Content);
    if (!b["prefs"].is_null()) {
        if (!b["prefs"].is_object())
            return fail("the file's preference keys do not read", SaveTransfer::Refusal::Content);
        for (const auto& [k, v] : b["prefs"].items())
            if (!v.is_number_integer())
                return fail("the preference key \"" + k + "\" is not a whole number", SaveTransfer::Refusal::Content);
    }
    if (!b["settings"].is_null() && !PlayerSettings::fromJson(b["settings"]))
        return fail("the file's settings do not read (a value of the wrong kind)", SaveTransfer::Refusal::Content);
    return {true, ""};
}

SaveTransfer::Result SaveTransfer::importText(Storage& storage, const std::string& text) {
    Result checked = check(text);
    if (!checked.ok) return checked;
    const Json b = Json::parse(text);
    // The current save is kept first, so an import can always be taken back by hand.
    for (const FileEntry& f : kFiles) {
        // All copies are made before the first write, so a failure here leaves every current file
        // as it was.
        const auto current = storage.readWhole(f.file);
        if (current && !storage.writeAtomic(std::string(f.file) + ".before-import", *current))
            return fail("cannot keep the current save aside in " + storage.dataDir().string() +
                        "; nothing was imported");
    }
    for (const FileEntry& f : kFiles) {
        // A null part leaves the file already in the data dir alone.
        if (b[f.key].is_null()) continue;
        if (!storage.writeAtomic(f.file, b[f.key].dump()))
            return fail(std::string("cannot write ") + f.file + "; the earlier save is kept as " + f.file +
                        ".before-import");
    }
    // The records' backups would otherwise bring the replaced save back after a bad read.
    for (const char* name : {"GameDataLight.json.bak", "GameDataHeavy.json.bak", "prefs.json.bak"}) {
        // The error is ignored, as a backup may well not exist.
        std::error_code ec;
        std::filesystem::remove(storage.dataDir() / name, ec);
    }
    // Counts list entries, not stars: [3,2,1] is 3 levels, and a record without the list gives 0.
    const int levels = static_cast<int>(b["heavy"].value("levelsAndStarsCompleted", Json::array()).size());
    return {true,
            "save imported: " + std::to_string(levels) + " levels won; the earlier save is kept as *.before-import"};
}

SaveTransfer::Result SaveTransfer::importFrom(Storage& storage, const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("cannot read " + file + ": not a file");
    // If the size cannot be read, file_size returns the largest value, so that file is refused
    // here too.
    if (std::filesystem::file_size(file, ec) > kMaxBundleBytes) return fail(file + " is far too large for a save");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through rdbuf leaves the state of `in` untouched, so this catches a file that did
    // not open. An empty file goes on to check(), which refuses it as not whole JSON.
    if (!in.good() && !in.eof()) return fail("cannot read " + file);
    return importText(storage, text.str());
}

}  // namespace qv
