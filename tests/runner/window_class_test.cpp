#include <gtest/gtest.h>

#include "runner_names.h"

using namespace zorva::runner;

namespace {

// A second start looks for the toolkit's class family of every version and
// build, never for another program's window that carries the same title.
TEST(WindowClass, OnlyTheToolkitsTopLevelClassFamilyIsTheProgramsWindow) {
  struct Case {
    const wchar_t* name;
    bool matches;
  };
  for (const Case& c :
       {Case{L"Qt643QWindowIcon", true}, Case{L"Qt6100QWindowIcon", true}, Case{L"Qt643dQWindowIcon", true},
        Case{L"Qt643QWindow", false}, Case{L"Qt643QWindowToolSaveBits", false}, Case{L"QtQWindowIcon", false},
        Case{L"CabinetWClass", false}, Case{L"STATIC", false}, Case{L"", false}}) {
    EXPECT_EQ(isProgramWindowClass(c.name), c.matches) << std::wstring(c.name).size();
  }
}

}  // namespace
