// Activities: one activity (CActivityData), one intent record of an activity part (CIntentData),
// the loader held by the engine (CActivityEngine) and a scene's list of running activities
// (CActivityDataList).
//
// A ".pact" file of 6 bytes or more is packed when its bytes 4 and 5 are 78 9C: u32 unpacked
// length, then one zlib stream of an i32 parts version and the binary activity image below.
// Anything else is EX define data (binary or text). Shorter files are refused.
//
// Binary activity image (after the parts version, which the caller reads):
//   i32 activity version; i32 named-parts count n (n <= 0: none); n entries of
//     name, child-name list, six optional link names (alpha clipper, on-cursor show, scroll x,
//     scroll y, scroll alpha, check box), the part's binary state, and for a radio button box
//     its check-box name list;
//   closed-name list; u32 intent count, per intent a name and the record; for activity version
//   1 or less the old link block (read and discarded); u32 end-key count and that many i32.
// A string is NUL-terminated; a list is a u32 count (top bit set or 0: empty) and that many
// strings; an optional string is a byte that, when 1, is followed by the string.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "parts/core/parts_services.h"
#include "platform/file_image.h"

class IEXReader;
class IZPKFile;

namespace partsengine {

class CGUIComponentList;

class CIntentData {
 public:
  // Keys K + ".遷移先" (text array) and K + ".遷移方法" (int). False without a reader.
  bool ReadEX(IEXReader* reader, const std::string& key);
  // u32 count, that many NUL-terminated texts, i32 method.
  bool ReadBinary(fileimage::CFileImageAnalyser& in);
  // "遷移先 = [...]" when there are targets (each quoted and escaped, then ", "), then always
  // "遷移方法 = N"; each line is prefix + line + "\r\n".
  void WriteText(const std::string& prefix, std::string& text) const;
  // Backslashes doubled, then line feeds as backslash n.
  static std::string Escape(const std::string& text);
  bool HasContent() const { return !m_targets.empty() || m_method != 0; }

  std::vector<std::string> m_targets;
  int32_t m_method = 0;
};

class CActivityData {
 public:
  CActivityData() = default;
  virtual ~CActivityData() = default;

  bool HasName(const std::string& name) const { return m_parts.count(name) != 0; }
  bool HasNumber(int32_t number) const { return m_names.count(number) != 0; }
  // 0 for a name not in the activity.
  int32_t GetNumber(const std::string& name) const;
  // Empty for a number not in the activity.
  std::string GetName(int32_t number) const;
  // False when the name or the number is already in the activity, or when it holds kMaxParts.
  bool Add(const std::string& name, int32_t number);
  bool Remove(const std::string& name);
  // The index-th pair in name order, in constant time while no part is added or removed between
  // reads (a change costs a step a part at most).
  bool GetEntry(int32_t index, std::string& name, int32_t& number) const;
  int32_t GetCount() const { return int32_t(m_parts.size()); }
  bool IsFull() const { return GetCount() >= kMaxParts; }
  // Entries GetEntry has visited since the activity was made: one a read, and each entry once
  // when the order is made again after a copy. For checks of what reading by index costs.
  uint64_t GetEntryVisits() const { return m_entryVisits; }
  // Empties the named parts; the parts themselves stay.
  void ClearParts() {
    m_parts.clear();
    m_names.clear();
    m_order.entries.clear();
    m_order.valid = true;
  }
  bool IsClosed(const std::string& name) const { return m_closed.count(name) != 0; }
  void AddClosed(const std::string& name) { m_closed.insert(name); }
  void RemoveClosed(const std::string& name) { m_closed.erase(name); }
  void ClearClosed() { m_closed.clear(); }
  bool HasIntent(const std::string& name) const { return m_intents.count(name) != 0; }
  // Null when absent.
  const CIntentData* FindIntent(const std::string& name) const;
  // Made empty when absent.
  CIntentData& GetOrMakeIntent(const std::string& name) { return m_intents[name]; }
  void AddEndKey(int32_t key) { m_endKeys.insert(key); }
  void RemoveEndKey(int32_t key) { m_endKeys.erase(key); }
  std::vector<std::string> GetIntentTargets(const std::string& name) const;
  const std::set<int32_t>& GetEndKeys() const { return m_endKeys; }
  int32_t GetVersion() const { return m_version; }

  // The activity's children of a part, in its child-list order.
  bool CollectChildParts(std::vector<int32_t>& numbers, int32_t number,
                         CGUIComponentList* engine) const;
  // Deletes every part (a controller root is refused with a debug line) and collects its tag,
  // -1 for a number without part; the names and the closed set are emptied.
  void ReleaseParts(CGUIComponentList* engine, std::vector<int32_t>& tags);

  /* The readers make the activity's parts; a tree deeper than kMaxDepth levels below its top
   * parts is refused, as is a dump of one (its text would grow with the square of the depth),
   * and so is an activity of more than kMaxParts parts, before they are made.
   * A failed read leaves the parts it made named in the activity, for ReleaseParts. */
  static constexpr int32_t kMaxDepth = 256;
  /* The parts one activity may make. A part costs kilobytes however short its text (a part
   * without a type section is a push button with three built looks, about 18 KB; a plain part
   * about 4 KB), so a text of one line a part could otherwise ask for gigabytes. A screen holds
   * some hundreds of parts: 10,000 leaves room for the largest and keeps the worst activity
   * near 180 MB. */
  static constexpr int32_t kMaxParts = 10000;
  // Why the last read was refused, when a bound refused it.
  enum class Refusal { kNone, kTooDeep, kTooManyParts };
  Refusal GetRefusal() const { return m_refusal; }
  bool ReadBinary(int32_t partsVersion, fileimage::CFileImageAnalyser& in,
                  CGUIComponentList* engine);
  // An EX image (text or binary) in memory; messages about a text name the file given.
  bool LoadFromImage(const void* data, size_t size, CGUIComponentList* engine,
                     const std::string& fileName = {});
  bool WriteText(std::string& text, CGUIComponentList* engine) const;

