// A setup file handed to the Linux window from outside: named on the command
// line (the desktop's "Open with"), or dragged from a file manager and dropped.
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/PosixFileStream.h"
#include "qt/ErrorBox.h"
#include "support/WindowFixture.h"
#include "core/WindowDescription.h"

namespace palvero {
namespace {

using test::SetupImage;
using test::TLockAttempt;

// Codes that read differently in the two models' lists.
const std::vector<std::uint8_t> kKeys{0x11, 0x12, 0xEC, 0x36};
const std::vector<std::string> kAsFtm300{"DOWN", "UP", "PR FREQUENCY", "REC"};
const std::vector<std::string> kAsFtm200{"UP", "DOWN", "PR SCAN", "Code 36 (not in the list)"};

class LinuxOpenFromOutside : public test::WindowTest {
 protected:
  // What a file manager's drag carries: the files' URLs, and their paths as text.
  static std::unique_ptr<QMimeData> Files(const std::vector<std::string>& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QString text;
    for (const std::string& path : paths) {
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
      text += QString::fromStdString(path) + "\n";
    }
    data->setUrls(urls);
    data->setText(text);
    return data;
  }
  // Whether the widget takes the drag as it enters.
  static bool TakesDrag(QWidget* widget, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    return enter.isAccepted();
  }
  // Drags the files onto the window and drops them; the drop goes where the
  // drag was taken, as Qt has it.
  void Drop(const std::vector<std::string>& paths, QWidget* over = nullptr) {
    if (!over) over = &Window();
    const std::unique_ptr<QMimeData> data = Files(paths);
    TakesDrag(over, *data);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(over, &drop);
    QApplication::processEvents();
  }
  // What the desktop's drag of a file manager gives the window: its
  // uri-list's bytes as they came (QMimeData's own setData would parse them).
  class TPlatformDrag : public QMimeData {
   public:
    explicit TPlatformDrag(const std::string& list) : list_(QByteArray::fromStdString(list)) {}
    QStringList formats() const override { return {"text/uri-list"}; }

   protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
      return type == "text/uri-list" ? QVariant(list_) : QVariant();
    }

   private:
    QByteArray list_;
  };
  void DropUriList(const std::string& list) {
    TPlatformDrag data(list);
    ASSERT_TRUE(TakesDrag(&Window(), data)) << list;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &drop);
    QApplication::processEvents();
  }
  void ExpectLoaded(TRadioModel model, const std::string& path, const std::vector<std::string>& keys) {
    EXPECT_EQ(Window().Editor.Model(), model);
    EXPECT_TRUE(Window().Action(ui::ModelEntry(model))->isChecked());
    EXPECT_EQ(Text("Label4"), model == TRadioModel::FTM200 ? "FTM 200" : "FTM 300");
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Selector(model, k)->isVisible()) << "P" << k + 1;
    EXPECT_EQ(Text("Label3"), path);
    EXPECT_EQ(Shown(model), keys);
    EXPECT_TRUE(Button("Button4")->isEnabled());
    EXPECT_EQ(test::LockFromOtherProcess(path), TLockAttempt::Refused) << "the file is held";
  }
  void ExpectNothingOpen() {
    EXPECT_EQ(Text("Label3"), "File");
    EXPECT_EQ(Text("Label5"), "File size: ");
    EXPECT_FALSE(Button("Button4")->isEnabled());
  }
};

