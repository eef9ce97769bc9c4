#include <elf.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "build_tree.h"

namespace {

// The DT_NEEDED entries of a 64-bit ELF program, read from its file. Mapped,
// not read: the sanitizer build of the program is some hundred megabytes, of
// which only the headers and the dynamic section are looked at.
QStringList neededLibraries(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const quint64 size = quint64(file.size());
  const auto* data = reinterpret_cast<const char*>(file.map(0, file.size()));
  if (!data) return {};
  auto at = [data, size](quint64 offset, quint64 length) {
    return offset <= size && length <= size - offset ? data + offset : nullptr;
  };
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(at(0, sizeof(Elf64_Ehdr)));
  if (!header || header->e_ident[EI_CLASS] != ELFCLASS64) return {};
  const auto* sections =
      reinterpret_cast<const Elf64_Shdr*>(at(header->e_shoff, quint64(header->e_shnum) * sizeof(Elf64_Shdr)));
  if (!sections) return {};
  QStringList needed;
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNAMIC || sections[i].sh_link >= header->e_shnum) continue;
    const Elf64_Shdr& strings = sections[sections[i].sh_link];
    const auto* entries = reinterpret_cast<const Elf64_Dyn*>(at(sections[i].sh_offset, sections[i].sh_size));
    if (!entries || !at(strings.sh_offset, strings.sh_size)) return {};
    for (quint64 k = 0; k < sections[i].sh_size / sizeof(Elf64_Dyn) && entries[k].d_tag != DT_NULL; ++k) {
      if (entries[k].d_tag == DT_NEEDED && entries[k].d_un.d_val < strings.sh_size)
        needed << QString::fromLatin1(data + strings.sh_offset + entries[k].d_un.d_val);
    }
  }
  return needed;
}

}  // namespace

// Most runs never meet a proof-of-work challenge: its hash library is loaded
// by the first search, not at every start.
TEST(ProgramLibraries, TheHashLibraryOfTheProofOfWorkIsNoPartOfTheStart) {
  const QStringList needed = neededLibraries(zorva::test::buildProgram(QStringLiteral("ZorvaVPN")));
  ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6"))) << needed.join(' ').toStdString();
  for (const QString& name : needed) {
    EXPECT_FALSE(name.startsWith(QStringLiteral("libcrypto."))) << name.toStdString();
  }
}
