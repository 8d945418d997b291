#pragma once
// Buttons, editable drop-down selectors and text labels, each over the native
// control of its kind, so that assistive tools can read them.
#include <functional>
#include <string>
#include <vector>

#include "Control.h"

namespace palvero {

class TButton : public TControl {
 public:
  TButton(TForm& parent, std::string name, int left, int top, int width, int height,
          const std::string& caption);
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
class TComboBox : public TControl {
 public:
  TComboBox(TForm& parent, std::string name, int left, int top, int width, int height,
            int itemHeight, int dropDownCount);
  void SetItems(const std::vector<std::string>& items);
  int Count() const;
  std::string Item(int index) const;
  int ItemIndex() const;
  void SetItemIndex(int index);  // fires no change notification
  // Closes the list if it is down and settles the selection as above (before
  // the selection is read while the list may be down).
  void CloseList();
  void Command(WORD code) override;

 private:
  void MatchTextToItem();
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
  TLabel(TForm& parent, std::string name, int left, int top, int width, int height,
         const std::string& caption, Options options);
  HBRUSH ControlColor(HDC dc) override;

 protected:
  void TextChanged() override;

 private:
  Options options_;
};

}  // namespace palvero
