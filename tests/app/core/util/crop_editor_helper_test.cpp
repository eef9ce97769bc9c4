/*
 * Checks cropping of image data, the painted crop frame and the GIF encoder by looking at decoded
 * pixels. The crop tests draw plain colour blocks in memory, encode them as JPEG or GIF, pass them
 * with a crop frame to cropImageData or its task form, and decode the answer again. Because the
 * colours have known places, a few sample points show whether the right area was taken. GifEncoder
 * plays two parts: it builds input for the crop tests and has tests of its own, where readAll
 * turns its bytes back into frames and delays.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "core/util/crop_editor_helper.h"
#include "core/util/gif_encoder.h"
#include "run_task.h"

namespace zorva {
namespace {

QByteArray jpegOf(const QImage& image) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  QImageWriter w(&b, "jpeg");
  w.setQuality(95);
  EXPECT_TRUE(w.write(image));
  return out;
}

// The sampling factors of each component in a JPEG's frame header.
QList<int> samplingFactors(const QByteArray& jpeg) {
  // Starts after the two-byte start marker and looks for a frame header (C0, C1 or C2 after FF).
  // Counted from the marker, the component count is at offset 9 and each component takes three
  // bytes from offset 10: id, sampling, table. So the sampling bytes are at 11, 14 and 17. An
  // empty list means no header was found, which fails the comparison in the test.
  for (int i = 2; i + 10 < jpeg.size(); ++i) {
    const uchar a = uchar(jpeg[i]), m = uchar(jpeg[i + 1]);
    if (a == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
      QList<int> out;
      const int n = uchar(jpeg[i + 9]);
      for (int k = 0; k < n; ++k) out << uchar(jpeg[i + 11 + 3 * k]);
      return out;
    }
  }
  return {};
}

// A JPEG whose EXIF says "rotate 90 degrees clockwise to view" (orientation 6).
QByteArray withExifOrientation6(const QByteArray& jpeg) {
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  // "II" makes the numbers that follow little-endian, and the 8 is the offset of the directory,
  // right behind this header.
  QByteArray tiff("II*\0\x08\0\0\0", 8);
  tiff.append("\x01\x00", 2);                              // one entry
  tiff.append("\x12\x01\x03\x00\x01\x00\x00\x00", 8);      // orientation, SHORT, 1
  tiff.append("\x06\x00\x00\x00", 4);                      // 6
  tiff.append("\x00\x00\x00\x00", 4);                      // no next IFD
  QByteArray app1("Exif\0\0", 6);
  app1.append(tiff);
  QByteArray segment("\xFF\xE1", 2);
  // The segment length counts its own two bytes but not the marker. Here 6 + 26 bytes of content
  // give 34, written high byte first, unlike the little-endian TIFF part.
  const int len = app1.size() + 2;
  segment.append(char(len >> 8));
  segment.append(char(len & 0xFF));
  segment.append(app1);
  // The EXIF segment goes directly behind the two-byte start marker, ahead of the segments the
  // writer made.
  return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage halves(QSize size, QColor left, QColor right) {
  QImage img(size, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
  // The right part takes the remainder, so an odd width leaves no unpainted column: 301 gives 150
  // and 151.
  p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), right);
  return img;
}

// Each channel may be off by up to 39, which leaves room for JPEG loss and palette rounding while
// red, green and blue stay far apart.
bool near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

CropEditorState stateOf(QByteArray data, QRectF crop, double rotation = 0) {
  CropEditorState s;
  s.rawImageData = std::move(data);
  s.cropRect = crop;
  s.editDetails = CropEditorState::EditDetails{rotation, true};
  return s;
}

struct Frame {
  QImage image;
  int delay;
};

std::vector<Frame> readAll(const QByteArray& data) {
  QByteArray copy = data;
  // QBuffer wants a pointer to a non-const array, hence the copy.
  QBuffer b(&copy);
  b.open(QIODevice::ReadOnly);
  QImageReader r(&b);
  std::vector<Frame> out;
  while (r.canRead()) {
    QImage img = r.read();
    if (img.isNull()) break;
    // The delay is asked for after read(), so that it belongs to the frame just decoded; the delay
    // checks below depend on this order.
    out.push_back({img, r.nextImageDelay()});
  }
  return out;
}

TEST(CropEditorHelperTest, StillImageGivesFullChromaJpegAt512) {
  const QImage source = halves(QSize(300, 200), Qt::red, Qt::blue);
  // Crop the right 200 x 200: the blue half and 50 px of red.
  const EditImageInfo out = test::runTask(cropImageDataInProcess(stateOf(jpegOf(source), QRectF(100, 0, 200, 200))));
  EXPECT_EQ(out.imageType, LocalImageType::jpg);
  // 0x11 means one sample per pixel in both directions. Subsampled chroma would show as a larger
  // factor on the first component, such as 0x22.
  EXPECT_EQ(samplingFactors(out.data), (QList<int>{0x11, 0x11, 0x11}));
  const QImage result = QImage::fromData(out.data);
  ASSERT_EQ(result.size(), QSize(512, 512));
  // The 200 px crop grows to 512, so the colour edge at 50 px lands on x = 128. Column 40 is on
  // the red side and column 400 on the blue side.
  EXPECT_TRUE(near(result.pixel(40, 256), Qt::red));
  EXPECT_TRUE(near(result.pixel(400, 256), Qt::blue));
}

TEST(CropEditorHelperTest, ExifOrientationRotationAndResizedEditorAreApplied) {
  // Stored 200 x 100, red left and blue right; viewed rotated: red on top.
  const QByteArray exif = withExifOrientation6(jpegOf(halves(QSize(200, 100), Qt::red, Qt::blue)));
  {
    // The crop frame is in coordinates of the picture as viewed, 100 wide and 200 high, not of the
    // stored 200 x 100.
    const QImage r = QImage::fromData(cropImageData(stateOf(exif, QRectF(0, 0, 100, 200))).data);
    EXPECT_TRUE(near(r.pixel(256, 60), Qt::red));
    EXPECT_TRUE(near(r.pixel(256, 450), Qt::blue));
  }
  {
    // The editor showed a half-size copy (50 x 100): the frame scales up.
    CropEditorState s = stateOf(exif, QRectF(0, 0, 50, 50));
    // The view is 100 x 200, so the factor is 2 and the 50 x 50 frame covers the top 100 x 100,
    // all of it red.
    s.displayedSize = QSize(50, 100);
    const QImage r = QImage::fromData(cropImageData(s).data);
    EXPECT_TRUE(near(r.pixel(256, 256), Qt::red));
  }
  {
    // A half turn on top puts blue above red.
    const QImage r = QImage::fromData(cropImageData(stateOf(exif, QRectF(0, 0, 100, 200), M_PI)).data);
    EXPECT_TRUE(near(r.pixel(256, 60), Qt::blue));
    EXPECT_TRUE(near(r.pixel(256, 450), Qt::red));
  }
}

TEST(CropEditorHelperTest, AnimatedGifKeepsEveryFrameAndItsDelay) {
  GifEncoder input(QSize(120, 80));
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  // GIF stores delays in hundredths of a second, so only multiples of 10 ms can come back
  // unchanged.
  const int delays[] = {50, 120, 200};
  for (int i = 0; i < 3; ++i) {
    QImage f(120, 80, QImage::Format_RGB32);
    f.fill(colours[i]);
    input.addFrame(f, delays[i]);
  }
  const QByteArray gif = input.finish();
  // Makes sure the input itself holds three frames before the crop is judged by its output.
  ASSERT_EQ(readAll(gif).size(), 3u);
  const EditImageInfo out = test::runTask(cropImageDataInProcess(stateOf(gif, QRectF(20, 0, 80, 80))));
  EXPECT_EQ(out.imageType, LocalImageType::gif);
  const auto frames = readAll(out.data);
  ASSERT_EQ(frames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].image.size(), QSize(512, 512));
    EXPECT_EQ(frames[i].delay, delays[i]);
    // Each frame has its own colour, so a lost, repeated or reordered frame shows up here.
    EXPECT_TRUE(near(frames[i].image.pixel(256, 256), colours[i]));
  }
}

TEST(CropEditorHelperTest, FailuresGiveTheCropError) {
  const QByteArray jpeg = jpegOf(halves(QSize(64, 64), Qt::red, Qt::blue));
  // A GIF whose canvas claims 30000 x 30000: beyond the reader's allocation
  // limit, so it fails instead of allocating gigabytes.
  GifEncoder small(QSize(8, 8));
  QImage f(8, 8, QImage::Format_RGB32);
  f.fill(Qt::red);
  small.addFrame(f, 10);
  small.addFrame(f, 10);
  QByteArray huge = small.finish();
  // Bytes 6 to 9 of a GIF are the canvas width and height, low byte first. 30000 is 0x7530, so
  // each side is written as 0x30, 0x75.
  huge[6] = char(30000 & 0xFF);
  huge[7] = char(30000 >> 8);
  huge[8] = char(30000 & 0xFF);
  huge[9] = char(30000 >> 8);
  struct Case {
    const char* name;
    CropEditorState state;
  };
  CropEditorState noRect = stateOf(jpeg, {});
  // An empty rectangle is still a value; reset() makes the frame absent, which is the case wanted.
  noRect.cropRect.reset();
  CropEditorState noDetails = stateOf(jpeg, QRectF(0, 0, 10, 10));
  noDetails.editDetails.reset();
  for (const Case& c : {Case{"garbage", stateOf(QByteArray("not an image at all"), QRectF(0, 0, 10, 10))},
                        Case{"empty", stateOf(QByteArray(), QRectF(0, 0, 10, 10))},
                        Case{"truncated", stateOf(jpeg.left(40), QRectF(0, 0, 10, 10))},
                        Case{"no crop frame", noRect}, Case{"no edit details", noDetails},
                        Case{"canvas over the limit", stateOf(huge, QRectF(0, 0, 8, 8))}}) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(test::runTask(cropImageDataInProcess(c.state)), CropError);
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(CropFramePainterTest, FrameAlwaysGridOnlyWhilePressed) {
  for (bool down : {false, true}) {
    SCOPED_TRACE(down);
    QImage img(300, 300, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
      // The block ends the painter before the pixels are read.
      QPainter p(&img);
      paintCropFrame(p, QRectF(0, 0, 300, 300).adjusted(30, 30, -30, -30), Qt::red, down);
    }
    EXPECT_GT(qAlpha(img.pixel(150, 30)), 0);   // top edge
    EXPECT_GT(qAlpha(img.pixel(30, 150)), 0);   // left edge
    EXPECT_EQ(qAlpha(img.pixel(150, 150)) > 0, false);  // between the grid lines
    // The thirds of 240 from 30: 110 and 190.
    EXPECT_EQ(qAlpha(img.pixel(110, 60)) > 0, down);
    // One sample lies on a vertical grid line and one on a horizontal line, both away from the
    // crossings and the frame's edge.
    EXPECT_EQ(qAlpha(img.pixel(60, 190)) > 0, down);
  }
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

// Noise fills the code table many times over, so its resets are exercised.
TEST(GifEncoderTest, NoisyFramesDecodeToTheirPalettedPixels) {
  const QSize size(300, 200);
  QImage noise(size, QImage::Format_RGB32);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  quint32 seed = 12345;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The colours skip the lowest eight bits, which repeat after short periods in this kind of
      // generator. The multiplication wraps, which is well defined for unsigned numbers.
      noise.setPixel(x, y, qRgb((seed >> 8) & 0xFF, (seed >> 16) & 0xFF, (seed >> 24) & 0xFF));
    }
  QImage flat(size, QImage::Format_RGB32);
  flat.fill(qRgb(10, 200, 30));
  GifEncoder gif(size);
  gif.addFrame(noise, 40);
  gif.addFrame(flat, 60);
  const auto frames = readAll(gif.finish());
  ASSERT_EQ(frames.size(), 2u);
  // The encoder has to reduce colours exactly as this conversion does, dithering included, since
  // the comparison below allows no difference. The mask leaves alpha out of it.
  const QImage expected = noise.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  int mismatches = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      mismatches += (frames[0].image.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(frames[0].delay, 40);
  // Few colours keep their exact values.
  EXPECT_EQ(frames[1].image.pixel(150, 100) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
  EXPECT_EQ(frames[1].delay, 60);
}

}  // namespace
}  // namespace zorva

namespace zorva {
namespace {

TEST(GifEncoderTest, ClearPixelsStayClear) {
  QImage frame(64, 64, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the frame is complete before it is encoded.
  QPainter(&frame).fillRect(0, 0, 32, 64, Qt::red);
  GifEncoder gif(QSize(64, 64));
  gif.addFrame(frame, 100);
  gif.addFrame(frame, 100);
  const auto frames = readAll(gif.finish());
  ASSERT_EQ(frames.size(), 2u);
  // Column 48 is in the half left transparent and column 16 in the red half, which must stay fully
  // opaque.
  EXPECT_EQ(qAlpha(frames[0].image.pixel(48, 32)), 0);
  EXPECT_TRUE(near(frames[0].image.pixel(16, 32), Qt::red));
  EXPECT_EQ(qAlpha(frames[0].image.pixel(16, 32)), 255);
}

}  // namespace
}  // namespace zorva
