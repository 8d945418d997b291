#include "ErrorBoxQueue.h"

#include <algorithm>

namespace palvero {

TErrorAnswer TErrorBoxQueue::Show(const std::string& message,
                                  const std::function<TErrorAnswer(const std::string&)>& ask) {
  if (showing_) {
    if (std::find(waiting_.begin(), waiting_.end(), message) == waiting_.end()) waiting_.push_back(message);
    return TErrorAnswer::Ok;
  }
  showing_ = true;
  // A box that could not be shown (ask raised) ends this turn; what waits is
  // shown after the next error's box.
  struct TShown {
    bool& showing;
    ~TShown() { showing = false; }
  } shown{showing_};
  for (std::string next = message;;) {
    if (ask(next) == TErrorAnswer::Abort) {
      waiting_.clear();
      return TErrorAnswer::Abort;
    }
    if (waiting_.empty()) return TErrorAnswer::Ok;
    next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
  }
}

}  // namespace palvero
