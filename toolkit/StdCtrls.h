#pragma once
// Buttons, editable drop-down selectors and text labels, each over the native
// control of its kind, so that assistive tools can read them. Each is made in
// two steps (see TControl): the object, then Create when the form's layout
// comes to it.
#include <functional>
#include <string>
#include <vector>

#include "Control.h"

namespace palvero {

class TButton : public TControl {
 public:
  explicit TButton(TForm& parent) : TControl(parent) {}
  void Create(std::string name, int left, int top, int width, int height,
              const std::string& caption, const TFont& font = {});
  // Runs the click handler, as a press of the button does; disabled, nothing.
  void Click();
  std::function<void()> OnClick;
  void Command(WORD code) override;
};

// An editable drop-down list (text field plus list). Typing over the text so
// that it names no entry leaves no entry selected (ItemIndex -1). Otherwise
// the text always names the selected entry: when the list closes, however it
// closes, a text that names an entry exactly selects it, and any other text
// that was not typed goes back to the selected entry's name.
//
// A selector that starts hidden can have its window made on first use: until
// it is shown (or changed in any other way than its items and selected row),
// it keeps its items and row itself and has no window, and then gets its
// window in its place in the Tab order.
class TComboBox : public TControl {
 public:
  enum class TCreation { Now, OnFirstUse };
  explicit TComboBox(TForm& parent) : TControl(parent) {}
  void Create(std::string name, int left, int top, int width, int height, int itemHeight,
              int dropDownCount, TCreation creation = TCreation::Now, const TFont& font = {});
  void SetItems(const std::vector<std::string>& items);
  int Count() const;
  std::string Item(int index) const;
  int ItemIndex() const;
  void SetItemIndex(int index);  // fires no change notification
  // Closes the list if it is down and settles the selection as above (before
  // the selection is read while the list may be down).
  void CloseList();
  void Command(WORD code) override;

  std::string Text() const override;
  RECT Bounds() const override;

 protected:
  void Realise() override;

 private:
  void CreateWindowNow();
  void MatchTextToItem();

  TFont windowFont_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0, itemHeight_ = 0, dropDownCount_ = 0;
  bool waiting_ = false;  // made on first use, and not used yet
  std::vector<std::string> items_;  // while waiting
  int itemIndex_ = -1;              // while waiting
  bool typed_ = false;  // the text was typed since the selection was last set
};

enum class TAlignment { Left, Center };

// A line of text over a native static control. AutoSize makes its box follow
// its text; Transparent lets the form's background and pictures show through.
class TLabel : public TControl {
 public:
  struct Options {
    bool AutoSize = true;
    bool WordWrap = false;
    TAlignment Alignment = TAlignment::Left;
    bool Transparent = false;
  };
  explicit TLabel(TForm& parent) : TControl(parent) {}
  // Made with its font, and sized once to its text when AutoSize.
  void Create(std::string name, int left, int top, int width, int height,
              const std::string& caption, Options options, const TFont& font = {});
  HBRUSH ControlColor(HDC dc) override;

 protected:
  void TextChanged() override;

 private:
  SIZE TextSize(const std::string& text, HFONT font) const;

  Options options_;
};

}  // namespace palvero
