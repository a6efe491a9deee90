/*
 * Prints through Qt, with one job class serving real printers, PDF files and page devices handed
 * in by the caller. QtPrinter picks the device and starts the job; the job then scales its painter
 * so that callers draw and measure in twips. The first failure is kept in the job and stops
 * further drawing, and end() reports it. PDF pages collect in memory and reach the disk only in a
 * successful end(), so a discarded job leaves no file.
 */
#include "platform/QtPrinter.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "core/AtomicFile.h"
#include "core/Cp1252.h"
#include "platform/PictureFile.h"

namespace zl {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDotsPerInch = 600.0;

// Program texts are Windows-1252 and Qt's are Unicode, so names and texts cross through this pair.
// File paths do not: they go to QString directly.
QString fromProgram(const std::string& text) { return QString::fromStdString(cp1252ToUtf8(text)); }
std::string toProgram(const QString& text) { return utf8ToCp1252(text.toStdString()); }

// The next free "print-NNNN.pdf" of `folder`.
QString nextPdfFile(const QDir& folder)
{
    // Takes the highest number in use plus one, so gaps are not filled: print-0001.pdf and
    // print-0007.pdf give print-0008.pdf, and an empty folder gives print-0001.pdf. The pattern
    // weeds out names such as print-old.pdf that the wildcard lets through. Four digits are the
    // least width, so 9999 is followed by 10000.
    static const QRegularExpression pattern("^print-(\\d+)\\.pdf$");
    int last = 0;
    for (const QString& name : folder.entryList({"print-*.pdf"}, QDir::Files)) {
        const auto m = pattern.match(name);
        if (m.hasMatch())
            last = std::max(last, m.captured(1).toInt());
    }
    return folder.filePath(QString("print-%1.pdf").arg(last + 1, 4, 10, QChar('0')));
}

// The pages of a QPrinter.
class PrinterPages : public PageDevice {
public:
    explicit PrinterPages(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
    QPaintDevice& device() override { return *printer_; }
    bool newPage() override { return printer_->newPage(); }
    void abort() override { printer_->abort(); }
    bool landscape() const override { return printer_->pageLayout().orientation() == QPageLayout::Landscape; }

private:
    std::unique_ptr<QPrinter> printer_;
};

// The pages of the program's own PDF writer, made in memory.
class PdfWriterPages : public PageDevice {
public:
    PdfWriterPages() : buffer_(std::make_unique<QBuffer>())
    {
        // The buffer has to be open before the writer starts to put its pages into it.
        buffer_->open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    }
    QPdfWriter& writer() { return *writer_; }
    // Complete only after the painter on the writer has ended, as the end of the PDF is written
    // then.
    const QByteArray& bytes() const { return buffer_->data(); }
    QPaintDevice& device() override { return *writer_; }
    bool newPage() override { return writer_->newPage(); }
    bool landscape() const override { return writer_->pageLayout().orientation() == QPageLayout::Landscape; }

private:
    // Declared before the writer so that it is destroyed after it; the writer holds a plain
    // pointer to the buffer.
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> writer_;
};

// PDF pages in memory on US Letter paper with `margin` inches all round,
// landscape only when asked.
std::unique_ptr<PdfWriterPages> letterPages(double margin, int orientation, const std::string& documentName)
{
    auto pages = std::make_unique<PdfWriterPages>();
    QPdfWriter& writer = pages->writer();
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
    // Values other than kLandscape give portrait, unlike on a real printer, where an unknown value
    // leaves the printer's own setting.
    writer.setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setTitle(fromProgram(documentName));
    writer.setCreator("Zephlog Data Analyzer");
    return pages;
}

// A job is usable from a successful begin() until end() or discard(). Three kinds share the class:
// with pdfPages_ null the device itself delivers the pages; with pdfPages_ and target_ set, end()
// writes that file; with pdfPages_ and an empty target_, end() writes a numbered file into
// standIn_.
class QtPrintJob : public PrintJob {
public:
    // A job on the pages of a printer or another device.
    QtPrintJob(std::unique_ptr<PageDevice> pages, std::string name)
        : pages_(std::move(pages)), name_(std::move(name))
    {
    }
    // A job of the program's own PDF writer: the document is made in memory
    // and written to `target` at the end, through a temporary file.
    QtPrintJob(std::unique_ptr<PdfWriterPages> pages, std::string target)
        : pdfPages_(pages.get()), pages_(std::move(pages)), name_("PDF writer"), target_(std::move(target))
    {
    }
    // A job on printer `name` that the folder of ZEPHLOG_PRINTER_PDF stands
    // in for: made in memory too, and written to the folder's next numbered
    // file at the end. Until then no file is there, and a job given up (or
    // a program ended while its questions are open) leaves none.
    QtPrintJob(std::unique_ptr<PdfWriterPages> pages, std::string name, QDir folder)
        : pdfPages_(pages.get()), pages_(std::move(pages)), name_(std::move(name)), standIn_(std::move(folder))
    {
    }
    ~QtPrintJob() override
    {
        // Only a job that was neither ended nor discarded still has an active painter, so a job
        // simply dropped by its owner is given up and not printed.
        if (painter_.isActive())
            discard();
    }

