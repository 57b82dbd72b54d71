// Store file names from game data, and keeping damaged store files aside.
#include "data/store_name.h"

#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/file_util.h"
#include "platform/message_box.h"
#include "platform/path_resolver.h"
#include "platform/save_failure.h"

namespace storefile {

bool AcceptStoreName(const char* caller, std::string_view name) {
  if (platform::StaysInsideFolder(name)) return true;
  // A string_view need not end in a null byte, which %s relies on, so the name is copied first.
  const std::string text(name);
  DebugPrintLine(platform::Sys("%s：セーブフォルダの外を指すファイル名【 %s 】は使えません"),
                 caller, text.c_str());
  return false;
}

bool KeepDamagedFile(std::string_view path, int* error) {
  if (!filesystem::FileExists(path)) return true;
  // The suffix is appended, not swapped for the extension: "a.dat" is kept as "a.dat.bad".
  const std::string kept = std::string(path) + ".bad";
  // Cleared so that a value left by an earlier call is not reported as the cause. A rename that
  // fails without setting errno reports EIO, so a failure never hands back 0.
  errno = 0;
  if (!filesystem::RenameFile(path, kept)) {
    if (error) *error = errno != 0 ? errno : EIO;
    return false;
  }
  DebugPrintLine(platform::Sys("読み込めなかったセーブファイルを【 %s 】として残しました"),
                 kept.c_str());
  return true;
}

bool StoreSaveFailed(std::string_view path, int error) {
  platform::SaySaveFailure(platform::SaveKind::kStore, path, error);
  const std::string file(path);
  return ErrorBox(platform::Sys("セーブファイル【 %s 】\nの保存に失敗しました"), file.c_str());
}

}  // namespace storefile
