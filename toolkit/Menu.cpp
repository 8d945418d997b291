/*
 * Builds the menu bar and its drop-downs item by item, and keeps one TMenuItem for each in the
 * TMainMenu's items_. Each item is addressed by its position in its parent menu, which is the
 * count of entries there when it was appended, so entries are only added at the end. Command items
 * get consecutive ids; Dispatch maps a WM_COMMAND id back to its item. After any insertion, the
 * accelerator table is rebuilt on the next Accelerators call.
 */
#include "Menu.h"

#include "base/Exceptions.h"
#include "base/Utf.h"

namespace palvero {

TMenuItem::TMenuItem(TMainMenu& menu, HMENU parent, UINT position, std::string name,
                     std::string caption, const TShortCut& shortCut, int command)
    : menu_(menu), parent_(parent), position_(position), name_(std::move(name)),
      caption_(std::move(caption)), shortCut_(shortCut), command_(command) {}

void TMenuItem::UpdateText() {
  std::wstring text = Widen(caption_);
  // Text after a tab is drawn as the shortcut column, for example "Open\tCtrl+O".
  if (shortCut_.Key) text += L"\t" + Widen(shortCut_.Text);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text.data();
  SetMenuItemInfoW(parent_, position_, TRUE, &info);
}

void TMenuItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  UpdateText();
  // Only an entry on the bar itself needs the bar redrawn; drop-down entries are drawn each time
  // they open.
  if (parent_ == menu_.Handle()) menu_.Redraw();
}

bool TMenuItem::Checked() const {
  return (GetMenuState(parent_, position_, MF_BYPOSITION) & MF_CHECKED) != 0;
}

void TMenuItem::SetChecked(bool checked) {
  CheckMenuItem(parent_, position_, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool TMenuItem::Enabled() const {
  return (GetMenuState(parent_, position_, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

void TMenuItem::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  // Disabling always greys the entry, and Enabled treats either MF_GRAYED or MF_DISABLED as off.
  EnableMenuItem(parent_, position_, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  if (parent_ == menu_.Handle()) menu_.Redraw();
}

TMenuItem& TMenuItem::Add(const std::string& name, const std::string& caption,
                          const TShortCut& shortCut) {
  // popup_ is the drop-down that AddMenu made, and childCount_ is the next position in it,
  // matching the append at its end.
  return menu_.Insert(popup_, childCount_++, name, caption, shortCut, true);
}

TMenuItem& TMenuItem::AddSeparator(const std::string& name) {
  // Separators get command 0, so FindCommand never returns them, and without a shortcut key they
  // add no accelerator.
  AppendMenuW(popup_, MF_SEPARATOR, 0, nullptr);
  auto item = std::unique_ptr<TMenuItem>(
      new TMenuItem(menu_, popup_, childCount_++, name, "-", NoShortCut, 0));
  menu_.items_.push_back(std::move(item));
  return *menu_.items_.back();
}

void TMenuItem::Click() {
  if (Enabled() && OnClick) OnClick();
}

TMainMenu::TMainMenu() : bar_(CreateMenu()) {
  if (!bar_) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to create the menu bar", error);
  }
}

TMainMenu::~TMainMenu() {
  // The bar is taken off only while it is still on a living window, which would otherwise hold a
  // menu that bar_ is about to destroy.
  if (owner_ && IsWindow(owner_) && GetMenu(owner_) == bar_.Get()) ::SetMenu(owner_, nullptr);
}

TMenuItem& TMainMenu::Insert(HMENU parent, UINT position, const std::string& name,
                             const std::string& caption, const TShortCut& shortCut, bool command) {
  const int id = command ? nextCommand_++ : 0;
  if (command) {
    // The entry is appended with empty text; UpdateText then sets the caption and shortcut by
    // position.
    AppendMenuW(parent, MF_STRING, static_cast<UINT_PTR>(id), L"");
  }
  auto item = std::unique_ptr<TMenuItem>(
      new TMenuItem(*this, parent, position, name, caption, shortCut, id));
  TMenuItem& added = *item;
  items_.push_back(std::move(item));
  if (command) added.UpdateText();
  // Dropping the table makes the next Accelerators call rebuild it with the new item's shortcut.
  accelerators_.Reset();
  return added;
}

TMenuItem& TMainMenu::AddMenu(const std::string& name, const std::string& caption) {
  // The count before appending is the new entry's position: with two menus already on the bar, the
  // third gets position 2.
  const UINT position = static_cast<UINT>(GetMenuItemCount(Handle()));
  HMENU popup = CreatePopupMenu();
  if (!popup) {
    const DWORD error = GetLastError();
    throw EWin32Error("Unable to create the menu " + name, error);
  }
  AppendMenuW(Handle(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup),
              Widen(caption).c_str());
  TMenuItem& item = Insert(Handle(), position, name, caption, NoShortCut, false);
  item.popup_ = popup;
  return item;
}

TMenuItem& TMainMenu::AddCommand(const std::string& name, const std::string& caption,
                                 bool rightmost) {
  const UINT position = static_cast<UINT>(GetMenuItemCount(Handle()));
  TMenuItem& item = Insert(Handle(), position, name, caption, NoShortCut, true);
  if (rightmost) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    info.fType = MFT_STRING | MFT_RIGHTJUSTIFY;
    // MIIM_FTYPE replaces the whole type, so MFT_STRING is kept alongside right justification.
    SetMenuItemInfoW(Handle(), position, TRUE, &info);
  }
  return item;
}

TMenuItem* TMainMenu::FindCommand(int command) const {
  for (const auto& item : items_)
    if (item->command_ == command && command != 0) return item.get();
  return nullptr;
}

TMenuItem* TMainMenu::Find(const std::string& name) const {
  // Where names repeat, the item added first is returned.
  for (const auto& item : items_)
    if (item->name_ == name) return item.get();
  return nullptr;
}

void TMainMenu::Dispatch(int command) {
  if (TMenuItem* item = FindCommand(command)) item->Click();
}

HACCEL TMainMenu::Accelerators() {
  if (!accelerators_) {
    std::vector<ACCEL> table;
    for (const auto& item : items_)
      if (item->shortCut_.Key)
        table.push_back({static_cast<BYTE>(FVIRTKEY | item->shortCut_.Modifiers),
                         item->shortCut_.Key, static_cast<WORD>(item->command_)});
    // With no shortcuts the table stays null, and every call scans the items again.
    if (!table.empty())
      accelerators_.Reset(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
  }
  return accelerators_.Get();
}

// A window that is not shown yet draws its bar when it is shown.
void TMainMenu::Redraw() const {
  if (owner_ && IsWindowVisible(owner_)) DrawMenuBar(owner_);
}

}  // namespace palvero
