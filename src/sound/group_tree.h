// IGroupTree and CGroupTree: the sound groups' count, parents, default and internal volumes, read
// from the main EX file or, without its group table, from the start-up ini.
#pragma once

#include "data/ex_reader_interface.h"

class IGroupTree {
 public:
  virtual int GetGroupCount() = 0;
  // -1 when the group has no parent.
  virtual int GetParentGroup(int group) = 0;
  virtual float GetInternalVolume(int group) = 0;
  virtual float GetDefaultVolume(int group) = 0;
  virtual float GetMovieVolume() = 0;
  virtual ~IGroupTree() = default;
};

class CGroupTree : public IGroupTree {
 public:
  CGroupTree() = default;
  ~CGroupTree() override;
  CGroupTree(const CGroupTree&) = delete;
  CGroupTree& operator=(const CGroupTree&) = delete;

  // Takes over one reference of the reader, releasing a different one held.
  void SetReader(IEXReader* reader);
  void ReleaseReader() { SetReader(nullptr); }
  IEXReader* Reader() const { return m_reader; }

  int GetGroupCount() override;
  int GetParentGroup(int group) override;
  float GetInternalVolume(int group) override;
  float GetDefaultVolume(int group) override;
  float GetMovieVolume() override;

 private:
  bool HasGroupTable();

  IEXReader* m_reader = nullptr;
};
