// The three recent lists of the menu dialog (data files 1260, reports 1261, Excel workbooks 1262)
// and the folder watch that keeps them current: every 2000 ms the folders of entry 0 of the lists
// are looked at (at most three), and files written there since the last look join their list.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/folder_watch.h"

namespace app {

inline constexpr int kFolderWatchTimerId = 1130;
inline constexpr int kFolderWatchMs = 2000;

// The lists in the order of their controls.
inline constexpr std::array<FileGroup, 3> kRecentGroups = {FileGroup::DataFiles, FileGroup::Reports,
                                                           FileGroup::Workbooks};

// The entries a list box shows: entries 1 to 20 with text, as full paths; entries ending in a
// separator (folders) are removed from the list first.
std::vector<std::string> ShownRecentEntries(RecentList& list);
// The file name of a path, as a list box shows it.
std::string RecentEntryName(const std::string& path);
// Whether a file of that name belongs to the list of a group ("pp pt p2 ps pm", "rtf", "xls").
bool BelongsToGroup(FileGroup group, const std::string& path);

class FolderWatch {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kNewestFiles = 20;

  // One look: follows the folders of entry 0 of the lists, takes the files written since the last
  // look into their lists, and returns which groups changed (bit 1 << group).
  unsigned look(Settings& settings);
  // The folders watched now (tests).
  std::vector<std::string> folders() const;
  void closeAll();

 private:
  struct Slot {
    std::string folder;
    std::int64_t lastLookNs = 0;
    std::unique_ptr<platform::FolderNotification> notification;
  };
  unsigned collect(Settings& settings, Slot& slot);
  std::array<Slot, kSlots> slots_;
};

}  // namespace app
