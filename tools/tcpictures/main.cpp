// Draws the thermocouple amplifier pictures the analog channel panel shows
// beside its amplifier list ("TC Type A.jpg" to "TC Type E.jpg", and
// "TC Type A3.jpg" for the USB box's own inputs) into the folder given as
// the only argument.
#include <cstdio>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

namespace {

struct Amplifier {
    const char* file;      // the letter in the file name
    const char* caption;   // the words under the box
    int plugs;             // thermocouple sockets on its front
    int width;             // box width in pixels
    QColor body;
};

void drawAmplifier(QPainter& p, const Amplifier& a, QSize size)
{
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const int boxHeight = 56;
    const QRect box((size.width() - a.width) / 2, 10, a.width, boxHeight);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(a.body);
    p.drawRoundedRect(box, 6, 6);
    // The sockets, each with its yellow thermocouple lead.
    const int pitch = a.width / (a.plugs + 1);
    for (int k = 1; k <= a.plugs; ++k) {
        const int x = box.left() + k * pitch;
        p.setBrush(QColor(250, 250, 240));
        p.drawRect(x - 9, box.bottom() - 18, 18, 12);
        p.setPen(QPen(QColor(220, 180, 0), 3));
        p.drawLine(x, box.bottom() - 6, x, size.height() - 28);
        p.setPen(QPen(Qt::black, 2));
    }
    QFont f("DejaVu Sans");
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(box.adjusted(0, 4, 0, -22), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(a.file).left(1));
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, size.height() - 24, size.width(), 20), Qt::AlignCenter, QString::fromLatin1(a.caption));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephlog-tcpictures <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const Amplifier amplifiers[] = {
        {"A", "ZLG III Internal", 4, 180, QColor(40, 70, 140)},
        {"A3", "Zephlog III USB Internal", 8, 200, QColor(30, 30, 30)},
        {"B", "Brevon Single", 1, 70, QColor(150, 30, 30)},
        {"C", "Large", 1, 120, QColor(60, 110, 60)},
        {"D", "Dual-Compact", 2, 90, QColor(90, 60, 130)},
        {"E", "Quad (4 channel)", 4, 160, QColor(120, 80, 30)},
    };
    const QSize size(240, 130);
    for (const Amplifier& a : amplifiers) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawAmplifier(p, a, size);
        p.end();
        const QString path = QString::fromLocal8Bit(argv[1]) + "/TC Type " + a.file + ".jpg";
        if (!image.save(path, "JPG", 90)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
