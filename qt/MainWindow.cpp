#include "MainWindow.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTextOption>
#include <QWindow>

#include <memory>
#include <stdexcept>

#include "qt/DroppedFiles.h"
#include "qt/ErrorBox.h"
#include "qt/HexView.h"
#include "qt/MaximiseRefusal.h"
#include "qt/OpenDialog.h"
#include "qt/ReadableColour.h"
#include "preferences/ConfigFileStore.h"
#include "resources/Version.h"

// The picture and the icon live in this library (palvero.qrc); a static
// library's resources are registered by hand.
static void InitResources() { Q_INIT_RESOURCE(palvero); }

namespace palvero {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString Q(const char* text) { return QString::fromUtf8(text); }

// The file line: a path has no blanks to break at, so it wraps anywhere,
// within two lines of its font; what does not fit is cut off.
class TWrappedLine : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return {QLabel::sizeHint().width(), 2 * fontMetrics().lineSpacing()}; }
  QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRectF(contentsRect()), text(), option);
  }
};

QFont FontOf(const ui::TFontStyle& part, ui::TControlKind kind, QFont font) {
  font.setBold(part.Bold);
  if (part.Height > 0) {
    // Over the picture the text keeps to the picture's pixels; elsewhere a
    // height at 96 dots per inch becomes points, which follow the display.
    if (kind == ui::TControlKind::PictureCaption)
      font.setPixelSize(part.Height);
    else
      font.setPointSizeF(part.Height * 72.0 / 96.0);
  }
  return font;
}

void Colour(QWidget& widget, const ui::TFontStyle& part) {
  if (part.Color) KeepReadable(widget, *part.Color);
}

// The application's style, but entries after a separator in the menu bar
// stand at its right end (as Motif placed Help): About, as on Windows.
class TMenuBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};


// Paths cross between the window and the core as the file system's own bytes.
QString ShownName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Only a drag of one file URL and nothing else is taken.
bool OneFileUrl(const QMimeData* data) {
  const std::vector<std::string> urls = DraggedUrls(data);
  return urls.size() == 1 && IsFileUrl(urls.front());
}

}  // namespace

QIcon ProgramIcon() {
  // (Each file added is read at once: only without the theme's.)
  QIcon icon = QIcon::fromTheme("palvero");
  if (!icon.isNull()) return icon;
  InitResources();
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/palvero/icons/%1.png").arg(size), QSize(size, size));
  return icon;
}

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent) {
  InitResources();
  setWindowTitle(ProgramTitle);
  maximiseRefusal_ = RefuseMaximiseOnX11(*this);
  // A sizeable frame and the minimise box, but no maximise, as on Windows.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CreateMenus();
  CreateControls();
  Arrange();
  setAcceptDrops(true);
  Editor.Start();
  Control("Button1")->setFocus();

  // Every button and entry with a command runs it through the editor.
  for (const ui::TMenuRow& part : ui::Menus())
    if (part.Command != TCommand::None)
      connect(Action(part.Name), &QAction::triggered, this,
              [this, name = std::string(part.Name)] { Guarded(this, [&] { Click(name); }); });
  for (const ui::TControlRow& part : ui::Controls())
    if (part.Command != TCommand::None)
      connect(qobject_cast<QPushButton*>(Control(part.Name)), &QPushButton::clicked, this,
              [this, name = std::string(part.Name)] { Guarded(this, [&] { Editor.Run(name); }); });
}

TMainWindow::~TMainWindow() { hexView_->OpenStream(nullptr); }

void TMainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  // The About command is an entry of the bar itself, so that screen readers
  // list it with the menus, after a separator that puts it at the right end.
  auto* style = new TMenuBarStyle(QApplication::style()->name());
  style->setParent(bar);
  bar->setStyle(style);
  for (const ui::TMenuRow& part : ui::Menus()) {
    const QString caption = Q(part.AtStart ? part.AtStart : part.Caption.English);
    QAction* action = nullptr;
    switch (part.Kind) {
      case ui::TMenuKind::Menu: {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(part.Name);
        action = menu->menuAction();
        break;
      }
      case ui::TMenuKind::Entry:
      case ui::TMenuKind::Check: {
        QMenu* menu = Menu(part.Parent);
        action = menu->addAction(caption);
        if (part.Kind == ui::TMenuKind::Check) {
          // One mark per menu: checking an entry unchecks the others.
          auto* marks = menu->findChild<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly);
          if (!marks) marks = new QActionGroup(menu);
          action->setCheckable(true);
          marks->addAction(action);
        }
        if (part.Shortcut.Key) action->setShortcut(QKeySequence(Q(part.Shortcut.Text)));
        break;
      }
      case ui::TMenuKind::Separator: action = Menu(part.Parent)->addSeparator(); break;
      case ui::TMenuKind::BarCommand:
        if (!bar->actions().last()->isSeparator()) bar->addSeparator();
        action = bar->addAction(caption);
        break;
    }
    action->setObjectName(part.Name);
  }
}

