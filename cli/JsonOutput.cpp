// The documents as JSON for programs (cli/Output.h).
#include <cstdio>

#include "cli/Output.h"
#include "keys/RadioModels.h"
#include "keys/SetupFileName.h"

namespace palvero::cli {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of text, 0 when
// its first byte starts none (a stray byte, an overlong form, a surrogate,
// past U+10FFFF, or cut short).
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  // Bytes below 0x80 are ASCII and stand alone; 0x80..0xC1 and 0xF5..0xFF fall through to return 0
  // below.
  if (first < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    // Narrowing the second byte's range rejects the encodings a plain 0x80..0xBF check would pass:
    // after 0xE0 overlong three-byte forms, after 0xED the surrogates (so "\xED\xA0\x80", U+D800,
    // gives 0), after 0xF0 overlong four-byte forms, after 0xF4 anything past U+10FFFF.
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first so a cut-short sequence such as a lone "\xC3" returns 0 before any
  // byte past the end is read.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string Hex(std::uint8_t code) {
  char text[5];
  // "0x" plus two digits plus the terminator fill the five bytes exactly, e.g. 10 gives "0x0A".
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
  return text;
}

std::string Optional(const std::optional<std::string>& text) { return text ? JsonString(*text) : "null"; }

std::string Key(std::size_t key, const TKeyShown& shown) {
  // Keys are numbered from zero here, so key 0 is named "P1" and key 3 "P4".
  const std::string name{'P', static_cast<char>('1' + key)};
  return "{\"key\":\"" + name + "\",\"code\":" + std::to_string(shown.Code) + ",\"hex\":\"" +
         Hex(shown.Code) + "\",\"function\":" + Optional(shown.Function) + ",\"text\":" + Optional(shown.Text) + "}";
}

std::string Keys(const std::array<TKeyShown, 4>& keys) {
  std::string json = "[";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k) json += ',';
    json += Key(k, keys[k]);
  }
  return json + "]";
}

std::string Model(TRadioModel model) { return JsonString(RadioModel(model).Token); }

// Every document opens with its version; callers append their fields and the closing brace.
std::string Begin() { return "{\"version\":" + std::to_string(DocumentVersion); }

// "2026-12-17T14:30:12+01:00": the local time with its offset from UTC.
std::string Time(const TLocalTime& time, std::optional<int> offsetMinutes) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.Year, time.Month, time.Day, time.Hour,
                time.Minute, time.Second);
  std::string json = text;
  if (offsetMinutes) {
    // The sign and the magnitude are written apart so a negative offset divides cleanly: -90
    // minutes gives "-01:30", not "-1:-30".
    const int offset = *offsetMinutes < 0 ? -*offsetMinutes : *offsetMinutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", *offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    json += text;
  }
  return JsonString(json);
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    const std::size_t length = SequenceLength(text);
    const auto byte = static_cast<unsigned char>(text[0]);
    // A byte that starts no well-formed sequence becomes U+FFFD and only that one byte is dropped,
    // so "\xC3A" yields the replacement character followed by "A".
    if (length == 0) {
      quoted += kReplacement;
      text.remove_prefix(1);
      continue;
    }
    // Only one-byte sequences can be a quote, a backslash or a control byte; multi-byte sequences
    // are copied whole in the last branch.
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += text[0];
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
      quoted += escape;
    } else {
      quoted.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return quoted + "\"";
}

// Each document ends with a newline, so one document takes one line of output.
std::string Json(const TShowDocument& document) {
  return Begin() + ",\"path\":" + JsonString(document.Path) + ",\"file\":" +
         JsonString(FileNameOf(document.Path)) + ",\"model\":" + Model(document.Model) +
         ",\"keys\":" + Keys(document.Keys) + "}\n";
}

std::string Json(const TListDocument& document) {
  std::string json = Begin() + ",\"models\":[";
  for (std::size_t m = 0; m < document.Models.size(); ++m) {
    const TListDocument::TModel& model = document.Models[m];
    json += std::string(m ? "," : "") + "{\"model\":" + Model(model.Model) +
            ",\"name\":" + JsonString(RadioModel(model.Model).Name) + ",\"functions\":[";
    for (std::size_t f = 0; f < model.Functions.size(); ++f) {
      const TListDocument::TFunction& function = model.Functions[f];
      json += std::string(f ? "," : "") + "{\"function\":" + JsonString(function.Name) +
              ",\"code\":" + std::to_string(function.Code) + ",\"hex\":\"" + Hex(function.Code) + "\"}";
    }
    json += "]}";
  }
  return json + "]}\n";
}

std::string Json(const TBackupsDocument& document) {
  std::string json = Begin() + ",\"folder\":" + JsonString(document.Folder) + ",\"copies\":[";
  for (std::size_t i = 0; i < document.Copies.size(); ++i) {
    const TBackupsDocument::TCopy& copy = document.Copies[i];
    char checksum[9];
    // The checksum is printed as eight zero-padded lowercase hex digits; the ninth byte holds the
    // terminator.
    std::snprintf(checksum, sizeof checksum, "%08lx", static_cast<unsigned long>(copy.Checksum));
    // A copy whose keys were read gets "error":null; one without keys gets "keys":null and its
    // Error text, and a missing model is written as null.
    json += std::string(i ? "," : "") + "{\"file\":" + JsonString(copy.File) + ",\"path\":" + JsonString(copy.Path) +
            ",\"model\":" + (copy.Model ? Model(*copy.Model) : "null") +
            ",\"time\":" + Time(copy.Time, copy.UtcOffsetMinutes) + ",\"checksum\":\"" + checksum +
            "\",\"keys\":" + (copy.Keys ? Keys(*copy.Keys) : "null") +
            ",\"error\":" + (copy.Keys ? "null" : JsonString(copy.Error)) + "}";
  }
  return json + "]}\n";
}

}  // namespace palvero::cli
