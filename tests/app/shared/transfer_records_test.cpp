/*
 * Checks the JSON side of small transfer types: a page of items is parsed through an element
 * reader and compared, malformed input is rejected, and two records are written out as exact
 * strings. The page() helper supplies a valid document, which the rejection cases then damage in
 * one place each.
 */
#include <gtest/gtest.h>

#include "model/singbox_stats.h"
#include "shared/data/dtos/page_dto.h"
#include "shared/data/dtos/pagination_request.h"

namespace zorva {
namespace {

struct Item {
  QString id;
  bool operator==(const Item&) const = default;
  QString toString() const { return "Item(id: " + id + ")"; }
  static Item fromJson(const nlohmann::json& j) {
    return {QString::fromStdString(j.at("id").get<std::string>())};
  }
};

// The page number is deliberately the floating-point 2.0, which has to be read as the integer 2,
// and unreadCount is null, which has to become nullopt.
nlohmann::json page(nlohmann::json content) {
  return {{"content", content}, {"hasNext", true},     {"hasPrevious", false}, {"page", 2.0},
          {"size", 25},         {"totalElements", 30}, {"totalPages", 2},      {"unreadCount", nullptr}};
}

TEST(PageDtoTest, ReadsAndRejects) {
  const auto reader = PageDto<Item>::objectReader(Item::fromJson);
  auto p = PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "a"}}, {{"id", "b"}}})), reader);
  EXPECT_EQ(p.content().size(), 2u);
  EXPECT_EQ(p.page, 2);
  EXPECT_TRUE(p.hasNext);
  EXPECT_EQ(p.unreadCount, std::nullopt);
  auto withCount = page(nlohmann::json::array());
  withCount["unreadCount"] = 3;
  EXPECT_EQ(PageDto<Item>::fromJson(withCount, reader).unreadCount, 3);
  EXPECT_TRUE(PageDto<Item>::fromJson(page(nlohmann::json::array()), reader).content().empty());

  auto reordered =
      PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "b"}}, {{"id", "a"}}})), reader);
  // Same items in another order, so equality has to depend on the sequence of the content.
  EXPECT_FALSE(p == reordered);
  EXPECT_TRUE(p ==
              PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "a"}}, {{"id", "b"}}})), reader));

  auto bad = page(nlohmann::json::array());
  // A number in quotes is refused, even though 2.0 is accepted. Like the missing key and the
  // non-object item below, it must surface as std::invalid_argument, which the JSON library's own
  // exceptions are not.
  bad["page"] = "2";
  EXPECT_THROW(PageDto<Item>::fromJson(bad, reader), std::invalid_argument);
  auto missing = page(nlohmann::json::array());
  missing.erase("hasNext");
  EXPECT_THROW(PageDto<Item>::fromJson(missing, reader), std::invalid_argument);
  EXPECT_THROW(PageDto<Item>::fromJson(page(nlohmann::json::array({1})), reader), std::invalid_argument);
  EXPECT_TRUE(
      p.toString("Item").startsWith("PageDto<Item>(content: [Item(id: a), Item(id: b)], hasNext: true"));
}

TEST(TransferRecordsTest, JsonForms) {
  // Comparing dumped text also fixes the key order. "uplink" before "downlink" is not
  // alphabetical, so toJson() has to keep insertion order, which a plain nlohmann::json would lose
  // by sorting its keys.
  EXPECT_EQ(PaginationRequest::firstPage().toJson().dump(), R"({"page":1,"size":50})");
  EXPECT_EQ(
      SingboxStats{}.toJson().dump(),
      R"({"connectionsIn":0,"connectionsOut":0,"uplink":0,"downlink":0,"uplinkTotal":0,"downlinkTotal":0})");
}

}  // namespace
}  // namespace zorva
