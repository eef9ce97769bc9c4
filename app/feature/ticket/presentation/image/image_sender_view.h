#pragma once
// The preview of the images picked for a reply: one page per image, a
// selection mark per image, and "Send (n)" that closes the page with the
// selected paths (in picking order, re-selected ones at the end).
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/util/throttler.h"
#include "platform/state/consumer_widget.h"

class QLabel;

namespace zorva {

class ImageGalleryView;

struct ImageSenderActions {
  // Back without a result.
  std::function<void()> onBack;
  // Closes with the selected paths.
  std::function<void(QStringList)> onSend;
};

class ImageSenderView : public ConsumerWidget {
 public:
  static constexpr double kMinScale = 0.5, kMaxScale = 3.0, kElasticMin = 0.4, kElasticMax = 3.5;

  ImageSenderView(ProviderContainer& container, QStringList imagePaths, ImageSenderActions actions,
                  QWidget* parent = nullptr);

  int currentIndex() const { return index_; }
  ImageGalleryView* pages() const { return gallery_; }
  void showImage(int index);
  const QStringList& selectedPaths() const { return selected_; }
  void toggleSelection();
  // The send button's tap: debounced by 100 ms, nothing without a selection.
  void tapSend();
  QString sendLabel() const;
  bool sendEnabled() const { return !selected_.isEmpty(); }

 protected:
  void build() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void handleSend();
  void refresh();

  QStringList paths_;
  QStringList selected_;
  int index_ = 0;
  ImageSenderActions actions_;
  Debouncer debouncer_{Milliseconds(100)};
  QLabel* title_ = nullptr;
  QWidget* mark_ = nullptr;
  QWidget* send_ = nullptr;
  ImageGalleryView* gallery_ = nullptr;
};

}  // namespace zorva
