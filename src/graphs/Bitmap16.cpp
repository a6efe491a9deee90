/*
 * Builds a 4-bit Windows bitmap in memory as one string: headers, a 16-entry palette, then the
 * pixel rows. A caller first turns pixels into palette indexes with NearestStandardColor;
 * Bitmap16File then packs them two to a byte. Both use the order of kStandardColors, so an index
 * means the same colour in the palette written.
 */
#include "graphs/Bitmap16.h"

namespace zl {

namespace {

// Low byte first, as the bitmap format requires, whatever the machine's own byte order.
void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

int NearestStandardColor(std::uint32_t rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = kStandardColors[static_cast<size_t>(i)];
        const long dr = r - static_cast<int>((c >> 16) & 0xFF), dg = g - static_cast<int>((c >> 8) & 0xFF),
                   db = b - static_cast<int>(c & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lower index win a tie; -1 marks that nothing has been
        // compared yet.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::string Bitmap16File(int width, int height, const std::vector<std::uint8_t>& colors)
{
    // Two pixels to a byte, rounded up, then padded to a multiple of 4: width 9 needs 5 bytes and
    // takes 8.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) + 1) / 2 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    std::string out;
    out.reserve(offset + imageBytes);
    out += "BM";
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));   // rows from the bottom
    put16(out, 1);                                     // planes
    put16(out, 4);                                     // bits per pixel
    put32(out, 0);                                     // no compression
    put32(out, imageBytes);
    put32(out, 3780);                                  // 96 dots to the inch
    put32(out, 3780);
    put32(out, 16);
    put32(out, 16);
    for (std::uint32_t c : kStandardColors) {
        // Palette entries are stored blue, green, red, then a zero byte.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>((c >> 16) & 0xFF);
        out += '\0';
    }
    // A positive height in the header means the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            // `colors` must hold width x height entries, as no size is checked here; the mask
            // keeps a value out of its neighbour's half.
            const std::uint8_t c = colors[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 15;
            // The left pixel takes the high half: colours 3 and 10 give 0x3A.
            row[static_cast<size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? c << 4 : c);
        }
        out += row;
    }
    return out;
}

} // namespace zl