void TMainWindow::CreateControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  const ui::TWindowFrame& window = ui::Window();
  picture_ = new QLabel(central);
  picture_->setObjectName("Image3");
  picture_->setPixmap(QPixmap(":/palvero/microphone.png"));
  picture_->setFixedSize(picture_->pixmap().size());

  QWidget* previous = nullptr;
  for (const ui::TControlRow& part : ui::Controls()) {
    const QString caption = Q(part.Caption.English);
    QWidget* widget = nullptr;
    switch (part.Kind) {
      case ui::TControlKind::Button: widget = new QPushButton(caption, central); break;
      case ui::TControlKind::Label: {
        auto* label = new QLabel(caption, central);
        widget = label;
        break;
      }
      case ui::TControlKind::TextBox: widget = new TWrappedLine(caption, central); break;
      case ui::TControlKind::PictureCaption: {
        auto* label = new QLabel(caption, picture_);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setGeometry(part.Left - window.PictureLeft, part.Top - window.PictureTop, part.Width, part.Height);
        widget = label;
        break;
      }
      case ui::TControlKind::Selector:
      case ui::TControlKind::LaterSelector: {
        auto* selector = new QComboBox(central);
        selector->setEditable(true);
        selector->setInsertPolicy(QComboBox::NoInsert);
        selector->setMaxVisibleItems(window.SelectorRows);
        for (const std::string& name : TKeyEditor::FunctionNames(part.Model)) selector->addItem(Q(name));
        // A file dragged over a selector is dropped on the window, not typed in as its path.
        selector->lineEdit()->setAcceptDrops(false);
        widget = selector;
        break;
      }
      case ui::TControlKind::HexView: widget = hexView_ = new THexView(central); break;
    }
    widget->setObjectName(part.Name);
    // A plain part keeps the font it inherits: setting it all the same costs
    // the part a font of its own to resolve before the first frame.
    if (part.Font.Bold || part.Font.Height > 0) widget->setFont(FontOf(part.Font, part.Kind, widget->font()));
    Colour(*widget, part.Font);
    // The description's order is the Tab order.
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previous) setTabOrder(previous, widget);
      previous = widget;
    }
  }
  // Screen readers name each selector after its key.
  for (const ui::TControlRow& part : ui::Controls()) {
    if (part.Kind != ui::TControlKind::Selector && part.Kind != ui::TControlKind::LaterSelector) continue;
    for (const ui::TControlRow& label : ui::Controls())
      if (label.Kind == ui::TControlKind::Label && label.Key == part.Key) {
        auto* selector = qobject_cast<QComboBox*>(Control(part.Name));
        selector->setAccessibleName(Q(label.Caption.English));
        // The text field takes the focus, and is what a screen reader names.
        selector->lineEdit()->setAccessibleName(Q(label.Caption.English));
      }
  }
}

