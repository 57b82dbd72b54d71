// The main system's small settings files: the installer's save-folder setting, the window
// settings record, the screenshot folder and the screenshot save type. All little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halm0 {

// "SaveFolderSetting.ini", written by the installer, only read here:
//   0  4  "SFSF" (no NUL)
//   4  4  int32 version, 0
//   8  4  int32 mode: 0 documents, 1 application data, 2 the game folder
// Bytes after these twelve are ignored.
class CSaveFolderSetting {
 public:
  static constexpr const char* kFileName = "SaveFolderSetting.ini";

  // A missing path or a folder: mode 0, true. Otherwise true only for a well-formed record,
  // whose mode is then stored; false keeps the mode.
  bool Load(std::string_view path);
  int32_t GetMode() const { return m_mode; }

 private:
  int32_t m_mode = 0;
};

// "WindowSetting.sav" in the settings folder, written as version 4 (50 bytes):
//   0  4  "VWS" + NUL
//   4  4  int32 version (0 to 4 read)
//   8  4  setting 0, bool as int32
//  12  4  setting 1, int32
//  16  4  setting 2, bool as int32            (from version 1)
//  20  4  setting 3, bool as int32            (from version 2)
//  24  4  setting 4, bool as int32            (from version 3)
//  28  1  setting 5, bool as one byte         (from version 4)
//  29  1  setting 6, bool as one byte         (from version 4)
//  30  4  last mode was full screen, bool as int32
//  34  4  saved window left, int32
//  38  4  saved window top, int32
//  42  4  saved client width, int32
//  46  4  saved client height, int32
// Fields absent from older versions are not in the file at all; later fields follow directly.
// An int32 bool reads true when not zero; a one-byte bool only for 1.
class CWindowSetting {
 public:
  static constexpr const char* kFileName = "WindowSetting.sav";
  // Where the file waits during a run (hidden from folder listings by its dot).
  static constexpr const char* kAsideName = ".WindowSetting.sav.taken";
  static constexpr int32_t kVersion = 4;

  // A missing file keeps the record and answers true. An unreadable or empty file shows the read
  // error box; a malformed one answers false silently, keeping the fields read before the fault.
  bool Load(std::string_view folder);
  // Writes the version-4 record; failure shows the save error box.
  bool Save(std::string_view folder) const;
  // Deletes the file when it exists; true when there is none.
  bool DeleteFile(std::string_view folder) const;

  /* A run takes the file out of its place and an orderly end writes it again, so that a run
   * that crashed starts the next one with defaults. It is moved aside rather than deleted: an
   * end whose write fails (a full disk) puts it back by a rename, which needs no space. */
  // Moves the file to the aside name, replacing a copy a crashed run left there, or removes
  // that copy when there is no file. True when the file was moved.
  static bool TakeAside(std::string_view folder);
  // Puts the copy taken aside back in place (after a failed write, or a run that never began).
  static void PutBack(std::string_view folder);
  // Removes the copy taken aside (after the file was written again).
  static void DropAside(std::string_view folder);

  static std::string GetPath(std::string_view folder);
  static std::string GetAsidePath(std::string_view folder);

  // The numbered window settings 0 to 6 and the saved placement. The values at construction
  // are also the defaults of fields an older file lacks.
  bool m_setting0 = true;
  int32_t m_setting1 = 0;
  bool m_setting2 = false;
  bool m_setting3 = false;
  bool m_setting4 = true;
  bool m_setting5 = true;
  bool m_setting6 = true;
  bool m_lastFullScreen = false;
  int32_t m_windowLeft = -1;
  int32_t m_windowTop = -1;
  int32_t m_clientWidth = 0;
  int32_t m_clientHeight = 0;
};

// "ScreenshotFolderPath.sav" in the settings folder:
//   0  4    "SSF" + NUL
//   4  4    int32 version, 0
//   8  n+1  the screenshot folder, text + NUL
class CScreenshotFolderPath {
 public:
  static constexpr const char* kFileName = "ScreenshotFolderPath.sav";

  // True when the whole record was read; otherwise (a missing file included) false and the
  // folder unchanged. Neither shows a message: callers fall back to defaults.
  bool Load(std::string_view folder);
  bool Save(std::string_view folder) const;

  const std::string& GetFolder() const { return m_folder; }
  void SetFolder(std::string_view folder) { m_folder = folder; }

 private:
  std::string m_folder;
};

// "ScreenshotSaveType.sav" in the settings folder:
//   0  4  "SST" + NUL
//   4  4  int32 version, 0
//   8  4  int32 save type; the only type is 0
class CScreenshotSaveType {
 public:
  static constexpr const char* kFileName = "ScreenshotSaveType.sav";

  // True with saveType := 0 only for a well-formed record storing type 0; otherwise false and
  // saveType unchanged.
  bool Load(std::string_view folder, int32_t& saveType);
  // Writes type 0 whatever is given: no other type exists.
  bool Save(std::string_view folder, int32_t saveType);
};

}  // namespace halm0
