// What a front end may do with the editor (REACH 0), and each way it could
// reach past it (REACH 1, 2, ...), none of which may compile: the setup file
// is the editor's to hold, open, load, write and close, a view reads only the
// size and bytes of the file it is lent, and what the commands write is named
// in the core's sources only. Compiled by SeamCheck.cmake.
#include "viewmodel/ErrorBoxText.h"
#include "viewmodel/HexModel.h"
#include "core/KeyEditor.h"
#include "core/Languages.h"
#include "core/WindowDescription.h"

#include <cstdint>
#include <memory>

namespace palvero {

// What ShowFile lends a view, whatever its type.
template <typename>
struct TLentBy;
template <typename View, typename Stream>
struct TLentBy<void (View::*)(Stream&, const THexArea&)> {
  using Type = Stream;
};
using TLent = TLentBy<decltype(&TEditorView::ShowFile)>::Type;

// A view with the stream it is lent: it reads the size and bytes at an
// offset, and nothing more.
void HexView(TLent& lent) {
  (void)lent.Size();
  std::uint8_t byte = 0;
  (void)lent.ReadAt(0, &byte, 1);
#if REACH == 18
  lent.Write("x", 1);
#elif REACH == 19
  static_cast<TStream&>(lent).Write("x", 1);
#endif
}

void FrontEnd(TKeyEditor& editor, TEditorView&) {
  using namespace palvero;
  using namespace palvero::ui;
  // Seeing the file, and the seam tests use.
  const TSetupFile& file = editor.SetupFile();
  (void)file.IsOpen();
  (void)file.Complete();
  (void)file.Path();
  (void)file.Size();
  (void)file.SetupData();
  (void)file.SetupStream();
  if (file.Complete()) (void)file.KeyCode(0);
  editor.SetStreamOpener(nullptr);
  editor.Run("Button1");
  (void)Control("Label6").Caption.English;
#if REACH == 1
  editor.SetupFile().Open("SYSFTM300D.dat");
#elif REACH == 2
  editor.SetupFile().Load();
#elif REACH == 3
  editor.SetupFile().WriteBack();
#elif REACH == 4
  editor.SetupFile().Close();
#elif REACH == 5
  editor.SetupFile().SetKeyCode(0, 0xDE);
#elif REACH == 6
  TSetupFile& writable = editor.SetupFile();
  writable.Open("SYSFTM300D.dat");
#elif REACH == 7
  editor.SetupFile().SetupStream()->Write("x", 1);
#elif REACH == 8
  editor.setupFile_.WriteBack();
#elif REACH == 9
  (void)texts::Loaded;
#elif REACH == 10
  (void)kLoaded;
#elif REACH == 11
  (void)kSaved;
#elif REACH == 12
  (void)kReloading;
#elif REACH == 13
  (void)kSizeUnit;
#elif REACH == 14
  (void)kUnlistedCode;
#elif REACH == 15
  (void)kAboutLinux;
#elif REACH == 16
  (void)UnlistedCodeText(0xE6, TUiLanguage::English);
#elif REACH == 17
  auto own = std::make_unique<TSetupFile>();
  own->Open("SYSFTM300D.dat");
  own->Load();
  own->SetKeyCode(0, 0xDE);
  own->WriteBack();
#endif
}

}  // namespace palvero