// The Windows window's arrangement, by layouts: the key rows beside the
// picture with the status line under them, the size and file lines, the
// buttons, and the hex view below, which the window shows once the user
// makes it taller.
void TMainWindow::Arrange() {
  auto* outer = new QVBoxLayout(centralWidget());
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* keys = new QGridLayout;
  auto* buttons = new QHBoxLayout;
  for (const ui::TControlRow& part : ui::Controls()) {
    QWidget* widget = Control(part.Name);
    switch (part.Kind) {
      case ui::TControlKind::Label:
        if (part.Key >= 0) keys->addWidget(widget, part.Key, 0);
        break;
      case ui::TControlKind::Selector:
      case ui::TControlKind::LaterSelector: keys->addWidget(widget, part.Key, 1); break;
      case ui::TControlKind::Button: buttons->addWidget(widget); break;
      default: break;
    }
  }
  left->addLayout(keys);
  left->addStretch(1);
  left->addWidget(Line(TTextLine::Status));
  // A wider window leaves the keys and the picture where they are.
  top->addLayout(left);
  top->addWidget(picture_, 0, Qt::AlignTop);
  top->addStretch(1);
  buttons->addStretch(1);
  outer->addLayout(top);
  outer->addWidget(Line(TTextLine::Size));
  outer->addWidget(Line(TTextLine::File));
  outer->addLayout(buttons);
  // Hidden below at start: the view takes only the height the user adds.
  hexView_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  outer->addWidget(hexView_, 1);
}

QWidget* TMainWindow::Control(const std::string& name) const {
  return centralWidget()->findChild<QWidget*>(QString::fromStdString(name));
}

QAction* TMainWindow::Action(const std::string& name) const {
  return findChild<QAction*>(QString::fromStdString(name));
}

QMenu* TMainWindow::Menu(const std::string& name) const { return findChild<QMenu*>(QString::fromStdString(name)); }

QComboBox* TMainWindow::Selector(TRadioModel model, int key) const {
  return qobject_cast<QComboBox*>(Control(ui::SelectorNames(model)[static_cast<std::size_t>(key)]));
}

QFileDialog* TMainWindow::OpenDialog1() const { return openDialog_; }

QComboBox* TMainWindow::Selector(int key) const { return Selector(Editor.Model(), key); }

QLabel* TMainWindow::Line(TTextLine line) const {
  return qobject_cast<QLabel*>(Control(ui::LineControl(line).Name));
}

// ------------------------------------------------------------------ handlers

void TMainWindow::Click(const std::string& entry) {
  QAction* action = Action(entry);
  if (!action || !action->isEnabled()) return;
  Editor.Run(entry);
}

void TMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  Guarded(this, [this] { FormShow(); });
  windowHandle()->installEventFilter(this);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    // After the expose has painted the window. The icon's look-up in the
    // desktop's theme, and the reading of every size of it, would keep the
    // first frame waiting. The files wait until the window is on screen, so
    // that an error box stands over it.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QIcon icon = ProgramIcon();
          setWindowIcon(icon);
          QApplication::setWindowIcon(icon);
          if (startFiles_.empty()) return;
          Guarded(this, [this] {
            Editor.OpenFromCommandLine(startFiles_, [this](const char* entry) { Click(entry); });
          });
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (OneFileUrl(event->mimeData())) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  if (!OneFileUrl(event->mimeData())) return;
  event->acceptProposedAction();
  // After the drop is answered: the program it came from need not wait on an
  // error box here. A file of another computer, or a URL no file has, is
  // refused there.
  QMetaObject::invokeMethod(
      this,
      [this, url = DraggedUrls(event->mimeData()).front()] {
        Guarded(this, [&] { Editor.OpenDropped({LocalPath(url)}); });
      },
      Qt::QueuedConnection);
}

// Never maximised, as on Windows, whatever the window manager offers (its
// button, a double click on the title, a request from another program): the
// window goes back to its size at once. Full screen is refused alike. The
// answer waits for the event loop: on Wayland the state comes with the
// compositor's configure, which Qt acknowledges only after this, and weston
// takes a request to leave the state that comes before that acknowledgement
// for one that changes nothing, leaving the window full screen.
void TMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  static constexpr Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (event->type() == QEvent::WindowStateChange && (windowState() & refused))
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (windowState() & refused) setWindowState(windowState() & ~refused);
        },
        Qt::QueuedConnection);
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  bool closed = false;
  Guarded(this, [&] {
    FormClose();
    closed = true;
  });
  // A refused write keeps the window open; the next close tries again.
  if (closed)
    event->accept();
  else
    event->ignore();
}

namespace {
TSettingsCommands SettingsCommands(TMainWindow& window) {
  return window.Editor.SettingsCommands([&window](const char* entry) { window.Click(entry); });
}
}  // namespace

void TMainWindow::FormShow() {
  TConfigFileStore store;
  ReadSettings(SettingsCommands(*this), store);
}

