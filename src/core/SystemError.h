// What the program says of a failure the system reports by its error number
// (errno): one description for each number, in the program's own words and
// the same whatever language the system speaks, and the one message of a
// write that failed. Every writer's failure message takes its reason from
// here, by the number, never by the system's wording.
#pragma once

#include <string>

namespace zl {

// The error of a file that is not a regular file (a pipe, a device, a
// socket, or a link that is not followed), where the system gives none.
constexpr int kNotRegularFile = -1;

// The description of the system's error `number` (an errno value or
// kNotRegularFile).
std::string SystemErrorText(int number);

// The error number a failed write of `target` is reported under, by the
// system's `number`: 76 when the target's folder is not there, 70 no
// permission, 61 the disk full, 53 a file not found, 75 any other failure.
int WriteFailureNumber(const std::string& target, int number);

// The one message of a failed write of `target` (or copy of `source` to
// it): "Can't find this folder (directory):" when the target's folder is
// not there, "Can't find the file to copy:" (naming the source) when the
// source is not, "Could not write the file:" for every other failure; then
// the reason (SystemErrorText of `number`, or `description` where the
// writer has words of its own) and "Error number: " with
// WriteFailureNumber.
std::string FailureText(const std::string& target, int number, const std::string& source = {},
                        const std::string& description = {});

// The one shape of every message of a failure about a file: `lead`, then
// the file (ShownPath, indented), then `reason`, then `tail` ("Error
// number: 61"), each a paragraph of its own; an empty part is left out.
// Every message that says a file could not be read, written or copied is
// built here, so that none leaves out which file it was.
std::string FileFailureText(const std::string& lead, const std::string& path, const std::string& reason,
                            const std::string& tail = {});

} // namespace zl
