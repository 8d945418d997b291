#include "ConfigFileStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "base/Exceptions.h"

namespace palvero {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A value name as QSettings writes it into an INI file: letters, digits and
// "_-." as they are, any other character as %XX or %UXXXX.
std::string IniKey(const std::string& name) {
  std::string out;
  for (const QChar ch : QString::fromStdString(name)) {
    const char16_t c = ch.unicode();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
        c == '.') {
      out += static_cast<char>(c);
    } else if (c == '/') {
      out += '\\';
    } else {
      out += c <= 0xFF ? "%" : "%U";
      for (int shift = c <= 0xFF ? 4 : 12; shift >= 0; shift -= 4) out += kHexDigits[(c >> shift) & 0xF];
    }
  }
  return out;
}

bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A text as QSettings writes it, so that it reads back as the same text:
// backslash escapes for quotes, backslashes and control characters (a hex
// escape reads on through hex digits, so those after one are escaped too),
// quotes around a text with a separator or a blank at either end, which would
// read as a list or be trimmed, and a leading "@" doubled, as it would start
// a typed value.
std::string IniValue(const std::string& text) {
  const QString value = QString::fromStdString(text);
  QString out = value.startsWith(u'@') ? "@" : "";
  bool quoted = false, hexOpen = false;
  for (const QChar ch : value) {
    const char16_t c = ch.unicode();
    if (c == ';' || c == ',' || c == '=') quoted = true;
    if (c < 0x20 || (hexOpen && IsHexDigit(c))) {
      out += "\\x";
      if (c >= 0x10) out += QChar(kHexDigits[c >> 4]);
      out += QChar(kHexDigits[c & 0xF]);
      hexOpen = true;
      continue;
    }
    hexOpen = false;
    if (c == '"' || c == '\\') out += u'\\';
    out += ch;
  }
  if (quoted || out.startsWith(u' ') || out.endsWith(u' ')) out = u'"' + out + u'"';
  return out.toStdString();
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return "/";
}

// A descriptor that closes itself when the replacement stops early.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes it now: a close can report a write the device refused.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Replaces the file at path with bytes, or raises and leaves it as it was.
class TReplacement {
 public:
  TReplacement(const std::string& path, const TConfigFileStore::TSync& sync) : path_(path), sync_(sync) {}
  ~TReplacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  TReplacement(const TReplacement&) = delete;
  TReplacement& operator=(const TReplacement&) = delete;

  void Run(const std::string& bytes) {
    // A file kept elsewhere through a link stays there: its target is replaced.
    std::string target = path_;
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      std::error_code error;
      target = std::filesystem::weakly_canonical(target, error).string();
      if (error) Fail();
    }
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Fail();

    struct stat old {};
    const bool hadOld = ::stat(target.c_str(), &old) == 0;
    RemoveLeftNewFiles(target);
    TDescriptor file(CreateTemporary(target));
    // The new file is the old one's again, with the old one's rights.
    if (hadOld && S_ISREG(old.st_mode) && ::fchmod(file.Get(), old.st_mode & 07777) != 0) Fail();
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) Fail();
      done += static_cast<std::size_t>(wrote);
    }
    if (Sync(file.Get()) != 0 || !file.Close()) Fail();

    // Over an old file the two swap names, so that the old one is still there
    // to be put back should the folder not reach the device; a file system
    // that cannot swap gets a plain rename.
    bool swapped = false;
    if (hadOld && S_ISREG(old.st_mode)) {
      swapped = ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
      if (!swapped && errno != EINVAL && errno != ENOSYS) Fail();
    }
    if (!swapped) {
      if (::rename(temporary_.c_str(), target.c_str()) != 0) Fail();
      temporary_.clear();
    }

    TDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0 || Sync(directory.Get()) != 0) {
      // Put back, the old file is where it was and the new one goes; should
      // even that fail, neither is removed.
      if (swapped && ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        temporary_.clear();
      else if (!swapped && !hadOld)
        ::unlink(target.c_str());
      Fail();
    }
    // The old file, under the temporary name now.
    if (swapped) {
      if (::unlink(temporary_.c_str()) != 0) Fail();
      temporary_.clear();
    }
  }

 private:
  // A new file beside the target, with the rights new files get (the umask's).
  int CreateTemporary(const std::string& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name =
          target + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".new";
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        temporary_ = name;
        return fd;
      }
      if (errno != EEXIST) break;
    }
    Fail();
  }

  // A write that was killed half-way (power cut, kill -9) leaves its new file
  // behind, TARGET.PID-N.new: such files of processes that no longer run go.
  // One of a process that still runs may be that process's write under way.
  static void RemoveLeftNewFiles(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + ".";
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 4, 4, ".new") != 0)
        continue;
      const std::string tag = name.substr(prefix.size(), name.size() - prefix.size() - 4);  // PID-N
      const std::size_t dash = tag.find('-');
      const auto digits = [](std::string_view text) {
        return !text.empty() && text.size() <= 9 &&
               text.find_first_not_of("0123456789") == std::string_view::npos;
      };
      if (dash == std::string::npos || !digits(std::string_view(tag).substr(0, dash)) ||
          !digits(std::string_view(tag).substr(dash + 1)))
        continue;
      const pid_t pid = static_cast<pid_t>(std::stol(tag.substr(0, dash)));
      if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
    }
  }

  int Sync(int fd) const { return sync_ ? sync_(fd) : ::fsync(fd); }

  [[noreturn]] void Fail() const { throw Exception("Failed to write the settings file \"" + path_ + "\""); }

  const std::string& path_;
  const TConfigFileStore::TSync& sync_;
  std::string temporary_;  // the new file while it has not replaced the old
};

}  // namespace

TConfigFileStore::TConfigFileStore() : TConfigFileStore(DefaultPath()) {}

TConfigFileStore::TConfigFileStore(std::string path, TSync sync) : path_(std::move(path)), sync_(std::move(sync)) {}

TConfigFileStore::~TConfigFileStore() = default;

std::string TConfigFileStore::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder = config && config[0] == '/' ? config : HomeFolder() + "/.config";
  return folder + "/" + SettingsKeyName + "/" + SettingsKeyName + ".conf";
}

bool TConfigFileStore::BeginRead() {
  settings_ = std::make_unique<QSettings>(QFile::decodeName(path_.c_str()), QSettings::IniFormat);
  return settings_->status() == QSettings::NoError;
}

std::string TConfigFileStore::ReadString(const char* name) {
  const QVariant value = settings_->value(name);
  if (!value.isValid()) return {};
  if (value.typeId() != QMetaType::QString)
    throw Exception("Invalid data type for value \"" + std::string(name) + "\"");
  return value.toString().toStdString();
}

bool TConfigFileStore::BeginWrite() {
  values_.clear();
  return true;
}

void TConfigFileStore::WriteString(const char* name, const std::string& text) { values_[name] = text; }

void TConfigFileStore::EndWrite() {
  // As QSettings writes it: its one section, the values by name.
  std::string text = "[General]\n";
  for (const auto& [name, value] : values_) text += IniKey(name) + "=" + IniValue(value) + "\n";
  TReplacement(path_, sync_).Run(text);
}

}  // namespace palvero
