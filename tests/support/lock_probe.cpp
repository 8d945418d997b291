// Another program that locks files: opens a file for reading and writing and
// locks all of it the way programs that lock their files do, with one of the
// lock kinds Linux has:
//   posix         a classic POSIX write lock (fcntl F_SETLK), the default
//   ofd           a write lock on the open file description (F_OFD_SETLK)
//   lockf         lockf(F_TLOCK), as shell tools and some libraries lock
//   read          a POSIX read lock (F_RDLCK)
//   flock         flock(LOCK_EX), which never meets the fcntl kinds
//   flock-shared  flock(LOCK_SH)
// Usage:
//   lock_probe try PATH [KIND]   exits 0 when the lock was granted, 1 when
//                                another process holds one, 2 for any other failure
//   lock_probe hold PATH [KIND]  takes the lock, writes "held" on stdout and
//                                keeps it until stdin closes
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// 0 granted, 1 held by another, 2 failed.
int Lock(int fd, const char* kind) {
  int result = -1;
  if (std::strcmp(kind, "flock") == 0 || std::strcmp(kind, "flock-shared") == 0) {
    result = flock(fd, (kind[5] ? LOCK_SH : LOCK_EX) | LOCK_NB);
    if (result == -1) return errno == EWOULDBLOCK ? 1 : 2;
    return 0;
  }
  if (std::strcmp(kind, "lockf") == 0) {
    result = lockf(fd, F_TLOCK, 0);
  } else {
    struct flock lock {};
    lock.l_type = std::strcmp(kind, "read") == 0 ? F_RDLCK : F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (std::strcmp(kind, "ofd") == 0)
      result = fcntl(fd, F_OFD_SETLK, &lock);
    else if (std::strcmp(kind, "posix") == 0 || std::strcmp(kind, "read") == 0)
      result = fcntl(fd, F_SETLK, &lock);
    else
      return 2;
  }
  if (result == -1) return errno == EAGAIN || errno == EACCES ? 1 : 2;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const bool hold = std::strcmp(argv[1], "hold") == 0;
  const int fd = open(argv[2], O_RDWR);
  if (fd == -1) return 2;
  const int locked = Lock(fd, argc == 4 ? argv[3] : "posix");
  if (locked != 0 || !hold) return locked;
  if (write(STDOUT_FILENO, "held\n", 5) != 5) return 2;
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
