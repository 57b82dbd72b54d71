// The replay body every area's kept-fuzz-case test shares.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/replay.h"

namespace omrtest {

// Runs every kept case under `folder` (<folder>/<target>/**) through its target. The parent must
// exist so a mistyped cases path fails rather than passing with nothing replayed.
inline void ExpectKeptCasesRunCleanly(const std::filesystem::path& folder) {
  ASSERT_TRUE(std::filesystem::is_directory(folder.parent_path())) << folder;
  for (const omrfuzz::KeptCase& kept : omrfuzz::KeptCases(folder)) {
    SCOPED_TRACE(kept.file.string());
    EXPECT_TRUE(omrfuzz::ReplayCase(kept)) << "unknown target or unreadable file";
  }
}

}  // namespace omrtest
