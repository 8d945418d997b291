// The Linux window as it starts and as the user moves around it: its
// controls, captions in both languages, menus, keyboard, accessible names.
#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "keys/KeyFunctionTable.h"
#include "qt/HexView.h"
#include "core/WindowDescription.h"
#include "support/Captions.h"
#include "support/WindowFixture.h"

namespace palvero {
namespace {

using test::WaitFor;

// Gives these tests the shared WindowTest set-up: a fresh config folder, error boxes recorded and
// dismissed, and the window destroyed after each test.
class LinuxWindow : public test::WindowTest {};

// Collects a selector's item texts in row order as std::string, so they compare directly with the
// key table's names. An empty selector gives an empty vector.
std::vector<std::string> Items(QComboBox* selector) {
  std::vector<std::string> items;
  for (int i = 0; i < selector->count(); ++i) items.push_back(selector->itemText(i).toStdString());
  return items;
}

// The model's key-function table names in row order: the list each selector of that model is
// expected to hold, blanks included.
std::vector<std::string> TableNames(TRadioModel model) {
  const TKeyFunctionTable& table = TKeyFunctionTable::ForModel(model);
  std::vector<std::string> names;
  for (int row = 0; row < table.Count(); ++row) names.emplace_back(table.Name(row));
  return names;
}

// Starts with no command line and an empty config folder, then checks the whole first view: title,
// picture, key rows, text lines, buttons, focus and the hidden hex view.
TEST_F(LinuxWindow, StartsAsFtm300InEnglishWithTheControlsOfTheWindowsProgram) {
  TMainWindow& window = Start();
  EXPECT_EQ(window.windowTitle(), "PALVERO 1.1");
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

  // The picture, and the model's name over it in white bold.
  EXPECT_EQ(window.Picture()->pixmap().size(), QSize(184, 240));
  QLabel* model = Label("Label4");
  EXPECT_EQ(model->parentWidget(), window.Picture());
  EXPECT_EQ(model->text(), "FTM 300");
  EXPECT_TRUE(model->font().bold());
  EXPECT_EQ(model->palette().color(QPalette::WindowText), QColor(255, 255, 255));

  // Each key label before its selector, on the same row.
  const char* labels[] = {"Label1", "Label2", "Label9", "Label10"};
  // For keys k = 0..3 the label reads "P1".."P4". Both models' selectors exist from the start, but
  // only the FTM300 set is visible, and each starts on the table's default row for its key.
  for (int k = 0; k < 4; ++k) {
    QLabel* label = Label(labels[k]);
    EXPECT_EQ(label->text().toStdString(), "P" + std::to_string(k + 1));
    EXPECT_TRUE(label->font().bold());
    for (TRadioModel m : {TRadioModel::FTM300, TRadioModel::FTM200}) {
      QComboBox* selector = Selector(m, k);
      EXPECT_TRUE(selector->isEditable());
      EXPECT_EQ(selector->maxVisibleItems(), 8);
      EXPECT_EQ(Items(selector), TableNames(m)) << "table order, trailing blanks kept";
      EXPECT_EQ(selector->currentIndex(), TKeyFunctionTable::DefaultRows[static_cast<std::size_t>(k)]);
      EXPECT_EQ(selector->isVisible(), m == TRadioModel::FTM300);
    }
    QComboBox* shown = Selector(TRadioModel::FTM300, k);
    // The label ends left of its selector. It also overlaps a one-pixel strip at the label's x
    // that spans the selector's height, so the two share a row vertically.
    EXPECT_LT(label->geometry().right(), shown->geometry().left());
    EXPECT_TRUE(label->geometry().intersects(QRect(label->x(), shown->y(), 1, shown->height())));
  }
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  // Item 3 is compared with its trailing space, because the table names keep their trailing
  // blanks.
  EXPECT_EQ(Items(Selector(TRadioModel::FTM300, 0))[3], "F ");
  // The list drops down eight rows at a time.
  QComboBox* p1 = Selector(TRadioModel::FTM300, 0);
  p1->showPopup();
  QAbstractItemView* list = p1->view();
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  // With row height r, the viewport must be at least 8r − 2 and less than 9r, so exactly eight
  // rows fit. For example, r = 20 allows heights of 158 through 179.
  const int row = list->sizeHintForRow(0);
  EXPECT_GE(list->viewport()->height(), 8 * row - 2);
  EXPECT_LT(list->viewport()->height(), 9 * row);
  p1->hidePopup();

  // The three text lines.
  EXPECT_EQ(Text("Label6"), "   ");
  EXPECT_EQ(Label("Label6")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(Text("Label5"), "File size: ");
  EXPECT_EQ(Text("Label3"), "File");
  for (const char* line : {"Label6", "Label5", "Label3"}) EXPECT_TRUE(Label(line)->font().bold()) << line;

  EXPECT_EQ(Button("Button1")->text(), "Open file");
  EXPECT_EQ(Button("Button4")->text(), "Save file");
  EXPECT_EQ(Button("Button3")->text(), "Close program");
  EXPECT_FALSE(Button("Button4")->isEnabled());
  EXPECT_EQ(FocusName(), "Button1");

  // The hex view lies below, seen only once the window is made taller.
  EXPECT_EQ(window.HexView()->height(), 0);
  window.resize(window.width(), window.height() + 300);
  ASSERT_TRUE(WaitFor([&] { return window.HexView()->height() > 250; }));
  EXPECT_GT(window.HexView()->y(), Button("Button1")->geometry().bottom());
}

TEST_F(LinuxWindow, MenusHaveTheWindowsCaptionsShortcutsAndMarks) {
  TMainWindow& window = Start();
  struct Entry {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled, checkable, checked;
  };
  // Only FTM300 and English start checked, and Save starts disabled while no file is open.
  const Entry entries[] = {
      {"MenuItem2", "Open setup file", "Ctrl+O", true, false, false},
      {"MenuItem4", "Save setup file", "Ctrl+S", false, false, false},
      {"MenuItem6", "Close program", "", true, false, false},
      {"MenuItem13", "FTM 200", "", true, true, false},
      {"MenuItem16", "FTM 300", "", true, true, true},
      {"MenuItem7", "English", "", true, true, true},
      {"MenuItem9", "Polski", "", true, true, false},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    QAction* action = window.Action(e.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), e.caption);
    EXPECT_EQ(action->shortcut().toString(), e.shortcut);
    EXPECT_EQ(action->isEnabled(), e.enabled);
    EXPECT_EQ(action->isCheckable(), e.checkable);
    EXPECT_EQ(action->isChecked(), e.checked);
  }
  std::vector<std::string> bar;
  for (QAction* action : window.menuBar()->actions()) bar.push_back(action->text().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"&File", "&Radio", "Language"}));
  EXPECT_TRUE(window.Action("MenuItem5")->isSeparator());
  // actions() counts the separator too, so four here includes MenuItem5.
  EXPECT_EQ(window.Menu("MenuItem1")->actions().size(), 4);
  // About: a command of its own at the right end of the bar.
  QAction* about = window.Action("MenuItem8");
  EXPECT_EQ(about->text(), "&About");
  EXPECT_EQ(about->menu(), nullptr);
  QWidget* corner = window.menuBar()->cornerWidget(Qt::TopRightCorner);
  ASSERT_NE(corner, nullptr);
  EXPECT_TRUE(corner->actions().contains(about));
  // The corner widget starts right of MenuItem3's title in the bar, so About sits beyond the last
  // menu.
  EXPECT_GT(corner->x(), window.menuBar()->actionGeometry(window.Menu("MenuItem3")->menuAction()).right());

