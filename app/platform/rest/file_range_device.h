#pragma once

#include <QFile>
#include <QIODevice>
#include <functional>
#include <memory>

namespace zorva::rest {

// A read-only window [offset, offset + length) of a file, read as the network
// stack asks for it, so a large request body is never held in memory. Every
// chunk is reported to onChunk with its length before it is handed out.
class FileRangeDevice : public QIODevice {
 public:
  using ChunkCallback = std::function<void(qint64 bytes)>;

  FileRangeDevice(const QString& path, qint64 offset, qint64 length, ChunkCallback onChunk = {});

  // Opens the file and checks that the window lies inside it; false with
  // errorString() set otherwise.
  bool openRange();

  bool isSequential() const override { return false; }
  qint64 size() const override { return length_; }
  bool seek(qint64 pos) override;
  bool reset() override { return seek(0); }
  bool atEnd() const override { return pos() >= length_; }
  qint64 bytesAvailable() const override { return length_ - pos() + QIODevice::bytesAvailable(); }
  void close() override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QFile file_;
  qint64 offset_;
  qint64 length_;
  ChunkCallback onChunk_;
};

// Makes the body of one exchange; called once per send.
using BodyDeviceFactory = std::function<std::unique_ptr<QIODevice>()>;

}  // namespace zorva::rest
