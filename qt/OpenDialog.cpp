#include "OpenDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QStringDecoder>

#include <dirent.h>

#include <cstring>
#include <memory>

namespace palvero {
namespace {

// Entries of folder whose names are not UTF-8: Qt lists none of them.
int NamesNotUtf8(const QString& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(QFile::encodeName(folder).constData()), ::closedir);
  if (!listing) return 0;
  int count = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString name = utf8(QByteArrayView(entry->d_name, std::strlen(entry->d_name)));
    if (utf8.hasError()) ++count;
  }
  return count;
}

}  // namespace

TOpenDialog::TOpenDialog(QWidget* parent, std::function<std::string(int count)> noteText)
    : QFileDialog(parent), noteText_(std::move(noteText)) {
  setObjectName("OpenDialog1");
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setOption(QFileDialog::DontUseNativeDialog);
  setFilter(filter() & ~QDir::CaseSensitive);
  namesNotShown_ = new QLabel(this);
  namesNotShown_->setObjectName("NamesNotShown");
  namesNotShown_->setWordWrap(true);
  namesNotShown_->hide();
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(namesNotShown_, grid->rowCount(), 0, 1, grid->columnCount());
  // The list's model tells every folder the dialog comes to, however it came there.
  if (auto* model = findChild<QFileSystemModel*>())
    connect(model, &QFileSystemModel::rootPathChanged, this, &TOpenDialog::ShowNamesNotShown);
  else
    connect(this, &QFileDialog::directoryEntered, this, &TOpenDialog::ShowNamesNotShown);
}

void TOpenDialog::ShowNamesNotShown(const QString& folder) {
  const int count = NamesNotUtf8(folder);
  namesNotShown_->setText(QString::fromStdString(noteText_(count)));
  namesNotShown_->setVisible(count > 0);
}

std::optional<std::string> TOpenDialog::Choose(const TOpenPreset& preset) {
  setNameFilter(QString::fromStdString(preset.FilterName + " (" + preset.FilterMask + ")"));
  selectFile(QString::fromStdString(preset.FileName));
  ShowNamesNotShown(directory().absolutePath());
  const int answer = exec();
  // A completion list of the typed name can outlive the dialog, and would
  // take the keys meant for the window.
  for (QCompleter* completer : findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (answer != QDialog::Accepted || selectedFiles().isEmpty()) return std::nullopt;
  // Paths cross to the core as the file system's own bytes.
  return QFile::encodeName(selectedFiles().front()).toStdString();
}

}  // namespace palvero
