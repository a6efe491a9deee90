/*
 * Builds the three lines from one helper, with a carriage return between them and none after the
 * last.
 */
#include "core/DiskSpace.h"

#include "core/ShownPath.h"
#include "core/VbText.h"

namespace zl {

namespace {

std::string spaceLine(const std::string& what, const std::string& path, const char* gap, std::uint64_t bytes)
{
    // Counted in units of 1024 * 1024 * 1024, so 1,610,612,736 bytes show as 1.50.
    const double giga = static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0);
    return what + ShownPath(path) + ":" + gap + std::to_string(bytes) + " bytes (" + Format(giga, "0.00") + " G) ";
}

} // namespace

// Each label and its gap together fill 21 characters, which keeps the lines equally long up to the
// number.
std::string DiskSpaceText(const std::string& path, const DiskSpace& space)
{
    return spaceLine("Available Space on ", path, "  ", space.available) + "\r" +
           spaceLine("Total Space on ", path, "      ", space.total) + "\r" +
           spaceLine("Free Space on ", path, "       ", space.free);
}

} // namespace zl
