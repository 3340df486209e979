/*
 * Loads the license RTF from the installation directory once, then renders it on request as HTML
 * or as plain text; accept and end record the user's choice.
 */
#include "setup/license_page.h"

#include "app/msgbox.h"
#include "platform/files.h"
#include "setup/rtf_html.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"

namespace setup {

LicensePage::LicensePage(const Installation& inst) {
  auto rtf = platform::readFile(inst.installDir + kLicenseFile);
  if (!rtf || rtf->empty() || rtf->size() > kMaxBytes) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, text::kFatalError, 2);
    // loaded_ stays false, so hasText() reports the missing text.
    return;
  }
  document_ = ReadRtf(*rtf);
  loaded_ = true;
}

std::string LicensePage::html() const { return ToHtml(document_); }

std::string LicensePage::plainText() const { return PlainText(document_); }

}  // namespace setup
