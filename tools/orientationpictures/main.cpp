// Draws the installation-orientation pictures of the USB logger box
// ("USB Mount A S.jpg" to "USB Mount P S.jpg" for the logger screen and the
// matching " L.jpg" for the enlarged view) into the folder given as the
// only argument.
//
// Each picture shows the box as seen from the right rear of the car, a
// little from above: its top face marked "TOP", the SD card slot on its
// card face (dashed where that face is turned away), and the three
// accelerometer axes, channel by channel, pointing the way each channel
// reads positive. The axes come from the program's own accelerometer
// naming, so a picture and the channel names on the logger screen cannot
// disagree.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include "specs/LoggerSpecs.h"

namespace {

// A direction in the car's frame: forward, left, up.
struct Vec {
    double f = 0, l = 0, u = 0;
};
Vec operator+(Vec a, Vec b) { return {a.f + b.f, a.l + b.l, a.u + b.u}; }
Vec operator*(double k, Vec a) { return {k * a.f, k * a.l, k * a.u}; }
double dot(Vec a, Vec b) { return a.f * b.f + a.l * b.l + a.u * b.u; }

// Toward the eye: rearward, to the right and up.
const Vec kTowardViewer{-1, -1, 0.9};

// The car axis an accelerometer name stands for, with its sign.
Vec carAxisOf(const std::string& name)
{
    const double sign = name.find("(inverse)") != std::string::npos ? -1 : 1;
    if (name.rfind("L/R", 0) == 0) return {0, sign, 0};
    if (name.rfind("F/B", 0) == 0) return {sign, 0, 0};
    return {0, 0, sign};
}

struct Style {
    QSize size;
    double scale;        // pixels per unit of the box's long side
    QPointF centre;      // where the box's centre lands
    int labelPixels;     // axis label size
    bool large;
};

class Drawing {
public:
    Drawing(QPainter& p, const Style& st, int orientation) : p_(p), st_(st)
    {
        std::array<std::string, 3> names{}, shortNames{};
        zl::AccelAxisNames(orientation, names, shortNames);
        for (size_t k = 0; k < 3; ++k) {
            axis_[k] = carAxisOf(names[k]);
            names_[k] = names[k];
        }
    }

    void draw(const char* caption)
    {
        p_.fillRect(QRect(QPoint(0, 0), st_.size), Qt::white);
        if (st_.large)
            drawCaption(caption);
        drawBox();
        drawAxes();
        if (st_.large) {
            drawReference();
            drawLegend();
        }
    }

private:
    // The box: 1 unit along channel 1's axis, 0.7 along channel 2's (the
    // card face is its positive end), 0.32 along channel 3's (the top).
    static constexpr std::array<double, 3> kHalf{0.5, 0.35, 0.16};
    static const std::array<QColor, 3>& axisColours()
    {
        static const std::array<QColor, 3> k{QColor(200, 30, 30), QColor(20, 130, 40), QColor(30, 70, 200)};
        return k;
    }

    QPointF project(Vec v) const
    {
        // Forward runs up to the right, left up to the left, up straight up.
        const double x = 0.87 * v.f - 0.87 * v.l;
        const double y = -0.42 * v.f - 0.42 * v.l - 1.0 * v.u;
        return st_.centre + st_.scale * QPointF(x, y);
    }

    Vec boxPoint(double a, double b, double c) const
    {
        return (a * kHalf[0]) * axis_[0] + (b * kHalf[1]) * axis_[1] + (c * kHalf[2]) * axis_[2];
    }

    // The face whose outward normal is `sign` along box axis `k`, as the
    // projected corners in order, and the two in-face axes.
    QPolygonF face(int k, int sign, int& i, int& j) const
    {
        i = (k + 1) % 3;
        j = (k + 2) % 3;
        QPolygonF poly;
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            std::array<double, 3> at{};
            at[static_cast<size_t>(k)] = sign;
            at[static_cast<size_t>(i)] = c[0];
            at[static_cast<size_t>(j)] = c[1];
            poly << project(boxPoint(at[0], at[1], at[2]));
        }
        return poly;
    }

    bool facesViewer(int k, int sign) const { return sign * dot(axis_[static_cast<size_t>(k)], kTowardViewer) > 0; }

