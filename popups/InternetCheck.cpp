/*
 * Warns the player about a missing network in two stages. CheckInternetConnection asks the
 * reachability source first and shows the popup at once if that reports nothing. Otherwise it
 * starts the Probe routine, which waits for one HTTP request and shows the same popup on a
 * network-level failure.
 */
#include "popups/InternetCheck.h"

#include <cstdlib>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Wiring.h"
#include "platform/services/Http.h"
#include "platform/services/Reachability.h"
#include "popups/PopupControls.h"
#include "state/DataHolder.h"
#include "state/Texts.h"

namespace qv {

void InternetCheck::OnCreate() {
    // An empty variable counts as unset, so the default address stays.
    if (const char* url = std::getenv("QUORVEL_PROBE_URL"); url && *url) probeUrl = url;
    bind("CheckInternetConnection", [this] { CheckInternetConnection(); });
}

void InternetCheck::OnStart() {
    if (!pCS) pCS = object().get<PopupControls>();
}

bool InternetCheck::SimpleCheckInternetConnection() {
    if (reachability) return reachability->networkReachable();
    DesktopReachability desktop;
    return desktop.networkReachable();
}

void InternetCheck::CheckInternetConnection() {
    if (!SimpleCheckInternetConnection()) {
        ShowNoNetwork();
        return;
    }
    // Calls made while a probe waits share its outcome, so one failed probe shows one message.
    if (probing_) return;
    startRoutine(Probe());
}

Routine InternetCheck::Probe() {
    probing_ = true;
    HttpRequest::Options o;
    o.timeoutSeconds = probeTimeout;
    o.maxBytes = 64 * 1024;
    // Held only by this routine: ending it, early or not, drops the request.
    std::shared_ptr<HttpRequest> request = HttpRequest::get(probeUrl, o);
    co_await Wait::until([request] { return request->done(); });
    probing_ = false;
    if (request->response().networkError) ShowNoNetwork();
}

void InternetCheck::ShowNoNetwork() {
    if (pCS)
        pCS->TriggerGeneric(Text(TextId::ConnectionProblem), Text(TextId::CheckConnection), Sound::Click, false, true,
                            true, "");
}

void InternetCheck::checkWiring(Wiring& w) const { w.need(pCS, "pCS"); }

}  // namespace qv