  // Choosing a marked entry does not unmark it: the command marks.
  ChooseMenuEntry("MenuItem12", "MenuItem16");
  EXPECT_TRUE(window.Action("MenuItem16")->isChecked());
  EXPECT_FALSE(window.Action("MenuItem13")->isChecked());
}

// Every caption a language sets, in English and Polish, and what stays.
TEST_F(LinuxWindow, TheLanguageMenuSwitchesEveryCaption) {
  TMainWindow& window = Start();
  // Looks the name up as an action first, then as a push button, and finally reads it as a label's
  // text.
  const auto caption = [&](const char* name) {
    if (QAction* action = window.Action(name)) return action->text().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(window.Control(name))) return button->text().toStdString();
    return Text(name);
  };
  // Polish, English, then Polish again, so both directions are switched and checked.
  for (const char* language : {"MenuItem9", "MenuItem7", "MenuItem9"}) {
    const bool polish = std::string(language) == "MenuItem9";
    // By the keyboard: Alt+R opens the Radio menu, Right moves to Language.
    Key(Qt::Key_R, Qt::AltModifier);
    QMenu* radio = window.Menu("MenuItem12");
    ASSERT_TRUE(WaitFor([&] { return radio->isVisible(); }));
    QTest::keyClick(radio, Qt::Key_Right);
    QMenu* languages = window.Menu("MenuItem3");
    ASSERT_TRUE(WaitFor([&] { return languages->isVisible(); }));
    // At most three Down presses to reach the entry; the ASSERT below catches a menu whose order
    // differs.
    for (int i = 0; i < 3 && languages->activeAction() != window.Action(language); ++i)
      QTest::keyClick(languages, Qt::Key_Down);
    ASSERT_EQ(languages->activeAction(), window.Action(language));
    QTest::keyClick(languages, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return !languages->isVisible(); }));

    EXPECT_EQ(window.Action("MenuItem9")->isChecked(), polish);
    EXPECT_EQ(window.Action("MenuItem7")->isChecked(), !polish);
    for (const test::TExpectedCaption& c : test::ExpectedCaptions())
      EXPECT_EQ(caption(c.Name), polish ? c.Polish : c.English) << c.Name;
  }
  // The Alt letters of the captions open their menus in Polish too.
  Key(Qt::Key_J, Qt::AltModifier);
  ASSERT_TRUE(WaitFor([&] { return window.Menu("MenuItem3")->isVisible(); }));
  QTest::keyClick(window.Menu("MenuItem3"), Qt::Key_Escape);
}

