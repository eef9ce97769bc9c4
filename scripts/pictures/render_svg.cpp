// Rasterises one SVG picture into the shipped PNG or WebP at a given pixel
// size, on a transparent ground; make_pictures.py builds and runs it.
//   render_svg <in.svg> <out.png|out.webp> <width> <height>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: render_svg in.svg out width height\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "render_svg: cannot read %s\n", argv[1]);
    return 1;
  }
  const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    svg.render(&p, QRectF(0, 0, w, h));
  }
  QImageWriter writer(QString::fromLocal8Bit(argv[2]));
  // WebP at full quality is its lossless mode: edges and text stay crisp.
  writer.setQuality(100);
  if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
    std::fprintf(stderr, "render_svg: %s\n", qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
