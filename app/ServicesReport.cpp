/*
 * Adds two entries to a JSON report, "purchases" and "reminders", from the services the context
 * points to. It only reads their state, and both keys are written even when a service is absent,
 * in which case the value is null.
 */
#include "app/ServicesReport.h"

#include "platform/core/Context.h"
#include "platform/services/Notifications.h"
#include "platform/services/TestStore.h"

namespace qv {

void addServicesReport(nlohmann::ordered_json& r, const Context& context) {
    nlohmann::ordered_json purchases;
    // The cast gives null for a null pointer as well as for another kind of store, and purchases
    // then stays a JSON null.
    if (const auto* store = dynamic_cast<const TestStore*>(context.purchases)) {
        purchases["store"] = store->name();
        purchases["initialized"] = store->initialized();
        const StoreProduct* asked = store->awaitingConfirmation();
        // Null when no product is waiting for an answer.
        purchases["awaitingConfirmation"] = asked ? nlohmann::ordered_json(asked->id) : nlohmann::ordered_json();
        auto pending = nlohmann::ordered_json::array();
        for (const auto& e : store->ledger().pending()) {
            nlohmann::ordered_json p{{"id", e.id}, {"product", e.productId}, {"paidAt", e.paidAt}};
            // The key is left out when the entry recorded no balance.
            if (e.balanceBefore) p["balanceBefore"] = *e.balanceBefore;
            pending.push_back(std::move(p));
        }
        purchases["pending"] = std::move(pending);
        // Consumed entries are reported only as a count, unlike the pending ones.
        size_t consumed = 0;
        for (const auto& e : store->ledger().entries()) consumed += e.consumed ? 1 : 0;
        purchases["consumed"] = consumed;
    }
    r["purchases"] = std::move(purchases);

    nlohmann::ordered_json reminders;
    if (const NotificationService* n = context.notifications) {
        reminders["available"] = n->available();
        reminders["unavailableReason"] = n->unavailableReason();
        auto list = nlohmann::ordered_json::array();
        for (const LocalNotification& x : n->scheduled())
            list.push_back({{"fireTime", x.fireTime.format()}, {"title", x.title}, {"text", x.text}});
        reminders["scheduled"] = std::move(list);
    }
    r["reminders"] = std::move(reminders);
}

}  // namespace qv
