/*
 * Turns painting into data: a paint engine that draws no pixels appends every text, line, filled
 * box and picture it is handed to the last page of a shared PrintRecord, in drawing order. The
 * engine sits in a paint device whose pixel is one twip, and a page device built on that lets the
 * usual print job code drive it. A tee job repeats each drawing call on the recording job and on
 * the real one, so both must keep the same font, position and page. The record is shared by
 * engine, tee and printer, so it outlives the job that filled it. Later checks depend on the item
 * order to tell what was drawn over what.
 */
#include "support/qt/PrintRecord.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

namespace zl::test {

namespace {

constexpr int kTwipsPerInch = 1440;

// Records every drawing call in page twips.
class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(std::shared_ptr<PrintRecord> record)
        : QPaintEngine(QPaintEngine::AllFeatures), record_(std::move(record))
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Qt passes just the changed parts of the painter's state, so the members hold the rest from
    // earlier calls. The transform is taken first because the clip below is mapped with it.
    void updateState(const QPaintEngineState& st) override
    {
        const DirtyFlags d = st.state();
        if (d & DirtyTransform)
            transform_ = st.transform();
        if (d & DirtyPen)
            pen_ = st.pen();
        if (d & DirtyBrush)
            brush_ = st.brush();
        if (d & DirtyClipEnabled)
            clipOn_ = st.isClipEnabled();
        // The clip is kept as the bounding box of its mapped shape, so a round or turned clip
        // counts as the upright rectangle around it.
        if (d & (DirtyClipPath | DirtyClipRegion)) {
            QRectF r;
            if (d & DirtyClipPath)
                r = transform_.map(st.clipPath()).boundingRect();
            else
                r = transform_.map(QRegion(st.clipRegion())).boundingRect();
            // With no clip yet, an intersecting one is taken whole. Otherwise it narrows the old
            // one: x from 0 to 1000 met by 500 to 2000 leaves 500 to 1000.
            switch (st.clipOperation()) {
            case Qt::NoClip: clip_.reset(); break;
            case Qt::ReplaceClip: clip_ = r; clipOn_ = true; break;
            case Qt::IntersectClip: clip_ = clip_ ? clip_->intersected(r) : r; clipOn_ = true; break;
            }
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        // Mapping comes before the curves are flattened, so the short segments that stand in for a
        // curve are already in page twips. The fill is added ahead of the outline, or the shape's
        // own fill would count as drawn over its lines.
        const QPainterPath mapped = transform_.map(path);
        if (fills())
            addFill(mapped.boundingRect());
        if (strokes())
            for (const QPolygonF& poly : mapped.toSubpathPolygons())
                for (int i = 1; i < poly.size(); ++i)
                    addLine(QLineF(poly[i - 1], poly[i]));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << transform_.map(points[i]);
        if (mode != PolylineMode && fills())
            addFill(poly.boundingRect());
        if (strokes()) {
            for (int i = 1; i < count; ++i)
                addLine(QLineF(poly[i - 1], poly[i]));
            // A polygon's closing edge is not among its points. With two points it would repeat
            // the one edge already added.
            if (mode != PolylineMode && count > 2)
                addLine(QLineF(poly.back(), poly.front()));
        }
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        std::vector<QPointF> f(points, points + count);
        drawPolygon(f.data(), count, mode);
    }
    // Going through a path lets a turned painter give the rectangle's true slanted edges, and
    // brings its four sides in as separate lines.
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            drawPath(p);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        if (!strokes())
            return;
        for (int i = 0; i < count; ++i)
            addLine(transform_.map(lines[i]));
    }
    void drawEllipse(const QRectF& r) override
    {
        QPainterPath p;
        p.addEllipse(r);
        drawPath(p);
    }
    void drawPoints(const QPointF*, int) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        addPicture(r, pm.toImage(), sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        addPicture(r, image, sr);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override
    {
        addPicture(r, pm.toImage().scaled(r.size().toSize()), QRectF(QPointF(0, 0), r.size()));
    }
    // Builds the text's box from font metrics around the baseline point p. Blanks at either end
    // are dropped, as they leave no ink that could overlap anything: for two blanks and then
    // "Total", the box starts two blank widths right of p.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return;
        const QFontMetricsF fm(item.font(), paintDevice());
        const double lead = fm.horizontalAdvance(text.left(text.indexOf(trimmed)));
        const double inkWidth = fm.horizontalAdvance(trimmed);
        // From the top of the capitals to half way down the descenders:
        // what a reader sees of a line of text.
        const double top = fm.capHeight() > 0 ? fm.capHeight() : fm.ascent() * 0.75;
        const QRectF local(p.x() + lead, p.y() - top, inkWidth, top + item.descent() / 2);
        PrintItem it;
        it.kind = PrintItem::Text;
        it.text = trimmed;
        it.box = transform_.mapRect(local);
        it.baseline = transform_.map(p).y();
        // A square is mapped rather than a height alone, so a quarter turn of the painter gives
        // the same em.
        it.em = transform_.mapRect(QRectF(0, 0, fm.height(), fm.height())).height();
        it.points = printedPoints(item.font());
        // Text wholly outside the clip does not show and leaves no item. Text partly outside is
        // kept with its full box, and the clip is stored beside it. The slack is a twentieth of an
        // em, 12 twips for an em of 240, so a slight overhang is not taken for a cut.
        if (clipped(it.box))
            return;
        // A clip that lets part of the letters through cuts the text.
        if (clipOn_ && clip_ && !clip_->adjusted(-0.05 * it.em, -0.05 * it.em, 0.05 * it.em, 0.05 * it.em).contains(it.box))
            it.clip = *clip_;
        page().items.push_back(it);
    }

