// PALVERO: shows and changes what the programmable keys P1 to P4 of the
// FTM-300 / FTM-200 hand microphone do, in the radio's setup file.
#include <windows.h>

#include "toolkit/Application.h"
#include "base/Utf.h"
#include "resources/Version.h"
#include "win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    palvero::TApplication application;
    application.SetTitle(palvero::ProgramTitle);
    palvero::TForm1 form;
    application.Run(form);
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, palvero::Widen(e.what()).c_str(), palvero::ProgramTitleW, MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}
