#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <cstdint>
#include <memory>

#include <qcoro/qcorotask.h>

namespace zorva::trelis {

class ArgumentWriter;

// The loaded trelis library: its exports, resolved once, and the reply ports
// of its calls. Replies come from the library's own threads; their bytes are
// copied and handed to the UI thread, where the awaiting call resumes.
class TrelisLibrary {
 public:
  // The content hash of the function ids, arguments and records these
  // bindings speak; the library must report the same.
  static constexpr std::int32_t kContentHash = -1093008812;

  // The library file beside the program.
  static QString defaultPath();

  // Loads the file, checks its content hash and registers the posting
  // function. Throws TrelisLoadError.
  static std::unique_ptr<TrelisLibrary> open(const QString& path, std::int32_t expectedHash = kContentHash);

  ~TrelisLibrary();
  TrelisLibrary(const TrelisLibrary&) = delete;
  TrelisLibrary& operator=(const TrelisLibrary&) = delete;

  ArgumentWriter arguments();
  // Hands the arguments to the library and yields the bytes of the one reply
  // (action byte first).
  QCoro::Task<QByteArray> call(std::int32_t functionId, ArgumentWriter arguments);

  void retain(std::uint64_t handle) const;
  void release(std::uint64_t handle) const;

  // Calls whose reply has not come yet.
  static std::size_t pendingCalls();

 private:
  friend class ArgumentWriter;
  TrelisLibrary() = default;

  QLibrary library_;
  using Alloc = std::uint8_t* (*)(std::int32_t);
  using Resize = std::uint8_t* (*)(std::uint8_t*, std::int32_t, std::int32_t);
  using Free = void (*)(std::uint8_t*, std::int32_t);
  using Dispatch = void (*)(std::int32_t, std::int64_t, std::uint8_t*, std::int32_t, std::int32_t);
  using Handle = void (*)(std::uintptr_t);
  Alloc alloc_ = nullptr;
  Resize resize_ = nullptr;
  Free free_ = nullptr;
  Dispatch dispatch_ = nullptr;
  Handle retain_ = nullptr;
  Handle release_ = nullptr;
};

// Encodes call arguments straight into a buffer allocated, and grown, by the
// library; the library takes the buffer over at dispatch.
class ArgumentWriter {
 public:
  ArgumentWriter(ArgumentWriter&& other) noexcept;
  ArgumentWriter& operator=(ArgumentWriter&&) = delete;
  ~ArgumentWriter();

  void u64(std::uint64_t v);
  void i32(std::int32_t v);
  void text(const QString& s);

 private:
  friend class TrelisLibrary;
  explicit ArgumentWriter(const TrelisLibrary* library);
  void append(const std::uint8_t* data, std::int32_t n);
  std::uint8_t* release(std::int32_t* capacity, std::int32_t* length);

  const TrelisLibrary* library_;
  std::uint8_t* buffer_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t length_ = 0;
};

}  // namespace zorva::trelis
