// The saved window placement in a real preferences file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/window/saved_window_bounds.h"

namespace zorva {
namespace {

// Most cases save good bounds and then spoil a single key, so a refusal can be traced to that key.
// Stored types count as much as values: nothing is converted, and one bad key is enough to restore
// nothing.
TEST(SavedWindowBounds, OnlyDoublesAndTheIntegerThreeRestore) {
  struct Case {
    const char* label;
    std::function<void(PreferencesStore&)> write;
    bool restored;
  } cases[] = {
      {"saved",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
       },
       true},
      {"nothing saved", [](PreferencesStore&) {}, false},
      {"version 2",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
         s.setInt(kWindowGeometryVersionKey, 2);
       },
       false},
      {"version as a double",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
         // Equal to 3 in value, but stored as a double and therefore refused.
         s.setDouble(kWindowGeometryVersionKey, 3.0);
       },
       false},
      {"width as an integer",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
         // The same width as saved; only its type has changed.
         s.setInt(kWindowWidthKey, 800);
       },
       false},
      {"left as text",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
         s.setString(kWindowLeftKey, "10");
       },
       false},
      {"height missing",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 800, 600});
         s.remove(kWindowHeightKey);
       },
       false},
      {"zero width",
       [](PreferencesStore& s) {
         saveWindowBounds(s, {10, 20, 0, 600});
       },
       false},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so no key from an earlier case is left in the file.
    QTemporaryDir dir;
    auto store = PreferencesStore::open(dir.filePath("preferences.json"));
    c.write(*store);
    // Read back from disk, as the next start does.
    auto reopened = PreferencesStore::open(dir.filePath("preferences.json"));
    const auto bounds = readSavedWindowBounds(*reopened);
    EXPECT_EQ(bounds.has_value(), c.restored) << c.label;
    // The check above only records a failure and goes on, so the value is tested again before it
    // is read.
    if (c.restored && bounds) EXPECT_EQ(*bounds, (WindowBounds{10, 20, 800, 600})) << c.label;
  }
}

TEST(SavedWindowBounds, TheFileKeepsDoublesAndTheIntegerVersion) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  auto store = PreferencesStore::open(path);
  ASSERT_TRUE(saveWindowBounds(*store, {100, 50, 800, 600}));
  // The raw text is read only to be shown if a type check fails.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  auto reopened = PreferencesStore::open(path);
  // The saved numbers are whole, which is the risky case: if 100 were written without a fraction,
  // it would be read back as an integer and the bounds would be refused at the next start.
  for (const QString& key : {kWindowLeftKey, kWindowTopKey, kWindowWidthKey, kWindowHeightKey}) {
    const auto v = reopened->getValue(key);
    ASSERT_TRUE(v.has_value()) << key.toStdString();
    EXPECT_TRUE(std::holds_alternative<double>(*v)) << key.toStdString() << " " << text.toStdString();
  }
  const auto version = reopened->getValue(kWindowGeometryVersionKey);
  ASSERT_TRUE(version.has_value());
  // get_if gives null for another type; -1 then fails the comparison instead of reading through a
  // null pointer.
  EXPECT_EQ(std::get_if<qint64>(&*version) ? *std::get_if<qint64>(&*version) : -1, 3);
}

}  // namespace
}  // namespace zorva
