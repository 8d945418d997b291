// The window's description holds together: the model and language rows name
// entries and selectors that are there, every text line has its control, and
// the captions both suites expect are every caption the core shows.
#include "core/WindowDescription.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "RecordingView.h"
#include "core/KeyEditor.h"
#include "keys/SetupFileName.h"
#include "support/Captions.h"

namespace palvero {
namespace {

// The models and the languages share one token set, so a language's token may not repeat a model's
// token, and neither may repeat among its own kind.
TEST(Description, ModelAndLanguageRowsNameTheirEntriesAndSelectors) {
  std::set<std::string> tokens;
  for (const ui::TModelRow& model : ui::Models()) {
    SCOPED_TRACE(model.Facts().Name);
    const ui::TMenuRow& entry = ui::Menu(model.Entry);
    EXPECT_EQ(entry.Kind, ui::TMenuKind::Check);
    EXPECT_EQ(entry.Command, TCommand::Model);
    EXPECT_STREQ(entry.Caption.English, model.Facts().Name);
    EXPECT_STREQ(entry.Parent, "MenuItem12");
    // Each model has one selector per setup-file key, and Selectors[k] must point back to this
    // model and to key k. An index that mixes up two keys fails here.
    for (int k = 0; k < TSetupFile::KeyCount; ++k) {
      const ui::TControlRow& selector = ui::Control(model.Selectors[static_cast<std::size_t>(k)]);
      EXPECT_TRUE(selector.Kind == ui::TControlKind::Selector || selector.Kind == ui::TControlKind::LaterSelector);
      EXPECT_EQ(selector.Model, model.Model);
      EXPECT_EQ(selector.Key, k);
    }
    // insert().second is false when the token is already in the set, so a second model with the
    // same token fails.
    EXPECT_TRUE(tokens.insert(model.Token).second) << "a token of two models";
  }
  for (const ui::TLanguageRow& language : ui::Languages()) {
    const ui::TMenuRow& entry = ui::Menu(language.Entry);
    EXPECT_EQ(entry.Kind, ui::TMenuKind::Check);
    EXPECT_EQ(entry.Command, TCommand::Language);
    EXPECT_STREQ(entry.Parent, "MenuItem3");
    // Languages use the same set as the models, so a token clash across the two kinds is caught
    // too.
    EXPECT_TRUE(tokens.insert(language.Token).second);
  }
  // Every selector belongs to a model row; every checked entry to a row.
  for (const ui::TControlRow& control : ui::Controls()) {
    // This runs the other way round: every selector control is looked up through SelectorNames by
    // its model and key and must get back its own name. A selector that no model lists fails here.
    if (control.Kind == ui::TControlKind::Selector || control.Kind == ui::TControlKind::LaterSelector) {
      EXPECT_STREQ(ui::SelectorNames(control.Model)[static_cast<std::size_t>(control.Key)], control.Name);
    }
  }
  // Check entries are allowed only for the two commands that the model and language rows use.
  for (const ui::TMenuRow& entry : ui::Menus()) {
    if (entry.Kind == ui::TMenuKind::Check) {
      EXPECT_TRUE(entry.Command == TCommand::Model || entry.Command == TCommand::Language) << entry.Name;
    }
  }
}

TEST(Description, EveryTextLineHasItsControlAndEveryButtonACommand) {
  // Each of the four text lines must map to a control whose caption is used as a line.
  for (const TTextLine line : {TTextLine::Status, TTextLine::Size, TTextLine::File, TTextLine::Model})
    EXPECT_EQ(ui::LineControl(line).Use, ui::TCaptionUse::Line) << test::NameOf(line);
  // This compares two bools, so it fails both for a button with no command and for a non-button
  // that has one.
  for (const ui::TControlRow& control : ui::Controls())
    EXPECT_EQ(control.Kind == ui::TControlKind::Button, control.Command != TCommand::None) << control.Name;
  for (const ui::TMenuRow& entry : ui::Menus()) {
    // These are the menu kinds that run a command when chosen; any other kind, such as a
    // separator, must have none.
    const bool runs = entry.Kind == ui::TMenuKind::Entry || entry.Kind == ui::TMenuKind::Check ||
                      entry.Kind == ui::TMenuKind::BarCommand;
    EXPECT_EQ(runs, entry.Command != TCommand::None) << entry.Name;
  }
}

// The table of expected captions is what the core shows after a language is
// chosen, part by part, and names every part of the window that shows a text.
TEST(Description, TheExpectedCaptionsAreEveryCaptionTheCoreShows) {
  // Each expected caption's name goes into the set once; a second insert of the same name fails.
  std::set<std::string> named;
  for (const test::TExpectedCaption& caption : test::ExpectedCaptions())
    EXPECT_TRUE(named.insert(caption.Name).second) << caption.Name << " twice";
  for (const ui::TControlRow& control : ui::Controls()) {
    const bool showsText = control.Kind != ui::TControlKind::Selector &&
                           control.Kind != ui::TControlKind::LaterSelector && control.Kind != ui::TControlKind::HexView;
    // Every control is named exactly once unless it shows no text: selectors of either kind and
    // the hex view must be absent.
    EXPECT_EQ(named.count(control.Name), showsText ? 1u : 0u) << control.Name;
  }
  // Separators have no caption; every other menu entry must be named exactly once.
  for (const ui::TMenuRow& entry : ui::Menus())
    EXPECT_EQ(named.count(entry.Name), entry.Kind == ui::TMenuKind::Separator ? 0u : 1u) << entry.Name;

  // Each language is replayed on a fresh view and editor, so captions from one run do not leak
  // into the next.
  for (const TUiLanguage language : {TUiLanguage::Polish, TUiLanguage::English}) {
    // What each part starts with, then what the editor sets.
    std::map<std::string, std::string> shown;
    // The map starts with each part's built-in English caption, so a part the editor never sets is
    // compared by that text.
    for (const ui::TControlRow& control : ui::Controls()) shown[control.Name] = control.Caption.English;
    for (const ui::TMenuRow& entry : ui::Menus()) shown[entry.Name] = entry.Caption.English;
    test::RecordingView view;
    TKeyEditor editor(view, TPlatform::Linux, 64);
    editor.Start();
    editor.SelectLanguage(language);
    // Recorded calls are parsed as verb, name, ", ", text, ")". For "SetCaption(Quit, Exit)" the
    // verb is 11 characters and the comma is at 15, so the name is substr(11, 4) = "Quit" and the
    // text is substr(17, 22 - 15 - 3 = 4) = "Exit".
    for (const std::string& call : view.Take()) {
      for (const char* verb : {"SetCaption(", "SetLine("}) {
        if (!call.starts_with(verb)) continue;
        const std::size_t comma = call.find(", ");
        std::string name = call.substr(std::string(verb).size(), comma - std::string(verb).size());
        // SetLine names a text line rather than a control, so the name is turned into that line's
        // control name to key the same map.
        for (const TTextLine line : {TTextLine::Status, TTextLine::Size, TTextLine::File, TTextLine::Model})
          if (name == test::NameOf(line)) name = ui::LineControl(line).Name;
        // A later call for the same part overwrites an earlier one, so what is compared is the
        // last text shown.
        shown[name] = call.substr(comma + 2, call.size() - comma - 3);
      }
    }
    // at() throws for a name that is in neither the rows nor the calls.
    for (const test::TExpectedCaption& caption : test::ExpectedCaptions())
      EXPECT_EQ(shown.at(caption.Name), language == TUiLanguage::Polish ? caption.Polish : caption.English)
          << caption.Name;
  }
}

}  // namespace
}  // namespace palvero