    void newPage(double width, double height)
    {
        PrintPage pg;
        pg.width = width;
        pg.height = height;
        record_->pages.push_back(pg);
    }

private:
    // Drawing before any page was opened gets a page of size 0 by 0. The printout check skips its
    // page edge test for such a width.
    PrintPage& page()
    {
        if (record_->pages.empty())
            newPage(0, 0);
        return record_->pages.back();
    }
    // A pen or brush counts as drawing when it has a style and its color is not fully transparent;
    // faint colors count the same as solid ones.
    bool strokes() const { return pen_.style() != Qt::NoPen && pen_.color().alpha() > 0; }
    bool fills() const { return brush_.style() != Qt::NoBrush && brush_.color().alpha() > 0; }
    // The font's size as it lands on the page: its size on this device (a
    // twip a pixel) through the painter's scale, in points.
    double printedPoints(const QFont& font) const
    {
        // pointSizeF is -1 for a font sized in pixels, so its pixel size is used instead.
        const double px = font.pointSizeF() > 0 ? font.pointSizeF() * paintDevice()->logicalDpiY() / 72.0
                                                : static_cast<double>(font.pixelSize());
        const double twips = transform_.mapRect(QRectF(0, 0, px, px)).height();
        return twips * 72.0 / kTwipsPerInch;
    }
    bool clipped(const QRectF& r) const
    {
        return clipOn_ && clip_ && !clip_->intersects(r.adjusted(-1, -1, 1, 1));
    }
    QRectF clipRect(const QRectF& r) const { return clipOn_ && clip_ ? r.intersected(*clip_) : r; }
    // Takes a line already mapped to the page. It is dropped when both ends lie outside the clip
    // and its bounding box misses the clip too. The margin of one twip matters for level and
    // upright lines, whose bounding box has no area and would otherwise intersect nothing.
    void addLine(QLineF l)
    {
        if (clipOn_ && clip_) {
            // Lines the clip cuts short are kept whole: frame lines are
            // drawn unclipped on a page.
            if (!clip_->adjusted(-1, -1, 1, 1).contains(l.p1()) && !clip_->adjusted(-1, -1, 1, 1).contains(l.p2()) &&
                !clip_->intersects(QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1)))
                return;
        }
        PrintItem it;
        it.kind = PrintItem::Line;
        it.line = l;
        // The root of the determinant is the mean scale of both axes: a scale of 15 each way has
        // determinant 225, so a pen 1 wide becomes 15 twips.
        it.penWidth = pen_.widthF() * std::sqrt(std::abs(transform_.determinant()));
        page().items.push_back(it);
    }
    // Stores just the part of the area inside the clip, so a fill hides nothing beyond it. Areas
    // without width or height are left out.
    void addFill(const QRectF& r)
    {
        const QRectF c = clipRect(r);
        if (c.isEmpty())
            return;
        PrintItem it;
        it.kind = PrintItem::Fill;
        it.box = c;
        page().items.push_back(it);
    }
    // The box is cut to the clip, but toImage is built from the whole of r, so the clip does not
    // shift which pixel a page point finds.
    void addPicture(const QRectF& r, const QImage& image, const QRectF& sr)
    {
        const QRectF area = transform_.mapRect(r);
        const QRectF c = clipRect(area);
        if (c.isEmpty() || image.isNull())
            return;
        PrintItem it;
        it.kind = PrintItem::Picture;
        it.box = c;
        it.image = image.convertToFormat(QImage::Format_ARGB32);
        // Page point -> source pixel: undo the placement, then the scale of sr onto r.
        QTransform placeToPage = QTransform::fromTranslate(-r.x(), -r.y()) *
                                 QTransform::fromScale(sr.width() / r.width(), sr.height() / r.height()) *
                                 QTransform::fromTranslate(sr.x(), sr.y());
        it.toImage = transform_.inverted() * placeToPage;
        page().items.push_back(it);
    }

