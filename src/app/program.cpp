/*
 * Holds the program of this run: the one installed by main or a test, else a lazily built default.
 */
#include "app/program.h"

namespace app {
namespace {

Program* g_installed = nullptr;

Program& defaultProgram() {
  static Program p;
  return p;
}

}  // namespace

// Without an installed program, the function-local static default is used, built on first call.
Program& program() { return g_installed ? *g_installed : defaultProgram(); }
void setProgram(Program* p) { g_installed = p; }

Presenters& presenters() { return program().presenters; }

}  // namespace app
