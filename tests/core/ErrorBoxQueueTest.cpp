// One error box at a time: errors raised while a box is up (by handlers that
// run in the box's own message loop) wait, each text once, and are shown
// after it in their order, until one is answered with Abort.
#include "viewmodel/ErrorBoxQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvero {
namespace {

// A user at the boxes: while the box of a text is up, the errors listed for
// it come; the texts in abort are answered with Abort, the rest with OK.
struct User {
  TErrorBoxQueue& queue;
  std::map<std::string, std::vector<std::string>> comeDuring;
  std::set<std::string> abort;
  std::vector<std::string> shown;

  TErrorAnswer Ask(const std::string& text) {
    shown.push_back(text);
    EXPECT_TRUE(queue.Showing());
    for (const std::string& error : comeDuring[text])
      EXPECT_EQ(queue.Show(error, [this](const std::string& t) { return Ask(t); }), TErrorAnswer::Ok)
          << "an error that comes while a box is up waits";
    return abort.count(text) ? TErrorAnswer::Abort : TErrorAnswer::Ok;
  }
  TErrorAnswer Error(const std::string& text) {
    return queue.Show(text, [this](const std::string& t) { return Ask(t); });
  }
};

TEST(ErrorBoxQueue, ErrorsThatComeWhileABoxIsUpAreShownAfterItEachTextOnce) {
  TErrorBoxQueue queue;
  User user{queue, {{"first", {"second", "third", "second"}}, {"second", {"fourth", "third"}}}, {}, {}};
  EXPECT_EQ(user.Error("first"), TErrorAnswer::Ok);
  EXPECT_EQ(user.shown, (std::vector<std::string>{"first", "second", "third", "fourth"}));
  EXPECT_FALSE(queue.Showing());
  user.shown.clear();
  EXPECT_EQ(user.Error("second"), TErrorAnswer::Ok) << "a text shown before is shown again";
  EXPECT_EQ(user.shown, (std::vector<std::string>{"second", "fourth", "third"}));
}

TEST(ErrorBoxQueue, AbortEndsItAndDropsWhatWaited) {
  TErrorBoxQueue queue;
  User user{queue, {{"first", {"second", "third"}}}, {"second"}, {}};
  EXPECT_EQ(user.Error("first"), TErrorAnswer::Abort);
  EXPECT_EQ(user.shown, (std::vector<std::string>{"first", "second"}));
  // (The program ends there; a queue that lived on would start afresh.)
  user.shown.clear();
  user.abort.clear();
  EXPECT_EQ(user.Error("later"), TErrorAnswer::Ok);
  EXPECT_EQ(user.shown, (std::vector<std::string>{"later"}));
}

TEST(ErrorBoxQueue, ABoxThatCannotBeShownDoesNotStopTheNext) {
  TErrorBoxQueue queue;
  EXPECT_THROW(queue.Show("first", [](const std::string&) -> TErrorAnswer { throw std::runtime_error("no box"); }),
               std::runtime_error);
  EXPECT_FALSE(queue.Showing());
  std::vector<std::string> shown;
  EXPECT_EQ(queue.Show("next", [&](const std::string& text) {
    shown.push_back(text);
    return TErrorAnswer::Ok;
  }),
            TErrorAnswer::Ok);
  EXPECT_EQ(shown, (std::vector<std::string>{"next"}));
}

}  // namespace
}  // namespace palvero