    // Opens the page; false with error() when the printer or file refuses.
    bool begin()
    {
        QPaintDevice& device = pages_->device();
        if (!painter_.begin(&device)) {
            error_ = pdfPages_ ? "the PDF writer did not start" : "the printer did not accept the job";
            return false;
        }
        // Turns twips into device dots. At 1200 dots per inch the factor is 1200 / 1440 = 0.833,
        // and a drawing width of 10200 dots becomes 10200 / 0.833 = 12240 twips, which is 8.5
        // inches.
        const double sx = device.logicalDpiX() / kTwipsPerInch;
        const double sy = device.logicalDpiY() / kTwipsPerInch;
        painter_.scale(sx, sy);
        width_ = device.width() / sx;
        height_ = device.height() / sy;
        painter_.setRenderHint(QPainter::Antialiasing);
        updateFont();
        return true;
    }

    std::string printerName() const override { return name_; }
    std::string pdfTarget() const override { return target_; }
    int orientation() const override
    {
        return pages_->landscape() ? kLandscape : kPortrait;
    }
    double pageWidth() const override { return width_; }
    double pageHeight() const override { return height_; }

    std::vector<std::string> fonts() const override
    {
        std::vector<std::string> out;
        for (const QString& f : QFontDatabase::families())
            out.push_back(toProgram(f));
        return out;
    }
    void setFontName(const std::string& name) override { fontName_ = name; updateFont(); }
    // Sizes below one point are raised to one, and fontSize() then returns the raised value.
    void setFontSize(double points) override { fontSize_ = std::max(1.0, points); updateFont(); }
    void setFontBold(bool bold) override { bold_ = bold; updateFont(); }
    std::string fontName() const override { return fontName_; }
    double fontSize() const override { return fontSize_; }
    bool fontBold() const override { return bold_; }
    double textWidth(const std::string& text) const override
    {
        // The font's pixel size is set in twips, so this width is in twips as well and can be
        // added to CurrentX.
        return QFontMetricsF(font_).horizontalAdvance(fromProgram(text));
    }
    // Depends on the font alone, so an empty line takes as much height as a full one.
    double textHeight(const std::string&) const override { return QFontMetricsF(font_).height(); }

