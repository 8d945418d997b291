#include "StdCtrls.h"

#include <commctrl.h>

#include "Form.h"
#include "base/Utf.h"

namespace palvero {

void TButton::Create(std::string name, int left, int top, int width, int height,
                     const std::string& caption, const TFont& font) {
  Register(std::move(name));
  CreateHandle(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, left, top, width, height,
               caption, font);
}

// A disabled button does nothing, however the click reaches it (BM_CLICK from
// an automation tool or a screen reader gets here too).
void TButton::Click() {
  if (Enabled() && OnClick) OnClick();
}

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

void TComboBox::Create(std::string name, int left, int top, int width, int height, int itemHeight,
                       int dropDownCount, TCreation creation, const TFont& font) {
  Register(std::move(name));
  windowFont_ = font;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  itemHeight_ = itemHeight;
  dropDownCount_ = dropDownCount;
  if (creation == TCreation::OnFirstUse)
    waiting_ = true;
  else
    CreateWindowNow();
}

void TComboBox::CreateWindowNow() {
  // The window's height includes the dropped list; the selection field gets
  // the height asked for. Made hidden when made on first use: whoever asked
  // for it shows it.
  const int listHeight = itemHeight_ * dropDownCount_ + 2;
  const DWORD visible = waiting_ ? 0 : WS_VISIBLE;
  CreateHandle(L"COMBOBOX", visible | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
               left_, top_, width_, height_ + listHeight, "", windowFont_);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(Handle(), &info);
  SendMessageW(info.hwndList, LB_SETITEMHEIGHT, 0, itemHeight_);
  // The field's height follows its item height plus borders that the system
  // chooses, so correct the item height until the field has the height asked for.
  LRESULT requested = SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int tries = 0; tries < 4 && requested > 0; ++tries) {
    RECT field{};
    GetWindowRect(Handle(), &field);
    const int error = height_ - (field.bottom - field.top);
    if (error == 0) break;
    requested += error;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), requested);
  }
  SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(dropDownCount_), 0);
}

// Made now, in its place: just after the control registered before it.
void TComboBox::Realise() {
  if (!waiting_) return;
  CreateWindowNow();
  waiting_ = false;
  HWND before = parent_.WindowBefore(*this);
  SetWindowPos(Handle(), before ? before : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetItems(items_);
  SetItemIndex(itemIndex_);
  items_.clear();
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  if (waiting_) {
    items_ = items;
    itemIndex_ = -1;
    return;
  }
  typed_ = false;
  SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
  SendMessageW(Handle(), CB_INITSTORAGE, items.size(), static_cast<LPARAM>(items.size() * 32));
  for (const std::string& item : items)
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
}

int TComboBox::Count() const {
  if (waiting_) return static_cast<int>(items_.size());
  return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0));
}

std::string TComboBox::Item(int index) const {
  if (waiting_) return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : "";
  const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Narrow(text);
}

int TComboBox::ItemIndex() const {
  if (waiting_) return itemIndex_;
  return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int index) {
  if (waiting_) {
    itemIndex_ = index >= 0 && index < Count() ? index : -1;  // as CB_SETCURSEL does
    return;
  }
  typed_ = false;
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// While waiting, the text is the selected row's, as the field would show it.
std::string TComboBox::Text() const { return waiting_ ? Item(itemIndex_) : TControl::Text(); }

RECT TComboBox::Bounds() const {
  if (waiting_) return {left_, top_, left_ + width_, top_ + height_};
  return TControl::Bounds();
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

void TLabel::Create(std::string name, int left, int top, int width, int height,
                    const std::string& caption, Options options, const TFont& font) {
  Register(std::move(name));
  options_ = options;
  DWORD style = WS_VISIBLE | SS_NOPREFIX;
  if (options.Alignment == TAlignment::Center)
    style |= SS_CENTER;
  else
    style |= options.WordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  if (options.AutoSize) {
    // Sized to its text in its font before the window exists: no resize after.
    FontHandle measuring = IsDefaultFont(font) ? FontHandle() : CreateDerivedFont(font);
    const SIZE size = TextSize(caption, measuring ? measuring.Get() : DefaultFont());
    width = size.cx;
    height = size.cy;
  }
  CreateHandle(L"STATIC", style, options.Transparent ? WS_EX_TRANSPARENT : 0, left, top, width,
               height, caption, font);
}

// The box a line of text takes in a font; an empty text takes no width and a
// line's height.
SIZE TLabel::TextSize(const std::string& text, HFONT font) const {
  static const MemoryDc dc(CreateCompatibleDC(nullptr));
  SelectedObject selected(dc.Get(), font);
  const std::wstring wide = Widen(text);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc.Get(), wide.empty() ? L" " : wide.c_str(), -1, &r,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return {wide.empty() ? 0 : r.right, r.bottom};
}

void TLabel::TextChanged() {
  if (!options_.AutoSize) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  const SIZE size = TextSize(Text(), font);
  const RECT bounds = Bounds();
  if (bounds.right - bounds.left == size.cx && bounds.bottom - bounds.top == size.cy) return;
  SetBounds(bounds.left, bounds.top, size.cx, size.cy);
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
