#pragma once
// A text of the window's description in its own colour, kept readable on the
// window's background: the colour itself on a light palette, lightened on a
// dark one (viewmodel/Contrast.h), again whenever the palette changes, as
// when the desktop's theme turns dark while the program runs.
#include <QWidget>

#include "viewmodel/Contrast.h"

namespace palvero {

void KeepReadable(QWidget& widget, TRgb colour);

}  // namespace palvero
