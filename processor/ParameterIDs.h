#pragma once

// The parameter IDs: keys of the parameter tree, of the saved state and of the editor's bindings.
// Hosts derive their numeric parameter identifiers from these texts, so they never change.
namespace ParameterIDs
{
inline constexpr const char* drive = "drive";
inline constexpr const char* core = "core";
inline constexpr const char* mix = "mix";
inline constexpr const char* bypass = "bypass";

inline constexpr int versionHint = 1;
} // namespace ParameterIDs
