/*
 * Maps numeric handles to shared client cells and counts the application's references to each. A
 * handle leaves the table when its count reaches 0, but a caller that got the cell from
 * find_client keeps it alive until it lets go. Lookups share the lock, changes take it alone.
 */
#include "handle_table.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace trelis {

namespace {
struct Entry {
  std::shared_ptr<ClientCell> cell;
  std::int32_t count = 0;
};

struct Table {
  std::shared_mutex lock;
  std::map<std::uint64_t, Entry> entries;
  std::uint64_t next = 1;
};

// Never destroyed, so threads still running at process exit can use it.
Table& table() {
  static Table* t = new Table();
  return *t;
}
}  // namespace

// Ids run from 1 to kLastHandleId: after 2147483600 the next candidate is 1, and 0 is never
// issued.
std::uint64_t insert_client(std::shared_ptr<ClientCell> cell) {
  Table& t = table();
  std::unique_lock guard(t.lock);
  // After the wrap, identifiers still in use are passed over.
  while (t.entries.count(t.next) != 0) t.next = t.next >= kLastHandleId ? 1 : t.next + 1;
  std::uint64_t id = t.next;
  t.next = id >= kLastHandleId ? 1 : id + 1;
  t.entries[id] = Entry{std::move(cell), 1};
  return id;
}

std::shared_ptr<ClientCell> find_client(std::uint64_t id) {
  Table& t = table();
  std::shared_lock guard(t.lock);
  auto it = t.entries.find(id);
  return it == t.entries.end() ? nullptr : it->second.cell;
}

bool retain_client(std::uint64_t id) {
  Table& t = table();
  std::unique_lock guard(t.lock);
  auto it = t.entries.find(id);
  if (it == t.entries.end()) return false;
  ++it->second.count;
  return true;
}

bool release_client(std::uint64_t id) {
  std::shared_ptr<ClientCell> dropped;  // destroyed outside the lock
  Table& t = table();
  std::unique_lock guard(t.lock);
  auto it = t.entries.find(id);
  if (it == t.entries.end()) return false;
  // Erasing the entry stops new lookups at once, even while running calls still hold the cell.
  if (--it->second.count == 0) {
    dropped = std::move(it->second.cell);
    t.entries.erase(it);
  }
  guard.unlock();
  return true;
}

std::int32_t client_count(std::uint64_t id) {
  Table& t = table();
  std::shared_lock guard(t.lock);
  auto it = t.entries.find(id);
  return it == t.entries.end() ? 0 : it->second.count;
}

}  // namespace trelis
