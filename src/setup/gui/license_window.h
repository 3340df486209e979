// setup's agreement page on the desktop: "Lizenzvereinbarung:" over the kit's license as
// formatted, read-only text, and the buttons "&Ende" and "Ich akzeptiere die Lizenzvereinbarung".
// A view of setup::LicensePage.
#pragma once
#include <QDialog>

class QTextBrowser;

namespace setup {
class LicensePage;
}

namespace gui {

class LicenseWindow : public QDialog {
  Q_OBJECT
 public:
  explicit LicenseWindow(setup::LicensePage& page, QWidget* parent = nullptr);

  QTextBrowser* textView() const { return text_; }

  void accept() override;
  // "&Ende", Escape and the window's close button.
  void reject() override;

 private:
  setup::LicensePage& page_;
  QTextBrowser* text_ = nullptr;
};

}  // namespace gui
