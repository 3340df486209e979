// The body shared by the dialogs that choose one entry of a list (the kind choice, the editor
// choice): the list with the remembered entry selected, OK (the default button) and a cancel
// button under it. A row change calls select; a double click selects and accepts.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace gui {

QString utf8(const std::string& s);

QListWidget* BuildListChoice(QDialog& dialog, const QString& listName, const std::vector<std::string>& entries,
                             int selectedRow, std::function<void(int)> select, const QString& cancelText);

}  // namespace gui
