/*
 * Parses one compact JSON document with a recursive-descent reader that moves a single position,
 * at_, through the text. Value looks at the first byte and goes to an object, array, string, whole
 * number or one of the words true, false and null. On the way down it builds a dotted path of
 * field names, adding "[]" for array elements. Each member's path goes into Paths, and the raw
 * text of each value under a non-empty path goes into Values. Fail throws on the first error, so
 * ReadJson only ever returns a fully checked document.
 */
#include "JsonFields.h"

namespace palvero::test {
namespace {

class TReader {
 public:
  TReader(const std::string& text, TJsonFields& fields) : text_(text), fields_(fields) {}

  void Document() {
    Value("");
    // No whitespace is skipped anywhere, so the text must end in exactly one '\n' after the value:
    // "{}\n" passes, while "{} \n" and "{}\n\n" fail.
    if (at_ + 1 != text_.size() || text_[at_] != '\n') Fail("one document and a line break");
  }

 private:
  [[noreturn]] void Fail(const std::string& wanted) const {
    throw std::runtime_error("not JSON at byte " + std::to_string(at_) + ": " + wanted + " expected");
  }
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string(1, c));
    ++at_;
  }

  void Value(const std::string& path) {
    const std::size_t from = at_;
    const char c = Peek();
    if (c == '{') {
      ++at_;
      if (Peek() == '}') {
        ++at_;
      } else {
        for (;;) {
          const std::string name = String();
          Expect(':');
          // Names join with dots, so {"keys":[{"code":1}]} records "keys" and "keys[].code".
          const std::string field = path.empty() ? name : path + "." + name;
          fields_.Paths.insert(field);
          Value(field);
          if (Peek() == ',') {
            ++at_;
            continue;
          }
          Expect('}');
          break;
        }
      }
    } else if (c == '[') {
      ++at_;
      if (Peek() == ']') {
        ++at_;
      } else {
        for (;;) {
          Value(path + "[]");
          if (Peek() == ',') {
            ++at_;
            continue;
          }
          Expect(']');
          break;
        }
      }
    } else if (c == '"') {
      String();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      Number();
    } else {
      for (const char* word : {"true", "false", "null"})
        if (text_.compare(at_, std::char_traits<char>::length(word), word) == 0) {
          at_ += std::char_traits<char>::length(word);
          // Returning here means Fail below is reached only when none of the three words matched.
          Keep(path, from);
          return;
        }
      Fail("a value");
    }
    Keep(path, from);
  }

  void Keep(const std::string& path, std::size_t from) {
    // The top-level value has an empty path and is never stored; the stored text runs from where
    // Value began, quotes and escapes included.
    if (!path.empty()) fields_.Values[path].push_back(text_.substr(from, at_ - from));
  }

  void Number() {
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      ++at_;
    } else {
      if (Peek() < '1' || Peek() > '9') Fail("a digit");
      while (Peek() >= '0' && Peek() <= '9') ++at_;
    }
    // Only integers such as 0, -7 or 220 pass; after a leading zero the number ends, so in "017"
    // the '1' is left to the caller, which then fails.
    if (Peek() == '.' || Peek() == 'e' || Peek() == 'E') Fail("a whole number");
  }

  std::string String() {
    Expect('"');
    std::string value;
    for (;;) {
      if (at_ >= text_.size()) Fail("the string's end");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') break;
      if (c < 0x20) Fail("no control character");
      if (c == '\\') {
        ++at_;
        const char e = Peek();
        if (e == 'u') {
          for (int i = 1; i <= 4; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(at_ + i < text_.size() ? text_[at_ + i] : 0)))
              Fail("four hex digits");
          at_ += 5;
        } else if (std::string("\"\\/bfnrt").find(e) != std::string::npos && e) {
          // A simple escape adds only its letter, so "\n" in a name becomes 'n'.
          value += e;
          ++at_;
        } else {
          Fail("an escape");
        }
        continue;
      }
      // Each other byte is copied as part of a whole UTF-8 sequence, so invalid UTF-8 fails even
      // inside a string.
      const std::size_t length = Utf8Length();
      value.append(text_, at_, length);
      at_ += length;
    }
    ++at_;
    return value;
  }

  // The length of the UTF-8 sequence here; fails on any byte that is not one.
  std::size_t Utf8Length() const {
    const auto byte = [&](std::size_t i) {
      return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
    };
    const unsigned first = byte(0);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned minimum = 0;
    unsigned code = 0;
    if ((first & 0xE0) == 0xC0) length = 2, minimum = 0x80, code = first & 0x1F;
    else if ((first & 0xF0) == 0xE0) length = 3, minimum = 0x800, code = first & 0x0F;
    else if ((first & 0xF8) == 0xF0) length = 4, minimum = 0x10000, code = first & 0x07;
    else Fail("UTF-8");
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) Fail("UTF-8");
      // For "é", C3 A9: length 2, code = 0x03 << 6 | 0x29 = 0xE9, which is at least 0x80, so 2 is
      // returned. The overlong C0 80 gives 0 and fails, and so do surrogates and values above
      // 0x10FFFF.
      code = code << 6 | (byte(i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) Fail("UTF-8");
    return length;
  }

  // These are held as references, so text and fields must outlive the reader; ReadJson keeps both
  // alive around a temporary reader.
  const std::string& text_;
  TJsonFields& fields_;
  // This is the only read position; Peek yields '\0' once it passes the end.
  std::size_t at_ = 0;
};

}  // namespace

TJsonFields ReadJson(const std::string& text) {
  TJsonFields fields;
  // If parsing throws, the exception propagates and no partial fields are returned.
  TReader(text, fields).Document();
  return fields;
}

}  // namespace palvero::test
