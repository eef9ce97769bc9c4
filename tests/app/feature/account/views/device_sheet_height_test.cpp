#include "account_views_test.h"
#include "feature/device/presentation/device_management_page.h"
#include "platform/async/detached_task.h"
#include "platform/ui/sheet_route.h"

namespace zorva::test {
namespace {

class DeviceSheetHeightTest : public AccountViewsTest {
 protected:
  SheetRoute* topSheet() { return dynamic_cast<SheetRoute*>(topRoute()); }
};

// The rename sheet takes the full height it may, yet stays 20 below the top
// of a short window, where its 394 would otherwise reach past the edge.
TEST_F(DeviceSheetHeightTest, TheRenameSheetStaysTwentyBelowTheWindowsTop) {
  struct Case {
    int windowHeight;
    int sheetHeight;
  };
  signInWith(proUser(), nlohmann::json::array({namedDevice(1, "DESKTOP", "WINDOWS", "Test PC")}));
  for (const Case& c : {Case{860, 394}, Case{400, 380}, Case{300, 280}}) {
    SCOPED_TRACE(c.windowHeight);
    mount(QSize(420, c.windowHeight));
    DeviceModel device;
    device.id = 1;
    device.deviceIdentifier = "device-1";
    startTask("test: rename sheet", showDeviceNameFormBottomSheet(app.get(), *container, device, "Test PC"));
    settle();
    SheetRoute* sheet = topSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->surface()->height(), c.sheetHeight);
    EXPECT_EQ(sheet->surface()->geometry().bottom(), sheet->height() - 1) << "rests on the bottom edge";
    sheet->pop();
    settle();
  }
}

}  // namespace
}  // namespace zorva::test