    // Maps the unit square onto a face, text reading left to right.
    QTransform faceTransform(int k, int sign) const
    {
        int i = 0, j = 0;
        face(k, sign, i, j);
        auto edge = [&](int m) {
            std::array<double, 3> a{}, b{};
            a[static_cast<size_t>(k)] = b[static_cast<size_t>(k)] = sign;
            b[static_cast<size_t>(m)] = 2;
            return project(boxPoint(b[0], b[1], b[2])) - project(boxPoint(a[0], a[1], a[2]));
        };
        QPointF u = edge(i), v = edge(j);
        if (std::abs(v.x()) > std::abs(u.x()))
            std::swap(u, v);
        if (u.x() < 0) u = -u;
        if (v.y() < 0) v = -v;
        std::array<double, 3> mid{};
        mid[static_cast<size_t>(k)] = sign;
        const QPointF origin = project(boxPoint(mid[0], mid[1], mid[2])) - (u + v) / 2;
        return QTransform(u.x(), u.y(), v.x(), v.y(), origin.x(), origin.y());
    }

    void drawBox()
    {
        // Shades by the way a face looks: up, rearward or to the right.
        for (int k = 0; k < 3; ++k)
            for (int sign : {-1, 1}) {
                if (!facesViewer(k, sign)) continue;
                int i = 0, j = 0;
                const QPolygonF poly = face(k, sign, i, j);
                const Vec n = static_cast<double>(sign) * axis_[static_cast<size_t>(k)];
                const QColor shade = n.u > 0.5 ? QColor(200, 205, 215) : n.f < -0.5 ? QColor(160, 168, 180)
                                                                                   : QColor(125, 133, 148);
                p_.setPen(QPen(QColor(30, 30, 40), st_.large ? 2.0 : 1.2));
                p_.setBrush(shade);
                p_.drawPolygon(poly);
            }
        drawTopMark();
        drawCardSlot();
    }