void TMainWindow::FormClose() {
  TConfigFileStore store;
  WriteSettings(SettingsCommands(*this), store);
}

void TMainWindow::Button1Click() { Editor.Run("Button1"); }
void TMainWindow::Button4Click() { Editor.Run("Button4"); }
void TMainWindow::Button3Click() { Editor.Run("Button3"); }
void TMainWindow::MenuItem8Click() { Editor.Run("MenuItem8"); }

void TMainWindow::LoadSetupFile(const std::string& path) { Editor.Open(path); }

// ------------------------------------------------- what the editor asks of us

int TMainWindow::SelectedRow(int key) const {
  // A text typed over the selected row selects no row, as on Windows.
  const QComboBox* selector = Selector(key);
  const int row = selector->currentIndex();
  return row >= 0 && selector->currentText() == selector->itemText(row) ? row : -1;
}

std::string TMainWindow::SelectorText(int key) const { return Selector(key)->currentText().toStdString(); }

void TMainWindow::SelectRow(int key, int row) { Selector(key)->setCurrentIndex(row); }

void TMainWindow::SelectStartRow(TRadioModel model, int key, int row) { Selector(model, key)->setCurrentIndex(row); }

void TMainWindow::ShowUnlisted(int key, const std::string& text) {
  QComboBox* selector = Selector(key);
  selector->setCurrentIndex(-1);
  selector->setEditText(Q(text));
  // Shown from its first letter: the code comes first, and the field would
  // scroll to the end of a text wider than itself.
  selector->lineEdit()->setCursorPosition(0);
}

void TMainWindow::CloseLists() {
  for (int k = 0; k < TSetupFile::KeyCount; ++k) Selector(k)->hidePopup();
}

void TMainWindow::ShowModel(TRadioModel model) {
  Action(ui::ModelEntry(model))->setChecked(true);
  for (int k = 0; k < TSetupFile::KeyCount; ++k) {
    for (const ui::TModelRow& other : ui::Models())
      if (other.Model != model) Selector(other.Model, k)->hide();
    Selector(model, k)->show();
  }
  for (const ui::TControlRow& part : ui::Controls())
    if (part.Kind == ui::TControlKind::Label && part.Key >= 0)
      qobject_cast<QLabel*>(Control(part.Name))->setBuddy(Selector(model, part.Key));
}

void TMainWindow::ShowLanguage(TUiLanguage language) { Action(ui::LanguageEntry(language))->setChecked(true); }

void TMainWindow::SetCaption(const char* name, const std::string& caption) {
  if (QAction* action = Action(name)) {
    action->setText(Q(caption));
    return;
  }
  QWidget* widget = Control(name);
  if (auto* button = qobject_cast<QPushButton*>(widget))
    button->setText(Q(caption));
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(Q(caption));
  else
    throw std::logic_error(std::string("no caption for ") + name);
}

void TMainWindow::SetLine(TTextLine line, const std::string& text) {
  QLabel* label = Line(line);
  if (line != TTextLine::File) {
    label->setText(Q(text));
    return;
  }
  // A path, or the line's caption.
  label->setText(ShownName(text));
  label->setToolTip(label->text());
}

void TMainWindow::RepaintLine(TTextLine line) { Line(line)->repaint(); }

void TMainWindow::SetSaveEnabled(bool enabled) {
  QWidget* save = Control("Button4");
  if (!enabled && save->hasFocus()) Control("Button1")->setFocus();
  save->setEnabled(enabled);
  Action("MenuItem4")->setEnabled(enabled);
}

void TMainWindow::ShowFile(const TReadOnlyStream& stream, const THexArea& area) {
  hexView_->OpenStream(&stream);
  hexView_->Reload();
  hexView_->Show(area);
}

void TMainWindow::HideFile() { hexView_->OpenStream(nullptr); }

std::optional<std::string> TMainWindow::ChooseFile(const TOpenPreset& preset) {
  if (!openDialog_)
    openDialog_ = new TOpenDialog(this, [this](int count) { return Editor.NamesNotShownText(count); });
  return openDialog_->Choose(preset);
}

void TMainWindow::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, ProgramTitle, Q(text), QMessageBox::Ok, this);
  box.setObjectName("AboutBox");
  box.exec();
}

void TMainWindow::CloseWindow() { close(); }

}  // namespace palvero
