// The built quorix.exe's resources, read the way the system and Explorer read
// them: the version resource, the manifest as an activation context, the icon.
// Usage: resources_test <quorix.exe> (its PE header too: image_header_test.cpp)
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/resources/program_path.h"

namespace {

using quorix::test_support::program;

// Each UTF-16 unit gives at most three UTF-8 bytes and a surrogate pair four, so four per unit
// always fits. The string is then cut to the count WideCharToMultiByte returns, which is zero on
// failure.
std::string utf8(const std::wstring& text) {
  std::string out(text.size() * 4, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                          out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// Loads the whole version block once per test, so each test queries it with VerQueryValueW.
class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &handle);
    ASSERT_NE(size, 0u) << "no version resource in " << utf8(program) << ", error " << GetLastError();
    // The first call only measures the block; the second fills a buffer of that size.
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block_.data()));
  }

  std::wstring string_value(const wchar_t* name) {
    // The key 041904b0 is language 0x0419 with code page 0x04b0, that is 1200, the pair the
    // Translation test expects.
    const std::wstring path = L"\\StringFileInfo\\041904b0\\" + std::wstring(name);
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
      return L"<none>";
    // length may count the terminating null, so wcsnlen cuts the string there.
    return std::wstring(value, wcsnlen(value, length));
  }

  std::vector<unsigned char> block_;
};

TEST_F(VersionResource, FixedPartHoldsTheProjectVersion) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  // 0xFEEF04BD is the fixed signature that every VS_FIXEDFILEINFO begins with.
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const std::string version =
      std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
      std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, QUORIX_VERSION);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
}

TEST_F(VersionResource, TranslationIsRussianUnicode) {
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(
      VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Four bytes hold exactly one language and code page pair, so the resource lists a single
  // translation.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResource, NamesTheProgram) {
  // QUORIX_VERSION is a narrow literal, and each of its chars is widened as it stands.
  const std::wstring version = std::wstring(QUORIX_VERSION, QUORIX_VERSION + std::strlen(QUORIX_VERSION));
  const struct {
    const wchar_t* name;
    std::wstring value;
  } expected[] = {{L"FileDescription", L"Quorix"}, {L"ProductName", L"Quorix"}, {L"OriginalFilename", L"quorix.exe"},
                  {L"InternalName", L"quorix"},    {L"FileVersion", version},   {L"ProductVersion", version}};
  for (const auto& value : expected) EXPECT_EQ(string_value(value.name), value.value) << utf8(value.name);
}

// The manifest as the loader takes it: an activation context made from the
// program's resource 1 fails for XML that is not well-formed, and for a
// dependency the system cannot find.
class Manifest : public ::testing::Test {
 protected:
  void SetUp() override {
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program.c_str();
    // Resource 1 is the manifest ID the loader reads for a program.
    request.lpResourceName = MAKEINTRESOURCEW(1);
    context_ = CreateActCtxW(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "the manifest is refused, error " << GetLastError();
  }
  void TearDown() override {
    // A failed SetUp leaves INVALID_HANDLE_VALUE, which must not be released.
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }

  std::wstring setting(const wchar_t* name_space, const wchar_t* name) {
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, name_space, name, value, std::size(value), &written)) return L"<none>";
    return value;
  }

  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(Manifest, ListsWindows7To11) {
  std::vector<unsigned char> info(4096);
  SIZE_T written = 0;
  ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, info.data(), info.size(),
                           &written))
      << GetLastError();
  DWORD count = 0;
  // The block begins with a DWORD element count, copied out so that no misaligned read happens.
  std::memcpy(&count, info.data(), sizeof(count));
  EXPECT_EQ(count, 4u);
  // Systems lay the elements out with and without a tested version; the GUIDs
  // are in there either way.
  const GUID supported[] = {
      {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},  // 7
      {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},  // 8
      {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},  // 8.1
      {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},  // 10 and 11
  };
  // Only the written bytes are searched, so the zeros after them cannot match.
  const auto end = info.begin() + static_cast<std::ptrdiff_t>(written);
  for (const GUID& id : supported) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&id);
    // Each GUID is looked for as its raw in-memory bytes, the form the block stores.
    EXPECT_NE(std::search(info.begin(), end, bytes, bytes + sizeof(id)), end)
        << "missing supportedOS " << std::hex << id.Data1;
  }
}

TEST_F(Manifest, IsPerMonitorDpiAware) {
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
}

TEST_F(Manifest, DependsOnCommonControls6) {
  std::vector<unsigned char> info(8192);
  SIZE_T written = 0;
  ASSERT_TRUE(
      QueryActCtxW(0, context_, nullptr, ActivationContextDetailedInformation, info.data(), info.size(), &written));
  // The detailed information begins with the assembly count that the loop runs over.
  const auto& detail = *reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(info.data());
  bool found = false;
  // Assembly indices here run from 1 to ulAssemblyCount; an index whose query fails is skipped,
  // not treated as an error.
  for (DWORD index = 1; index <= detail.ulAssemblyCount; ++index) {
    std::vector<unsigned char> assembly(8192);
    if (!QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, assembly.data(),
                      assembly.size(), &written))
      continue;
    const auto& a = *reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data());
    const std::wstring identity(a.lpAssemblyEncodedAssemblyIdentity,
                                a.ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
    if (identity.find(L"Microsoft.Windows.Common-Controls") != std::wstring::npos) {
      found = true;
      // The system resolves 6.0.0.0 to the 6.0 it holds.
      EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos) << utf8(identity);
      EXPECT_NE(identity.find(L"publicKeyToken=\"6595b64144ccf1df\""), std::wstring::npos) << utf8(identity);
    }
  }
  EXPECT_TRUE(found) << "no common controls among " << detail.ulAssemblyCount << " assemblies";
}

TEST(Icon, MainIconHoldsTheSizesTheShellAsksFor) {
  const HMODULE module =
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << GetLastError();
  const HRSRC group = FindResourceW(module, L"MAINICON", RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  for (const int size : {16, 32, 48, 256}) {
    // For each size the directory is asked which image the system would pick; an id of zero means
    // none was found, and the ASSERT below stops the test there.
    const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size, LR_DEFAULTCOLOR);
    const HRSRC image = id ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON) : nullptr;
    ASSERT_NE(image, nullptr) << size;
    const auto* bytes = static_cast<BYTE*>(LockResource(LoadResource(module, image)));
    // 0x00030000 is the format version CreateIconFromResourceEx requires; a null icon means that
    // image's bytes do not decode.
    const HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(bytes), SizeofResource(module, image), TRUE,
                                                0x00030000, size, size, 0);
    EXPECT_NE(icon, nullptr) << "the " << size << " px image does not load";
    if (icon) DestroyIcon(icon);
  }
  FreeLibrary(module);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest removes the flags it knows, so argv[1] is the program path; without it the
  // tests use the default name quorix.exe.
  if (argc > 1) {
    const std::string path = argv[1];
    // Each byte becomes one wide character, which keeps an ASCII path as it is.
    program.assign(path.begin(), path.end());
  }
  return RUN_ALL_TESTS();
}
