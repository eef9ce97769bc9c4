#pragma once

#include <filesystem>
#include <vector>

namespace zorva::runner {

// Icon resource ids of the three application icons.
inline constexpr int kIconDefault = 101;
inline constexpr int kIconVip = 102;
inline constexpr int kIconSvip = 103;

// The icon file installed beside the program for a resource id.
const char* appIconFileName(int iconId);

// The running program's full path.
std::filesystem::path currentProgramPath();

// Copies the icon file of `iconId` beside `programPath` over the per-user
// icon copy and points this program's shortcuts at that copy, then tells the
// shell. Every failure skips the rest silently: the window icon, which the
// caller already set, is what counts.
void updateShortcutIcons(int iconId, const std::filesystem::path& programPath);

// The per-user icon copy with its folders created, or empty.
std::filesystem::path appIconCopyPath();

// The shortcut files that may start this program, in the order they are
// handled; they need not exist.
std::vector<std::filesystem::path> collectShortcutCandidates();

}  // namespace zorva::runner
