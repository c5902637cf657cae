#pragma once

#include <string_view>

namespace qv {

/// The scene's named layers (an object's `layer` is one of these numbers). The physics reads
/// them for its collision matrix and the push effect.
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int Bg = 8;
inline constexpr int Affected = 9;

/// The number of a layer by name, -1 for an unknown name.
inline int NameToLayer(std::string_view name) {
    if (name == "Default") return Default;
    if (name == "Ignore Raycast") return IgnoreRaycast;
    if (name == "UI") return UI;
    if (name == "Bg") return Bg;
    if (name == "Affected") return Affected;
    return -1;
}
inline constexpr unsigned Mask(int layer) { return 1u << layer; }
inline constexpr unsigned All = 0xffffffffu;
}  // namespace Layers

}  // namespace qv
