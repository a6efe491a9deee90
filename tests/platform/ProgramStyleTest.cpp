// The program's style: scroll bars of every length, orientation and state
// come out pixel for pixel as the application's style draws them, and a
// tall one is painted without the painter's helper threads.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QThread>

#include "platform/ProgramStyle.h"

namespace zl {
namespace {

struct Bar {
    const char* name;
    Qt::Orientation orientation;
    int length;
    int value;   // of 0 .. 100
    bool enabled;
    int ratio;   // device pixel ratio of the picture
    int page = 20;   // the handle's share: page / (100 + page)
};

// The bar drawn on a picture of the given ratio, over a coloured ground so
// that anything it leaves see-through would show.
QImage drawn(QScrollBar& bar, int ratio)
{
    QImage image(bar.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(200, 120, 40));
    QPainter p(&image);
    bar.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void shape(QScrollBar& bar, const Bar& c)
{
    bar.setOrientation(c.orientation);
    bar.setRange(0, 100);
    bar.setPageStep(c.page);
    bar.setValue(c.value);
    bar.setEnabled(c.enabled);
    bar.resize(c.orientation == Qt::Vertical ? QSize(16, c.length) : QSize(c.length, 16));
}

TEST(ProgramStyle, ScrollBarsLookAsTheApplicationStyleDrawsThem)
{
    ASSERT_TRUE(qobject_cast<ProgramStyle*>(QApplication::style())) << "the test main installs the program's style";
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(ApplicationStyleName()));
    ASSERT_TRUE(plain);
    const Bar bars[] = {
        {"short vertical", Qt::Vertical, 40, 0, true, 1},
        {"one band", Qt::Vertical, ProgramStyle::kBandRows, 50, true, 1},
        {"one row over a band", Qt::Vertical, ProgramStyle::kBandRows + 1, 100, true, 1},
        {"tall, at the top", Qt::Vertical, 418, 0, true, 1},
        {"tall, in the middle", Qt::Vertical, 500, 47, true, 1},
        {"tall, at the end", Qt::Vertical, 700, 100, true, 1},
        {"tall, with a long handle", Qt::Vertical, 600, 10, true, 1, 300},
        {"tall, disabled", Qt::Vertical, 450, 30, false, 1},
        {"tall, twice the pixels", Qt::Vertical, 300, 60, true, 2},
        {"short, twice the pixels", Qt::Vertical, 40, 60, true, 2},
        {"long horizontal", Qt::Horizontal, 600, 70, true, 1},
    };
    for (const Bar& c : bars) {
        QScrollBar own, reference;
        reference.setStyle(plain.get());
        shape(own, c);
        shape(reference, c);
        const QImage got = drawn(own, c.ratio), want = drawn(reference, c.ratio);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        EXPECT_TRUE(got == want) << c.name;
    }
}

// The threads of this process other than the painting one, each with the
// number of times it has waited: a thread given work wakes and waits again.
std::map<std::string, std::string> otherThreads()
{
    std::map<std::string, std::string> out;
    const QString self = QString::number(gettid());
    for (const QString& tid : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == self)
            continue;
        QFile status("/proc/self/task/" + tid + "/status");
        std::string waits;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches"))
                    waits = line.toStdString();
        out[tid.toStdString()] = waits;
    }
    return out;
}

TEST(ProgramStyle, TallScrollBarIsPaintedOnItsOwnThread)
{
    const Bar bars[] = {
        {"tall", Qt::Vertical, 600, 40, true, 1},
        {"tall, with a long handle", Qt::Vertical, 600, 10, true, 1, 300},
        {"tall, disabled", Qt::Vertical, 450, 30, false, 1},
    };
    for (const Bar& c : bars) {
        QScrollBar bar;
        shape(bar, c);
        // Helper threads that earlier painting gave work to have gone back
        // to waiting.
        QThread::msleep(100);
        const auto before = otherThreads();
        drawn(bar, 1);
        EXPECT_EQ(otherThreads(), before) << c.name << ": a thread was started or given part of the painting";
    }
}

} // namespace
} // namespace zl
