// The office helper library's info box as the program uses it: a text with a cancel button while a
// long walk runs (the check of every workbook of a folder). The walk asks Check() between its
// steps; a press asks "Daten-Dateien überprüfung abbrechen?" and Yes stops the walk. The box lives
// on the program's one thread: the desktop's windows may not be touched from another.
#pragma once
#include <string>

#include "platform/dynlib.h"

namespace office {

class InfoBox {
 public:
  InfoBox() = default;
  ~InfoBox() { stop(); }
  InfoBox(const InfoBox&) = delete;
  InfoBox& operator=(const InfoBox&) = delete;

  // Loads the library and shows the box; false when the library or its functions are missing.
  bool start(const std::string& text);
  void setText(const std::string& text);
  // True when the user pressed cancel and confirmed the question (No closes the box, the walk goes
  // on without it).
  bool check();
  void stop();

 private:
  platform::DynamicLibrary lib_;
  void* handle_ = nullptr;
};

// The info box still open at program end is closed there.
void StopInfoBoxAtEnd();

}  // namespace office
