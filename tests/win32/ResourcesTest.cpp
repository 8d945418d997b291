// The program's resources, read back from this test's own module, which links
// the same compiled palvero.rc as the program.
#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resources/resource.h"
#include "support/TestFiles.h"

namespace {

// A null module means the test's own executable. The view points straight into the loaded module's
// resource data without copying, and it is empty when the resource is missing.
std::string_view ResourceBytes(const wchar_t* name, const wchar_t* type) {
  HRSRC info = FindResourceW(nullptr, name, type);
  if (info == nullptr) return {};
  HGLOBAL data = LoadResource(nullptr, info);
  if (data == nullptr) return {};
  return {static_cast<const char*>(LockResource(data)), SizeofResource(nullptr, info)};
}

// Lowercases ASCII letters only, adding 32 to 'A' through 'Z'; all other bytes, UTF-8 ones
// included, pass through unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

// The text of the first <tag ...> start tag, or "" when there is none.
std::string_view StartTag(std::string_view xml, std::string_view tag) {
  // Matching "<tag" also matches a longer tag name that begins the same way. The result runs
  // through the first '>' after it, e.g. StartTag("<a><b x=1>", "b") gives "<b x=1>".
  std::string open(1, '<');
  open.append(tag);
  size_t begin = xml.find(open);
  if (begin == std::string_view::npos) return {};
  return xml.substr(begin, xml.find('>', begin) - begin + 1);
}

template <typename T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

TEST(Resources, ManifestGivesCommonControls6AsInvokerWithoutDpiAwareness) {
  std::string_view manifest = ResourceBytes(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  ASSERT_FALSE(manifest.empty());

  // The loader accepts it: a broken manifest stops the program from starting
  // on Windows, and the Common-Controls dependency must bring comctl32 6.
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.hModule = GetModuleHandleW(nullptr);
  context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  HANDLE activation = CreateActCtxW(&context);
  ASSERT_NE(activation, INVALID_HANDLE_VALUE) << GetLastError();
  ReleaseActCtx(activation);

  // This process runs under the manifest it links, so comctl32 resolves to the side-by-side copy,
  // whose path must lie under WinSxS and name version 6.0.
  HMODULE comctl = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  wchar_t loaded[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(comctl, loaded, MAX_PATH), 0u);
  FreeLibrary(comctl);
  std::string where = Lower(std::string(loaded, loaded + wcslen(loaded)));
  EXPECT_NE(where.find("\\winsxs\\"), std::string::npos) << where;
  EXPECT_NE(where.find("common-controls_6595b64144ccf1df_6.0."), std::string::npos) << where;

  // The whole manifest is lowercased so the attribute checks ignore case.
  std::string text = Lower(manifest);
  std::string_view level = StartTag(text, "requestedexecutionlevel");
  EXPECT_NE(level.find("level=\"asinvoker\""), std::string_view::npos) << level;
  EXPECT_NE(level.find("uiaccess=\"false\""), std::string_view::npos) << level;

  // The window is laid out in fixed pixels: Windows must scale it. What the
  // loader read from the manifest, not the text: "false" or nothing at all.
  wchar_t setting[32] = L"";
  SIZE_T written = 0;
  // A null context queries the process's default context, which is built from the same manifest.
  // Either dpiAware reads "false", or the setting is absent and reported as
  // ERROR_SXS_KEY_NOT_FOUND.
  if (QueryActCtxSettingsW(0, nullptr, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                           L"dpiAware", setting, std::size(setting), &written)) {
    EXPECT_EQ(_wcsicmp(setting, L"false"), 0) << setting;
  } else {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SXS_KEY_NOT_FOUND));
  }
  // No other DPI mode or code-page setting may appear anywhere in the text.
  EXPECT_EQ(text.find("dpiawareness"), std::string::npos);
  EXPECT_EQ(text.find("permonitor"), std::string::npos);
  EXPECT_EQ(text.find("activecodepage"), std::string::npos);
}

