#pragma once
// What a drag from a file manager carries: its URLs (text/uri-list), as the
// bytes they came in. A file URL names a path on this computer where its host
// is empty, "localhost" or this computer's own name; its path is taken
// byte for byte from its %-escapes, so that a name that is not UTF-8 opens
// as it does from the command line.
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace palvero {

// The drag's URLs, one a line of its uri-list, comments left out.
std::vector<std::string> DraggedUrls(const QMimeData* data);

// Whether the URL is one of the file scheme, of any host.
bool IsFileUrl(std::string_view url);

// The path a file URL names on this computer, in the file system's bytes;
// an error for one of another computer, or whose path no file can have
// (an escaped NUL or slash, a query or fragment, a broken escape).
std::string LocalPath(std::string_view url);

}  // namespace palvero
