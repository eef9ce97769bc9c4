// The application's arguments from the process's own command line, and the
// main thread's COM apartment.
#include <objbase.h>
#include <windows.h>

#include <gmock/gmock.h>

#include "platform_child.h"
#include "process_setup.h"

namespace {

TEST(ProcessSetupTest, ArgumentsComeFromTheCommandLineInUtf8) {
  struct Case {
    std::wstring line;
    std::string expected;  // one argument a line, after the child's own two
  } cases[] = {
      {L"", ""},
      {L"a \"b c\"", "a\nb c\n"},
      {L"\"\" zorvavpn://open", "\nzorvavpn://open\n"},
      {L"gr\u00fc\u00dfe \u4e2d\u6587",
       "gr\xc3\xbc\xc3\x9f"
       "e\n\xe4\xb8\xad\xe6\x96\x87\n"},
      {L"a\\\\\"b c\" \\\"q", "a\\b c\n\"q\n"},
  };
  for (const Case& c : cases) {
    ChildRun run = runChild(L"arguments", c.line);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.output, "--child\narguments\n" + c.expected);
  }
}

TEST(ProcessSetupTest, ComApartmentIsSingleThreadedForItsLife) {
  {
    zorva::runner::ComApartment apartment;
    // Already in a single-threaded apartment: asking again says so, and a
    // multithreaded one is refused.
    HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again)) CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  }
  HRESULT fresh = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  EXPECT_EQ(fresh, S_OK);  // the apartment ended with the object
  if (SUCCEEDED(fresh)) CoUninitialize();
}

}  // namespace
