#include "core/TextFile.h"

#include "core/AtomicFile.h"
#include "core/VbText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace zl {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where the line starting at `from` ends: the first CR or LF, or the end of
// the text. Searched with memchr, which is many times quicker than a loop
// over the bytes (lines of a spec or lap file are read by the thousand).
size_t lineEndFrom(std::string_view text, size_t from)
{
    if (from >= text.size())
        return text.size();
    const char* begin = text.data() + from;
    const size_t rest = text.size() - from;
    const void* lf = std::memchr(begin, '\n', rest);
    const size_t untilLf = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : rest;
    // A CR is looked for only before the LF, so a long text is never
    // searched to its end for every line.
    const void* cr = std::memchr(begin, '\r', untilLf);
    const size_t untilCr = cr ? static_cast<size_t>(static_cast<const char*>(cr) - begin) : untilLf;
    return from + untilCr;
}

std::string trimBlanksRight(std::string s)
{
    while (!s.empty() && isBlank(s.back()))
        s.pop_back();
    return s;
}

} // namespace

std::optional<TextReader> TextReader::open(const std::string& path, std::string* error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, error))
        return std::nullopt;
    return TextReader(std::move(bytes));
}

TextReader TextReader::fromBytes(std::string bytes)
{
    return TextReader(std::move(bytes));
}

bool TextReader::eof() const
{
    return pos_ >= bytes_.size();
}

void TextReader::skipLineEnd()
{
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
        ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    } else if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
        ++pos_;
    }
}

bool TextReader::readLine(std::string& out)
{
    if (eof())
        return false;
    const size_t start = pos_;
    pos_ = lineEndFrom(bytes_, pos_);
    out.assign(bytes_, start, pos_ - start);
    skipLineEnd();
    return true;
}

bool TextReader::readLineView(std::string_view& out)
{
    if (eof())
        return false;
    const size_t start = pos_;
    pos_ = lineEndFrom(bytes_, pos_);
    out = std::string_view(bytes_).substr(start, pos_ - start);
    skipLineEnd();
    return true;
}

bool TextReader::readField(std::string& out)
{
    if (eof())
        return false;
    const size_t n = bytes_.size();
    while (pos_ < n && isBlank(bytes_[pos_]))
        ++pos_;
    std::string field;
    if (pos_ < n && bytes_[pos_] == '"') {
        // Quoted: everything up to the closing quote (or the line end when
        // the quote is never closed); what follows up to the delimiter is
        // passed over.
        ++pos_;
        const size_t start = pos_;
        while (pos_ < n && bytes_[pos_] != '"' && !isLineEnd(bytes_[pos_]))
            ++pos_;
        field.assign(bytes_, start, pos_ - start);
        if (pos_ < n && bytes_[pos_] == '"')
            ++pos_;
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]))
            ++pos_;
    } else {
        const size_t start = pos_;
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]))
            ++pos_;
        field = trimBlanksRight(bytes_.substr(start, pos_ - start));
    }
    if (pos_ < n && bytes_[pos_] == ',')
        ++pos_;
    else
        skipLineEnd();
    out = std::move(field);
    return true;
}

bool TextReader::readLineField(std::string& out)
{
    if (eof())
        return false;
    const size_t lineStart = pos_;
    std::string field;
    readField(field);
    // When the field stopped at a comma, the rest of its line is passed
    // over so the next item starts on the next line.
    if (pos_ > lineStart && bytes_[pos_ - 1] == ',') {
        pos_ = lineEndFrom(bytes_, pos_);
        skipLineEnd();
    }
    out = std::move(field);
    return true;
}

bool TextReader::readNumber(double& out)
{
    std::string field;
    if (!readLineField(field))
        return false;
    out = Val(field);
    return true;
}

bool TextReader::readInt(int16_t& out)
{
    double v;
    if (!readNumber(v))
        return false;
    out = CInt(v);
    return true;
}

bool TextReader::readInt(int& out)
{
    double v;
    if (!readNumber(v))
        return false;
    out = static_cast<int>(CLng(v));
    return true;
}

bool TextReader::readLong(int32_t& out)
{
    double v;
    if (!readNumber(v))
        return false;
    out = CLng(v);
    return true;
}

bool TextReader::readSingle(float& out)
{
    double v;
    if (!readNumber(v))
        return false;
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(v))
        v = 0;
    out = static_cast<float>(v > kMax ? kMax : v < -kMax ? -kMax : v);
    return true;
}

void TextWriter::line(std::string_view text)
{
    bytes_.append(text);
    bytes_ += "\r\n";
    ++lines_;
}

std::string TextWriter::take()
{
    lines_ = 0;
    return std::exchange(bytes_, std::string());
}

void TextWriter::integer(long long value)
{
    line(Str(value) + " ");
}

void TextWriter::number(double value)
{
    line(Str(value));
}

void TextWriter::numberSingle(float value)
{
    line(StrSingle(value));
}

bool TextWriter::commit(const std::string& path, std::string* error) const
{
    return writeFileAtomic(path, bytes_, error);
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = lineEndFrom(text, i);
        lines.emplace_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') {
            ++j;
            if (j < text.size() && text[j] == '\n')
                ++j;
        } else if (j < text.size()) {
            ++j;   // LF
        }
        i = j;
    }
    return lines;
}

} // namespace zl
