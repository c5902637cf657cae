/*
 * Keeps purchases in memory and rewrites the whole file on every change. An entry starts as
 * pending, may get a balance noted, and ends as consumed. Each change is made in memory first and
 * then saved; when saving fails, the changed entry is put back and the caller is told, so an
 * unsaved step is not reported as done.
 */
#include "platform/services/PurchaseLedger.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/io/Storage.h"

namespace qv {

PurchaseLedger::PurchaseLedger(Storage& storage) : storage_(storage) {
    const std::string file(kFileName);
    if (!storage_.exists(file)) return;
    if (auto text = storage_.readWhole(file); text && load(*text)) return;
    // Kept aside, never overwritten: a pending purchase in it is the player's money.
    storage_.keepAside(file);
    if (auto bak = storage_.readWhole(Storage::backupPath(file)); bak && load(*bak)) return;
    // A failed load can still have replaced entries_, when the transactions parse but nextId has
    // the wrong type, so both fields are reset here.
    entries_.clear();
    nextId_ = 1;
    loadedCleanly_ = false;
}

bool PurchaseLedger::load(std::string_view text) {
    // With exceptions off, broken JSON gives a discarded value, which is not an object and so
    // fails the next test.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return false;
    try {
        std::vector<Entry> loaded;
        for (const auto& e : j.at("transactions")) {
            Entry entry;
            entry.id = e.at("id").get<std::string>();
            entry.productId = e.at("product").get<std::string>();
            const std::string state = e.at("state").get<std::string>();
            // One unknown state rejects the whole file, which sends the constructor on to the
            // backup.
            if (state != "pending" && state != "consumed") return false;
            entry.consumed = state == "consumed";
            entry.paidAt = e.value("paidAt", "");
            if (e.contains("balanceBefore")) entry.balanceBefore = e.at("balanceBefore").get<long long>();
            loaded.push_back(std::move(entry));
        }
        entries_ = std::move(loaded);
        nextId_ = std::max<long long>(1, j.value("nextId", 1LL));
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

bool PurchaseLedger::save() {
    nlohmann::ordered_json j;
    j["nextId"] = nextId_;
    auto list = nlohmann::ordered_json::array();
    for (const Entry& e : entries_) {
        nlohmann::ordered_json o{
            {"id", e.id}, {"product", e.productId}, {"state", e.consumed ? "consumed" : "pending"}};
        if (!e.paidAt.empty()) o["paidAt"] = e.paidAt;
        // Tests whether a balance was noted, not its value, so a balance of 0 is written too.
        if (e.balanceBefore) o["balanceBefore"] = *e.balanceBefore;
        list.push_back(std::move(o));
    }
    j["transactions"] = std::move(list);
    return storage_.writeAtomic(std::string(kFileName), j.dump(1) + "\n");
}

// The pointer goes into entries_ and holds only until that vector is changed.
PurchaseLedger::Entry* PurchaseLedger::find(const std::string& id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    return it == entries_.end() ? nullptr : &*it;
}

std::optional<std::string> PurchaseLedger::recordPending(const std::string& productId, const std::string& paidAt) {
    Entry e;
    e.id = "T" + std::to_string(nextId_);
    e.productId = productId;
    e.paidAt = paidAt;
    ++nextId_;
    entries_.push_back(e);
    if (!save()) {
        // The id was never handed out, so its number can be used again.
        entries_.pop_back();
        --nextId_;
        return std::nullopt;
    }
    return e.id;
}

bool PurchaseLedger::noteBalanceBefore(const std::string& id, long long balance) {
    Entry* e = find(id);
    if (!e || e->consumed) return false;
    const auto before = e->balanceBefore;
    e->balanceBefore = balance;
    if (save()) return true;
    e->balanceBefore = before;
    return false;
}

bool PurchaseLedger::markConsumed(const std::string& id) {
    Entry* e = find(id);
    if (!e) return false;
    if (e->consumed) return true;
    e->consumed = true;
    // History beyond the newest consumed entries goes; pending ones always stay.
    size_t consumed =
        static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& x) { return x.consumed; }));
    std::vector<Entry> kept;
    for (Entry& x : entries_) {
        // Entries are in the order they were recorded, so the first consumed ones go first: with
        // 201 consumed, the first is dropped and the count falls to 200, which keeps the rest.
        if (x.consumed && consumed > kConsumedKept) {
            --consumed;
            continue;
        }
        kept.push_back(std::move(x));
    }
    entries_ = std::move(kept);
    if (save()) return true;
    // Looks the entry up again because e pointed into the vector that was just replaced.
    if (Entry* again = find(id)) again->consumed = false;
    return false;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::pending() const {
    std::vector<Entry> out;
    for (const Entry& e : entries_)
        if (!e.consumed) out.push_back(e);
    return out;
}

}  // namespace qv
