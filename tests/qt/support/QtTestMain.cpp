// GoogleTest inside a Qt application, on Qt's offscreen platform unless a
// display is asked for (QT_QPA_PLATFORM).
#include <QApplication>

#include <gtest/gtest.h>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// The offscreen platform says, for every window, which of a desktop's
// services it lacks; nothing in the tests needs them.
void Quieter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  g_qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  g_qtHandler = qInstallMessageHandler(Quieter);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
