#pragma once
// The Linux window: the same controls, menus and captions as the Windows
// program's (core/WindowDescription.h), laid out by Qt's layouts so that it
// fits the desktop's fonts and any display scale. What the commands do is the
// editor's (core/KeyEditor.h); this window only shows what it asks.
#include <QIcon>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/KeyEditor.h"

class QAbstractNativeEventFilter;
class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;

namespace palvero {

class THexView;
class TOpenDialog;

// The program's icon: the desktop's icon theme's (in every size it has),
// else the one built in, in the theme's sizes. The window takes it, and gives
// it to the application, once its first frame is on screen.
QIcon ProgramIcon();

class TMainWindow : public QMainWindow, private TEditorView {
 public:
  explicit TMainWindow(QWidget* parent = nullptr);
  ~TMainWindow() override;

  TKeyEditor Editor{*this, TPlatform::Linux, static_cast<int>(sizeof(void*) * 8)};

  // The parts of the window's description, by their names ("Button1",
  // "ComboBox7", "Label3", "MenuItem16"); nullptr for a name it does not have.
  QWidget* Control(const std::string& name) const;
  QAction* Action(const std::string& name) const;
  QMenu* Menu(const std::string& name) const;
  QComboBox* Selector(TRadioModel model, int key) const;
  THexView* HexView() const { return hexView_; }
  QLabel* Picture() const { return picture_; }
  // The open dialog, made on first use and kept (it remembers its folder).
  QFileDialog* OpenDialog1() const;

  // The files named on the command line, opened once the window is shown
  // with the stored preferences applied (TKeyEditor::OpenFromCommandLine).
  void OpenOnShow(std::vector<std::string> paths) { startFiles_ = std::move(paths); }

  // Handlers, as on Windows; errors propagate to the caller. Every button
  // and menu entry runs its row's command through the editor
  // (TKeyEditor::Run). Click is a menu entry's own click, as the user would
  // choose it: nothing for a disabled one.
  void Click(const std::string& entry);
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button4Click();
  void Button3Click();
  void MenuItem8Click();
  void LoadSetupFile(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // One file of this computer may be dropped on the window; it opens as
  // Open's dialog would (qt/DroppedFiles.h).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateControls();
  void Arrange();
  QLabel* Line(TTextLine line) const;
  QComboBox* Selector(int key) const;

  // What the editor asks of the window.
  int SelectedRow(int key) const override;
  std::string SelectorText(int key) const override;
  void SelectRow(int key, int row) override;
  void SelectStartRow(TRadioModel model, int key, int row) override;
  void ShowUnlisted(int key, const std::string& text) override;
  void CloseLists() override;
  void ShowModel(TRadioModel model) override;
  void ShowLanguage(TUiLanguage language) override;
  void SetCaption(const char* name, const std::string& caption) override;
  void SetLine(TTextLine line, const std::string& text) override;
  void RepaintLine(TTextLine line) override;
  void SetSaveEnabled(bool enabled) override;
  void ShowFile(const TReadOnlyStream& stream, const THexArea& area) override;
  void HideFile() override;
  std::optional<std::string> ChooseFile(const TOpenPreset& preset) override;
  void ShowMessage(const std::string& text) override;
  void CloseWindow() override;

  THexView* hexView_ = nullptr;
  QLabel* picture_ = nullptr;
  TOpenDialog* openDialog_ = nullptr;
  bool shown_ = false;
  std::vector<std::string> startFiles_;
  std::unique_ptr<QAbstractNativeEventFilter> maximiseRefusal_;
};

}  // namespace palvero
