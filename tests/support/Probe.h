#pragma once

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace qv::test {

/// What ffprobe reads back from a video file: its streams (frames counted by decoding). Empty
/// when ffprobe is missing or cannot read the file.
inline nlohmann::json probeVideo(const std::filesystem::path& file) {
    const std::string cmd =
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,nb_read_frames,duration,r_frame_rate:format=duration "
        "-of json '" +
        file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    return j.is_discarded() ? nlohmann::json{} : j;
}

/// The first stream of that type ("video", "audio") in a probe, or null.
inline nlohmann::json probeStream(const nlohmann::json& probe, const std::string& type) {
    if (probe.contains("streams"))
        for (const auto& s : probe["streams"])
            if (s.value("codec_type", "") == type) return s;
    return nullptr;
}

/// The video stream's duration in seconds, else the file's (WebM keeps it on the file only).
inline double probeDuration(const nlohmann::json& probe) {
    const auto v = probeStream(probe, "video");
    if (!v.is_null() && v.contains("duration")) return std::stod(v["duration"].get<std::string>());
    if (probe.contains("format") && probe["format"].contains("duration"))
        return std::stod(probe["format"]["duration"].get<std::string>());
    return -1;
}

}  // namespace qv::test
