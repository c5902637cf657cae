/*
 * Turns the text of a VAST XML document into plain structs and offers the helpers a player needs
 * on them. Parsing walks the tree once: each ad gets its impression and error addresses, then its
 * first linear creative supplies timing, tracking, clicks and media files. The XML tree lives only
 * during that walk, because everything kept is copied out of it. Choosing a media file and filling
 * in address macros are separate steps that work only on their arguments.
 */
#include "platform/services/VastDocument.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <pugixml.hpp>

namespace qv {

namespace {

std::string trimmed(const std::string& s) {
    // isspace is undefined for negative values other than EOF, and bytes of UTF-8 text above 127
    // may be negative as plain char, hence the casts. Text of nothing but whitespace gives an
    // empty string.
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Element text whether written plainly or as CDATA (pugixml keeps them as separate children).
std::string textOf(const pugi::xml_node& n) {
    std::string out;
    // A missing element is a null node without children, so callers can pass the result of child()
    // unchecked and get an empty string.
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    }
    return trimmed(out);
}

void addIfSet(std::vector<std::string>& list, const pugi::xml_node& n) {
    const std::string url = textOf(n);
    if (!url.empty()) list.push_back(url);
}

void readLinear(VastAd& ad, const pugi::xml_node& linear) {
    // A malformed duration parses as -1 and is raised to 0, the value that means not given.
    if (const pugi::xml_node d = linear.child("Duration"))
        ad.duration = std::max(0.0, VastDocument::parseTime(textOf(d)));
    const std::string skip = trimmed(linear.attribute("skipoffset").as_string());
    // The offset is either a share or a time: "25%" sets skipPercent to 25, "00:00:05" sets
    // skipOffset to 5. For a share, strtod must stop exactly at the percent sign, so "25x%" is
    // ignored.
    if (!skip.empty()) {
        if (skip.back() == '%') {
            char* end = nullptr;
            const double p = std::strtod(skip.c_str(), &end);
            if (end == skip.c_str() + skip.size() - 1 && p >= 0 && p <= 100) ad.skipPercent = p;
        } else {
            ad.skipOffset = VastDocument::parseTime(skip);
        }
    }
    for (pugi::xml_node t : linear.child("TrackingEvents").children("Tracking")) {
        const std::string event = t.attribute("event").as_string();
        const std::string url = textOf(t);
        if (!event.empty() && !url.empty()) ad.tracking[event].push_back(url);
    }
    const pugi::xml_node clicks = linear.child("VideoClicks");
    if (const pugi::xml_node ct = clicks.child("ClickThrough")) ad.clickThrough = textOf(ct);
    for (pugi::xml_node c : clicks.children("ClickTracking")) addIfSet(ad.clickTracking, c);
    for (pugi::xml_node m : linear.child("MediaFiles").children("MediaFile")) {
        VastMediaFile f;
        f.url = textOf(m);
        f.type = m.attribute("type").as_string();
        f.delivery = m.attribute("delivery").as_string();
        f.width = m.attribute("width").as_int();
        f.height = m.attribute("height").as_int();
        if (!f.url.empty()) ad.mediaFiles.push_back(f);
    }
}

}  // namespace

double VastDocument::parseTime(const std::string& text) {
    int h = 0, m = 0;
    double s = 0;
    char tail = 0;
    const std::string t = trimmed(text);
    // The trailing %c catches leftovers: "00:01:30.5" fills three fields and gives 90.5, while
    // "00:01:30x" fills four and "01:30" only two, so both are rejected.
    if (std::sscanf(t.c_str(), "%d:%d:%lf%c", &h, &m, &s, &tail) != 3) return -1;
    if (h < 0 || m < 0 || m > 59 || s < 0 || s >= 60) return -1;
    return h * 3600.0 + m * 60.0 + s;
}

VastDocument VastDocument::parse(const std::string& xml) {
    VastDocument doc;
    pugi::xml_document x;
    const pugi::xml_parse_result r = x.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        doc.errorCode = VastXmlParseError;
        doc.error = r.description();
        return doc;
    }
    const pugi::xml_node vast = x.child("VAST");
    if (!vast) {
        doc.errorCode = VastXmlParseError;
        doc.error = "no <VAST> root";
        return doc;
    }
    doc.version = vast.attribute("version").as_string();
    for (pugi::xml_node e : vast.children("Error")) addIfSet(doc.documentErrors, e);
    for (pugi::xml_node a : vast.children("Ad")) {
        const pugi::xml_node inl = a.child("InLine");
        const pugi::xml_node wrap = a.child("Wrapper");
        const pugi::xml_node body = inl ? inl : wrap;
        if (!body) continue;
        VastAd ad;
        ad.wrapper = !inl;
        if (ad.wrapper) ad.adTagUri = textOf(wrap.child("VASTAdTagURI"));
        for (pugi::xml_node i : body.children("Impression")) addIfSet(ad.impressions, i);
        for (pugi::xml_node e : body.children("Error")) addIfSet(ad.errors, e);
        for (pugi::xml_node c : body.child("Creatives").children("Creative")) {
            if (const pugi::xml_node linear = c.child("Linear")) {
                readLinear(ad, linear);
                break;  // one linear creative is played
            }
        }
        // A wrapper without an address leads nowhere; a document holding only such wrappers
        // therefore ends as one with no ads.
        if (ad.wrapper && ad.adTagUri.empty()) continue;
        doc.ads.push_back(std::move(ad));
    }
    if (doc.ads.empty()) {
        doc.errorCode = VastNoAdsAfterWrapper;
        doc.error = "no ad in the document";
        return doc;
    }
    doc.ok = true;
    return doc;
}

// The result points into ad.mediaFiles, so it is valid only while the ad lives and that list is
// unchanged.
const VastMediaFile* VastDocument::pickMedia(const VastAd& ad, const std::vector<std::string>& types) {
    const VastMediaFile* best = nullptr;
    double bestScore = std::numeric_limits<double>::max();
    for (std::size_t rank = 0; rank < types.size(); ++rank) {
        for (const VastMediaFile& f : ad.mediaFiles) {
            if (f.type != types[rank]) continue;
            if (!f.delivery.empty() && f.delivery != "progressive") continue;
            // Nearest to the portrait canvas; unknown sizes count as a poor fit, not as none.
            const double w = f.width > 0 ? f.width : 1, h = f.height > 0 ? f.height : 1;
            // The step of 1e9 per rank outweighs ordinary differences in area, so type preference
            // decides first and size only within a type: 1080x1920 scores 0, 720x1280 scores
            // 1152000 and an unknown size 2073599. On a tie the earlier file stays.
            const double score = rank * 1e9 + std::abs(w * h - 1080.0 * 1920.0);
            if (score < bestScore) {
                bestScore = score;
                best = &f;
            }
        }
    }
    return best;
}

std::string VastDocument::expandMacros(const std::string& url, int errorCode, unsigned cacheBuster) {
    std::string out = url;
    auto replace = [&out](const std::string& macro, const std::string& value) {
        // The search resumes after the inserted value, so that text is not scanned again for the
        // same macro.
        for (std::size_t p = out.find(macro); p != std::string::npos; p = out.find(macro, p + value.size())) {
            out.replace(p, macro.size(), value);
        }
    };
    char buster[16];
    // The modulo keeps at most eight digits, which fit the buffer: 7 becomes 00000007 and
    // 123456789 becomes 23456789.
    std::snprintf(buster, sizeof buster, "%08u", cacheBuster % 100000000u);
    replace("[ERRORCODE]", std::to_string(errorCode));
    replace("[CACHEBUSTING]", buster);
    return out;
}

}  // namespace qv
