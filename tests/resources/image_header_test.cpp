// The built quorix.exe's PE header, read from its bytes: the loader's
// promises (ASLR with a relocation section, DEP) and the DLLs it imports.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/resources/program_path.h"

namespace {

using quorix::test_support::program;

class ImageHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(program.c_str(), std::ios::binary);
    ASSERT_TRUE(file) << "cannot open the program";
    bytes_.assign(std::istreambuf_iterator<char>(file), {});
    const auto dos = read<IMAGE_DOS_HEADER>(0);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    nt_at_ = static_cast<std::size_t>(dos.e_lfanew);
    nt_ = read<IMAGE_NT_HEADERS32>(nt_at_);
    ASSERT_EQ(nt_.Signature, IMAGE_NT_SIGNATURE);
    ASSERT_EQ(nt_.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC) << "not a PE32 image";
    const std::size_t sections_at =
        nt_at_ + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt_.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt_.FileHeader.NumberOfSections; ++i)
      sections_.push_back(read<IMAGE_SECTION_HEADER>(sections_at + i * sizeof(IMAGE_SECTION_HEADER)));
  }

  // A copy, so that no misaligned read happens; past the end reads zeros
  // and fails the test.
  template <class T>
  T read(std::size_t offset) {
    T value{};
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) {
      ADD_FAILURE() << "read past the end of the file at " << offset;
      return value;
    }
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  std::size_t file_offset(DWORD rva) {
    for (const auto& section : sections_)
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
        return rva - section.VirtualAddress + section.PointerToRawData;
    ADD_FAILURE() << "address " << rva << " lies in no section";
    return bytes_.size();
  }

  std::string name_at(DWORD rva) {
    const std::size_t at = file_offset(rva);
    std::string name;
    for (std::size_t i = at; i < bytes_.size() && bytes_[i] != '\0'; ++i)
      name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(bytes_[i]))));
    return name;
  }

  const IMAGE_DATA_DIRECTORY& directory(int entry) const { return nt_.OptionalHeader.DataDirectory[entry]; }

  std::vector<char> bytes_;
  std::size_t nt_at_ = 0;
  IMAGE_NT_HEADERS32 nt_{};
  std::vector<IMAGE_SECTION_HEADER> sections_;
};

TEST_F(ImageHeader, IsA32BitGuiProgram) {
  EXPECT_EQ(nt_.FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(nt_.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

// ASLR needs both the flag and the relocations to move the image by.
TEST_F(ImageHeader, AsksForAslrAndDepAndCanBeRelocated) {
  const WORD flags = nt_.OptionalHeader.DllCharacteristics;
  EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) << "no DYNAMIC_BASE, flags " << flags;
  EXPECT_TRUE(flags & IMAGE_DLLCHARACTERISTICS_NX_COMPAT) << "no NX_COMPAT, flags " << flags;
  EXPECT_FALSE(nt_.FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED);
  const bool has_reloc_section = std::any_of(sections_.begin(), sections_.end(), [](const auto& section) {
    return std::strncmp(reinterpret_cast<const char*>(section.Name), ".reloc", IMAGE_SIZEOF_SHORT_NAME) == 0;
  });
  EXPECT_TRUE(has_reloc_section);
  EXPECT_GT(directory(IMAGE_DIRECTORY_ENTRY_BASERELOC).Size, 0u);
}

// Only DLLs every Windows has: a toolchain change that brought in its own
// runtime DLL (libstdc++, libgcc, libssp, winpthread) shows here. ole32 is
// COM's (the taskbar list, the accessible object), oleaut32 and oleacc the
// screen readers', advapi32 the stack protection's random guard.
TEST_F(ImageHeader, ImportsOnlyTheseSystemDlls) {
  const IMAGE_DATA_DIRECTORY& imports = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  ASSERT_GT(imports.Size, 0u);
  std::set<std::string> names;
  for (std::size_t at = file_offset(imports.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto entry = read<IMAGE_IMPORT_DESCRIPTOR>(at);
    if (entry.Name == 0 || HasFailure()) break;
    names.insert(name_at(entry.Name));
  }
  EXPECT_EQ(names, (std::set<std::string>{"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
                                          "msvcrt.dll", "ole32.dll", "oleacc.dll", "oleaut32.dll", "user32.dll",
                                          "ws2_32.dll"}));
}

}  // namespace