    void printLine(const std::string& text) override
    {
        printText(text);
        // printText has moved CurrentX to the end of the text; the next line starts at the left
        // edge, not where this one began.
        CurrentX = 0;
        CurrentY += textHeight("X");
    }
    void printText(const std::string& text) override
    {
        if (!usable())
            return;
        const QString t = fromProgram(text);
        const QFontMetricsF fm(font_);
        painter_.setPen(Qt::black);
        painter_.setFont(font_);
        // Qt places text by its baseline while CurrentY is the top of the line, hence the added
        // ascent.
        painter_.drawText(QPointF(CurrentX, CurrentY + fm.ascent()), t);
        // Leaves the position behind the text, so that a following printText continues on the same
        // line.
        CurrentX += fm.horizontalAdvance(t);
    }
    void line(double x1, double y1, double x2, double y2, int dots) override
    {
        if (!usable())
            return;
        painter_.setPen(pen(dots));
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void box(double x1, double y1, double x2, double y2, int dots) override
    {
        if (!usable())
            return;
        painter_.setPen(pen(dots));
        painter_.setBrush(Qt::NoBrush);
        // The corners may come in any order; normalizing avoids a rectangle of negative width or
        // height.
        painter_.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    }

    PrintImageInfo imageInfo(const std::string& path) const override
    {
        PrintImageInfo info;
        std::string error;
        const QImage image = ReadPicture(path, &error);
        if (image.isNull()) {
            info.error = error;
            return info;
        }
        info.ok = true;
        // Sizes are in the picture's own pixels, not in twips.
        info.width = image.width();
        info.height = image.height();
        return info;
    }
    bool drawImage(const std::string& path, double x, double y, double width, double height) override
    {
        const QImage image = ReadPicture(path);
        if (image.isNull())
            return false;
        // The result tells whether the picture could be read. A job that has already failed skips
        // the drawing and still returns true.
        if (usable())
            painter_.drawImage(QRectF(x, y, width, height), image);
        return true;
    }
    void paint(double x, double y, double width, double height, const PaintCallback& paint) override
    {
        if (!usable() || !paint)
            return;
        painter_.save();
        // The callback draws in device dots, not twips. The rectangle is therefore mapped before
        // the scale is removed: at 1200 dots per inch an x of 1440 twips becomes 1200. The reverse
        // order would map it with no scale at all.
        const QRectF device = painter_.transform().mapRect(QRectF(x, y, width, height));
        painter_.resetTransform();
        QFont f = font_;
        f.setPointSizeF(std::max(1.0, fontSize_));
        // Here the font is sized in points and tied to the page device, so its resolution decides
        // the size in dots. The twips-sized font_ would come out wrong without the scale.
        painter_.setFont(QFont(f, &pages_->device()));
        QtPagePaint page(painter_, device);
        paint(page);
        // Brings back the twips scale, font and pen that the following calls rely on.
        painter_.restore();
    }

    void newPage() override
    {
        if (!usable())
            return;
        if (!pages_->newPage())
            error_ = "a new page could not be started";
        ++page_;
    }
    int pageNumber() const override { return page_; }
    bool end() override
    {
        // A repeated end() finds the painter closed and returns the earlier result without writing
        // a second file.
        if (!painter_.isActive())
            return error_.empty();
        // Ending the painter completes the PDF in the buffer, so it must come before the bytes are
        // read. An error from earlier drawing is kept, as it names the first cause.
        if (!painter_.end() && error_.empty())
            error_ = pdfPages_ ? "the PDF writer did not finish" : "the printer did not finish the job";
        if (error_.empty() && pdfPages_) {
            std::string why;
            const QByteArray& bytes = pdfPages_->bytes();
            const bool standIn = target_.empty();
            const std::string path = standIn ? nextPdfFile(standIn_).toStdString() : target_;
            if (bytes.isEmpty())
                error_ = "the PDF writer made no pages";
            else if (!writeFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                      &why))
                error_ = standIn ? "the file \"" + toProgram(QDir::toNativeSeparators(QString::fromStdString(path))) +
                                       "\" could not be written (" + why + ")"
                                 : "the file could not be written (" + why + ")";
        }
        return error_.empty();
    }
    void discard() override
    {
        // The abort has to come before the painter ends, because ending it would complete the
        // print run.
        pages_->abort();
        if (painter_.isActive())
            painter_.end();
        // The PDF writer's pages were only in memory: nothing is left.
    }
    std::string error() const override { return error_; }

private:
    bool usable() const { return painter_.isActive() && error_.empty(); }
    QPen pen(int dots) const
    {
        QPen p(Qt::black);
        // Line widths count dots of 1/600 inch: one dot is 1440 / 600 = 2.4 twips, three are 7.2.
        // Less than one dot counts as one, since Qt draws a pen of width 0 as a hairline of one
        // device dot whatever the scale.
        p.setWidthF(std::max(1, dots) * kTwipsPerInch / kDotsPerInch);
        return p;
    }
    // Fonts are sized in twips: the page's painter works in twips.
    void updateFont()
    {
        font_ = QFont(fromProgram(fontName_));
        // A point is 20 twips, so 10 points give a pixel size of 200 under the twips scale. Qt
        // takes whole pixels here, hence the rounding: 8.25 points give 165.
        font_.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * 20))));
        font_.setBold(bold_);
        // Hinting would fit the letters to a pixel grid that the scaled page does not have, and
        // shift widths between measuring and printing.
        font_.setHintingPreference(QFont::PreferNoHinting);
        font_.setStyleStrategy(QFont::PreferOutline);
    }

    // Must stay declared before pages_: members are initialized in this order, and the
    // constructors take the pointer before the pages are moved away. It does not own the pages.
    PdfWriterPages* pdfPages_ = nullptr;   // of the own PDF writer's jobs
    std::unique_ptr<PageDevice> pages_;
    // Declared after pages_ so that the painter is destroyed before the device it paints on.
    QPainter painter_;
    std::string name_;
    std::string target_;
    QDir standIn_;
    std::string fontName_ = "DejaVu Sans";
    double fontSize_ = 10;
    bool bold_ = false;
    QFont font_;
    double width_ = 0, height_ = 0;
    int page_ = 1;
    std::string error_;
};

} // namespace

std::string QtPrinter::pdfFolder()
{
    // An unset variable reads as empty, which makes startJob use a real printer. It is looked up
    // at every call.
    return qEnvironmentVariable("ZEPHLOG_PRINTER_PDF").toStdString();
}

std::vector<std::string> QtPrinter::printers() const
{
    std::vector<std::string> out;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        out.push_back(toProgram(name));
    return out;
}

std::string QtPrinter::defaultPrinter() const
{
    return toProgram(QPrinterInfo::defaultPrinterName());
}

