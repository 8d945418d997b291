/*
 * Implements the shared window fixture. SetUp points XDG_CONFIG_HOME at the fixture's own
 * temporary folder and installs an error-box hook that records each box and dismisses it with
 * Escape. TearDown removes the hook, destroys the window and then restores the variable. Start
 * builds, shows and activates a fresh window; the other helpers find controls by object name and
 * drive them with QTest keys, and each of their waits goes through WaitFor. OpenWithDialog queues
 * its dialog handling on a zero-delay timer before pressing Ctrl+O, so that handling runs while
 * the dialog is up.
 */
#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "qt/ErrorBox.h"
#include "viewmodel/ErrorBoxText.h"

namespace palvero::test {

// Checks done() before each 10 ms wait, so it returns true at once if the condition already holds.
// With the default 5000 ms it waits at most 500 times, makes one last check at 5000 and then
// returns false.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  for (int waited = 0; !done(); waited += 10) {
    if (waited >= milliseconds) return false;
    QTest::qWait(10);
  }
  return true;
}

void WindowTest::SetUp() {
  // Saved so that TearDown can restore the variable exactly, unsetting it if it was absent before
  // the test.
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfigHome_ = old;
  setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
  // Every error box the window shows passes through here. Pressing Escape answers the box, so a
  // test never blocks on it, and boxes_ keeps what the box showed for the test to check.
  SetErrorBoxHook([this](QMessageBox& box) {
    ShownBox shown{box.windowTitle().toStdString(), box.text().toStdString(), box.icon(), {}, {}};
    for (QAbstractButton* button : box.buttons()) shown.Buttons.push_back(button->text().toStdString());
    if (box.defaultButton()) shown.Default = box.defaultButton()->text().toStdString();
    boxes_.push_back(shown);
    QTest::keyClick(&box, Qt::Key_Escape);
  });
}

