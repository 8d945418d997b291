#include "MainWindow.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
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
#include <QUrl>
#include <QWindow>

#include <QStringDecoder>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "qt/ErrorBox.h"
#include "qt/HexView.h"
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

#if QT_CONFIG(xcb)
// On X11 a window manager can also maximise a window in one direction only
// (openbox's maximise button with the middle or right mouse button), which
// Qt does not count as maximised: the window manager's state of the window
// (_NET_WM_STATE) is watched, and either half asked away at once.
class TMaximiseRefusal : public QAbstractNativeEventFilter {
 public:
  TMaximiseRefusal(const QWidget& window, xcb_connection_t* connection)
      : window_(window), connection_(connection) {
    state_ = Atom("_NET_WM_STATE");
    vertical_ = Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    horizontal_ = Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    const xcb_window_t window = static_cast<xcb_window_t>(window_.internalWinId());
    if (window == 0 || change->window != window || change->atom != state_ || state_ == XCB_NONE) return false;
    if (Maximised(window)) AskAway(window);
    return false;
  }

 private:
  xcb_atom_t Atom(const char* name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  bool Maximised(xcb_window_t window) const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    bool maximised = false;
    if (reply && reply->format == 32) {
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      const int count = xcb_get_property_value_length(reply) / 4;
      for (int i = 0; i < count; ++i) maximised = maximised || atoms[i] == vertical_ || atoms[i] == horizontal_;
    }
    std::free(reply);
    return maximised;
  }

  // The request the window manager hints (EWMH) define: remove both states.
  void AskAway(xcb_window_t window) const {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = state_;
    request.data.data32[0] = 0;  // _NET_WM_STATE_REMOVE
    request.data.data32[1] = vertical_;
    request.data.data32[2] = horizontal_;
    request.data.data32[3] = 1;  // from an application
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    xcb_send_event(connection_, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection_);
  }

  const QWidget& window_;
  xcb_connection_t* connection_;
  xcb_atom_t state_ = XCB_NONE, vertical_ = XCB_NONE, horizontal_ = XCB_NONE;
};
#endif

// Paths cross between the window and the core as the file system's own bytes.
std::string FileSystemName(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString ShownName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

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

// The local files a drag carries, as paths in the file system's bytes.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return files;
}

// Only a drag of one local file and nothing else is taken.
bool OneLocalFile(const QMimeData* data) {
  return data && data->hasUrls() && data->urls().size() == 1 && LocalFiles(data).size() == 1;
}

}  // namespace

QIcon ProgramIcon() {
  InitResources();
  QIcon builtIn;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    builtIn.addFile(QString(":/palvero/icons/%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme("palvero", builtIn);
}

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent) {
  InitResources();
  setWindowTitle(ProgramTitle);
  setWindowIcon(ProgramIcon());
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() == "xcb" && x11 && x11->connection()) {
    maximiseRefusal_ = std::make_unique<TMaximiseRefusal>(*this, x11->connection());
    QCoreApplication::instance()->installNativeEventFilter(maximiseRefusal_.get());
  }
#endif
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
    widget->setFont(FontOf(part.Font, part.Kind, widget->font()));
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
  // The files wait until the window is on screen, so that an error box stands over it.
  if (!startFiles_.empty()) windowHandle()->installEventFilter(this);
}

bool TMainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    // After the expose has painted the window.
    QMetaObject::invokeMethod(
        this,
        [this] {
          Guarded(this, [this] {
            Editor.OpenFromCommandLine(startFiles_, [this](const char* entry) { Click(entry); });
          });
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (OneLocalFile(event->mimeData())) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  if (!OneLocalFile(event->mimeData())) return;
  event->acceptProposedAction();
  // After the drop is answered: the program it came from need not wait on an
  // error box here.
  QMetaObject::invokeMethod(
      this, [this, files = LocalFiles(event->mimeData())] { Guarded(this, [&] { Editor.OpenDropped(files); }); },
      Qt::QueuedConnection);
}

// Never maximised, as on Windows, whatever the window manager offers (its
// button, a double click on the title, a request from another program): the
// window goes back to its size at once. Full screen is refused alike.
void TMainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  constexpr Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (event->type() == QEvent::WindowStateChange && (windowState() & refused))
    setWindowState(windowState() & ~refused);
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

void TMainWindow::ShowNamesNotShown(const QString& folder) {
  const int count = NamesNotUtf8(folder);
  namesNotShown_->setText(Q(Editor.NamesNotShownText(count)));
  namesNotShown_->setVisible(count > 0);
}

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
  if (!openDialog_) {
    openDialog_ = new QFileDialog(this);
    openDialog_->setObjectName("OpenDialog1");
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, whose filter ignores case: a FAT card may show the
    // file as sysftm300d.dat.
    openDialog_->setOption(QFileDialog::DontUseNativeDialog);
    openDialog_->setFilter(openDialog_->filter() & ~QDir::CaseSensitive);
    // A card mounted with another character set holds names Qt cannot read,
    // and leaves out of the list: the dialog says so rather than show an
    // empty folder.
    namesNotShown_ = new QLabel(openDialog_);
    namesNotShown_->setObjectName("NamesNotShown");
    namesNotShown_->setWordWrap(true);
    namesNotShown_->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(openDialog_->layout()))
      grid->addWidget(namesNotShown_, grid->rowCount(), 0, 1, grid->columnCount());
    // The list's model tells every folder the dialog comes to, however it came there.
    if (auto* model = openDialog_->findChild<QFileSystemModel*>())
      connect(model, &QFileSystemModel::rootPathChanged, this, &TMainWindow::ShowNamesNotShown);
    else
      connect(openDialog_, &QFileDialog::directoryEntered, this, &TMainWindow::ShowNamesNotShown);
  }
  openDialog_->setNameFilter(Q(preset.FilterName + " (" + preset.FilterMask + ")"));
  openDialog_->selectFile(Q(preset.FileName));
  ShowNamesNotShown(openDialog_->directory().absolutePath());
  const int answer = openDialog_->exec();
  // A completion list of the typed name can outlive the dialog, and would
  // take the keys meant for the window.
  for (QCompleter* completer : openDialog_->findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (answer != QDialog::Accepted || openDialog_->selectedFiles().isEmpty()) return std::nullopt;
  return FileSystemName(openDialog_->selectedFiles().front());
}

void TMainWindow::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, ProgramTitle, Q(text), QMessageBox::Ok, this);
  box.setObjectName("AboutBox");
  box.exec();
}

void TMainWindow::CloseWindow() { close(); }

}  // namespace palvero