    std::shared_ptr<PrintRecord> record_;
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    // Kept apart from clip_, so that switching clipping off does not lose the rectangle for when
    // it is switched on again.
    bool clipOn_ = false;
    std::optional<QRectF> clip_;
};

// A surface of twips that records what is painted on it.
class RecordingSurface : public QPaintDevice {
public:
    RecordingSurface(std::shared_ptr<PrintRecord> record, int widthTwips, int heightTwips)
        : engine_(std::move(record)), width_(widthTwips), height_(heightTwips)
    {
        // The first page exists from the start; further ones come from nextPage, at the same size.
        engine_.newPage(width_, height_);
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        // Whole millimetres, rounded down: 12240 twips are 8.5 inches and give 215.
        case PdmWidthMM: return width_ * 254 / (kTwipsPerInch * 10);
        case PdmHeightMM: return height_ * 254 / (kTwipsPerInch * 10);
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        // With 1440 dots an inch, one device unit is one twip, so coordinates recorded under an
        // unscaled painter need no conversion.
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return kTwipsPerInch;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }
    void nextPage() { engine_.newPage(width_, height_); }

private:
    // Mutable because paintEngine is const but has to hand out a pointer through which Qt changes
    // the engine.
    mutable RecordingEngine engine_;
    int width_, height_;
};

// Pages as large as the printed job's, in twips.
class RecordingPages : public PageDevice, public RecordingSurface {
public:
    // Reads the printed job during construction and keeps no reference to it, so that job may be
    // moved elsewhere afterwards.
    RecordingPages(std::shared_ptr<PrintRecord> record, const PrintJob& printed)
        : RecordingSurface(std::move(record), static_cast<int>(std::lround(printed.pageWidth())),
                           static_cast<int>(std::lround(printed.pageHeight()))),
          landscape_(printed.landscape())
    {
    }
    QPaintDevice& device() override { return *this; }
    bool newPage() override
    {
        nextPage();
        return true;
    }
    bool landscape() const override { return landscape_; }

private:
    bool landscape_;
};

