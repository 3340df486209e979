/*
 * Shows the kit's license as read-only rich text with Ende and accept buttons. The user's choice
 * is recorded in setup::LicensePage before the modal dialog closes.
 */
#include "setup/gui/license_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "setup/license_page.h"
#include "setup/setup_text.h"

namespace gui {

LicenseWindow::LicenseWindow(setup::LicensePage& page, QWidget* parent) : QDialog(parent), page_(page) {
  setObjectName(QStringLiteral("setupLicenseDialog"));
  setWindowTitle(QString::fromUtf8(setup::text::kTitle));

  auto* title = new QLabel(QString::fromUtf8(setup::text::kLicenseTitle), this);
  text_ = new QTextBrowser(this);
  text_->setObjectName(QStringLiteral("licenseText"));
  text_->setReadOnly(true);
  // Links are not followed, so clicking one leaves the license text in place.
  text_->setOpenLinks(false);
  // Without license text the view stays empty, but both buttons still decide.
  if (page.hasText()) text_->setHtml(QString::fromStdString(page.html()));
  title->setBuddy(text_);

  auto* end = new QPushButton(QString::fromUtf8(setup::text::kButtonEnd), this);
  end->setObjectName(QStringLiteral("endButton"));
  end->setAutoDefault(false);
  connect(end, &QPushButton::clicked, this, &LicenseWindow::reject);
  auto* agree = new QPushButton(QString::fromUtf8(setup::text::kButtonAccept), this);
  agree->setObjectName(QStringLiteral("acceptButton"));
  agree->setDefault(true);
  connect(agree, &QPushButton::clicked, this, &LicenseWindow::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(end);
  buttons->addWidget(agree);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  // Stretch factor 1 gives the text all extra height when the window grows.
  layout->addWidget(text_, 1);
  layout->addLayout(buttons);
  resize(600, 460);
  text_->setFocus();
}

void LicenseWindow::accept() {
  // Only the first decision is recorded; a later accept or reject still closes the dialog without
  // changing the page.
  if (!page_.decided()) page_.accept();
  QDialog::accept();
}

void LicenseWindow::reject() {
  // Escape and the close button also arrive here, so they count as Ende.
  if (!page_.decided()) page_.end();
  QDialog::reject();
}

}  // namespace gui
