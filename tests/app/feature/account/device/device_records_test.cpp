/*
 * Checks how device records cross three borders: the server's JSON, the local devices table and
 * the JSON the app writes itself. The first test edits one field of a valid fixture at a time and
 * reads the result, the second pins what the writers put out, and the third sends records through
 * an in-memory database and back. The fixture from deviceJson is the shared starting point, so a
 * failing case points at its single edit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/account_fixtures.h"
#include "core/database/app_database.h"
#include "feature/device/data/device_model.h"
#include "feature/device/data/device_requests.h"

namespace zorva {
namespace {

using nlohmann::json;

TEST(DeviceRecordsTest, StrictReaderTable) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    bool ok;
    // Left empty by the cases that have nothing more to look at; the loop tests it first, because
    // calling an empty std::function throws.
    std::function<void(const ListDevicesDto&)> check = nullptr;
  };
  const std::vector<Case> cases = {
      {"MOBILE reads as mobile", [](json& j) { j["deviceType"] = "MOBILE"; }, true,
       [](const auto& d) { EXPECT_EQ(d.deviceType, DeviceType::mobile); }},
      {"T_V reads as tv", [](json& j) { j["deviceType"] = "T_V"; }, true,
       [](const auto& d) { EXPECT_EQ(d.deviceType, DeviceType::tv); }},
      {"TV fails", [](json& j) { j["deviceType"] = "TV"; }, false},
      {"TABLET fails", [](json& j) { j["deviceType"] = "TABLET"; }, false},
      {"id 12.0", [](json& j) { j["id"] = 12.0; }, true, [](const auto& d) { EXPECT_EQ(d.id, 12); }},
      {"id 12.9", [](json& j) { j["id"] = 12.9; }, true, [](const auto& d) { EXPECT_EQ(d.id, 12); }},
      {"id text", [](json& j) { j["id"] = "12"; }, false},
      {"appVersionCode truncated", [](json& j) { j["appVersionCode"] = 17.7; }, true,
       [](const auto& d) { EXPECT_EQ(d.appVersionCode, 17); }},
      {"no bindedAt", [](json& j) { j.erase("bindedAt"); }, true,
       [](const auto& d) { EXPECT_FALSE(d.bindedAt); }},
      {"identifier null", [](json& j) { j["deviceIdentifier"] = nullptr; }, false},
      {"status unknown", [](json& j) { j["deviceStatus"] = "BLOCKED"; }, false},
      {"os lower case", [](json& j) { j["osType"] = "windows"; }, false},
      {"bad lastAccessedAt", [](json& j) { j["lastAccessedAt"] = "never"; }, false},
      {"unknown keys ignored", [](json& j) { j["colour"] = "red"; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case, so an edit cannot leak into the next one.
    json j = test::deviceJson();
    c.edit(j);
    if (!c.ok) {
      EXPECT_THROW(ListDevicesDto::fromJson(j), std::invalid_argument);
      continue;
    }
    const auto d = ListDevicesDto::fromJson(j);
    if (c.check) c.check(d);
  }
}

TEST(DeviceRecordsTest, WritersAndWireQuirks) {
  auto dto = ListDevicesDto::fromJson(test::deviceJson(5, nullptr));
  auto model = DeviceModel::fromDto(dto);
  EXPECT_FALSE(model.bindedAt);
  // An absent time is left out rather than written as null, in the model's snake case as well as
  // in the DTO's camel case.
  EXPECT_FALSE(model.toJson().contains("binded_at"));
  EXPECT_FALSE(dto.toJson().contains("bindedAt"));
  // Dumping and parsing again makes the reader work on text, as it would arrive, not on the
  // writer's own json object.
  EXPECT_EQ(ListDevicesDto::fromJson(json::parse(dto.toJson().dump())), dto);

  model.deviceType = DeviceType::tablet;
  // Tablet has no wire name of its own, so it does not survive a round trip: it goes out as
  // MOBILE, and MOBILE reads back as mobile.
  EXPECT_EQ(model.toJson()["device_type"], "MOBILE");
  model.deviceType = DeviceType::tv;
  EXPECT_EQ(model.toJson()["device_type"], "T_V");

  const UnbindDeviceRequest unbind{"PC", "10.0", 17, "1.0.6", "Asia/Shanghai", "device-1"};
  // Comparing the dumped text pins the key order too. The expected order is not alphabetical, so a
  // plain nlohmann::json object, which sorts its keys, could not produce it.
  EXPECT_EQ(unbind.toJson().dump(),
            R"({"deviceModel":"PC","osVersion":"10.0","appVersionCode":17,"appVersionName":"1.0.6",)"
            R"("tzid":"Asia/Shanghai","deviceIdentifier":"device-1"})");
  EXPECT_EQ(UpdateDeviceNameRequest{"Work"}.toJson().dump(), R"({"deviceName":"Work"})");
}

TEST(DeviceRecordsTest, CompanionRoundTrip) {
  db::AppDatabase database(":memory:");
  auto withAll = test::deviceJson(3);
  withAll["deviceName"] = "Mine";
  withAll["deviceType"] = "T_V";
  withAll["osType"] = "ANDROID";
  withAll["deviceStatus"] = "QUOTA_EXCEEDED";
  // One record with a binding time and one without; their ids differ, as both rows end up in the
  // same table.
  for (const auto& j : {withAll, test::deviceJson(4, nullptr)}) {
    const auto model = DeviceModel::fromDto(ListDevicesDto::fromJson(j));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    database.insert(db::devicesTable(), model.toCompanion(now));
    const auto row = database.select(db::devicesTable(),
                                     db::SelectOptions::filtered({"\"id\" = ?", {std::int64_t{model.id}}}));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].createdAt, now);
    auto back = DeviceModel::fromDevice(row[0]);
    auto expected = model;
    // The row gives times back in whole seconds, so any fraction is cut from the expected value:
    // 12:00:05.250 would return as 12:00:05.
    expected.lastAccessedAt = QDateTime::fromSecsSinceEpoch(model.lastAccessedAt.toSecsSinceEpoch());
    if (model.bindedAt) expected.bindedAt = QDateTime::fromSecsSinceEpoch(model.bindedAt->toSecsSinceEpoch());
    EXPECT_EQ(back, expected);
  }
}

}  // namespace
}  // namespace zorva
