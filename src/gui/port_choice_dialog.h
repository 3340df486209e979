// The port choice dialog "Schnittstellenauswahl" (5300) on the desktop: the port list of
// device::PortSelectionDialog, "&OK" (disabled without a port) and "&Abbrechen".
#pragma once
#include <QComboBox>
#include <QDialog>

#include "device/port_selection.h"

namespace gui {

// Fills a combo box with the entries of a port list box, selects its selection and greys it when
// the box is disabled.
void ShowPortList(QComboBox& combo, const device::PortListBox& box);

class PortChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PortChoiceDialog(device::PortSelectionDialog& model, QWidget* parent = nullptr);
  void accept() override;
  void reject() override;

 private:
  device::PortSelectionDialog& model_;
  QComboBox* list_;
};

}  // namespace gui
