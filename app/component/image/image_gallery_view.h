#pragma once
// A full-window black page that shows images one at a time: arrows, the
// arrow keys and horizontal drags slide to the neighbour (300 ms), zoom (0.8
// to 5, elastic 0.6 to 6, springing back) by wheel and pinch, panning while
// zoomed, and with `onDelete` a delete button. Deletions change only the
// page's own copy of the list; the opener's callback hears the index.
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace zorva {

class ProviderContainer;
class QeltIconButton;
class AppText;

// What a caller may change: the zoom bounds of a page, and which of the
// view's own controls show (a caller with a bar of its own hides this one).
struct ImageGalleryOptions {
  double minScale = 0.8, maxScale = 5.0, elasticMin = 0.6, elasticMax = 6.0;
  bool showBar = true;
  bool showArrows = true;
  // The image in view changed (a slide past half the width, a deletion).
  std::function<void(int)> onIndexChanged;
};

// One page: the picture fitted whole, its zoom and pan, and the load state.
class GalleryImagePage : public QWidget {
 public:
  enum class State { loading, loaded, failed, localFailed };
  static constexpr double kMinScale = 0.8, kMaxScale = 5.0, kElasticMin = 0.6, kElasticMax = 6.0;

  GalleryImagePage(ProviderContainer& container, QString path, QWidget* parent = nullptr);

  State state() const { return state_; }
  double scale() const { return scale_; }
  QPointF pan() const { return pan_; }
  // Scales by `factor` around the centre; beyond the limits it gives way up
  // to the elastic bounds and springs back.
  void zoomBy(double factor);
  void setScaleBounds(double minScale, double maxScale, double elasticMin, double elasticMax);
  // Unzoomed, a horizontal drag moves the pages: the distance dragged so far,
  // and at release the distance of the whole drag.
  std::function<void(double dx)> onSwipeMove;
  std::function<void(double dx)> onSwipeEnd;
  double swipeOffset() const { return swipe_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool event(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void start();
  void showFailure();
  void springBack();
  void clampPan();

  ProviderContainer* container_;
  QString path_;
  State state_ = State::loading;
  QImage image_;
  QWidget* overlay_ = nullptr;
  double scale_ = 1.0;
  double minScale_ = kMinScale, maxScale_ = kMaxScale, elasticMin_ = kElasticMin, elasticMax_ = kElasticMax;
  QPointF pan_;
  std::optional<QPointF> dragFrom_;
  std::optional<double> swipeFrom_;
  double swipe_ = 0;
  QTimer spring_;
  QVariantAnimation springAnimation_;
};

class ImageGalleryView : public QWidget {
 public:
  ImageGalleryView(ProviderContainer& container, QStringList images, int initialIndex,
                   std::function<void(int)> onDelete = {}, QWidget* parent = nullptr);
  ImageGalleryView(ProviderContainer& container, QStringList images, int initialIndex, ImageGalleryOptions options,
                   QWidget* parent = nullptr);

  int currentIndex() const { return currentIndex_; }
  const QStringList& localImagePaths() const { return paths_; }
  QString positionText() const;
  GalleryImagePage* page() const { return page_; }
  QeltIconButton* closeButton() const { return close_; }
  QeltIconButton* deleteButton() const { return delete_; }
  QeltIconButton* previousButton() const { return previous_; }
  QeltIconButton* nextButton() const { return next_; }

  // Slides to `target` over 300 ms (ease in and out); the index follows as
  // soon as the new page is more than half in view.
  void navigateToImage(int target);
  void handleDelete(int index);
  // The current page's place while a drag or a slide moves it (0 at rest).
  double pageOffset() const { return offset_; }
  bool isSliding() const { return slide_.state() == QAbstractAnimation::Running; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void setUp();
  void showPage();
  void refreshChrome();
  int barHeight() const;
  void placeControls();
  void placePages();
  GalleryImagePage* makePage(int index);
  void ensureNeighbour(int index);
  void dragTo(double dx);
  void releaseAt(double dx);
  void slideTo(double end, int durationMs, std::function<void()> done);
  void followOffset();
  void settleOnNeighbour();

  ProviderContainer* container_;
  QStringList paths_;
  int currentIndex_;
  std::function<void(int)> onDelete_;
  ImageGalleryOptions options_;
  QWidget* bar_ = nullptr;
  AppText* title_ = nullptr;
  QeltIconButton* close_ = nullptr;
  QeltIconButton* delete_ = nullptr;
  QeltIconButton* previous_ = nullptr;
  QeltIconButton* next_ = nullptr;
  GalleryImagePage* page_ = nullptr;
  int pageIndex_ = 0;  // the image `page_` shows
  QPointer<GalleryImagePage> neighbour_;
  int neighbourIndex_ = -1;
  double offset_ = 0;
  QVariantAnimation slide_;
  std::function<void()> slideDone_;
};

}  // namespace zorva
