// Another program that locks files: opens a file for reading and writing and
// asks for a write lock over all of it with a classic POSIX lock (F_SETLK), as
// programs that lock their files do.
//   lock_probe try PATH   exits 0 when the lock was granted, 1 when another
//                         process holds one, 2 for any other failure
//   lock_probe hold PATH  takes the lock, writes "held" on stdout and keeps it
//                         until stdin closes
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const bool hold = std::strcmp(argv[1], "hold") == 0;
  const int fd = open(argv[2], O_RDWR);
  if (fd == -1) return 2;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) == -1) return errno == EAGAIN || errno == EACCES ? 1 : 2;
  if (!hold) return 0;
  if (write(STDOUT_FILENO, "held\n", 5) != 5) return 2;
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