// The stored model is applied first, and the file's name then chooses its
// own: a start that applied them the other way round would end with the file
// closed by the stored model's switch.
TEST_F(LinuxOpenFromOutside, TheCommandLinesFileOpensInTheModelItsNameNames) {
  struct Case {
    const char* stored;
    const char* name;
    TRadioModel model;
    const char* status;
  };
  const Case cases[] = {
      {"[General]\nModel=menuitem16\nLang=EN\n", "SYSFTM200D.dat", TRadioModel::FTM200, "Loaded"},
      {"[General]\nModel=menuitem16\nLang=EN\n", "sysftm200d.DAT", TRadioModel::FTM200, "Loaded"},
      {"[General]\nModel=menuitem13\nLang=PL\n", "SYSFTM300D.dat", TRadioModel::FTM300, "Plik wczytany"},
      // A name of neither: the stored model reads it.
      {"[General]\nModel=menuitem13\nLang=EN\n", "card-copy.dat", TRadioModel::FTM200, "Loaded"},
      {"", "SYSFTM300D.dat", TRadioModel::FTM300, "Loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreSettings(c.stored);
    const std::string path = test::MakeSetupFile(files_, c.name, 700, kKeys);
    Start({path});
    ASSERT_TRUE(boxes_.empty()) << LastError();
    ExpectLoaded(c.model, path, c.model == TRadioModel::FTM200 ? kAsFtm200 : kAsFtm300);
    EXPECT_EQ(Text("Label6"), c.status);
    // Saved as a save after Open would: the FTM-200's PR SCAN is EC.
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(boxes_.empty()) << LastError();
    EXPECT_EQ(test::ReadFileBytes(path), SetupImage(700, kKeys));
    ASSERT_TRUE(CloseWindow());
    EXPECT_NE(StoredSettings().find(c.model == TRadioModel::FTM200 ? "Model=menuitem13" : "Model=menuitem16"),
              std::string::npos)
        << "the model was chosen through its Radio entry: " << StoredSettings();
    window_.reset();
    std::remove(path.c_str());
  }
}

TEST_F(LinuxOpenFromOutside, AFileThatCannotBeOpenedShowsOpensErrorOverTheWindow) {
  StoreSettings("[General]\nModel=menuitem16\n");
  const std::string missing = files_.File("SYSFTM200D.dat");
  bool overTheWindow = false;
  TErrorBoxHook answer = SetErrorBoxHook(nullptr);
  SetErrorBoxHook([&](QMessageBox& box) {
    overTheWindow = box.parentWidget() == window_.get() && window_->windowHandle()->isExposed();
    answer(box);
  });
  TMainWindow& window = Start({missing});
  SetErrorBoxHook(answer);
  EXPECT_TRUE(overTheWindow) << "the error box came before the window";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(LastError(), BoxText("Unable to open file \"" + missing + "\": " + std::strerror(ENOENT)));
  EXPECT_TRUE(window.isVisible());
  // The name chose its model before the open failed, as the Radio menu would have.
  EXPECT_TRUE(window.Action("MenuItem13")->isChecked());
  ExpectNothingOpen();
  EXPECT_FALSE(test::FileExists(missing)) << "nothing is created";

  boxes_.clear();
  const std::string held = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700);
  test::OtherProcessLock other(held);
  Start({held});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(LastError(), BoxText("Unable to open file \"" + held + "\": " + TPosixFileStream::HeldByAnotherProgram));
  ExpectNothingOpen();
}

// Which of several files the user means to change is not known: none opens.
TEST_F(LinuxOpenFromOutside, SeveralFilesOpenNone) {
  StoreSettings("[General]\nModel=menuitem16\n");
  const std::string first = test::MakeSetupFile(files_, "SYSFTM200D.dat", 700, kKeys);
  const std::string second = test::MakeSetupFile(files_, "other.dat", 700, kKeys);
  TMainWindow& window = Start({first, second});
  EXPECT_TRUE(boxes_.empty()) << LastError();
  EXPECT_TRUE(window.Action("MenuItem16")->isChecked()) << "no model chosen for a file not opened";
  ExpectNothingOpen();

  EXPECT_FALSE(TakesDrag(&window, *Files({first, second})));
  window.LoadSetupFile(second);
  Drop({first, second});
  EXPECT_TRUE(boxes_.empty()) << LastError();
  EXPECT_EQ(Text("Label3"), second) << "the file open before stays open";
  EXPECT_TRUE(Button("Button4")->isEnabled());
  EXPECT_EQ(test::LockFromOtherProcess(first), TLockAttempt::Locked);
}

// Dropped, a file opens as if chosen in the open dialog: in the model checked,
// in place of the file open before.
TEST_F(LinuxOpenFromOutside, ADroppedFileOpensAsIfChosenInTheDialog) {
  TMainWindow& window = Start();
  const std::string before = test::MakeSetupFile(files_, "before.dat", 700);
  const std::string path = test::MakeSetupFile(files_, "SYSFTM300D.dat", 700, kKeys);
  window.LoadSetupFile(before);

  EXPECT_TRUE(TakesDrag(&window, *Files({path})));
  // Dropped over a selector, the file is the window's too, not text for the selector.
  Drop({path}, Selector(TRadioModel::FTM300, 0)->lineEdit());
  ASSERT_TRUE(boxes_.empty()) << LastError();
  ExpectLoaded(TRadioModel::FTM300, path, kAsFtm300);
  EXPECT_EQ(Text("Label6"), "Loaded");
  EXPECT_EQ(Text("Label5"), "File size: 700 bytes");
  EXPECT_EQ(test::LockFromOtherProcess(before), TLockAttempt::Locked) << "the file open before was let go";
  EXPECT_EQ(Selector(TRadioModel::FTM300, 0)->currentText().toStdString(), "DOWN");

  // What is not a local file is not taken.
  QMimeData web;
  web.setUrls({QUrl("https://example.org/SYSFTM300D.dat")});
  EXPECT_FALSE(TakesDrag(&window, web));
  QMimeData text;
  text.setText(QString::fromStdString(path));
  EXPECT_FALSE(TakesDrag(&window, text));
}

