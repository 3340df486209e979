/*
 * Turns an editor command line and a report path into a program and its parameters, starts it
 * detached, and maps start failures onto the shell's numeric codes and their German texts.
 * ExecEdit tries the remembered editor command, then the fallback search, and finally the
 * desktop's opener through OpenDocument. StartProgram is the one place where a program is
 * launched; when the host is not interactive it only prints the command and returns 33. Callers
 * treat any code of 32 or more as success.
 */
#include "office/exec_edit.h"

#include <cerrno>
#include <cstdio>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "office/editors.h"
#include "office/office_messages.h"
#include "platform/clock.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/launch.h"
#include "ui/host.h"

namespace office {
namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A start failure as the codes of the Windows shell (0..31), so the user reads the same texts.
int codeOfErrno(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM: return 5;
    case ENOMEM: return 8;
    case ENOEXEC: return 11;
    case E2BIG: return 8;
    default: return err > 0 && err < 32 ? err : 0;
  }
}

// The report inside quotes that the command already has: a quote in the path is escaped.
std::string escapedForQuotes(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

EditorLaunch BuildEditorLaunch(const std::string& commandText, const std::string& report) {
  EditorLaunch l;
  std::string command = trim(commandText);
  if (command.empty()) return l;
  // The search starts at 1, so a command that begins with "%1" takes the whole-word route below.
  auto at = command.find("%1", 1);
  if (at != std::string::npos) {
    size_t programEnd;
    if (command[0] == '"') {
      auto close = command.find('"', 1);
      // A quoted program whose closing quote is missing or lies after "%1" yields ok = false.
      if (close == std::string::npos || close > at) return l;
      l.program = command.substr(1, close - 1);
      programEnd = close + 1;
    } else {
      programEnd = command.find_first_of(" \t");
      // Without quotes the program ends at the first blank, which must come before "%1";
      // "abiword%1" has none and fails.
      if (programEnd == std::string::npos || programEnd > at) return l;
      l.program = command.substr(0, programEnd);
    }
    // "%1" counts as quoted only with a double quote on each side; then the report goes in with
    // its inner quotes escaped, otherwise it is quoted here. Example: `lowriter "%1"` and "/tmp/a
    // b.rtf" give program "lowriter" and parameters `"/tmp/a b.rtf"`.
    bool quoted = at > 0 && command[at - 1] == '"' && at + 2 < command.size() && command[at + 2] == '"';
    std::string path = quoted ? escapedForQuotes(report) : platform::quoteArgument(report);
    // quoteArgument may leave a path without blanks unquoted, so quotes are forced and the report
    // is always one quoted argument.
    if (!quoted && path.front() != '"') path = "\"" + path + "\"";
    l.parameters = trim(command.substr(programEnd, at - programEnd) + path + command.substr(at + 2));
    l.ok = !l.program.empty();
    return l;
  }
  // Without a placeholder each word of the command is quoted again and the report is appended as
  // the last argument.
  auto args = platform::splitCommandLine(command);
  if (args.empty() || args[0].empty()) return l;
  l.program = args[0];
  std::string rest;
  for (size_t i = 1; i < args.size(); ++i) rest += platform::quoteArgument(args[i]) + " ";
  std::string path = platform::quoteArgument(report);
  if (path.front() != '"') path = "\"" + path + "\"";
  l.parameters = rest + path;
  l.ok = true;
  return l;
}

std::string StartErrorText(int code) {
  switch (code) {
    case 0: return "System ohne Speicher oder beschaedigte Datei.";
    case 2: return "Datei nicht gefunden.";
    case 3: return "Pfad nicht gefunden.";
    case 5: return "Sharing oder Netzwerk-Schutzfehler.";
    case 6: return "Bibliothekssegentfehler.";
    case 8: return "Ungenügend Speicher.";
    case 10: return "Falsche WINDOWS Version.";
    case 11: return "Ungültige EXE-Datei.";
    case 12: return "Unterschiedliches Betriebssystem.";
    case 13: return "MS-DOS 4.0 Applikation.";
    case 14: return "Unbekannter Typ als EXE-Datei.";
    case 15: return "Real-mode Appplikationsfehler.";
    case 16: return "Programm kann nicht zum 2. Mal gestartet werden.";
    case 19: return "Komprimierte EXE-Datei.";
    case 20: return "Ungültige Dynamic-link Bibliothek.";
    case 21: return "32-bit Endung wird benötigt.";
    default: return std::to_string(code);
  }
}

int StartProgram(const std::string& program, const std::string& parameters) {
  if (!ui::host().interactive()) {
    // Nobody could see the window: say what would run and count it as done.
    std::fprintf(stderr, "Edit: %s %s\n", platform::quoteArgument(program).c_str(), parameters.c_str());
    std::fflush(stderr);
    return 33;
  }
  std::vector<std::string> argv{program};
  // The parameters are split with the same Windows-style rules, so the quoting from
  // BuildEditorLaunch decides where arguments end.
  for (auto& a : platform::splitCommandLine(parameters)) argv.push_back(a);
  int err = platform::startDetached(argv);
  // 42 is one of the success codes above 32; a failure goes through codeOfErrno.
  return err == 0 ? 42 : codeOfErrno(err);
}

void ExecEdit(const std::string& report) {
  EditorState& st = editorState();
  // The flag is set before any attempt, so it is set even when every start below fails.
  st.startedDirectly = true;
  platform::ClassView classes;
  std::string command = trim(st.command);
  bool fallback = false;
  if (command.empty()) {
    command = trim(FallbackEditorCommand(classes));
    fallback = true;
  }
  // The loop is left only by a return or an empty command; an empty fallback leads to OpenDocument
  // at the end.
  while (!command.empty()) {
    EditorLaunch launch = BuildEditorLaunch(command, report);
    // An unparsable command gets one switch to the fallback; if the fallback cannot be parsed
    // either, "path not found" is shown for it.
    if (!launch.ok) {
      if (!fallback) {
        command = trim(FallbackEditorCommand(classes));
        fallback = true;
        continue;
      }
      app::MsgBox(app::kMbError, msg::kCannotRun, command.c_str(), msg::kPathNotFound);
      return;
    }
    if (command.find("%1", 1) == std::string::npos)
      app::Log("ExecEdit: Str_Edit_Path=<%s> cmd=<%s>\r\n", report.c_str(), command.c_str());
    app::Log("t=%ld\r\n", static_cast<long>(platform::clock().tickMs()));
    app::Log("ShellExecute open <%s> <%s>\r\n", launch.program.c_str(), launch.parameters.c_str());
    int ret = StartProgram(launch.program, launch.parameters);
    app::Log("ret = %d\r\n", ret);
    if (ret >= 32) return;
    // "FORMS.EXE" is a program of its own, not an editor: its failure is shown as it is.
    if (!fallback && command != "FORMS.EXE") {
      std::string next = trim(FallbackEditorCommand(classes));
      fallback = true;
      // The fallback is tried only when it is non-empty and differs from the failed command;
      // otherwise the failure text of the last code is shown.
      if (!next.empty() && next != command) {
        command = next;
        continue;
      }
    }
    app::MsgBox(app::kMbError, msg::kCannotRun, command.c_str(), StartErrorText(ret).c_str());
    return;
  }
  app::Log("ShellExecute open <%s>\r\n", report.c_str());
  OpenDocument(report);
}

int OpenDocument(const std::string& path) {
  // The opener command gives the program and its leading arguments; "xdg-open" is used when it is
  // empty.
  auto opener = platform::splitCommandLine(platform::openerCommand());
  if (opener.empty()) opener.push_back("xdg-open");
  std::string parameters;
  for (size_t i = 1; i < opener.size(); ++i) parameters += platform::quoteArgument(opener[i]) + " ";
  parameters += platform::quoteArgument(path);
  int ret = StartProgram(opener[0], parameters);
  if (ret >= 32) return 1;
  // Codes 2 and 5 map back to ENOENT and EACCES for the system text, other nonzero codes go to
  // systemErrorText as they are, and 0 uses the table's text. The path is cut to 260 characters
  // and the text to 250.
  std::string text = ret == 0 ? StartErrorText(0) : platform::systemErrorText(ret == 2 ? ENOENT : ret == 5 ? EACCES : ret);
  app::MsgBox(app::kMbExclamation, msg::kCannotRun, path.substr(0, 260).c_str(), text.substr(0, 250).c_str());
  return 0;
}

}  // namespace office
