#pragma once

#include <string>

namespace qv {

/// Percent-encoding for a value in a link (RFC 3986, and RFC 6068 for mailto): every byte but the
/// unreserved characters (letters, digits, "-._~") is written %XX from its UTF-8 form, a space as
/// %20, and each line break, whatever its form ("\r\n", "\n", "\r"), as %0D%0A.
std::string percentEncode(const std::string& utf8);

}  // namespace qv
