/*
 * Chooses how setup's directory dialog and agreement page are shown. frontEnd() returns the
 * installed front end, or a static HostFrontEnd when none is set. HostFrontEnd asks through
 * ui::host() and treats a HeadlessHost as running from an answer script.
 */
#include "setup/setup_front_end.h"

#include <strings.h>

#include "setup/directory_dialog.h"
#include "setup/license_page.h"
#include "setup/setup_text.h"
#include "ui/headless_host.h"
#include "ui/host.h"

namespace setup {
namespace {

SetupFrontEnd* g_frontEnd = nullptr;

}  // namespace

bool HostFrontEnd::runDirectoryDialog(DirectoryDialog& dialog) {
  // The script rules apply only when the host is the headless one.
  auto* script = dynamic_cast<ui::HeadlessHost*>(&ui::host());
  for (bool first = true;; first = false) {
    // An unattended run without an answer for the directory takes the proposal once.
    bool proposal = first && script && !script->hasAnswers();
    // A missing answer means the user ended.
    std::optional<std::string> answer = proposal ? std::optional<std::string>(dialog.proposal())
                                                 : ui::host().askText(dialog.title(), text::kDirPrompt, dialog.proposal());
    if (!answer) {  // "&Ende"
      dialog.end();
      return false;
    }
    std::string dir = *answer;
    // In an answer script "ok" presses OK on the proposed directory.
    if (script && (::strcasecmp(dir.c_str(), "ok") == 0 || ::strcasecmp(dir.c_str(), text::kButtonOk) == 0))
      dir = dialog.proposal();
    if (dialog.ok(dir)) return true;
    // Without this, a refused proposal or an exhausted script would repeat the question forever;
    // an interactive host keeps asking until OK succeeds or the user ends.
    if (proposal || (script && !script->hasAnswers())) {  // nothing else to try
      dialog.end();
      return false;
    }
  }
}

bool HostFrontEnd::runLicensePage(LicensePage& page) {
  ui::OwnButtonRequest request;
  request.caption = text::kTitle;
  request.text = text::kLicenseTitle;
  request.secondText = page.plainText();
  request.buttons = {{1, text::kButtonAccept, true, false}, {2, text::kButtonEnd, false, true}};
  // Any value other than 1 ends the page.
  if (ui::host().ownButtonBox(request).value == 1) page.accept();
  else page.end();
  return page.accepted();
}

SetupFrontEnd& frontEnd() {
  static HostFrontEnd hostFrontEnd;
  return g_frontEnd ? *g_frontEnd : hostFrontEnd;
}

void setFrontEnd(SetupFrontEnd* f) { g_frontEnd = f; }

}  // namespace setup
