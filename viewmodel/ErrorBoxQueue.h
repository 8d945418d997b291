#pragma once
// One error box at a time, in both windows. A box runs a message loop of its
// own, in which more handlers may fail: their errors wait, each text once,
// and are shown after it, one after another in the order they came, until
// one is answered with Abort.
#include <functional>
#include <string>
#include <vector>

namespace palvero {

// What the user answered an error box.
enum class TErrorAnswer { Ok, Abort };

class TErrorBoxQueue {
 public:
  // Shows message through ask, which puts one box up and answers it, then
  // each error that came meanwhile. Abort at the first box answered so: the
  // caller ends the process, and what waited is dropped. Ok when every box
  // was answered OK, and at once when a box is up already: message then
  // waits its turn, unless the same text waits already.
  TErrorAnswer Show(const std::string& message, const std::function<TErrorAnswer(const std::string&)>& ask);

  bool Showing() const { return showing_; }

 private:
  bool showing_ = false;
  std::vector<std::string> waiting_;
};

}  // namespace palvero
