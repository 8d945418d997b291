#include "StdCtrls.h"

#include <commctrl.h>

#include "Form.h"
#include "base/Utf.h"

namespace palvero {

TButton::TButton(TForm& parent, std::string name, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(parent, std::move(name)) {
  CreateHandle(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, left, top, width, height,
               caption);
}

// A disabled button does nothing, however the click reaches it (BM_CLICK from
// an automation tool or a screen reader gets here too).
void TButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

TComboBox::TComboBox(TForm& parent, std::string name, int left, int top, int width, int height,
                     int itemHeight, int dropDownCount)
    : TControl(parent, std::move(name)) {
  // The window's height includes the dropped list; the selection field gets
  // the height asked for.
  const int listHeight = itemHeight * dropDownCount + 2;
  CreateHandle(L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
               0, left, top, width, height + listHeight, "");
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(Handle(), &info);
  SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight);
  // The field's height follows its item height plus borders that the system
  // chooses, so correct the item height until the field has the height asked for.
  LRESULT requested = SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int tries = 0; tries < 4 && requested > 0; ++tries) {
    RECT field{};
    GetWindowRect(Handle(), &field);
    const int error = height - (field.bottom - field.top);
    if (error == 0) break;
    requested += error;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), requested);
  }
  SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount), 0);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  typed_ = false;
  SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  SendMessageW(Handle(), CB_INITSTORAGE, items.size(), static_cast<LPARAM>(items.size() * 32));
  for (const std::string& item : items)
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
}

int TComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::string TComboBox::Item(int index) const {
  const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Narrow(text);
}

int TComboBox::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  typed_ = false;
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
// Posted to the parent after the list has closed, once the combo box has
// finished closing it: a cancelled list puts its selection back only then,
// and keeps the text it showed.
constexpr WORD kListClosed = 0x7F00;
}  // namespace

void TComboBox::Command(WORD code) {
  switch (code) {
    case CBN_EDITCHANGE: typed_ = true; break;
    case CBN_SELCHANGE: typed_ = false; break;  // the list wrote the text
    case CBN_CLOSEUP:
      PostMessageW(parent_.Handle(), WM_COMMAND, MAKEWPARAM(Id(), kListClosed),
                   reinterpret_cast<LPARAM>(Handle()));
      break;
    case kListClosed: MatchTextToItem(); break;
    default: break;
  }
}

void TComboBox::CloseList() {
  if (SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0)) SendMessageW(Handle(), CB_SHOWDROPDOWN, FALSE, 0);
  MatchTextToItem();
}

void TComboBox::MatchTextToItem() {
  if (!Handle()) return;
  const std::string text = Text();
  const int count = Count();
  for (int row = 0; row < count; ++row)
    if (Item(row) == text) {
      if (ItemIndex() != row) SetItemIndex(row);
      typed_ = false;
      return;
    }
  const int selected = ItemIndex();
  if (!typed_ && selected >= 0) SetItemIndex(selected);  // writes the row's name back
}

TLabel::TLabel(TForm& parent, std::string name, int left, int top, int width, int height,
               const std::string& caption, Options options)
    : TControl(parent, std::move(name)), options_(options) {
  DWORD style = WS_VISIBLE | SS_NOPREFIX;
  if (options.Alignment == TAlignment::Center)
    style |= SS_CENTER;
  else
    style |= options.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  CreateHandle(L"STATIC", style, options.Transparent ? WS_EX_TRANSPARENT : 0, left, top, width,
               height, caption);
  TextChanged();
}

void TLabel::TextChanged() {
  if (!options_.AutoSize) return;
  WindowDc dc(Handle());
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  SelectedObject selected(dc.Get(), font);
  std::wstring text = Widen(Text());
  RECT r{0, 0, 0, 0};
  DrawTextW(dc.Get(), text.empty() ? L" " : text.c_str(), -1, &r,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const RECT bounds = Bounds();
  SetBounds(bounds.left, bounds.top, text.empty() ? 0 : r.right, r.bottom);
}

HBRUSH TLabel::ControlColor(HDC dc) {
  if (!options_.Transparent) return TControl::ControlColor(dc);
  // Paint what lies beneath (the form's picture) into the label, then the
  // text goes over it with no background of its own.
  const RECT bounds = Bounds();
  POINT old{};
  SetViewportOrgEx(dc, -bounds.left, -bounds.top, &old);
  parent_.PaintBackground(dc, bounds);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
  SetBkMode(dc, TRANSPARENT);
  if (Font().Color != CLR_INVALID) SetTextColor(dc, Font().Color);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

}  // namespace palvero
