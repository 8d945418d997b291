// Tries to open a file for reading and writing with no sharing, as PALVERO
// does, and exits with the error code: 0 when it could, 32 for a sharing
// violation. Used to show that a file open in PALVERO is held against others.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return -1;
  HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  CloseHandle(file);
  return 0;
}
