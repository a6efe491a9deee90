#include "core/TextFile.h"

#include "core/AtomicFile.h"
#include "core/VbText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace zl {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next `c` at or after `pos` (the end of the text when there is none),
// found with memchr, which is many times quicker than a loop over the
// bytes. `next` remembers the last answer and the position it was searched
// from, so that reading a text line by line searches each byte once.
size_t nextByte(std::string_view text, size_t pos, char c, TextReader::NextByte& next)
{
    if (pos >= text.size())
        return text.size();
    if (!(next.from <= pos && pos <= next.at)) {
        const void* hit = std::memchr(text.data() + pos, c, text.size() - pos);
        next.from = pos;
        next.at = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
    }
    return next.at;
}

// Where the line starting at `from` ends: the first CR or LF, or the end of
// the text.
size_t lineEndFrom(std::string_view text, size_t from, TextReader::NextByte& cr, TextReader::NextByte& lf)
{
    return std::min(nextByte(text, from, '\r', cr), nextByte(text, from, '\n', lf));
}

} // namespace

std::optional<TextReader> TextReader::open(const std::string& path, std::string* error)
{
    std::string bytes;
    if (!readWholeFile(path, bytes, error))
        return std::nullopt;
    return TextReader(std::move(bytes));
}

std::optional<TextReader> TextReader::open(const std::string& path, FileLook& look, int64_t limit)
{
    std::string bytes;
    look = readFile(path, bytes, limit);
    if (!look.whole())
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
    pos_ = lineEndFrom(bytes_, pos_, nextCr_, nextLf_);
    out.assign(bytes_, start, pos_ - start);
    skipLineEnd();
    return true;
}

bool TextReader::readLineView(std::string_view& out)
{
    if (eof())
        return false;
    const size_t start = pos_;
    pos_ = lineEndFrom(bytes_, pos_, nextCr_, nextLf_);
    out = std::string_view(bytes_).substr(start, pos_ - start);
    skipLineEnd();
    return true;
}

std::string_view TextReader::fieldView()
{
    const size_t n = bytes_.size();
    const std::string_view all(bytes_);
    while (pos_ < n && isBlank(bytes_[pos_]))
        ++pos_;
    std::string_view field;
    if (pos_ < n && bytes_[pos_] == '"') {
        // Quoted: everything up to the closing quote (or the line end when
        // the quote is never closed); what follows up to the delimiter is
        // passed over.
        ++pos_;
        const size_t start = pos_;
        while (pos_ < n && bytes_[pos_] != '"' && !isLineEnd(bytes_[pos_]))
            ++pos_;
        field = all.substr(start, pos_ - start);
        if (pos_ < n && bytes_[pos_] == '"')
            ++pos_;
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]))
            ++pos_;
    } else {
        const size_t start = pos_;
        while (pos_ < n && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_]))
            ++pos_;
        field = all.substr(start, pos_ - start);
        while (!field.empty() && isBlank(field.back()))
            field.remove_suffix(1);
    }
    if (pos_ < n && bytes_[pos_] == ',')
        ++pos_;
    else
        skipLineEnd();
    return field;
}

std::string_view TextReader::lineFieldView()
{
    const size_t lineStart = pos_;
    const std::string_view field = fieldView();
    // When the field stopped at a comma, the rest of its line is passed
    // over so the next item starts on the next line.
    if (pos_ > lineStart && bytes_[pos_ - 1] == ',') {
        pos_ = lineEndFrom(bytes_, pos_, nextCr_, nextLf_);
        skipLineEnd();
    }
    return field;
}

bool TextReader::readField(std::string& out)
{
    if (eof())
        return false;
    out.assign(fieldView());
    return true;
}

bool TextReader::readLineField(std::string& out)
{
    if (eof())
        return false;
    out.assign(lineFieldView());
    return true;
}

bool TextReader::readNumber(double& out)
{
    if (eof())
        return false;
    // The number is read from the bytes themselves: no text is made.
    out = Val(lineFieldView());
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
    AppendStr(bytes_, value);
    bytes_ += " \r\n";
    ++lines_;
}

void TextWriter::number(double value)
{
    AppendStr(bytes_, value);
    bytes_ += "\r\n";
    ++lines_;
}

void TextWriter::numberSingle(float value)
{
    line(StrSingle(value));
}

bool TextWriter::commit(const std::string& path, std::string* error, int64_t limit) const
{
    return writeFileWithin(path, bytes_, limit, error);
}

namespace {

// Calls `line` with each line of `text` in turn (CR LF, LF or CR ends one;
// no empty last line for a final line end), at most `most` of them.
template <typename Line>
void eachLine(std::string_view text, size_t most, Line line)
{
    TextReader::NextByte cr, lf;
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < most; ++n) {
        size_t j = lineEndFrom(text, i, cr, lf);
        line(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') {
            ++j;
            if (j < text.size() && text[j] == '\n')
                ++j;
        } else if (j < text.size()) {
            ++j;   // LF
        }
        i = j;
    }
}

} // namespace

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    eachLine(text, text.size(), [&lines](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

std::vector<std::string_view> leadingLines(std::string_view text, size_t most)
{
    std::vector<std::string_view> lines;
    eachLine(text, most, [&lines](std::string_view l) { lines.push_back(l); });
    return lines;
}

} // namespace zl
