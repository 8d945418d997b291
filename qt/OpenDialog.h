#pragma once
// The window's open dialog: Qt's own file dialog on the model's preset,
// whose filter ignores case (a FAT card may show the file as
// sysftm300d.dat). A card mounted with another character set holds names Qt
// cannot read and leaves out of the list: a note under the dialog's fields
// says so rather than show an empty folder.
#include <QFileDialog>

#include <functional>
#include <optional>
#include <string>

#include "core/KeyEditor.h"

class QLabel;

namespace palvero {

class TOpenDialog : public QFileDialog {
 public:
  // noteText(count): the note for a folder holding count such names, in the
  // language the window shows at that moment.
  TOpenDialog(QWidget* parent, std::function<std::string(int count)> noteText);

  // Runs the dialog on the preset; the chosen file as the file system's own
  // bytes, or none when the user cancels.
  std::optional<std::string> Choose(const TOpenPreset& preset);

 private:
  void ShowNamesNotShown(const QString& folder);

  std::function<std::string(int)> noteText_;
  // Under the dialog's fields: what its folder holds that it cannot show.
  QLabel* namesNotShown_ = nullptr;
};

}  // namespace palvero
