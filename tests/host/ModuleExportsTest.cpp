// Reads the dynamic symbol table of the built VST3 module. A host that loads plug-ins into one symbol
// scope can bind any name a module exports to another module's copy of it (two versions of this
// plug-in, or any plug-in with the same BinaryData names), so the module exports only the entry
// points a VST3 host looks up on Linux.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::vector<char> readFile (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

template <typename Record>
Record readAt (const std::vector<char>& bytes, std::uint64_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof (Record))
        throw std::out_of_range ("ELF record past the end of the file");

    Record record;
    std::memcpy (&record, bytes.data() + offset, sizeof (Record));
    return record;
}

std::string nameAt (const std::vector<char>& bytes, const Elf64_Shdr& strings, std::uint32_t index)
{
    if (index >= strings.sh_size || strings.sh_offset + strings.sh_size > bytes.size())
        throw std::out_of_range ("symbol name past its string table");

    const auto* first = bytes.data() + strings.sh_offset + index;
    return { first, ::strnlen (first, strings.sh_size - index) };
}

// Every symbol of the dynamic symbol table that the module defines and other modules can bind to:
// global, weak or unique binding, default or protected visibility. Undefined entries are the
// module's imports.
std::set<std::string> exportedSymbols (const std::vector<char>& elf)
{
    const auto header = readAt<Elf64_Ehdr> (elf, 0);
    const auto section = [&] (std::uint64_t index)
    {
        return readAt<Elf64_Shdr> (elf, header.e_shoff + index * header.e_shentsize);
    };

    std::set<std::string> names;

    for (std::uint64_t i = 0; i < header.e_shnum; ++i)
    {
        const auto symbols = section (i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize == 0)
            continue;

        const auto strings = section (symbols.sh_link);

        for (std::uint64_t j = 0; j < symbols.sh_size / symbols.sh_entsize; ++j)
        {
            const auto symbol = readAt<Elf64_Sym> (elf, symbols.sh_offset + j * symbols.sh_entsize);
            const auto binding = ELF64_ST_BIND (symbol.st_info);
            const auto visibility = ELF64_ST_VISIBILITY (symbol.st_other);

            if (symbol.st_shndx != SHN_UNDEF && binding != STB_LOCAL
                && (visibility == STV_DEFAULT || visibility == STV_PROTECTED))
                names.insert (nameAt (elf, strings, symbol.st_name));
        }
    }

    return names;
}
} // namespace

TEST (ModuleExports, OnlyTheVst3EntryPointsAreExported)
{
    const auto elf = readFile (QEV_VST3_MODULE);
    ASSERT_GE (elf.size(), sizeof (Elf64_Ehdr)) << "cannot read " << QEV_VST3_MODULE;
    ASSERT_EQ (std::memcmp (elf.data(), ELFMAG, SELFMAG), 0) << QEV_VST3_MODULE << " is not an ELF file";
    ASSERT_EQ (elf[EI_CLASS], ELFCLASS64);
    ASSERT_EQ (elf[EI_DATA], ELFDATA2LSB);

    const auto exported = exportedSymbols (elf);

    std::string listing;
    for (const auto& name : exported)
        listing += "\n  " + name;

    // The names JUCE's VST3 wrapper defines for Linux hosts; the linker adds nothing of its own
    // because the module's export list is a version script with an unnamed version.
    const std::set<std::string> entryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };
    EXPECT_EQ (exported, entryPoints) << exported.size() << " symbols exported:" << listing;
}