void WindowTest::TearDown() {
  SetErrorBoxHook(nullptr);
  // The window is destroyed while XDG_CONFIG_HOME still names the test's folder, and only then is
  // the variable restored.
  window_.reset();
  if (savedConfigHome_)
    setenv("XDG_CONFIG_HOME", savedConfigHome_->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TMainWindow& WindowTest::Start(std::vector<std::string> commandLine) {
  // The old window is destroyed before the new one is built, so two windows never exist at once.
  window_.reset();
  window_ = std::make_unique<TMainWindow>();
  // The command line is handed over before show(), because the open of those files is queued by
  // the show; the processEvents call below runs it.
  window_->OpenOnShow(std::move(commandLine));
  window_->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // The open that the show queued.
  QApplication::processEvents();
  return *window_;
}

bool WindowTest::CloseWindow() {
  window_->close();
  QApplication::processEvents();
  return !window_->isVisible();
}

// These casts assume the named control has that type, and nothing checks it; a wrong name or type
// is not caught here.
QPushButton* WindowTest::Button(const char* name) { return static_cast<QPushButton*>(window_->Control(name)); }
QLabel* WindowTest::Label(const char* name) { return static_cast<QLabel*>(window_->Control(name)); }
std::string WindowTest::Text(const char* label) { return Label(label)->text().toStdString(); }
QComboBox* WindowTest::Selector(TRadioModel model, int key) { return window_->Selector(model, key); }

std::vector<std::string> WindowTest::Shown(TRadioModel model) {
  std::vector<std::string> shown;
  for (int k = 0; k < 4; ++k) shown.push_back(Selector(model, k)->currentText().toStdString());
  return shown;
}

// Climbs from the focused widget to the first ancestor that has an object name. It gives "(none)"
// when nothing has focus, or when no widget in the chain is named.
std::string WindowTest::FocusName() {
  QWidget* focus = QApplication::focusWidget();
  // An editable selector's line edit has the focus inside its selector.
  while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
  return focus ? focus->objectName().toStdString() : std::string("(none)");
}

void WindowTest::Key(int key, Qt::KeyboardModifiers modifiers) {
  // Offscreen, no window manager gives the window back its activation after
  // a dialog or box: its shortcuts would not fire.
  if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget() && !window_->isActiveWindow()) {
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  // The key goes to the focused widget, else to an open popup, else to the window itself, so Alt
  // shortcuts still reach the window when nothing has focus.
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activePopupWidget();
  if (!target) target = window_.get();
  QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void WindowTest::ChooseMenuEntry(const char* menu, const char* entry) {
  QMenu* drop = window_->Menu(menu);
  ASSERT_NE(drop, nullptr) << menu;
  // Making the menu's action active in the bar drops the menu down, the same way its Alt letter
  // would.
  window_->menuBar()->setActiveAction(drop->menuAction());
  ASSERT_TRUE(WaitFor([&] { return drop->isVisible(); })) << menu << " did not drop down";
  QAction* wanted = window_->Action(entry);
  // Down through the entries to the one wanted, then Enter.
  for (int i = 0; i < 10 && drop->activeAction() != wanted; ++i) QTest::keyClick(drop, Qt::Key_Down);
  ASSERT_EQ(drop->activeAction(), wanted) << entry << " not reached";
  QTest::keyClick(drop, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return !drop->isVisible(); }));
}

// The dialog's file, filter and listing are cleared first, so a dialog that never appears leaves
// them empty rather than holding the previous call's values.
void WindowTest::OpenWithDialog(const std::string& path, bool cancel) {
  dialogFile_.clear();
  dialogFilter_.clear();
  dialogListed_.clear();
  bool answered = false;
  // This is queued before Ctrl+O, so it runs once the event loop turns while the dialog is up. It
  // polls OpenDialog1 until the dialog is visible.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    WaitFor([&] {
      dialog = window_->OpenDialog1();
      return dialog && dialog->isVisible();
    });
    if (!dialog) return;
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    dialogFile_ = name ? name->text() : QString();
    dialogFilter_ = dialog->selectedNameFilter();
    QTest::qWait(50);
    if (cancel) {
      QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
      // What the folder of path lists under the dialog's filter.
      dialog->setDirectory(QString::fromStdString(std::filesystem::path(path).parent_path().string()));
      auto* view = dialog->findChild<QAbstractItemView*>("listView");
      WaitFor([&] { return view && view->model()->rowCount(view->rootIndex()) > 0; }, 2000);
      if (view)
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
          dialogListed_.push_back(view->model()->index(row, 0, view->rootIndex()).data().toString().toStdString());
      name->clear();
      QTest::keyClicks(name, QString::fromStdString(path));
      // The name's completion list, when it came up, goes first.
      if (QWidget* completions = QApplication::activePopupWidget()) QTest::keyClick(completions, Qt::Key_Escape);
      QTest::keyClick(name, Qt::Key_Return);
    }
    answered = true;
  });
  QTest::keyClick(window_.get(), Qt::Key_O, Qt::ControlModifier);
  // answered is set only when the timer found a dialog, so false means none came up within
  // WaitFor's time.
  EXPECT_TRUE(answered) << "the open dialog did not come up";
}

std::string WindowTest::BoxText(const std::string& message) { return ErrorBoxContent(message); }

// Creates the folder under the test's config folder and writes the text byte for byte, as the
// stored settings.
void WindowTest::StoreSettings(const std::string& text) {
  std::filesystem::create_directories(config_.File("PALVERO"));
  std::ofstream(SettingsPath(), std::ios::binary) << text;
  // A window closed a moment ago may have written one of the same size.
  GiveATimeOfItsOwn(SettingsPath());
}

// Reads the whole file as raw bytes. A missing file gives an empty string, because the failed
// stream yields no characters.
std::string WindowTest::StoredSettings() const {
  std::ifstream in(SettingsPath(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace palvero::test
