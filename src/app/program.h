// The composition root: one object that main builds and every subsystem fills in. It owns what the
// whole run shares: the settings, the session of this run, the dump log, the command table, the
// views of the core's dialogs, and one piece of state per subsystem (the data model, the menu's
// port list, ...). The accessors app::settings(), app::session(), app::dumpLog(), data::model()
// read the current program; a test builds a fresh one instead of resetting globals.
#pragma once
#include <map>
#include <memory>
#include <typeindex>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/presenters.h"
#include "app/session.h"
#include "app/settings.h"

namespace app {

class Program {
 public:
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Settings settings;
  Session session;
  DumpLog log;
  CommandTable commands;
  Presenters presenters;

  // The state a subsystem keeps for the run, made on first use.
  template <class T>
  T& part() {
    auto& slot = parts_[typeid(T)];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> parts_;
};

// The program of this run (a default one until main or a test installs its own).
Program& program();
// Installs a program (not owned); nullptr brings back the default one.
void setProgram(Program* p);

// A test's own program for the time of its scope.
class ScopedProgram {
 public:
  ScopedProgram() { setProgram(&program_); }
  ~ScopedProgram() { setProgram(nullptr); }
  Program& operator*() { return program_; }
  Program* operator->() { return &program_; }

 private:
  Program program_;
};

Presenters& presenters();

}  // namespace app
