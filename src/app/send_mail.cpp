/*
 * Sends an email by running a mail command with subject, body, optional attachment and recipient
 * as arguments, and waits for it to finish. It returns 1 when the command starts and exits with 0;
 * otherwise it shows an error box and returns 0.
 */
#include "app/send_mail.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "platform/doc_classes.h"
#include "platform/launch.h"

namespace app {
namespace {

// xdg-email's exit codes that mean "no mail program here" (3: a required tool is missing,
// 4: the action failed because nothing handles mailto).
bool noMailProgram(int startError, int exitCode) { return startError == ENOENT || exitCode == 3 || exitCode == 4; }

}  // namespace

std::string MailCommand() {
  const char* v = std::getenv("TARNOVW_MAIL_COMMAND");
  // An unset or empty TARNOVW_MAIL_COMMAND falls back to xdg-email.
  return v && *v ? std::string(v) : std::string("xdg-email");
}

int SendMail(const std::string& recipient, const std::string& subject, const std::string& text,
             const std::string& attachment) {
  // The command may carry its own arguments; the mail options are appended after them.
  std::vector<std::string> argv = platform::splitCommandLine(MailCommand());
  for (const std::string& a : {std::string("--utf8"), std::string("--subject"), subject, std::string("--body"), text})
    argv.push_back(a);
  if (!attachment.empty()) {
    argv.push_back("--attach");
    argv.push_back(attachment);
  }
  argv.push_back(recipient);
  int exitCode = 0;
  // An empty command line is treated like a program that cannot be started.
  int startError = argv.empty() ? ENOENT : platform::runAndWait(argv, exitCode);
  int result = startError == 0 && exitCode == 0 ? 1 : 0;
  if (!result) {
    // A missing mail program gets the "cannot open" text, and any other failure gets the general
    // send error.
    if (noMailProgram(startError, exitCode)) MsgBox(kMbError, msg::kCannotOpen, "mail - InitSimpleMAPI");
    else MsgBox(kMbError, "Die Email mit der letzten Log-Aufzeichnung konnte nicht verschickt werden.");
  }
  Log("SendMail(%s)=%d\r\n", recipient.c_str(), result);
  return result;
}

}  // namespace app
