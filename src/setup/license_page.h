// The agreement page ("Lizenzvereinbarung:"): the kit's LIZENZ.RTF, shown as formatted text on
// the desktop and as plain text to an answer script, with the buttons "&Ende" and
// "Ich akzeptiere die Lizenzvereinbarung".
#pragma once
#include <string>

#include "setup/installation.h"
#include "setup/rtf_reader.h"

namespace setup {

class LicensePage {
 public:
  static constexpr std::size_t kMaxBytes = 1000000;

  // Reads the agreement from the installation directory. A missing or empty file, or one above
  // 1,000,000 bytes, shows message 1202 with 2; the page then stays without text.
  explicit LicensePage(const Installation& inst);

  bool hasText() const { return loaded_; }
  const RtfDocument& document() const { return document_; }
  std::string html() const;       // for a rich text view
  std::string plainText() const;  // for a message box

  void accept() { decided_ = accepted_ = true; }
  void end() { decided_ = true; }
  bool decided() const { return decided_; }
  bool accepted() const { return accepted_; }

 private:
  bool loaded_ = false;
  RtfDocument document_;
  bool decided_ = false;
  bool accepted_ = false;
};

}  // namespace setup
