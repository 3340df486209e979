// SendMail: hands a mail with one attachment (none when it is "") to the desktop's mail program
// (xdg-email), which shows it for the user to add comments and send. Without a mail program the user
// is told so.
#pragma once
#include <string>

namespace app {

// The mail command: "xdg-email", or the command line in TARNOVW_MAIL_COMMAND (tests).
std::string MailCommand();

// 1 when the mail program took the mail, 0 otherwise (the user has been told why).
int SendMail(const std::string& recipient, const std::string& subject, const std::string& text,
             const std::string& attachment);

}  // namespace app