 private:
  bool WritePart(const std::string& name, int32_t number, int32_t depth, std::string& text,
                 CGUIComponentList* engine) const;
  // Whether a part of the activity sits more than kMaxDepth levels below the activity's top parts.
  bool IsTooDeep(CGUIComponentList* engine) const;

  using Parts = std::map<std::string, int32_t>;
  // The entries of m_parts in name order. A copy starts empty and is made again from the copy's
  // own map on its first read, as its entries are not the original's.
  struct EntryOrder {
    EntryOrder() = default;
    EntryOrder(const EntryOrder&) : valid(false) {}
    EntryOrder& operator=(const EntryOrder&) {
      entries.clear();
      valid = false;
      return *this;
    }
    std::vector<Parts::const_iterator> entries;
    bool valid = true;
  };

  int32_t m_version = 2;
  Parts m_parts;
  mutable EntryOrder m_order;
  mutable uint64_t m_entryVisits = 0;
  std::map<int32_t, std::string> m_names;  // m_parts the other way round
  std::set<std::string> m_closed;
  std::map<std::string, CIntentData> m_intents;
  std::set<int32_t> m_endKeys;
  Refusal m_refusal = Refusal::kNone;
};

// Finds, reads and (in development mode) writes ".pact" files. A name loses its extension and
// must be a plain relative name; it is looked for in development mode in
// <base>\DebugData\01_First\Activity\<name>.pact first, then as entry <name> of archive set 4
// ("<CodeName without extension>Pact.zpk"), then in development mode in the same place under
// 02_Last. Only 01_First is written.
class CActivityEngine {
 public:
  static constexpr int32_t kArchiveSet = 4;
  // No activity file is this large; a larger loose file is refused unread.
  static constexpr int64_t kMaxFileSize = int64_t(256) << 20;

  CActivityEngine() = default;
  // Gives the archive factory back.
  virtual ~CActivityEngine();
  CActivityEngine(const CActivityEngine&) = delete;
  CActivityEngine& operator=(const CActivityEngine&) = delete;

  // Binds the archive factory, the development flag and the game folder, and loads the
  // activity archive as set 4 when it exists; false, with nothing bound, when a service is
  // missing (a missing archive is no failure).
  bool Init();

  // The file's bytes; false, with a debug line, when it is found nowhere or refused.
  virtual bool ReadFile(const std::string& name, std::vector<uint8_t>& bytes);
  virtual bool FileExists(const std::string& name);
  // Development mode only: the text written whole (atomically) to the 01_First place.
  virtual bool WriteFile(const std::string& name, const std::string& text);

  bool IsBound() const { return m_binding.IsBound(); }
  bool IsDevelopment() const { return m_binding.IsDevelopment(); }
  const std::string& GetGameFolder() const { return m_binding.GetGameFolder(); }

 private:
  void Release();
  IZPKFile* ArchiveSet() const;

  CArchiveBinding m_binding;
};

class CGUIScene;

// A scene's activities by name (byte order). Each operation that makes or ends parts works on
// the scene given, which is the main scene.
class CActivityDataList {
 public:
  explicit CActivityDataList(CActivityEngine* engine) : m_engine(engine) {}
  virtual ~CActivityDataList() = default;
  CActivityDataList(const CActivityDataList&) = delete;
  CActivityDataList& operator=(const CActivityDataList&) = delete;

  bool Exists(const std::string& name) const { return m_list.count(name) != 0; }
  // Null when absent.
  CActivityData* Find(const std::string& name);
  // An empty activity; false when the name is taken.
  bool Create(const std::string& name);
  // Deletes the activity's parts, collecting their tags (-1 for a number without a part), and
  // the activity; false when absent.
  bool Remove(const std::string& name, CGUIScene& scene, std::vector<int32_t>& tags);
  // EX define-data text; false when the name is taken or the text is refused.
  bool LoadText(const std::string& name, const std::string& text, CGUIScene& scene);
  // A ".pact" file in either form (see the file comment); false when the name is taken, the
  // file is found nowhere or refused. A failed read deletes the parts it made (so does LoadText).
  // A tree too deep, or a read that runs out of memory, is told in a line naming the file (the
  // activity, for a text) and the reason.
  bool LoadFile(const std::string& name, const std::string& fileName, CGUIScene& scene);
  // Names a part in the activity (AddActivityParts); false when absent, when the name or the
  // number is taken, or when the activity holds kMaxParts parts already, which is told in a line
  // naming the activity, once until it has room again.
  bool AddParts(const std::string& name, const std::string& partName, int32_t number);
  // The text form through the engine's writer (development mode only); false when absent.
  bool Save(const std::string& name, const std::string& fileName, CGUIScene& scene);
  // The names field of the scene image: u32 count, then each name with its NUL.
  bool WriteNames(fileimage::CFileImageMaker& out) const;
  // Each name becomes an empty activity (replacing one of that name); others stay. A count of 0
  // or with its top bit set reads none.
  bool ReadNames(fileimage::CFileImageAnalyser& in);
  int32_t GetCount() const { return int32_t(m_list.size()); }

 private:
  CActivityEngine* m_engine;
  std::map<std::string, CActivityData> m_list;
  std::set<std::string> m_toldFull;  // activities refused a part, until they have room
};

}  // namespace partsengine
