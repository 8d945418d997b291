#include "ReadableColour.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace palvero {
namespace {

TRgb Rgb(const QColor& colour) {
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// Lives as the widget's child and watches its palette.
class TReadableColour : public QObject {
 public:
  TReadableColour(QWidget& widget, TRgb colour) : QObject(&widget), widget_(widget), colour_(colour) {
    widget.installEventFilter(this);
    Apply();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange || type == QEvent::ParentChange)
      Apply();
    return false;
  }

 private:
  // The background and the text of the theme are those around the widget:
  // its own text colour is the one set here.
  void Apply() {
    const QPalette theme = widget_.parentWidget() ? widget_.parentWidget()->palette() : QApplication::palette();
    const TRgb shown = ReadableOn(colour_, Rgb(theme.color(QPalette::Window)), Rgb(theme.color(QPalette::WindowText)));
    const QColor text(shown.R, shown.G, shown.B);
    if (widget_.testAttribute(Qt::WA_SetPalette) && widget_.palette().color(QPalette::WindowText) == text) return;
    QPalette palette = widget_.palette();
    palette.setColor(QPalette::WindowText, text);
    widget_.setPalette(palette);
  }

  QWidget& widget_;
  const TRgb colour_;
};

}  // namespace

void KeepReadable(QWidget& widget, TRgb colour) { new TReadableColour(widget, colour); }

}  // namespace palvero