TEST_F(LinuxWindow, TabGoesThroughTheButtonsThenTheVisibleSelectorsAndBack) {
  TMainWindow& window = Start();
  // Records the focus name before and after each press, so count presses give count + 1 names.
  const auto tabs = [&](Qt::KeyboardModifiers modifiers, int count) {
    std::vector<std::string> seen{FocusName()};
    for (int i = 0; i < count; ++i) {
      Key(Qt::Key_Tab, modifiers);
      seen.push_back(FocusName());
    }
    return seen;
  };
  // Save is skipped while disabled.
  EXPECT_EQ(tabs(Qt::NoModifier, 6), (std::vector<std::string>{"Button1", "Button3", "ComboBox1", "ComboBox2",
                                                                "ComboBox3", "ComboBox4", "Button1"}));
  EXPECT_EQ(tabs(Qt::ShiftModifier, 2), (std::vector<std::string>{"Button1", "ComboBox4", "ComboBox3"}));

  // Once an FTM200 file is loaded, Save is enabled and the FTM200 selectors (ComboBox7..10) join
  // the cycle, so a full round takes seven presses.
  const std::string path = test::MakeSetupFile(files_, "SYSFTM200D.dat", 1024);
  window.Click("MenuItem13");
  window.LoadSetupFile(path);
  Button("Button1")->setFocus();
  EXPECT_EQ(tabs(Qt::NoModifier, 7), (std::vector<std::string>{"Button1", "Button4", "Button3", "ComboBox7",
                                                                "ComboBox8", "ComboBox9", "ComboBox10", "Button1"}));
}

// Screen readers name each selector after its key, through Qt's
// accessibility. On Linux Qt gives a selector's own name as its text and
// names it through the label that labels it (AT-SPI's labelled-by), which is
// what Orca reads out with it: "P1, combo box, GM".
TEST_F(LinuxWindow, EachSelectorIsNamedAfterItsKey) {
  TMainWindow& window = Start();
  for (TRadioModel model : {TRadioModel::FTM300, TRadioModel::FTM200}) {
    // Choosing the model makes its selectors the visible set before they are queried.
    window.Click(ui::ModelEntry(model));
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const std::string key = "P" + std::to_string(k + 1);
      QComboBox* selector = Selector(model, k);
      EXPECT_EQ(selector->accessibleName().toStdString(), key);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(selector);
      ASSERT_NE(accessible, nullptr);
      EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
      EXPECT_EQ(accessible->text(QAccessible::Value), selector->currentText());
      const auto labels = accessible->relations(QAccessible::Label);
      // Exactly one label relation, so the selector is named once and by the key label alone.
      ASSERT_EQ(labels.size(), 1);
      EXPECT_EQ(labels.front().first->role(), QAccessible::StaticText);
      EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), key);
      // And the other way: the key label labels the selector shown.
      const auto labelled = labels.front().first->relations(QAccessible::Labelled);
      ASSERT_EQ(labelled.size(), 1);
      EXPECT_EQ(labelled.front().first->object(), selector);
    }
  }
}

