// Starting the editor for a report (ExecEdit) and opening any document with the program the
// desktop associates with it. Headless (no person to see a window) nothing is started: the command
// is reported on standard error as one line "Edit: <command>" and counts as done.
#pragma once
#include <string>
#include <vector>

namespace office {

// How an editor command line and a report become the program and its parameters.
struct EditorLaunch {
  bool ok = false;          // false: the program cannot be found in the command
  std::string program;
  std::string parameters;   // Windows-style, split by platform::splitCommandLine
};
// A command with "%1" after its first character: the program is the text in the leading double
// quotes or the first word; the parameters are the text between it and "%1", the report (in double
// quotes unless "%1" already stands in quotes) and the text after "%1". Otherwise the command with
// all of its words runs, and the parameter is the report in double quotes.
EditorLaunch BuildEditorLaunch(const std::string& command, const std::string& report);

// The text for a start failure code (the table of the Windows shell's codes).
std::string StartErrorText(int code);

// Starts the editor for the report with the editor state's command (or the fallback search's).
void ExecEdit(const std::string& report);

// Opens a file with its associated program; 1 on success, 0 after showing why not.
int OpenDocument(const std::string& path);

// Starts program with the Windows-style parameters, or reports it headless. A code of 32 or more
// on success, else the code of the failure.
int StartProgram(const std::string& program, const std::string& parameters);

}  // namespace office