std::unique_ptr<PrintJob> QtPrinter::startJob(const std::string& name, int orientation,
                                              const std::string& documentName, std::string& error)
{
    error.clear();
    std::string shownName = name.empty() ? defaultPrinter() : name;
    const std::string folder = pdfFolder();
    std::unique_ptr<QtPrintJob> job;
    if (!folder.empty()) {
        const QDir dir(QString::fromStdString(folder));
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(dir.absolutePath())) {
            error = "the folder \"" + toProgram(QDir::toNativeSeparators(dir.absolutePath())) +
                    "\" could not be made";
            return nullptr;
        }
        // The printer's own orientation is portrait.
        job = std::make_unique<QtPrintJob>(letterPages(0, orientation, documentName),
                                           shownName.empty() ? "PDF" : shownName, dir);
    } else {
        // An empty name means the default printer. A null info covers both cases reported below:
        // no default printer, and a name the system does not know.
        const QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter()
                                               : QPrinterInfo::printerInfo(fromProgram(name));
        if (info.isNull()) {
            error = name.empty() ? "no printer is set up on this computer"
                                 : "the printer \"" + name + "\" is not set up on this computer";
            return nullptr;
        }
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        shownName = toProgram(info.printerName());
        // Other values leave the orientation the printer is set to.
        if (orientation == kPortrait || orientation == kLandscape)
            printer->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer->setDocName(fromProgram(documentName));
        printer->setCreator("Zephlog Data Analyzer");
        // The type of the pages picks the constructor: PrinterPages converts to PageDevice and
        // makes a plain job with this name, while PdfWriterPages with a single string would treat
        // the string as a target file.
        job = std::make_unique<QtPrintJob>(std::make_unique<PrinterPages>(std::move(printer)), shownName);
    }
    if (!job->begin()) {
        // The reason is copied out first, as the job is destroyed on return.
        error = job->error();
        job->discard();
        return nullptr;
    }
    return job;
}

std::unique_ptr<PrintJob> QtPrinter::startPdfJob(const std::string& path, int orientation,
                                                 const std::string& documentName, std::string& error)
{
    error.clear();
    if (path.empty()) {
        error = "no file was named";
        return nullptr;
    }
    // A margin of 0.25 inch on each side leaves 8 by 10.5 inches of an upright Letter page, so the
    // job reports 11520 by 15120 twips.
    auto job = std::make_unique<QtPrintJob>(letterPages(0.25, orientation, documentName), path);
    if (!job->begin()) {
        error = job->error();
        job->discard();
        return nullptr;
    }
    return job;
}

std::unique_ptr<PrintJob> StartPageDeviceJob(std::unique_ptr<PageDevice> pages, const std::string& name,
                                             std::string& error)
{
    error.clear();
    // The job owns the device from here on. With pdfPages_ null, end() only finishes the painter
    // and writes no file.
    auto job = std::make_unique<QtPrintJob>(std::move(pages), name);
    if (!job->begin()) {
        error = job->error();
        return nullptr;
    }
    return job;
}

std::optional<PrinterSetupChoice> QtPrinter::setup(const std::string& printerName, int orientation)
{
    const std::string title = "Windows Printer Setup";
    // The answer always carries a definite orientation: values other than kLandscape start as
    // portrait.
    PrinterSetupChoice choice{printerName, orientation == kLandscape ? kLandscape : kPortrait};
    if (options_.unattended()) {
        std::string why;
        std::optional<DialogScript> script = DialogScript::load(options_.answersPath, &why);
        const std::string text = "Printer: " + asUtf8(printerName.empty() ? defaultPrinter() : printerName) +
                                 (choice.orientation == kLandscape ? ", Landscape" : ", Portrait");
        // A script that could not be loaded is passed as nullptr, along with the reason in why.
        const ScriptedChoice answer = answerChoice(script ? &*script : nullptr, title, text, "OK", why);
        if (!options_.logPath.empty())
            appendRecord(options_.logPath, {"printer setup", title, text, "OK/Cancel",
                                            answer.value ? "OK" : "Cancel", answer.value, answer.by});
        if (!answer.value)
            return std::nullopt;
        // An orientation word changes only the orientation and "OK" keeps the choice as it was.
        // Other answers are taken as a printer name, converted from the script's UTF-8.
        if (*answer.value == "Landscape" || *answer.value == "Portrait")
            choice.orientation = *answer.value == "Landscape" ? kLandscape : kPortrait;
        else if (*answer.value != "OK")
            choice.printer = utf8ToCp1252(*answer.value);
        return choice;
    }
    // The dialog writes the user's choices into this printer, which is why they are read back from
    // it after the dialog is accepted.
    QPrinter printer;
    if (!printerName.empty())
        printer.setPrinterName(fromProgram(printerName));
    if (orientation == kPortrait || orientation == kLandscape)
        printer.setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(QString::fromStdString(title));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    choice.printer = printer.outputFormat() == QPrinter::NativeFormat ? toProgram(printer.printerName()) : "";
    choice.orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    return choice;
}

} // namespace zl
