#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Storage;

/// The store's record of every paid purchase, in its own file beside the saves. A purchase is
/// written as pending before the game is told of it and marked consumed once the game has saved
/// the coins; whatever is still pending at a start is handed to the game again. Every change is
/// written atomically before the call returns.
class PurchaseLedger {
public:
    static constexpr std::string_view kFileName = "purchases.json";
    /// Consumed entries kept as history; older ones are dropped.
    static constexpr size_t kConsumedKept = 200;

    struct Entry {
        std::string id;
        std::string productId;
        bool consumed = false;
        /// Local time of the payment, "yyyy-MM-ddTHH:mm:ss".
        std::string paidAt;
        std::optional<long long> balanceBefore;
    };

    /// Loads the file; one that cannot be read is kept aside and its backup generation is tried.
    explicit PurchaseLedger(Storage& storage);

    /// Records a new pending purchase and returns its id; nothing when it could not be written
    /// (then the purchase must not go ahead).
    std::optional<std::string> recordPending(const std::string& productId, const std::string& paidAt);
    bool noteBalanceBefore(const std::string& id, long long balance);
    bool markConsumed(const std::string& id);

    std::vector<Entry> pending() const;
    const std::vector<Entry>& entries() const { return entries_; }
    /// False when the file could not be read and nothing readable was found (the unreadable
    /// file was kept aside).
    bool loadedCleanly() const { return loadedCleanly_; }

private:
    bool load(std::string_view text);
    bool save();
    Entry* find(const std::string& id);

    Storage& storage_;
    std::vector<Entry> entries_;
    long long nextId_ = 1;
    bool loadedCleanly_ = true;
};

}  // namespace qv
