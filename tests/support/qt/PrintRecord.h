// A record of what print jobs drew, page by page, in the order they drew
// it: texts with the box their letters take, lines, filled areas and
// pictures. RecordingPrinter prints through the Qt printer as the program
// does (into the PDF folder) and draws every job a second time into such a
// record; the printout check (LayoutCheck.h) reads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "platform/QtPrinter.h"

class QWidget;

namespace zl::test {

// Units are twips of the page.
struct PrintItem {
    enum Kind { Text, Line, Fill, Picture } kind = Text;
    QString text;
    QRectF box;         // Text: where its letters are; Fill, Picture: the area
    double baseline = 0, em = 0;   // Text
    double points = 0;  // Text: the size its letters print at, in points
    QRectF clip;        // Text: the clip it was drawn in, when it lies partly outside it
    QLineF line;        // Line
    double penWidth = 0;
    QImage image;       // Picture
    QTransform toImage; // Picture: page to image pixels
};

struct PrintPage {
    double width = 0, height = 0;
    std::vector<PrintItem> items;
    // The rectangles a paint callback drew into (a chart, a window's
    // picture): their lines are a drawing's, not the page's rules.
    std::vector<QRectF> paintedAreas;
};

struct PrintRecord {
    std::string job;   // the document name
    std::vector<PrintPage> pages;
};

// What `widget` paints, as one page the size of the widget in twips of a
// screen of 15 twips a pixel (96 dots an inch): the printout check reads
// it as it reads a page, so a text the widget draws across its own edge,
// under its own lines or cut by its clip fails as it does on paper.
PrintRecord RecordPainting(QWidget& widget);

class RecordingPrinter : public QtPrinter {
public:
    std::unique_ptr<PrintJob> startJob(const std::string& name, int orientation, const std::string& documentName,
                                       std::string& error) override;
    std::unique_ptr<PrintJob> startPdfJob(const std::string& path, int orientation, const std::string& documentName,
                                          std::string& error) override;
    // The jobs printed since the last take.
    std::vector<std::shared_ptr<PrintRecord>> takeRecords();

private:
    // `printed`, drawn a second time into a new record.
    std::unique_ptr<PrintJob> recorded(std::unique_ptr<PrintJob> printed, const std::string& documentName);
    std::vector<std::shared_ptr<PrintRecord>> records_;
};

} // namespace zl::test
