// The baseline of the start-up bench: the cheapest Qt window with what
// PALVERO's window shows at start, the same menus, picture, eight editable
// selectors with their lists, labels, lines and buttons and an empty scroll
// area, in plain Qt with no logic behind it.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include "core/KeyEditor.h"

// Registers the compiled resource set named minimal so that the picture at
// ":/minimal/microphone.png" can load. Qt needs this macro called from a function outside any
// namespace, which is why it is wrapped here.
static void InitResources() { Q_INIT_RESOURCE(minimal); }

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Called once the application exists and before the pixmap is built further down, which reads
  // from that resource.
  InitResources();
  QMainWindow window;
  window.setWindowTitle("Minimal 1.1");
  QMenu* file = window.menuBar()->addMenu("&File");
  file->addAction("Open setup file")->setShortcut(QKeySequence("Ctrl+O"));
  file->addAction("Save setup file")->setShortcut(QKeySequence("Ctrl+S"));
  file->addSeparator();
  file->addAction("Close program");
  QMenu* radio = window.menuBar()->addMenu("&Radio");
  for (const char* model : {"FTM 200", "FTM 300"}) radio->addAction(model)->setCheckable(true);
  QMenu* language = window.menuBar()->addMenu("Language");
  for (const char* name : {"English", "Polski"}) language->addAction(name)->setCheckable(true);
  // A second menu bar set as the corner widget puts About at the right end of the main bar, apart
  // from the three menus.
  auto* right = new QMenuBar(window.menuBar());
  right->addAction("&About");
  window.menuBar()->setCornerWidget(right);

  auto* central = new QWidget(&window);
  window.setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* keys = new QGridLayout;
  // Rows P1 to P4, each with a bold label in column 0 and two editable lists stacked in column 1.
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(QString("P%1").arg(k + 1));
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(13.5);
    label->setFont(bold);
    keys->addWidget(label, k, 0);
    // Both models' lists are built for every row, as at start. The FTM 200 list is hidden, so only
    // the FTM 300 list shows, to match the name drawn on the picture.
    for (palvero::TRadioModel model : {palvero::TRadioModel::FTM300, palvero::TRadioModel::FTM200}) {
      auto* selector = new QComboBox;
      selector->setEditable(true);
      for (const std::string& name : palvero::TKeyEditor::FunctionNames(model)) selector->addItem(QString::fromStdString(name));
      // Row k of both lists starts at the same entry, TKeyFunctionTable::DefaultRows[k].
      selector->setCurrentIndex(palvero::TKeyFunctionTable::DefaultRows[static_cast<std::size_t>(k)]);
      keys->addWidget(selector, k, 1);
      if (model == palvero::TRadioModel::FTM200) selector->hide();
    }
  }
  left->addLayout(keys);
  left->addStretch(1);
  // A label of three spaces keeps a blank line below the stretch.
  left->addWidget(new QLabel("   "));
  auto* picture = new QLabel;
  picture->setPixmap(QPixmap(":/minimal/microphone.png"));
  // A child of the picture rather than of a layout, so it sits at fixed pixels over the image: 88
  // by 26, at 57 across and 198 down.
  auto* name = new QLabel("FTM 300", picture);
  name->setGeometry(57, 198, 88, 26);
  top->addLayout(left);
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addStretch(1);
  outer->addLayout(top);
  outer->addWidget(new QLabel("File size: "));
  outer->addWidget(new QLabel("File"));
  auto* buttons = new QHBoxLayout;
  for (const char* caption : {"Open file", "Save file", "Close program"}) buttons->addWidget(new QPushButton(caption));
  buttons->addStretch(1);
  outer->addLayout(buttons);
  auto* view = new QAbstractScrollArea;
  // With Ignored in both directions its size hint counts for nothing, and the stretch of 1 below
  // gives it all the leftover height.
  view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  outer->addWidget(view, 1);
  window.show();
  // Runs the event loop until the window closes; its result is the exit code.
  return QApplication::exec();
}
