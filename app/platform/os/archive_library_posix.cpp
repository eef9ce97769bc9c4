// libarchive's functions, as the program uses them, loaded on their first use
// rather than with the program: only a diagnostics upload, an update package,
// a map download or an animation file opens an archive, and loading the
// library (with its own dependencies) at every start slowed the first frame.
// Windows links the library.
//
// Compiled with hidden visibility: these definitions stand in for the
// library's inside the program only and never answer the library's own calls.
#include <archive.h>
#include <archive_entry.h>

#include <QLibrary>

namespace {

QFunctionPointer resolve(const char* name) {
  // Loaded once and never unloaded; a thread-safe static, as archives are
  // packed and unpacked on worker threads. libarchive 3 is soname 13.
  struct Loaded {
    Loaded() {
      library.setLoadHints(QLibrary::PreventUnloadHint);
      library.load();
    }
    QLibrary library{QStringLiteral("archive"), 13};
  };
  static Loaded loaded;
  return loaded.library.isLoaded() ? loaded.library.resolve(name) : nullptr;
}

// Without the library every call fails the way the library reports a failure,
// so that callers give their usual clear error instead of crashing.
constexpr const char* kNoLibrary = "the archive library (libarchive) cannot be loaded";

}  // namespace

#define ZORVA_ARCHIVE_CALL(name, fallback, ...)                                \
  static const auto real = reinterpret_cast<decltype(&::name)>(resolve(#name)); \
  return real ? real(__VA_ARGS__) : (fallback)

#define ZORVA_ARCHIVE_VOID_CALL(name, ...)                                     \
  static const auto real = reinterpret_cast<decltype(&::name)>(resolve(#name)); \
  if (real) real(__VA_ARGS__)

extern "C" {

// Reading.
struct archive* archive_read_new(void) { ZORVA_ARCHIVE_CALL(archive_read_new, nullptr); }
int archive_read_support_format_zip(struct archive* a) {
  ZORVA_ARCHIVE_CALL(archive_read_support_format_zip, ARCHIVE_FATAL, a);
}
int archive_read_support_format_zip_seekable(struct archive* a) {
  ZORVA_ARCHIVE_CALL(archive_read_support_format_zip_seekable, ARCHIVE_FATAL, a);
}
int archive_read_open_filename(struct archive* a, const char* filename, size_t blockSize) {
  ZORVA_ARCHIVE_CALL(archive_read_open_filename, ARCHIVE_FATAL, a, filename, blockSize);
}
int archive_read_open_memory(struct archive* a, const void* buffer, size_t size) {
  ZORVA_ARCHIVE_CALL(archive_read_open_memory, ARCHIVE_FATAL, a, buffer, size);
}
int archive_read_next_header(struct archive* a, struct archive_entry** entry) {
  ZORVA_ARCHIVE_CALL(archive_read_next_header, ARCHIVE_FATAL, a, entry);
}
la_ssize_t archive_read_data(struct archive* a, void* buffer, size_t size) {
  ZORVA_ARCHIVE_CALL(archive_read_data, ARCHIVE_FATAL, a, buffer, size);
}
int archive_read_free(struct archive* a) { ZORVA_ARCHIVE_CALL(archive_read_free, ARCHIVE_OK, a); }

// Writing.
struct archive* archive_write_new(void) { ZORVA_ARCHIVE_CALL(archive_write_new, nullptr); }
int archive_write_set_format_zip(struct archive* a) {
  ZORVA_ARCHIVE_CALL(archive_write_set_format_zip, ARCHIVE_FATAL, a);
}
int archive_write_zip_set_compression_deflate(struct archive* a) {
  ZORVA_ARCHIVE_CALL(archive_write_zip_set_compression_deflate, ARCHIVE_FATAL, a);
}
int archive_write_open_fd(struct archive* a, int fd) { ZORVA_ARCHIVE_CALL(archive_write_open_fd, ARCHIVE_FATAL, a, fd); }
int archive_write_header(struct archive* a, struct archive_entry* entry) {
  ZORVA_ARCHIVE_CALL(archive_write_header, ARCHIVE_FATAL, a, entry);
}
la_ssize_t archive_write_data(struct archive* a, const void* buffer, size_t size) {
  ZORVA_ARCHIVE_CALL(archive_write_data, ARCHIVE_FATAL, a, buffer, size);
}
int archive_write_close(struct archive* a) { ZORVA_ARCHIVE_CALL(archive_write_close, ARCHIVE_FATAL, a); }
int archive_write_free(struct archive* a) { ZORVA_ARCHIVE_CALL(archive_write_free, ARCHIVE_OK, a); }

const char* archive_error_string(struct archive* a) { ZORVA_ARCHIVE_CALL(archive_error_string, kNoLibrary, a); }

// Entries.
struct archive_entry* archive_entry_new(void) { ZORVA_ARCHIVE_CALL(archive_entry_new, nullptr); }
void archive_entry_free(struct archive_entry* e) { ZORVA_ARCHIVE_VOID_CALL(archive_entry_free, e); }
const char* archive_entry_pathname(struct archive_entry* e) { ZORVA_ARCHIVE_CALL(archive_entry_pathname, nullptr, e); }
const char* archive_entry_pathname_utf8(struct archive_entry* e) {
  ZORVA_ARCHIVE_CALL(archive_entry_pathname_utf8, nullptr, e);
}
const char* archive_entry_symlink(struct archive_entry* e) { ZORVA_ARCHIVE_CALL(archive_entry_symlink, nullptr, e); }
const char* archive_entry_hardlink(struct archive_entry* e) { ZORVA_ARCHIVE_CALL(archive_entry_hardlink, nullptr, e); }
__LA_MODE_T archive_entry_filetype(struct archive_entry* e) { ZORVA_ARCHIVE_CALL(archive_entry_filetype, 0, e); }
la_int64_t archive_entry_size(struct archive_entry* e) { ZORVA_ARCHIVE_CALL(archive_entry_size, 0, e); }
void archive_entry_set_pathname_utf8(struct archive_entry* e, const char* name) {
  ZORVA_ARCHIVE_VOID_CALL(archive_entry_set_pathname_utf8, e, name);
}
void archive_entry_set_filetype(struct archive_entry* e, unsigned int type) {
  ZORVA_ARCHIVE_VOID_CALL(archive_entry_set_filetype, e, type);
}
void archive_entry_set_perm(struct archive_entry* e, __LA_MODE_T perm) {
  ZORVA_ARCHIVE_VOID_CALL(archive_entry_set_perm, e, perm);
}
void archive_entry_set_mtime(struct archive_entry* e, time_t seconds, long nanoseconds) {
  ZORVA_ARCHIVE_VOID_CALL(archive_entry_set_mtime, e, seconds, nanoseconds);
}
void archive_entry_set_size(struct archive_entry* e, la_int64_t size) {
  ZORVA_ARCHIVE_VOID_CALL(archive_entry_set_size, e, size);
}

}  // extern "C"
