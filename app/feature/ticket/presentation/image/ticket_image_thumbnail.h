#pragma once
// One picture of a ticket: a rounded box showing a network image decoded at
// the box's physical width, or a local file. While the network image loads
// (or when it failed) a local fallback stands in when there is one, else a
// spinner (or the failure mark). Local files are shown only when the caller
// allows it: entries of server messages that are not http(s) are never read.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

namespace zorva {

class RotatingSpinner;

struct TicketImageThumbnailParams {
  QString source;
  std::optional<QString> fallbackPath;
  QSize size{200, 200};
  // The source may be read as a local file (a message of this device).
  bool allowLocalSource = false;
};

class TicketImageThumbnail : public QWidget {
 public:
  enum class Shows { spinner, network, fallback, local, failed };

  explicit TicketImageThumbnail(TicketImageThumbnailParams params, QWidget* parent = nullptr);
  // New parameters: a new fallback wins; a local source turning into a
  // network one keeps the local file up until the network image is there.
  void setParams(TicketImageThumbnailParams params);

  Shows shows() const { return shows_; }
  // A decoded picture is on screen (network, local or fallback).
  bool hasPicture() const { return !(shows_ == Shows::fallback ? fallback_ : image_).isNull(); }
  std::optional<QString> fallbackPath() const { return fallbackPath_; }
  int cacheWidth() const;
  QSize sizeHint() const override { return params_.size; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void start();
  void showFallbackOr(Shows otherwise);
  static QCoro::Task<> loadNetwork(QPointer<TicketImageThumbnail> self, QString url, int width, int generation);
  static QCoro::Task<> loadLocal(QPointer<TicketImageThumbnail> self, QString path, int width, int generation,
                                 bool asFallback);

  TicketImageThumbnailParams params_;
  std::optional<QString> fallbackPath_;
  Shows shows_ = Shows::spinner;
  QImage image_;
  QImage fallback_;
  RotatingSpinner* spinner_ = nullptr;
  int generation_ = 0;
};

}  // namespace zorva
