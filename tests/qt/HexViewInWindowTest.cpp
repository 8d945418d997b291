// The hex view and the status line in the Linux window: the error box when
// the view cannot read a file's size, and their colours on a dark and a light
// palette, measured in the pixels of the window as it is painted, with a
// picture of each left in the build folder to be looked at.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "qt/HexView.h"
#include "support/FaultyStream.h"
#include "support/TestFiles.h"
#include "support/WindowFixture.h"
#include "viewmodel/Contrast.h"

namespace palvero {
namespace {

using test::Faults;

class LinuxHexViewInWindow : public test::WindowTest {
 protected:
  void TearDown() override {
    QApplication::setPalette(palette_);
    WindowTest::TearDown();
  }
  const QPalette palette_ = QApplication::palette();
};

// The card gone for a moment after a complete load: the file is loaded and
// savable; the view stays empty, and the box says what failed, as on Windows.
TEST_F(LinuxHexViewInWindow, ASizeThatFailsForTheHexViewIsShownInTheErrorBoxAndTheFileStaysSavable) {
  for (const int answers : {1, 2}) {  // the open's size, then the view's open or its reload fails
    SCOPED_TRACE(answers == 1 ? "the view's open" : "the view's reload");
    TMainWindow& window = Start();
    boxes_.clear();
    const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 5000);
    window.Editor.SetStreamOpener(test::FaultyFileOpener(Faults::SizeAfter(answers)));
    OpenWithDialog(path);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(LastError(), BoxText("The hex view could not show the file: " + SystemErrorText(test::kSizeFaultError)));
    EXPECT_EQ(Text("Label6"), "Loaded");
    EXPECT_EQ(window.HexView()->Stream(), nullptr);
    EXPECT_EQ(window.HexView()->ShownLineText(0), "");

    Selector(TRadioModel::FTM300, 2)->setCurrentIndex(23);  // SCAN
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(boxes_.size(), 1u) << LastError();
    EXPECT_EQ(Text("Label6"), "Saved");
    EXPECT_EQ(test::ReadFileBytes(path)[609], 0xDE);
  }
}

TRgb Rgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// The pixel of the area most unlike the background: the core of the text's
// strokes, in the colour it was painted with.
TRgb TextColourIn(const QImage& picture, const QRect& area, TRgb background) {
  TRgb found = background;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const TRgb pixel = Rgb(picture.pixelColor(x, y));
      if (ContrastRatio(pixel, background) > ContrastRatio(found, background)) found = pixel;
    }
  return found;
}

QPalette Palette(QColor window, QColor base, QColor text) {
  QPalette palette(window, window);
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
  palette.setColor(QPalette::HighlightedText, QColor(252, 252, 252));
  return palette;
}

// The status line ("Loaded") and the hex digits against their backgrounds
// (the window's, the view's): the fixed green on a light palette; on a dark
// one a lighter green that reads (4.5 to 1 at least), as the picture shows;
// also when the palette changes while the window is up.
TEST_F(LinuxHexViewInWindow, TheStatusLineAndTheHexDigitsReadOnADarkPaletteAndKeepTheirGreenOnALightOne) {
  struct Case {
    const char* name;
    QColor window, base, text;
    bool dark;
    bool turned;  // the other palette at the start, this one while the window is up
  };
  const Case cases[] = {
      {"dark", {42, 46, 50}, {27, 30, 32}, {252, 252, 252}, true, false},     // Breeze Dark's
      {"light", {239, 240, 241}, {255, 255, 255}, {35, 38, 41}, false, false},  // Breeze's
      {"turned-dark", {42, 46, 50}, {27, 30, 32}, {252, 252, 252}, true, true},
      {"turned-light", {239, 240, 241}, {255, 255, 255}, {35, 38, 41}, false, true},
  };
  QDir().mkpath(PALVERO_SCREENSHOT_DIR);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPalette palette = Palette(c.window, c.base, c.text);
    QApplication::setPalette(c.turned ? Palette(c.text, c.text, c.window) : palette);
    TMainWindow& window = Start();
    if (c.turned) {
      QApplication::setPalette(palette);
      QApplication::processEvents();
    }
    const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 4096, {0x11, 0x17, 0xDE, 0xF9});
    window.resize(window.width() + 260, window.height() + 330);
    ASSERT_TRUE(test::WaitFor([&] { return window.HexView()->height() > 300; }));
    window.LoadSetupFile(path);
    QApplication::processEvents();
    ASSERT_EQ(Text("Label6"), "Loaded");
    const QImage picture = window.grab().toImage();
    const QString file = QString(PALVERO_SCREENSHOT_DIR "/window-%1-palette.png").arg(c.name);
    ASSERT_TRUE(picture.save(file)) << file.toStdString();

    QLabel* status = Label("Label6");
    const QRect statusArea(status->mapTo(&window, QPoint(0, 0)), status->size());
    // The hex cells of lines 2 to 5, below the key area's selection.
    const THexView& hex = *window.HexView();
    const THexLayout& layout = hex.Layout();
    const QPoint view = hex.viewport()->mapTo(&window, QPoint(0, 0));
    const QRect hexArea(view + QPoint(layout.X(layout.Columns.Hex(), hex.HorizontalOffset()), layout.Y(2)),
                        view + QPoint(layout.X(layout.Columns.HexOf(kHexBytesPerLine), hex.HorizontalOffset()) - 1,
                                      layout.Y(6) - 1));
    ASSERT_TRUE(picture.rect().contains(hexArea));

    const struct {
      const char* what;
      QRect area;
      QColor background;
    } parts[] = {{"the status line", statusArea, c.window}, {"the hex digits", hexArea, c.base}};
    for (const auto& part : parts) {
      SCOPED_TRACE(part.what);
      const TRgb background = Rgb(part.background);
      const TRgb text = TextColourIn(picture, part.area, background);
      const double contrast = ContrastRatio(text, background);
      std::printf("%s, %s: (%d, %d, %d) on (%d, %d, %d), %.2f to 1\n", c.name, part.what, text.R, text.G, text.B,
                  background.R, background.G, background.B, contrast);
      if (c.dark) {
        EXPECT_GE(contrast, kReadableContrast);
        EXPECT_GT(text.G, text.R + 60) << "still green";
        EXPECT_GT(text.G, text.B + 60) << "still green";
      } else {
        EXPECT_EQ(text, (TRgb{0, 128, 0})) << "the green of the light palette";
      }
    }
  }
}

}  // namespace
}  // namespace palvero
