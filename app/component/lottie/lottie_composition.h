#pragma once
// A decoded Lottie animation and its frames drawn into images. Decoding is
// the expensive part and happens once per asset path, on a worker
// (LottieCache); drawing a frame happens on the UI thread.
#include <QImage>
#include <QSize>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace rlottie {
class Animation;
}

namespace zorva {

class LottieComposition {
 public:
  // Throws LottieDecodeError when rlottie cannot read the JSON.
  static std::shared_ptr<LottieComposition> fromJson(const QByteArray& json, const QString& key);
  ~LottieComposition();

  int frameCount() const { return frames_; }
  double frameRate() const { return frameRate_; }
  std::chrono::milliseconds duration() const { return duration_; }
  QSize size() const { return size_; }
  // The frame for a progress of 0..1, drawn to fill `pixels`.
  int frameAt(double progress) const;
  // The image comes with `devicePixelRatio` set, so a caller never detaches
  // it to set its own. A caller that lets go of its previous frame first has
  // it drawn over instead of a new one allocated.
  QImage render(int frame, QSize pixels, qreal devicePixelRatio = 1.0) const;

 private:
  LottieComposition() = default;
  std::unique_ptr<rlottie::Animation> animation_;
  mutable std::mutex renderLock_;
  // rlottie draws nothing into a new buffer when asked again for the frame
  // it drew last, and a second size on one animation comes out blank; so each
  // drawn size has an animation of its own and keeps its last picture.
  struct Drawn {
    std::unique_ptr<rlottie::Animation> animation;
    QImage last;
    int lastFrame = -1;
  };
  mutable std::map<std::pair<int, int>, Drawn> drawn_;
  std::string json_;
  std::string key_;
  int frames_ = 0;
  double frameRate_ = 0;
  std::chrono::milliseconds duration_{0};
  QSize size_;
};

}  // namespace zorva
