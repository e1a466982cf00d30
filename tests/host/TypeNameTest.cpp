/*
 * Checks ReadableTypeName against the C++ library's own demangler. For fundamental types, pointers
 * and plain or nested classes, FullDemangle supplies the expected spelling at run time from the
 * same mangled name. For other names the input itself is the expected result.
 */
#include "common/Exceptions.h"
#include "common/TypeName.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <ios>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>
#include <vector>

namespace Outer {
// Declared outside the unnamed namespace below, which would otherwise become part of the mangled
// names.
struct Inner {
    struct Deep {};
};
}  // namespace Outer

namespace {

std::string FullDemangle(const char* Name)
{
    int Status = 0;
    const std::unique_ptr<char, void (*)(void*)> Text(abi::__cxa_demangle(Name, nullptr, nullptr, &Status),
                                                      std::free);
    // On failure Text is null, so the empty string stands for it; the caller asserts that it got
    // something else.
    return Status == 0 ? Text.get() : "";
}

// The names that thrown objects have read as the C++ library's demangler
// reads them.
TEST(ReadableTypeName, SpellsExceptionTypesAsTheDemangler)
{
    const std::type_info* Types[] = {
        &typeid(int),          &typeid(unsigned long long), &typeid(bool),
        &typeid(long double),  &typeid(const char*),        &typeid(char* const*),
        &typeid(void*),        &typeid(std::bad_alloc),     &typeid(std::out_of_range),
        &typeid(ESetupError),  &typeid(Outer::Inner),       &typeid(Outer::Inner::Deep),
        &typeid(const Outer::Inner*),
    };
    for (const std::type_info* Type : Types) {
        const std::string Expected = FullDemangle(Type->name());
        ASSERT_FALSE(Expected.empty()) << Type->name();
        EXPECT_EQ(ReadableTypeName(Type->name()), Expected) << Type->name();
    }
}

// Templates, ABI tags and anything malformed stay as they are.
TEST(ReadableTypeName, LeavesOtherNamesAsTheyAre)
{
    // "3ab" promises three characters but holds two, "N3abcE7" goes on after its closing E, and
    // the last length overflows 64 bits.
    const char* Names[] = {typeid(std::vector<int>).name(), typeid(std::ios_base::failure).name(),
                           "", "3ab", "N3abcE7", "Pz", "NE", "99999999999999999999x"};
    for (const char* Name : Names)
        EXPECT_EQ(ReadableTypeName(Name), Name);
}

}  // namespace
