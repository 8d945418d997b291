#pragma once
// The base of the windowed controls: a native child window owned by one
// object, placed in its parent's client coordinates (pixels at 96 DPI).
#include <windows.h>

#include <string>

#include "toolkit/GuiHandles.h"
#include "toolkit/Window.h"

namespace palvero {

class TForm;

// What a control's text looks like. Height is the character cell height in
// pixels; 0 keeps the default font's.
struct TFont {
  int Height = 0;
  bool Bold = false;
  COLORREF Color = CLR_INVALID;  // CLR_INVALID: the system's text colour
};

class TControl : public TWindow {
 public:
  ~TControl() override;

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }

  // Setting a text, visibility or enabled state that the control already has
  // does nothing.
  virtual std::string Text() const;
  void SetText(const std::string& text);
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  virtual RECT Bounds() const;  // in the parent's client coordinates
  void SetBounds(int left, int top, int width, int height);
  // Puts the window just after other's in z-order, the order in which Tab
  // and assistive tools go through a form's controls. Both have windows.
  void PlaceAfter(const TControl& other);
  // Paints the control now instead of when the message queue gets to it.
  void Repaint();
  // A control whose window is made on first use gets it now, still hidden;
  // raises EWin32Error when the system refuses it.
  void Prepare() {
    if (!Handle()) Realise();
  }

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  // Called by the parent for WM_COMMAND notifications from this control.
  virtual void Command(WORD /*code*/) {}
  // WM_CTLCOLOR*: returns the brush to paint with, or nullptr for the default.
  virtual HBRUSH ControlColor(HDC dc);
  // The parent window is going away and takes this child with it.
  void HandleDestroyed() { ForgetHandle(); }

 protected:
  // A control is made in two steps: the object, then its place on the form
  // (its name and command id) and its window, when the form's layout comes
  // to it, so that the form's layout alone decides the Tab order.
  explicit TControl(TForm& parent);
  void Register(std::string name);
  // The window, with its font (the default one when font is the default TFont).
  void CreateHandle(const wchar_t* windowClass, DWORD style, DWORD exStyle, int left, int top,
                    int width, int height, const std::string& text, const TFont& font = {});
  // A control whose window is made on first use makes it here; the others
  // have theirs from the start.
  virtual void Realise() {}
  virtual void TextChanged() {}
  void MoveFocusAway();

  TForm& parent_;

 private:
  std::string name_;
  int id_;
  TFont font_;
  FontHandle ownFont_;
};

// The toolkit's default font (the system's 8-point dialog font, which the
// layout is made for) and one derived from it; the system's message font, for
// boxes that lay themselves out around their text as the system's own do.
HFONT DefaultFont();
HFONT MessageFont();
FontHandle CreateDerivedFont(const TFont& font);
bool IsDefaultFont(const TFont& font);

}  // namespace palvero