    void drawTopMark()
    {
        if (!facesViewer(2, 1)) return;
        p_.save();
        p_.setTransform(QTransform::fromScale(0.01, 0.01) * faceTransform(2, 1), true);
        QFont f("DejaVu Sans");
        f.setPixelSize(30);
        f.setBold(true);
        p_.setFont(f);
        p_.setPen(QColor(70, 75, 95));
        p_.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, "TOP");
        p_.restore();
    }

    // The slot in the middle of the card face; drawn dashed through the
    // box when that face is turned away.
    void drawCardSlot()
    {
        p_.save();
        p_.setTransform(QTransform::fromScale(0.01, 0.01) * faceTransform(1, 1), true);
        drawSlot(QRectF(22, 38, 56, 24));
        p_.restore();
    }

    // The slot in yellow, or dashed when its face is turned away.
    void drawSlot(const QRectF& r)
    {
        if (facesViewer(1, 1)) {
            p_.setPen(QPen(Qt::black, 1.5));
            p_.setBrush(QColor(240, 190, 40));
        } else {
            p_.setPen(QPen(QColor(150, 110, 0), 2.0, Qt::DashLine));
            p_.setBrush(Qt::NoBrush);
        }
        p_.drawRect(r);
    }

    void arrow(QPointF from, QPointF to, const QColor& colour, double width)
    {
        p_.setPen(QPen(Qt::white, width + 3, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(from, to);
        p_.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(from, to);
        const QPointF d = to - from;
        const double len = std::hypot(d.x(), d.y());
        if (len < 1) return;
        const QPointF unit = d / len, normal(-unit.y(), unit.x());
        const double head = st_.large ? 12 : 6;
        QPolygonF tip;
        tip << to << to - head * unit + 0.5 * head * normal << to - head * unit - 0.5 * head * normal;
        p_.setBrush(colour);
        p_.setPen(QPen(colour, 1));
        p_.drawPolygon(tip);
    }

    // Text beside a point, on the side away from `away`.
    void labelAt(QPointF at, QPointF away, const QString& text, const QColor& colour, bool bold)
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(st_.labelPixels);
        f.setBold(bold);
        p_.setFont(f);
        const QFontMetrics fm(f);
        const QPointF d = at - away;
        const double len = std::max(1.0, std::hypot(d.x(), d.y()));
        const QPointF out = at + (st_.large ? 10.0 : 5.0) * d / len;
        const double w = fm.horizontalAdvance(text) + 2, h = fm.height();
        double x = d.x() / len > 0.3 ? out.x() : d.x() / len < -0.3 ? out.x() - w : out.x() - w / 2;
        double y = d.y() / len > 0.3 ? out.y() : d.y() / len < -0.3 ? out.y() - h : out.y() - h / 2;
        if (std::abs(d.x()) < 0.3 * len) {
            // Straight up or down: beside the arrow's head, clear of the edge.
            x = at.x() + (st_.large ? 10 : 6);
            y = at.y() - (d.y() < 0 ? 0 : h);
        }
        // Kept on the picture.
        x = std::clamp(x, 1.0, st_.size.width() - w - 1);
        y = std::clamp(y, 1.0, st_.size.height() - h - 1);
        p_.setPen(colour);
        p_.drawText(QRectF(x, y, w, h), Qt::AlignCenter, text);
    }

    void drawAxes()
    {
        const QPointF centre = project({});
        for (size_t k = 0; k < 3; ++k) {
            const QPointF tip = project((st_.large ? 0.85 : 0.8) * axis_[k]);
            arrow(centre, tip, axisColours()[k], st_.large ? 3.0 : 2.0);
            QString label;
            if (st_.large) {
                label = QString::number(static_cast<int>(k) + 1);
            } else {
                // "L/R", "F/B inv", ...
                label = QString::fromStdString(names_[k].substr(0, 3));
                if (names_[k].find("(inverse)") != std::string::npos) label += " inv";
            }
            labelAt(tip, centre, label, axisColours()[k], true);
        }
    }

    // The car's own directions, bottom left.
    void drawReference()
    {
        const QPointF origin(70, st_.size.height() - 110);
        const Vec dirs[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const char* names[3] = {"Front", "Left", "Up"};
        for (int k = 0; k < 3; ++k) {
            const QPointF d = project(dirs[k]) - project({});
            const QPointF tip = origin + 0.32 * d;
            arrow(origin, tip, QColor(110, 110, 110), 2.0);
            labelAt(tip, origin, names[k], QColor(90, 90, 90), false);
        }
        QFont f("DejaVu Sans");
        f.setPixelSize(12);
        p_.setFont(f);
        p_.setPen(QColor(90, 90, 90));
        p_.drawText(QRectF(5, origin.y() + 28, 150, 16), Qt::AlignHCenter, "Car");
    }

    void drawLegend()
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(14);
        const QFontMetrics fm(f);
        const int line = fm.height() + 3;
        const double top = st_.size.height() - 4 * line - 10;
        for (size_t k = 0; k < 3; ++k) {
            const double y = top + static_cast<double>(k) * line;
            f.setBold(true);
            p_.setFont(f);
            p_.setPen(axisColours()[k]);
            const QString channel = "Accel " + QString::number(static_cast<int>(k) + 1) + ":";
            p_.drawText(QRectF(175, y, 80, line), Qt::AlignLeft | Qt::AlignVCenter, channel);
            f.setBold(false);
            p_.setFont(f);
            p_.setPen(Qt::black);
            p_.drawText(QRectF(255, y, st_.size.width() - 260, line), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(names_[k]));
        }
        // The card slot's key.
        const double y = top + 3.0 * line;
        drawSlot(QRectF(215, y + line / 2.0 - 5, 26, 10));
        p_.setPen(Qt::black);
        p_.drawText(QRectF(255, y, st_.size.width() - 260, line), Qt::AlignLeft | Qt::AlignVCenter,
                    facesViewer(1, 1) ? "SD card slot" : "SD card slot (on a hidden side)");
    }

    void drawCaption(const char* caption)
    {
        QFont f("DejaVu Sans");
        f.setPixelSize(17);
        f.setBold(true);
        p_.setFont(f);
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, 8, st_.size.width(), 24), Qt::AlignHCenter | Qt::AlignVCenter, caption);
    }

    QPainter& p_;
    const Style& st_;
    std::array<Vec, 3> axis_{};
    std::array<std::string, 3> names_{};
};

bool save(const QImage& image, const QString& folder, int orientation, bool large)
{
    const std::string name = zl::OrientationPicture(orientation, large);   // "\TEXT\USB Mount A S.jpg"
    const QString path = folder + "/" + QString::fromStdString(name.substr(name.rfind('\\') + 1));
    if (!image.save(path, "JPG", 92)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephlog-orientationpictures <folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const Style small{QSize(180, 112), 62, QPointF(90, 60), 11, false};
    const Style large{QSize(520, 460), 160, QPointF(290, 215), 17, true};
    for (int o = 0; o < 16; ++o) {
        for (const Style* st : {&small, &large}) {
            QImage image(st->size, QImage::Format_RGB32);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            Drawing(p, *st, o).draw(zl::UsbBoxOrientations()[static_cast<size_t>(o)]);
            p.end();
            if (!save(image, folder, o, st->large))
                return 1;
        }
    }
    return 0;
}
