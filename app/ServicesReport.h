#pragma once

#include <nlohmann/json.hpp>

namespace qv {

struct Context;

/// The report's part on the outside services: the purchases the store's ledger still holds
/// pending (and the one waiting for the player's answer), and the reminders scheduled.
void addServicesReport(nlohmann::ordered_json& report, const Context& context);

}  // namespace qv
