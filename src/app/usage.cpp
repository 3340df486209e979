/*
 * Answers the two information requests and nothing else. It builds either the usage text or a
 * version line from the build-time version and the dump log's version text. It returns the text
 * rather than printing it. Any other argument list yields nothing, so the caller can go on with a
 * normal start.
 */
#include "app/usage.h"

#include "app/dumplog.h"

#ifndef TNV_VERSION
// Without a version from the build, ProgramVersion returns "0.0", so the version line always has a
// number.
#define TNV_VERSION "0.0"
#endif

namespace app {
namespace {

// Lines end in a bare '\n', since the text goes to standard output and not into the CR LF log.
constexpr const char* kUsage =
    "Usage: tarnovw [DATAFILE | FORM.frm]\n"
    "       tarnovw -a|-p|-w|-W DATAFILE FORM.frm\n"
    "       tarnovw -c DATAFILE FORM.frm TARGET\n"
    "       tarnovw /2r|/kr|/x|/mr|/ur|/4rPATH\n"
    "       tarnovw /ms|/ss|/su|/us|/4s|/5s DATAFILE\n"
    "\n"
    "A documentation system for electrical safety tests: read testers into data files, check\n"
    "the values, fill report forms. Without a job the menu dialog opens; a data file named alone\n"
    "is loaded, a form named alone is filled with the current data file.\n"
    "\n"
    "  -a DATAFILE FORM.frm         fill the records of DATAFILE into FORM.frm (report FORM.RTF)\n"
    "  -p DATAFILE FORM.frm         the same with the values as stored (no value test)\n"
    "  -w, -W DATAFILE FORM.frm     as -p, and print the report\n"
    "  -c DATAFILE FORM.frm TARGET  as -w; TARGET receives the report (.rtf) or its conversion\n"
    "  /2rPATH, /krPATH             read the KALORIN 204 or the KALORIN C into PATH\n"
    "  /xPATH, /mrPATH, /urPATH, /4rPATH\n"
    "                               read the LUXATOR 5, KALORIN M, ORBELON or DORANEX4 into PATH\n"
    "  /ms, /ss, /su, /us, /4s, /5s DATAFILE\n"
    "                               send the master data of DATAFILE to a tester\n"
    "  /h                           hidden start, ends after 10 seconds\n"
    "  /setlimit                    at a test station: edit the limits, then end\n"
    "  --help, --version            print this text or the version and exit\n"
    "\n"
    "Options start an argument, written with / or -; a value is the rest of that argument or\n"
    "the next argument. A batch job leaves ~auto.001 (OK or ERR, then the command line) beside\n"
    "the data file. TARNOVW_UI=headless runs without windows; TARNOVW_ANSWERS or\n"
    "TARNOVW_ANSWERS_FILE answer its questions. See tarnovw(1).\n";

}  // namespace

const char* ProgramVersion() { return TNV_VERSION; }

std::optional<std::string> InformationRequestText(const std::vector<std::string>& args) {
  // Only a lone argument counts: {"--help", "x"} yields nothing and is not taken as a request.
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help") return std::string(kUsage);
  // For example "tarnovw 0.0 (" followed by the dump log's version text, ")" and a newline.
  if (args[0] == "--version")
    return std::string("tarnovw ") + ProgramVersion() + " (" + DumpLog::kVersionText + ")\n";
  return std::nullopt;
}

}  // namespace app