TEST_F(LinuxWindow, SwitchingTheModelShowsItsSelectorsAtTheirDefaultsAndClosesTheFile) {
  TMainWindow& window = Start();
  // Loading this FTM300 file moves all four selectors off their defaults, so the return to
  // defaults below can be seen.
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 1024, {0x11, 0x12, 0xDE, 0xF9});
  window.LoadSetupFile(path);
  ASSERT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"DOWN", "UP", "SCAN", "B (A/B)"}));
  // While the file is open, the window holds a lock that another process is refused.
  ASSERT_EQ(test::LockFromOtherProcess(path), test::TLockAttempt::Refused);

  ChooseMenuEntry("MenuItem12", "MenuItem13");
  EXPECT_TRUE(window.Action("MenuItem13")->isChecked());
  EXPECT_FALSE(window.Action("MenuItem16")->isChecked());
  EXPECT_EQ(Text("Label4"), "FTM 200");
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Selector(TRadioModel::FTM200, k)->isVisible());
    EXPECT_FALSE(Selector(TRadioModel::FTM300, k)->isVisible());
  }
  EXPECT_EQ(Shown(TRadioModel::FTM200), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
  EXPECT_EQ(Text("Label3"), "File");
  EXPECT_EQ(Text("Label5"), "File size: ");
  EXPECT_EQ(Text("Label6"), "");
  EXPECT_FALSE(Button("Button4")->isEnabled());
  EXPECT_EQ(window.HexView()->Stream(), nullptr);
  // After the switch another process can take the lock, so the file was closed, and its bytes on
  // disk are unchanged.
  EXPECT_EQ(test::LockFromOtherProcess(path), test::TLockAttempt::Locked);
  EXPECT_EQ(test::ReadFileBytes(path), test::SetupImage(1024, {0x11, 0x12, 0xDE, 0xF9}));

  // And back: the FTM-300 selectors at their defaults again.
  ChooseMenuEntry("MenuItem12", "MenuItem16");
  EXPECT_EQ(Shown(TRadioModel::FTM300), (std::vector<std::string>{"GM", "BUTTON OFF", "BUTTON OFF", "BUTTON OFF"}));
}

TEST_F(LinuxWindow, AboutNamesTheEditionInTheCheckedLanguage) {
  TMainWindow& window = Start();
  for (const char* language : {"MenuItem7", "MenuItem9"}) {
    window.Click(language);
    std::string title, text;
    bool iconless = false;
    // Queued before trigger(), so it runs once the event loop turns while the box is up. It
    // records the box, notes whether it has no icon and exactly one button, and closes it with
    // Return.
    QTimer::singleShot(0, [&] {
      QWidget* box = nullptr;
      WaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; });
      if (auto* message = qobject_cast<QMessageBox*>(box)) {
        title = message->windowTitle().toStdString();
        text = message->text().toStdString();
        iconless = message->icon() == QMessageBox::NoIcon && message->buttons().size() == 1;
        QTest::keyClick(message, Qt::Key_Return);
      }
    });
    window.Action("MenuItem8")->trigger();
    EXPECT_EQ(title, "PALVERO 1.1");
    EXPECT_TRUE(iconless);
    EXPECT_EQ(text, std::string(language) == "MenuItem9"
                        ? "PALVERO 1.1, natywna wersja 64-bitowa dla Linuksa, autorzy: zespół PALVERO."
                        : "PALVERO 1.1, the native 64-bit edition for Linux, written by the PALVERO developers.");
  }
}

// Pictures of the window with a file loaded and the hex view uncovered, in
// both languages, left in the build folder to be looked at.
TEST_F(LinuxWindow, ScreenshotsInBothLanguages) {
  TMainWindow& window = Start();
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 4096, {0x11, 0x17, 0xDE, 0xF9});
  // Grows the window until the hex view is more than 300 pixels tall, so the pictures show it.
  window.resize(window.width() + 260, window.height() + 330);
  ASSERT_TRUE(WaitFor([&] { return window.HexView()->height() > 300; }));
  // Creates the folder named by PALVERO_SCREENSHOT_DIR if it is missing; save() below does not
  // create folders.
  QDir().mkpath(PALVERO_SCREENSHOT_DIR);
  for (const char* language : {"MenuItem7", "MenuItem9"}) {
    window.Click(language);
    window.LoadSetupFile(path);
    // Lets the repaint after the load run before grab() takes the picture.
    QApplication::processEvents();
    const QString file = QString(PALVERO_SCREENSHOT_DIR) + (language == std::string("MenuItem7") ? "/window-english.png"
                                                                                                   : "/window-polish.png");
    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(file)) << file.toStdString();
    // The model's name is drawn in white over the dark picture.
    const QPoint name = Label("Label4")->mapTo(&window, Label("Label4")->rect().center());
    bool white = false;
    for (int dx = -30; dx <= 30 && !white; ++dx) white = picture.pixelColor(name + QPoint(dx, 0)) == Qt::white;
    EXPECT_TRUE(white) << "no white text over the picture";
  }
}

}  // namespace
}  // namespace palvero
