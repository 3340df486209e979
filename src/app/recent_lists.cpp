/*
 * Keeps the recent lists of files current. ShownRecentEntries cleans a list for display, and
 * BelongsToGroup sorts files into lists by extension. FolderWatch::look first syncs its three
 * slots with the folders of entry 0 of the lists, then polls each slot's notification. When a
 * notification fires, collect adds the files written since that slot's last look to every list
 * watching the folder, so one folder shared by several lists uses one slot.
 */
#include "app/recent_lists.h"

#include <algorithm>

#include "app/dumplog.h"
#include "platform/ascii.h"
#include "platform/paths.h"

namespace app {
namespace {

// The folder of entry 0 of a list ("" when it has none).
std::string watchedFolderOf(Settings& s, FileGroup g) {
  // Entry 0 holds the path whose folder is followed; an empty entry means no folder.
  const std::string& entry = s.list(g)[0];
  if (entry.empty()) return {};
  std::string dir = platform::dirPart(entry);
  // A trailing slash is trimmed so that the same folder always compares equal, but a lone "/" is
  // left as it is.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::vector<std::string> ShownRecentEntries(RecentList& list) {
  // A folder entry (ending in a separator) has no place among the files: it leaves the list.
  RecentList kept{};
  kept[0] = list[0];
  int next = 1;
  for (int i = 1; i < kRecentEntries; ++i) {
    const std::string& e = list[static_cast<size_t>(i)];
    if (e.empty() || e.back() == '/') continue;
    kept[static_cast<size_t>(next++)] = e;
  }
  list = kept;
  std::vector<std::string> shown;
  for (int i = 1; i < next; ++i) shown.push_back(list[static_cast<size_t>(i)]);
  return shown;
}

std::string RecentEntryName(const std::string& path) { return platform::fileNamePart(path); }

bool BelongsToGroup(FileGroup group, const std::string& path) {
  std::string name = platform::fileNamePart(path);
  size_t dot = name.rfind('.');
  // A name without a dot belongs to no group.
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  auto is = [&](const char* e) { return platform::equalsNoCase(ext, e); };
  switch (group) {
    case FileGroup::DataFiles: return is("pp") || is("pt") || is("p2") || is("ps") || is("pm");
    case FileGroup::Reports: return is("rtf");
    case FileGroup::Workbooks: return is("xls");
    default: return false;
  }
}

unsigned FolderWatch::look(Settings& settings) {
  std::vector<std::string> wanted;
  for (FileGroup g : kRecentGroups) {
    std::string folder = watchedFolderOf(settings, g);
    // Duplicates are skipped, so two lists on the same folder share one slot.
    if (!folder.empty() && std::find(wanted.begin(), wanted.end(), folder) == wanted.end()) wanted.push_back(folder);
  }
  // A folder no list uses any more is dropped.
  for (Slot& slot : slots_)
    if (!slot.folder.empty() && std::find(wanted.begin(), wanted.end(), slot.folder) == wanted.end()) slot = Slot{};
  // A folder not yet watched takes a free slot.
  for (const std::string& folder : wanted) {
    auto same = [&](const Slot& s) { return s.folder == folder; };
    if (std::any_of(slots_.begin(), slots_.end(), same)) continue;
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.folder.empty(); });
    // All three slots are taken, so the remaining folders wait for a later look.
    if (free == slots_.end()) break;
    free->folder = folder;
    free->lastLookNs = platform::fileClockNowNs();
    free->notification = std::make_unique<platform::FolderNotification>();
    // The slot is reset, so the folder is still wanted on the next look and tries again.
    if (!free->notification->start(folder)) *free = Slot{};  // unreadable: asked for again next time
  }
  unsigned changed = 0;
  for (Slot& slot : slots_) {
    if (slot.folder.empty() || !slot.notification) continue;
    switch (slot.notification->take()) {
      case platform::FolderNotification::State::Quiet:
        break;
      case platform::FolderNotification::State::Fired:
        changed |= collect(settings, slot);
        break;
      case platform::FolderNotification::State::Failed:
        Log("FolderWatch: <%s> dropped\r\n", slot.folder.c_str());
        slot = Slot{};
        break;
    }
  }
  return changed;
}

unsigned FolderWatch::collect(Settings& settings, Slot& slot) {
  // Read before updating, so that the next look counts only files written after this one.
  std::int64_t since = slot.lastLookNs;
  slot.lastLookNs = platform::fileClockNowNs();
  std::vector<FileGroup> groups;
  for (FileGroup g : kRecentGroups)
    if (watchedFolderOf(settings, g) == slot.folder) groups.push_back(g);
  std::vector<platform::FolderFile> files;
  for (auto& f : platform::listFolderFiles(slot.folder)) {
    // Files older than the previous look are ignored.
    if (f.writtenNs < since) continue;
    if (std::any_of(groups.begin(), groups.end(), [&](FileGroup g) { return BelongsToGroup(g, f.path); }))
      files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.writtenNs > b.writtenNs; });
  // Newest first, then cut to 20, so only the 20 most recent files are taken.
  if (files.size() > kNewestFiles) files.resize(kNewestFiles);
  unsigned changed = 0;
  // Iterating from the oldest kept file adds the newest last, leaving it on top of each list.
  for (auto it = files.rbegin(); it != files.rend(); ++it) {  // oldest first: the newest ends on top
    for (FileGroup g : groups) {
      if (!BelongsToGroup(g, it->path)) continue;
      unsigned bit = 1u << static_cast<int>(g);
      // The third argument is false for the first file added to a group in this look and true for
      // every later one.
      AddRecentFile(settings.list(g), it->path, (changed & bit) != 0);
      changed |= bit;
    }
  }
  return changed;
}

std::vector<std::string> FolderWatch::folders() const {
  std::vector<std::string> out;
  for (const Slot& s : slots_)
    if (!s.folder.empty()) out.push_back(s.folder);
  return out;
}

void FolderWatch::closeAll() {
  for (Slot& s : slots_) s = Slot{};
}

}  // namespace app
