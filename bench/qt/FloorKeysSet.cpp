// The least a process can do for "set a key": open the file, read it, write
// the four key bytes, flush, end. The floor of palvero-keys set
// (KeysSetBench.cpp), built with the same compiler and flags.
//   floor_keys_set FILE
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd == -1) return 1;
  unsigned char bytes[65536];
  if (read(fd, bytes, sizeof bytes) < 611) return 1;
  const unsigned char keys[4] = {0xDC, 0x17, 0xDE, 0xDC};
  if (pwrite(fd, keys, sizeof keys, 607) != sizeof keys || fsync(fd) != 0) return 1;
  return close(fd) == 0 ? 0 : 1;
}
