#pragma once
// The main menu: a bar of drop-down menus and commands. Items are addressed
// by their place in their menu; checks are plain marks that code sets.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/CommandIds.h"
#include "toolkit/GuiHandles.h"

namespace palvero {

struct TShortCut {
  BYTE Modifiers = 0;  // FCONTROL, FALT, FSHIFT
  WORD Key = 0;        // virtual key; 0 for none
  const char* Text = "";
};
constexpr TShortCut NoShortCut{};
constexpr TShortCut CtrlO{FCONTROL, 'O', "Ctrl+O"};
constexpr TShortCut CtrlS{FCONTROL, 'S', "Ctrl+S"};

class TMainMenu;

class TMenuItem {
 public:
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  const std::string& Name() const { return name_; }
  int Command() const { return command_; }
  std::string Caption() const { return caption_; }
  // Setting a caption or enabled state that the item already has does nothing.
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  const TShortCut& ShortCut() const { return shortCut_; }

  // A drop-down menu's entries.
  TMenuItem& Add(const std::string& name, const std::string& caption,
                 const TShortCut& shortCut = NoShortCut);
  TMenuItem& AddSeparator(const std::string& name);

  // Runs the item's command, as choosing it does; a disabled item does nothing.
  void Click();
  std::function<void()> OnClick;

 private:
  friend class TMainMenu;
  TMenuItem(TMainMenu& menu, HMENU parent, UINT position, std::string name, std::string caption,
            const TShortCut& shortCut, int command);
  void UpdateText();

  TMainMenu& menu_;
  HMENU parent_;
  UINT position_;
  std::string name_, caption_;
  TShortCut shortCut_;
  int command_;
  HMENU popup_ = nullptr;  // owned by the bar
  UINT childCount_ = 0;
};

class TMainMenu {
 public:
  TMainMenu();
  // Takes the bar off its window first, if it is still on one.
  ~TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;
  HMENU Handle() const { return bar_.Get(); }

  TMenuItem& AddMenu(const std::string& name, const std::string& caption);
  // A command on the bar itself; rightmost places it at the right end.
  TMenuItem& AddCommand(const std::string& name, const std::string& caption, bool rightmost);

  TMenuItem* FindCommand(int command) const;
  TMenuItem* Find(const std::string& name) const;
  void Dispatch(int command);
  HACCEL Accelerators();
  // The window shows a changed bar only once told; a hidden window is not
  // told (it draws its bar when shown).
  void Redraw() const;
  void SetOwner(HWND window) { owner_ = window; }

 private:
  friend class TMenuItem;
  TMenuItem& Insert(HMENU parent, UINT position, const std::string& name, const std::string& caption,
                    const TShortCut& shortCut, bool command);

  // The one owner of the bar: the window it is set on takes it off as it is
  // destroyed, so the bar is destroyed here only, with its drop-downs.
  MenuHandle bar_;
  HWND owner_ = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items_;
  AcceleratorTable accelerators_;
  int nextCommand_ = kFirstMenuCommand;
};

}  // namespace palvero
