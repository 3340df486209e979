// The private world the data part's tests start from: config, temporary and working folders of
// their own below root, the working folder current, fresh settings and session, and an empty data
// model with no dialogs installed. Returns the folder that was current before.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/dialogs.h"
#include "data/record_list.h"
#include "platform/registry.h"

namespace testsupport {

inline std::filesystem::path enterDataWorld(const std::filesystem::path& root) {
  std::filesystem::remove_all(root);
  for (const char* sub : {"config", "work", "tmp"}) std::filesystem::create_directories(root / sub);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "tmp").c_str(), 1);
  platform::setRegistryFolderForTesting((root / "config").string());
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(root / "work");
  app::session().options = app::StartOptions{};
  app::settings() = app::Settings{};
  app::settings().programDir = (root / "work").string() + "/";
  app::settings().dataPath = (root / "work").string() + "/";
  data::model().clear();
  data::model().currentPath.clear();
  data::model().loadingPath.clear();
  data::model().tableRequest = data::TableRequest{};
  data::luxator5List() = data::Luxator5ListState{};
  data::setRecordListRunner(nullptr);
  data::setKindChoiceRunner(nullptr);
  return previous;
}

}  // namespace testsupport
