#pragma once

namespace qv {

class TransactionManager;

/// Where the coin-pack purchases and the popup controller reach the shop's transactions: the
/// TransactionManager of the main scene stores itself here on creation and clears it when it
/// goes away.
struct Purchaser {
    static inline TransactionManager* tMS = nullptr;
};

}  // namespace qv