#pragma pack(push, 2)
// Layout of one group-icon directory entry; packing to 2 makes it 14 bytes, the size each stored
// entry takes after the 6-byte header.
struct GroupIconEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(Resources, IconGroupHoldsSevenSizesThatLoad) {
  std::string_view group = ResourceBytes(MAKEINTRESOURCEW(IDI_MAINICON), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  // The header words are a reserved word, the resource type and the entry count.
  WORD header[3];
  std::memcpy(header, group.data(), sizeof header);
  EXPECT_EQ(header[1], 1);  // icons, not cursors
  // E.g. seven entries need exactly 6 + 7 * 14 = 104 bytes.
  ASSERT_EQ(group.size(), 6 + header[2] * sizeof(GroupIconEntry));

  std::multiset<int> sizes;
  for (WORD i = 0; i < header[2]; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A width byte cannot hold 256, so 0 stands for it.
    int size = entry.width == 0 ? 256 : entry.width;
    sizes.insert(size);
    EXPECT_EQ(entry.width, entry.height);
    EXPECT_EQ(entry.bitCount, 32) << size;
    // Each entry's id names a separate RT_ICON resource, whose size must match the byte count in
    // the entry.
    std::string_view image = ResourceBytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
    EXPECT_EQ(image.size(), entry.bytes) << size;

    // Each size loads as an icon of exactly that size.
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    // GetIconInfo hands back bitmaps the caller owns, hence the DeleteObject calls; a monochrome
    // icon has only a mask, so the width is then read from the mask.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  // A multiset also catches a size stored twice.
  EXPECT_EQ(sizes, (std::multiset<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(Resources, MicrophonePictureIsTransparentAroundADarkNameBand) {
  // The drawing itself: the program holds it as a ready bitmap made from it.
  const std::vector<std::uint8_t> png = palvero::test::ReadFileBytes(PALVERO_MICROPHONE_PNG);
  ASSERT_FALSE(png.empty());

  // The COM objects below are released at the inner block's end, before CoUninitialize.
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  {
    ComPtr<IWICImagingFactory> factory;
    ASSERT_EQ(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IWICImagingFactory, reinterpret_cast<void**>(&factory)),
              S_OK);
    ComPtr<IStream> stream;
    stream.p = SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()), static_cast<UINT>(png.size()));
    ASSERT_NE(stream.p, nullptr);
    ComPtr<IWICBitmapDecoder> decoder;
    ASSERT_EQ(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnLoad, &decoder), S_OK);
    GUID container{};
    ASSERT_EQ(decoder->GetContainerFormat(&container), S_OK);
    EXPECT_TRUE(IsEqualGUID(container, GUID_ContainerFormatPng));
    ComPtr<IWICBitmapFrameDecode> frame;
    ASSERT_EQ(decoder->GetFrame(0, &frame), S_OK);
    UINT width = 0, height = 0;
    ASSERT_EQ(frame->GetSize(&width, &height), S_OK);
    ASSERT_EQ(width, 184u);
    ASSERT_EQ(height, 240u);

    ComPtr<IWICBitmapSource> bgra;
    // Converting to 32bpp BGRA gives a fixed layout in which byte 3 of each pixel is alpha,
    // whatever format the PNG stored.
    ASSERT_EQ(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.p, &bgra), S_OK);
    std::vector<BYTE> pixels(width * height * 4);
    ASSERT_EQ(bgra->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()), S_OK);
    // Rows are width * 4 bytes with no padding, so pixel (x, y) starts at (y * width + x) * 4; for
    // (57, 198) that is 145956.
    auto at = [&](UINT x, UINT y) { return &pixels[(y * width + x) * 4]; };

    // Real transparency around the body (the corners), opaque body inside.
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(width - 1, height - 1)[3], 0);
    EXPECT_EQ(at(width / 2, height / 2)[3], 255);

    // The program writes the model name in white bold over this box: it must
    // be opaque and dark, and plain: a smooth shade, no edge of any drawing.
    BYTE brightest = 0;
    int steepest = 0;
    bool opaque = true;
    // The band spans x 57 to 144 and y 198 to 223. Comparing each pixel with its right and lower
    // neighbour reaches x 145 and y 224, still inside the 184 by 240 image.
    for (UINT y = 198; y < 224; ++y) {
      for (UINT x = 57; x < 145; ++x) {
        const BYTE* p = at(x, y);
        opaque = opaque && p[3] == 255;
        brightest = std::max({brightest, p[0], p[1], p[2]});
        for (const BYTE* q : {at(x + 1, y), at(x, y + 1)}) {
          for (int c = 0; c < 3; ++c) steepest = std::max(steepest, std::abs(p[c] - q[c]));
        }
      }
    }
    EXPECT_TRUE(opaque);
    // Every colour channel stays below 72, and neighbouring pixels differ by at most 4 per
    // channel.
    EXPECT_LT(brightest, 72);
    EXPECT_LE(steepest, 4);
  }
  CoUninitialize();
}

std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
  // The strings are read from the block for language 0x409 and code page 1200, which is 0x4B0, the
  // same pair the Translation check requires.
  std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  // Returning a marker instead of empty text lets a failed expectation show that the string is
  // absent.
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || value == nullptr) return L"(missing)";
  // The length counts characters and may include the terminator, so the text is cut at the first
  // NUL.
  std::wstring text(static_cast<const wchar_t*>(value), length);
  return text.substr(0, text.find(L'\0'));
}

TEST(Resources, VersionInfoFollowsTheProjectVersion) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD handle = 0;
  // Read from the test executable's file, which carries the same version resource as the program.
  DWORD size = GetFileVersionInfoSizeW(path, &handle);
  ASSERT_GT(size, 0u) << GetLastError();
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the fixed-size info, and its signature confirms the block was
  // parsed.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD major = PALVERO_VERSION_MAJOR, minor = PALVERO_VERSION_MINOR;
  // MAKELONG puts major in the high word, so version 2.5 gives 0x00020005; the low doubleword
  // holds the third and fourth parts and must be zero.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // There must be at least one language and code-page pair of two WORDs.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x409);
  EXPECT_EQ(translation[1], 1200);

  const std::wstring version = std::to_wstring(major) + L"." + std::to_wstring(minor);
  EXPECT_EQ(VersionString(block, L"ProductName"), L"PALVERO");
  EXPECT_EQ(VersionString(block, L"ProductVersion"), version);
  EXPECT_EQ(VersionString(block, L"FileVersion"), version + L".0.0");
  EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"palvero.exe");
  // rfind starting at position 0 returns 0 only for a prefix, so the description must begin with
  // "PALVERO <major>.<minor> ".
  EXPECT_EQ(VersionString(block, L"FileDescription").rfind(L"PALVERO " + version + L" ", 0), 0u);

  // The manifest names the same version.
  std::string manifest(ResourceBytes(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST));
  // The manifest is searched as stored here, not lowercased, so the tag name's case must match.
  std::string_view identity = StartTag(manifest, "assemblyIdentity");
  std::string expected = "version=\"" + std::to_string(major) + "." + std::to_string(minor) + ".0.0\"";
  EXPECT_NE(identity.find(expected), std::string_view::npos) << identity;
}

}  // namespace
