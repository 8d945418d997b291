#pragma once
// What a test reads back from palvero-keys' JSON: the document parsed
// strictly (one value, RFC 8259 syntax, valid UTF-8 throughout), as the
// names of the fields it holds: "version", "keys[].code" (a field of the
// objects in the array keys), and the values of the fields at those paths.
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace palvero::test {

struct TJsonFields {
  std::set<std::string> Paths;
  // Each path's values as JSON text, in document order: "17", "\"0x11\"", "null".
  std::map<std::string, std::vector<std::string>> Values;
};

// Raises std::runtime_error, saying where, for text that is not one JSON
// document in valid UTF-8 followed by a line break.
TJsonFields ReadJson(const std::string& text);

}  // namespace palvero::test