TEST_F(LinuxOpenFromOutside, ADroppedFileThatCannotBeOpenedShowsOpensError) {
  Start();
  const std::string shortFile = files_.File("SYSFTM300D.dat");
  test::WriteFileBytes(shortFile, SetupImage(610));
  Drop({shortFile});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(LastError(), BoxText("The file \"" + shortFile +
                                 "\" is too short to hold the key settings: 610 bytes, at least 611 are needed"));
  EXPECT_EQ(test::ReadFileBytes(shortFile), SetupImage(610));
  EXPECT_FALSE(Button("Button4")->isEnabled());
}

// A drop takes the file URLs of this computer, whatever the bytes of their
// names, and refuses, saying why, any other and any whose path is not the
// one the URL spells out.
TEST_F(LinuxOpenFromOutside, ADroppedUrlOpensOnlyTheFileItNames) {
  TMainWindow& window = Start();
  // "café" in Latin-1, as a card mounted without utf8 names it, and a blank.
  const std::string folder = files_.File("my card");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0700), 0);
  const std::string latin1 = folder + "/caf\xE9.dat";
  const std::string plain = folder + "/SYSFTM300D.dat";
  test::WriteFileBytes(latin1, SetupImage(700, kKeys));
  test::WriteFileBytes(plain, SetupImage(700, kKeys));
  test::WriteFileBytes(folder + "/sub/SYSFTM300D.dat", SetupImage(700, kKeys));
  const std::string url = "file://" + QUrl::toPercentEncoding(QString::fromStdString(folder), "/").toStdString();
  char name[256] = {};
  ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
  const std::string host = QString::fromLatin1(name).toUpper().toStdString();

  struct Case {
    std::string uri;
    std::string opens;    // the path opened, or
    std::string refusal;  // why none is
  };
  const Case cases[] = {
      {url + "/caf%E9.dat", latin1, ""},
      {url + "/caf%e9.dat\r\n# a comment line\r\n", latin1, ""},
      {"file://localhost" + url.substr(7) + "/SYSFTM300D.dat", plain, ""},
      {"FILE://" + host + url.substr(7) + "/SYSFTM300D.dat", plain, ""},
      {"file:" + url.substr(7) + "/SYSFTM300D.dat", plain, ""},
      {"file://elsewhere.example" + url.substr(7) + "/SYSFTM300D.dat", "",
       "the file is on another computer (elsewhere.example)"},
      {url + "/SYSFTM300D.dat%00.txt", "", "no file name can hold %00"},
      {url + "/sub%2FSYSFTM300D.dat", "", "no file name can hold %2F"},
      {url + "/SYSFTM300D.dat#part", "", "it is not the address of a file"},
      {url + "/SYSFTM300D.dat?x", "", "it is not the address of a file"},
      {url + "/SYSFTM300D.d%4", "", "it is not the address of a file"},
      {"file://localhost", "", "it is not the address of a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    // A file open before: a refused drop leaves it open.
    const std::string before = test::MakeSetupFile(files_, "before.dat", 700);
    window.LoadSetupFile(before);
    boxes_.clear();
    DropUriList(c.uri);
    const std::string shownUri = c.uri.substr(0, c.uri.find('\r'));
    if (!c.opens.empty()) {
      ASSERT_TRUE(boxes_.empty()) << LastError();
      EXPECT_EQ(window.Editor.SetupFile().Path(), c.opens);
      EXPECT_EQ(test::LockFromOtherProcess(c.opens), TLockAttempt::Refused) << "the file is held";
      EXPECT_EQ(Shown(TRadioModel::FTM300), kAsFtm300);
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(LastError(), BoxText("Unable to open \"" + shownUri + "\": " + c.refusal));
      EXPECT_EQ(window.Editor.SetupFile().Path(), before);
      EXPECT_EQ(test::LockFromOtherProcess(plain), TLockAttempt::Locked);
      EXPECT_TRUE(Button("Button4")->isEnabled());
    }
  }
}

}  // namespace
}  // namespace palvero
