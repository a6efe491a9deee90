/*
 * Points the printer variable at a folder of its own for the object's lifetime, then puts the old
 * setting back. Jobs leave PDFs there and records in the printer; the records feed the layout
 * check, while the static readers run poppler tools on the files and pick values out of their
 * printed text.
 */
#include "support/qt/PdfPrinter.h"
#include "support/qt/LayoutCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

namespace zl::test {

namespace {

std::string run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot start or takes over two minutes yields an empty text, which pages() turns
    // into 0 and landscape() into false.
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

} // namespace

PdfPrinter::PdfPrinter()
{
    if (const char* old = std::getenv("ZEPHLOG_PRINTER_PDF")) {
        // Kept apart from the value, so that a variable set to an empty text is not mistaken for
        // an unset one.
        hadPrevious_ = true;
        previous_ = old;
    }
    setenv("ZEPHLOG_PRINTER_PDF", (folder_.path() + "/pdf").c_str(), 1);
}

PdfPrinter::~PdfPrinter()
{
    // Runs before the members go, while the printer still holds its records.
    const std::vector<std::string> faults = takeLayoutFaults();
    if (!faults.empty())
        ADD_FAILURE() << LayoutReport("printout check", faults);
    if (hadPrevious_)
        setenv("ZEPHLOG_PRINTER_PDF", previous_.c_str(), 1);
    else
        unsetenv("ZEPHLOG_PRINTER_PDF");
}

std::vector<std::string> PdfPrinter::takeLayoutFaults()
{
    std::vector<std::string> out;
    // Taking the records empties the list even when the check is skipped, so skipped jobs do not
    // come up again in a later call.
    for (const auto& record : printer.takeRecords()) {
        if (!skipWhy_.empty())
            continue;
        for (std::string& f : PrintoutFaults(*record))
            out.push_back(std::move(f));
    }
    return out;
}

std::vector<std::string> PdfPrinter::files() const
{
    std::vector<std::string> out;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path() + "/pdf", ec))
        if (e.path().extension() == ".pdf")
            out.push_back(e.path().string());
    // Directory order is unspecified, so the names decide.
    std::sort(out.begin(), out.end());
    return out;
}

std::string PdfPrinter::text(const std::string& pdf, bool bbox)
{
    QStringList args;
    // The closing "-" sends the text to standard output, where run() reads it.
    args << (bbox ? "-bbox" : "-layout") << QString::fromStdString(pdf) << "-";
    return run("pdftotext", args);
}

int PdfPrinter::pages(const std::string& pdf)
{
    const QString info = QString::fromStdString(run("pdfinfo", {QString::fromStdString(pdf)}));
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

std::string PdfPrinter::pageSize(const std::string& pdf)
{
    const QString info = QString::fromStdString(run("pdfinfo", {QString::fromStdString(pdf)}));
    const auto m = QRegularExpression("Page size:\\s+([^\\n]+)").match(info);
    return m.hasMatch() ? m.captured(1).trimmed().toStdString() : std::string();
}

bool PdfPrinter::landscape(const std::string& pdf)
{
    // "792 x 612 pts" gives 792 > 612, so true; a square page or an unreadable size gives false.
    const auto m = QRegularExpression("([\\d.]+) x ([\\d.]+)").match(QString::fromStdString(pageSize(pdf)));
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

bool PdfPrinter::toPng(const std::string& pdf, int page, int dpi, const std::string& png)
{
    // pdftoppm adds ".png" itself: "a.png" is passed as "a", or the file would become "a.png.png".
    std::string root = png;
    if (root.size() > 4 && root.substr(root.size() - 4) == ".png")
        root.resize(root.size() - 4);
    QProcess p;
    p.start("pdftoppm", {"-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), "-r",
                         QString::number(dpi), QString::fromStdString(pdf), QString::fromStdString(root)});
    return p.waitForFinished(120000) && p.exitCode() == 0 && std::filesystem::exists(root + ".png");
}

} // namespace zl::test
