// The least a process can do for "set a key": open the file, read it, write
// the four key bytes, flush, end. The floor of palvero-keys set
// (KeysSetBench.cpp), built with the same compiler and flags.
//   floor_keys_set.exe FILE
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  static unsigned char bytes[65536];
  DWORD got = 0, put = 0;
  const unsigned char keys[4] = {0xDC, 0x17, 0xDE, 0xDC};
  const bool done = ReadFile(file, bytes, sizeof bytes, &got, nullptr) && got >= 611 &&
                    SetFilePointer(file, 607, nullptr, FILE_BEGIN) == 607 &&
                    WriteFile(file, keys, sizeof keys, &put, nullptr) && put == sizeof keys &&
                    FlushFileBuffers(file);
  CloseHandle(file);
  return done ? 0 : 1;
}
