// Text files as the program keeps them: Windows-1252 bytes, lines ended by
// CR LF when written; CR LF, LF or a lone CR accepted when read.
//
// TextReader reads item by item, the way settings and spec files are laid out
// (one value per line, or comma-separated fields). Every read first tests the
// end of the file: an item that is not there leaves the caller's variable as
// it was and returns false, so older, shorter files still load.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/InputFile.h"

namespace zl {

class TextReader {
public:
    // Reads the whole file; nullopt when it cannot be opened. `error` gets
    // the system's description of the failure.
    static std::optional<TextReader> open(const std::string& path, std::string* error = nullptr);
    // The same, telling what was found where the file should be (see
    // FileLook: only a missing file may be taken for no file yet).
    static std::optional<TextReader> open(const std::string& path, FileLook& look, int64_t limit = kTextFileLimit);
    // For text already in memory.
    static TextReader fromBytes(std::string bytes);

    bool eof() const;

    // The rest of the current line (a whole-line item). False at the end.
    bool readLine(std::string& out);
    // The same without a copy: `out` shows the line in the reader's own
    // bytes and stays valid as long as the reader does.
    bool readLineView(std::string_view& out);
    // A delimited field: leading blanks skipped; a field that begins with a
    // double quote runs to the closing quote (or the line end when it is
    // not closed; text after the quote up to the comma is dropped);
    // otherwise it ends at the next comma or the line end (trailing blanks
    // removed). The next field read continues after the comma on the same
    // line.
    bool readField(std::string& out);
    // A field that is the only item of its line: as readField, then the rest
    // of the line is passed over (a value with a comma comes back cut at the
    // comma; the following items are not shifted).
    bool readLineField(std::string& out);

    // Numbers: the field's leading number by Val (blanks around it ignored).
    // As an item of its own line (the usual layout).
    bool readNumber(double& out);
    bool readInt(int16_t& out);   // rounded half to even, kept in range
    bool readInt(int& out);       // rounded half to even, kept in a Long's range
    bool readLong(int32_t& out);
    bool readSingle(float& out);

    // Position, for readers that look ahead.
    size_t position() const { return pos_; }
    void seek(size_t pos) { pos_ = pos < bytes_.size() ? pos : bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

    // Where the next CR or LF was found (`at`, the end when there is none)
    // and from where it was searched: valid for any position in between.
    struct NextByte {
        size_t from = 1, at = 0;   // valid nowhere yet
    };

private:
    explicit TextReader(std::string bytes) : bytes_(std::move(bytes)) {}
    void skipLineEnd();
    // The next field, and the field that is the only item of its line, as
    // views into the bytes (readField and readLineField without a copy);
    // not at the end.
    std::string_view fieldView();
    std::string_view lineFieldView();
    std::string bytes_;
    size_t pos_ = 0;
    NextByte nextCr_, nextLf_;
};

// Collects lines in memory and writes them with CR LF; commit() replaces the
// file atomically (see AtomicFile.h).
class TextWriter {
public:
    void line(std::string_view text = {});
    // The print form of a whole number: " 2 " / "-1 " (sign place, digits,
    // one trailing blank).
    void integer(long long value);
    // Num items: the plain print form of a number (Str), " 1.5" / "-3".
    void number(double value);
    void numberSingle(float value);
    const std::string& bytes() const { return bytes_; }
    // The collected text, handed over without a copy; the writer is empty
    // afterwards.
    std::string take();
    size_t lineCount() const { return lines_; }
    // Writes the collected text to `path` through a temporary file. False on
    // failure, with the system's description in `error`; the old file is
    // then untouched. `limit` is what the file's reader takes (the reader's
    // default for a text file unless given): more is never written.
    bool commit(const std::string& path, std::string* error = nullptr, int64_t limit = kTextFileLimit) const;

private:
    std::string bytes_;
    size_t lines_ = 0;
};

// Splits text into lines (CR LF, LF or CR); no empty last line for a final
// line end.
std::vector<std::string> splitLines(std::string_view text);
// The first `most` lines of `text` as views into it (the same line ends):
// a reader that needs only the head of a file looks at no more of it.
std::vector<std::string_view> leadingLines(std::string_view text, size_t most);

} // namespace zl
