#include "ConfigFileStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include "base/Exceptions.h"

namespace palvero {

TConfigFileStore::TConfigFileStore() : TConfigFileStore(DefaultPath()) {}

TConfigFileStore::TConfigFileStore(std::string path) : path_(std::move(path)) {}

TConfigFileStore::~TConfigFileStore() = default;

std::string TConfigFileStore::DefaultPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
  return (folder + "/" + SettingsKeyName + "/" + SettingsKeyName + ".conf").toStdString();
}

bool TConfigFileStore::BeginRead() {
  settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
  return settings_->status() == QSettings::NoError;
}

std::string TConfigFileStore::ReadString(const char* name) {
  const QVariant value = settings_->value(name);
  if (!value.isValid()) return {};
  if (value.typeId() != QMetaType::QString)
    throw Exception("Invalid data type for value \"" + std::string(name) + "\"");
  return value.toString().toStdString();
}

bool TConfigFileStore::BeginWrite() {
  settings_ = std::make_unique<QSettings>(QString::fromStdString(path_), QSettings::IniFormat);
  // Replaced through a temporary file and a rename, never written in place.
  settings_->setAtomicSyncRequired(true);
  return true;
}

void TConfigFileStore::WriteString(const char* name, const std::string& text) {
  settings_->setValue(name, QString::fromStdString(text));
}

void TConfigFileStore::EndWrite() {
  settings_->sync();
  if (settings_->status() != QSettings::NoError)
    throw Exception("Failed to write the settings file \"" + path_ + "\"");
}

}  // namespace palvero
