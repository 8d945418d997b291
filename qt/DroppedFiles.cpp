/*
 * Turns a drag's text/uri-list into URL strings, and a file URL into a local path. DraggedUrls
 * splits the list into lines, dropping CR endings, blank lines and # comments. LocalPath checks
 * the scheme and host, then decodes %-escapes byte by byte, and refuses through Refuse, whose
 * Exception names the URL.
 */
#include "DroppedFiles.h"

#include <QMimeData>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "base/Exceptions.h"

namespace palvero {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Names this computer: nothing, "localhost", or the name it goes by.
bool ThisComputer(std::string_view host) {
  if (host.empty() || SameIgnoringCase(host, "localhost")) return true;
  // The buffer is zeroed and gethostname gets one byte less than its size, so a NUL always ends
  // the name.
  char name[HOST_NAME_MAX + 1] = {};
  return ::gethostname(name, sizeof name - 1) == 0 && SameIgnoringCase(host, name);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Refuse(std::string_view url, const std::string& why) {
  throw Exception("Unable to open \"" + std::string(url) + "\": " + why);
}

}  // namespace

std::vector<std::string> DraggedUrls(const QMimeData* data) {
  std::vector<std::string> urls;
  if (!data || !data->hasFormat("text/uri-list")) return urls;
  const QByteArray list = data->data("text/uri-list");
  for (QByteArray line : list.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    urls.push_back(line.toStdString());
  }
  return urls;
}

bool IsFileUrl(std::string_view url) { return url.size() >= 5 && SameIgnoringCase(url.substr(0, 5), "file:"); }

std::string LocalPath(std::string_view url) {
  if (!IsFileUrl(url)) Refuse(url, "it is not the address of a file");
  std::string_view rest = url.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (slash == std::string_view::npos) Refuse(url, "it is not the address of a file");
    if (!ThisComputer(host)) Refuse(url, "the file is on another computer (" + std::string(host) + ")");
    rest.remove_prefix(slash);
  }
  // The check runs before decoding, so an escaped %3F stays part of the name.
  if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos)
    Refuse(url, "it is not the address of a file");
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // An escape needs two hex digits after '%', so "%4" at the end or "%zz" is refused. "%41"
    // gives 4*16+1 = 65, and i then skips both digits.
    const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(rest[i + 2]) : -1;
    if (low < 0) Refuse(url, "it is not the address of a file");
    const char byte = static_cast<char>(high * 16 + low);
    // Either would name another file than the one the URL spells out.
    if (byte == '\0' || byte == '/')
      Refuse(url, "no file name can hold " + std::string(rest.substr(i, 3)));
    path += byte;
    i += 2;
  }
  return path;
}

}  // namespace palvero
