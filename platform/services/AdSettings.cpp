/*
 * Reads the advertisement settings from JSON, given by the QUORVEL_ADS environment variable or by
 * ads.json in the data directory. Malformed text does not throw: missing or mistyped values keep
 * their defaults, and a failed parse is reported in the problem text.
 */
#include "platform/services/AdSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qv {

AdSettings AdSettings::fromJson(const std::string& text) {
    AdSettings s;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        s.problem = "not a JSON object";
        return s;
    }
    // contains comes first because [] on a const json must not be given a missing key.
    // Out-of-range numbers are pulled in, so 900 for loadSeconds becomes 600.
    auto number = [&](const char* key, double& field, double lo, double hi) {
        if (j.contains(key) && j[key].is_number()) field = std::clamp(j[key].get<double>(), lo, hi);
    };
    auto flag = [&](const char* key, bool& field) {
        if (j.contains(key) && j[key].is_boolean()) field = j[key].get<bool>();
    };
    if (j.contains("provider") && j["provider"].is_string()) {
        const std::string p = j["provider"].get<std::string>();
        if (p == "house" || p == "vast")
            s.provider = p;
        else
            s.problem = "unknown provider \"" + p + "\"";
    }
    if (j.contains("vastUrl") && j["vastUrl"].is_string()) s.vastUrl = j["vastUrl"].get<std::string>();
    number("loadSeconds", s.loadSeconds, 0, 600);
    number("interstitialSkipSeconds", s.interstitialSkipSeconds, 0, 600);
    number("timeoutSeconds", s.timeoutSeconds, 0.1, 120);
    flag("failShow", s.failShow);
    flag("initFails", s.initFails);
    if (j.contains("fill") && j["fill"].is_object()) {
        for (auto& [placement, v] : j["fill"].items()) {
            if (v.is_boolean()) s.fill[placement] = v.get<bool>();
        }
    }
    return s;
}

AdSettings AdSettings::load(const std::string& dataDir) {
    std::string path;
    if (const char* env = std::getenv("QUORVEL_ADS"); env && *env) {
        // A value starting with a brace is the JSON itself, otherwise a file path; a non-empty
        // variable wins over ads.json either way.
        if (env[0] == '{') {
            AdSettings s = fromJson(env);
            if (!s.problem.empty()) s.problem = "QUORVEL_ADS: " + s.problem;
            return s;
        }
        path = env;
    } else if (!dataDir.empty()) {
        path = dataDir + "/ads.json";
    }
    if (path.empty()) return {};
    std::ifstream in(path);
    if (!in) {
        AdSettings s;
        // ads.json is optional, so failing to open it is a problem only when the variable is set.
        if (std::getenv("QUORVEL_ADS")) s.problem = "cannot read " + path;
        return s;
    }
    std::ostringstream text;
    text << in.rdbuf();
    AdSettings s = fromJson(text.str());
    if (!s.problem.empty()) s.problem = path + ": " + s.problem;
    return s;
}

}  // namespace qv