// Every call goes to the printed job and to the recording one; the text
// position follows the printed job.
class TeeJob : public PrintJob {
public:
    TeeJob(std::unique_ptr<PrintJob> printed, std::unique_ptr<PrintJob> recorded, std::shared_ptr<PrintRecord> record)
        : a_(std::move(printed)), b_(std::move(recorded)), record_(std::move(record))
    {
    }
    std::string printerName() const override { return a_->printerName(); }
    std::string pdfTarget() const override { return a_->pdfTarget(); }
    int orientation() const override { return a_->orientation(); }
    double pageWidth() const override { return a_->pageWidth(); }
    double pageHeight() const override { return a_->pageHeight(); }
    std::vector<std::string> fonts() const override { return a_->fonts(); }
    // Font changes go to both jobs, or the copy would record its texts at another size than the
    // printed ones. Questions about fonts and text widths are answered by the printed job alone.
    void setFontName(const std::string& n) override { a_->setFontName(n); b_->setFontName(n); }
    void setFontSize(double p) override { a_->setFontSize(p); b_->setFontSize(p); }
    void setFontBold(bool bold) override { a_->setFontBold(bold); b_->setFontBold(bold); }
    std::string fontName() const override { return a_->fontName(); }
    double fontSize() const override { return a_->fontSize(); }
    bool fontBold() const override { return a_->fontBold(); }
    double textWidth(const std::string& t) const override { return a_->textWidth(t); }
    double textHeight(const std::string& t) const override { return a_->textHeight(t); }
    void printLine(const std::string& t) override { both([&](PrintJob& j) { j.printLine(t); }); }
    void printText(const std::string& t) override { both([&](PrintJob& j) { j.printText(t); }); }
    void line(double x1, double y1, double x2, double y2, int dots) override
    {
        both([&](PrintJob& j) { j.line(x1, y1, x2, y2, dots); });
    }
    void box(double x1, double y1, double x2, double y2, int dots) override
    {
        both([&](PrintJob& j) { j.box(x1, y1, x2, y2, dots); });
    }
    PrintImageInfo imageInfo(const std::string& path) const override { return a_->imageInfo(path); }
    bool drawImage(const std::string& path, double x, double y, double w, double h) override
    {
        // The copy's result is dropped: the caller learns whether the printed job drew the
        // picture.
        b_->drawImage(path, x, y, w, h);
        return a_->drawImage(path, x, y, w, h);
    }
    // The callback runs twice, once for each job, so it must draw the same both times. The area is
    // noted on the page that is last after painting, normalized so that a negative width or height
    // still gives a usable rectangle.
    void paint(double x, double y, double w, double h, const PaintCallback& p) override
    {
        both([&](PrintJob& j) { j.paint(x, y, w, h, p); });
        if (!record_->pages.empty())
            record_->pages.back().paintedAreas.push_back(QRectF(x, y, w, h).normalized());
    }
    void newPage() override { both([](PrintJob& j) { j.newPage(); }); }
    int pageNumber() const override { return a_->pageNumber(); }
    bool end() override
    {
        b_->end();
        return a_->end();
    }
    // The record stays in the printer's list, since it was put there when the job started.
    void discard() override
    {
        b_->discard();
        a_->discard();
    }
    std::string error() const override { return a_->error(); }

private:
    template <class F>
    void both(F f)
    {
        // Both jobs start from this object's position, which callers may have set since the last
        // call. Afterwards the printed job's position is taken over, so a difference in the copy
        // cannot build up from call to call.
        for (PrintJob* j : {b_.get(), a_.get()}) {
            j->CurrentX = CurrentX;
            j->CurrentY = CurrentY;
            f(*j);
        }
        CurrentX = a_->CurrentX;
        CurrentY = a_->CurrentY;
    }
    std::unique_ptr<PrintJob> a_, b_;
    std::shared_ptr<PrintRecord> record_;
};

} // namespace

PrintRecord RecordPainting(QWidget& widget)
{
    constexpr int kTwipsPerPixel = 15;
    auto record = std::make_shared<PrintRecord>();
    record->job = widget.objectName().isEmpty() ? std::string(widget.metaObject()->className())
                                                : widget.objectName().toStdString();
    {
        RecordingSurface surface(record, widget.width() * kTwipsPerPixel, widget.height() * kTwipsPerPixel);
        QPainter painter(&surface);
        painter.scale(kTwipsPerPixel, kTwipsPerPixel);
        // Without the window background flag, the widget's own background is not asked for and
        // does not enter the record as a fill.
        widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return *record;
}

std::unique_ptr<PrintJob> RecordingPrinter::startJob(const std::string& name, int orientation,
                                                     const std::string& documentName, std::string& error)
{
    return recorded(QtPrinter::startJob(name, orientation, documentName, error), documentName);
}

std::unique_ptr<PrintJob> RecordingPrinter::startPdfJob(const std::string& path, int orientation,
                                                        const std::string& documentName, std::string& error)
{
    return recorded(QtPrinter::startPdfJob(path, orientation, documentName, error), documentName);
}

// Without a printed job there is nothing to record, and the error text set by the caller's start
// call stands. If the copy cannot start, the printed job is returned alone and printing goes on
// with no record of it.
std::unique_ptr<PrintJob> RecordingPrinter::recorded(std::unique_ptr<PrintJob> printed, const std::string& documentName)
{
    if (!printed)
        return nullptr;
    auto record = std::make_shared<PrintRecord>();
    record->job = documentName;
    std::string why;
    std::unique_ptr<PrintJob> copy =
        StartPageDeviceJob(std::make_unique<RecordingPages>(record, *printed), printed->printerName(), why);
    if (!copy)
        return printed;
    records_.push_back(record);
    return std::make_unique<TeeJob>(std::move(printed), std::move(copy), record);
}

// Leaves the list empty for the next take. The records are shared, so one taken while its job is
// still running goes on filling.
std::vector<std::shared_ptr<PrintRecord>> RecordingPrinter::takeRecords()
{
    return std::exchange(records_, {});
}

} // namespace zl::test
