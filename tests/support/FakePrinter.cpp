/*
 * Stands in for a printer by writing down what is drawn instead of drawing it. Starting a job adds
 * a record to the printer's list and hands out a job that shares it; each drawing call appends an
 * item with the font and page of that moment, and the tests read the records afterwards. Text
 * sizes come from simple formulas, so layouts do not depend on installed fonts.
 */
#include <algorithm>
#include <fstream>

#include "support/FakeServices.h"

namespace zl::test {

namespace {

// The record is shared, so it outlives the job; the printer is held by reference and must outlive
// it. Its images and endFailsWith are read at the time of the call, so a test can still change
// them after the job has started.
class FakeJob : public PrintJob {
public:
    FakeJob(std::shared_ptr<FakeJobRecord> record, double w, double h, std::vector<std::string> fonts,
            const FakePrinter& printer)
        : record_(std::move(record)), w_(w), h_(h), fonts_(std::move(fonts)), printer_(printer)
    {
    }
    std::string printerName() const override { return record_->printer; }
    std::string pdfTarget() const override { return record_->pdfPath; }
    int orientation() const override { return w_ > h_ ? kLandscape : kPortrait; }
    double pageWidth() const override { return w_; }
    double pageHeight() const override { return h_; }
    std::vector<std::string> fonts() const override { return fonts_; }
    void setFontName(const std::string& n) override { font_ = n; }
    void setFontSize(double p) override { size_ = std::max(1.0, p); }
    void setFontBold(bool b) override { bold_ = b; }
    std::string fontName() const override { return font_; }
    double fontSize() const override { return size_; }
    bool fontBold() const override { return bold_; }
    // Each byte counts the same whatever the font or boldness: "abc" at size 10 is 300 wide, and a
    // line is 240 high.
    double textWidth(const std::string& t) const override { return static_cast<double>(t.size()) * size_ * 10; }
    double textHeight(const std::string&) const override { return size_ * 24; }
    void printLine(const std::string& t) override
    {
        printText(t);
        CurrentX = 0;
        CurrentY += textHeight("X");
    }
    void printText(const std::string& t) override
    {
        // The item keeps the position where the text starts, so it is added before CurrentX moves
        // on.
        add({"text", t, CurrentX, CurrentY, 0, 0, font_, size_, bold_, page_});
        CurrentX += textWidth(t);
    }
    void line(double x1, double y1, double x2, double y2, int) override
    {
        add({"line", "", x1, y1, x2, y2, font_, size_, bold_, page_});
    }
    void box(double x1, double y1, double x2, double y2, int) override
    {
        add({"box", "", x1, y1, x2, y2, font_, size_, bold_, page_});
    }
    PrintImageInfo imageInfo(const std::string& path) const override
    {
        auto it = printer_.images.find(path);
        if (it != printer_.images.end())
            return it->second;
        PrintImageInfo none;
        none.error = "Unable to read image data";
        return none;
    }
    bool drawImage(const std::string& path, double x, double y, double w, double h) override
    {
        if (!imageInfo(path).ok)
            return false;
        // Images and painted areas are stored by their corners, not their size: x 100 with width
        // 50 gives 100 and 150.
        add({"image", path, x, y, x + w, y + h, font_, size_, bold_, page_});
        return true;
    }
    // The callback is not run; only the area it would have filled is recorded.
    void paint(double x, double y, double w, double h, const PaintCallback&) override
    {
        add({"paint", "", x, y, x + w, y + h, font_, size_, bold_, page_});
    }
    void newPage() override
    {
        // Counted up first, so the "page" item carries the number of the page it opens; page 1 has
        // no such item.
        ++page_;
        add({"page", "", 0, 0, 0, 0, font_, size_, bold_, page_});
    }
    int pageNumber() const override { return page_; }
    bool end() override
    {
        // Set even when the job then fails, so a record can be ended although end() returned
        // false.
        record_->ended = true;
        error_ = printer_.endFailsWith;
        if (error_.empty() && !record_->pdfPath.empty()) {
            std::ofstream out(record_->pdfPath, std::ios::binary | std::ios::trunc);
            out << "%PDF-1.4\n% " << record_->document << "\n%%EOF\n";
            // A path that could not be opened leaves the stream failed, which shows up here.
            if (!out)
                error_ = "the file could not be written";
        }
        return error_.empty();
    }
    void discard() override { record_->discarded = true; }
    std::string error() const override { return error_; }

private:
    void add(PrintedItem item) { record_->items.push_back(std::move(item)); }
    std::shared_ptr<FakeJobRecord> record_;
    double w_, h_;
    std::vector<std::string> fonts_;
    const FakePrinter& printer_;
    std::string font_ = "Fake Default";
    double size_ = 10;
    bool bold_ = false;
    int page_ = 1;
    std::string error_;
};

} // namespace

std::vector<std::string> FakeJobRecord::texts() const
{
    std::vector<std::string> out;
    for (const auto& i : items)
        if (i.kind == "text")
            out.push_back(i.text);
    return out;
}

// Gives the first match in drawing order; the pointer goes into items, so drawing more may
// invalidate it.
const PrintedItem* FakeJobRecord::find(const std::string& fragment) const
{
    for (const auto& i : items)
        if (i.kind == "text" && i.text.find(fragment) != std::string::npos)
            return &i;
    return nullptr;
}

int FakeJobRecord::pages() const
{
    int n = 1;
    for (const auto& i : items)
        n = std::max(n, i.page);
    return n;
}

std::unique_ptr<PrintJob> FakePrinter::startJob(const std::string& name, int orientation,
                                                const std::string& documentName, std::string& error)
{
    // A refused start leaves no record in jobs.
    if (!failWith.empty()) {
        error = failWith;
        return nullptr;
    }
    auto record = std::make_shared<FakeJobRecord>();
    record->printer = name.empty() ? defaultName : name;
    record->orientation = orientation;
    record->document = documentName;
    jobs.push_back(record);
    const bool landscape = orientation == kLandscape;
    // Landscape makes the long side the width, from which the job's orientation() is worked out
    // again.
    return std::make_unique<FakeJob>(record, landscape ? longSide : shortSide, landscape ? shortSide : longSide,
                                     fontList, *this);
}

std::unique_ptr<PrintJob> FakePrinter::startPdfJob(const std::string& path, int orientation,
                                                   const std::string& documentName, std::string& error)
{
    auto job = startJob("PDF writer", orientation, documentName, error);
    // The job just started is the last in the list, and it sees the path through the shared
    // record.
    if (job)
        jobs.back()->pdfPath = path;
    return job;
}

std::vector<std::shared_ptr<FakeJobRecord>> FakePrinter::printed() const
{
    std::vector<std::shared_ptr<FakeJobRecord>> out;
    for (const auto& j : jobs)
        if (j->ended && !j->discarded)
            out.push_back(j);
    return out;
}

} // namespace zl::test
