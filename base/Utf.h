#pragma once
// The program keeps its texts in UTF-8; Win32 takes UTF-16. These two
// functions are the crossing.
#include <string>
#include <string_view>

namespace palvero {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace palvero
