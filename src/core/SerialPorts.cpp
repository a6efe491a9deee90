/*
 * Words the fault numbers and works out which device a port number stands for. comPortDevice lets
 * the text of the ports file decide first, through parseComPortsFile, and falls back on the list
 * from its callback. That list is used by position and not sorted here, so it has to arrive in the
 * order orderSystemPorts gives. Nothing is kept between calls.
 */
#include "core/SerialPorts.h"

#include <algorithm>
#include <cctype>

namespace zl {

std::string commFaultText(int fault)
{
    switch (fault) {
    case 0: return {};
    case kCommFaultDeviceUnavailable: return "Device unavailable";
    case kCommFaultInvalidPort: return "Invalid port number";
    case kCommFaultPortOpen: return "Port already open";
    case kCommFaultPortClosed: return "Operation valid only when the port is open";
    case kCommFaultCountWaiting: return "Unable to get the number of bytes waiting";
    default: return "Port fault " + std::to_string(fault);
    }
}

namespace {

std::string_view trimmedName(std::string_view t)
{
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<std::string> parseComPortsFile(std::string_view text)
{
    // One slot more than the highest port, so that the port number is itself the index; slot 0
    // stays empty.
    std::vector<std::string> ports(kMaxComPort + 1);
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // The comment is cut before the '=' is looked for, so a device path cannot hold a ';', and
        // "COM3=;x" has no value and is skipped.
        if (const size_t semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        line = trimmedName(line);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trimmedName(line.substr(0, eq));
        const std::string_view value = trimmedName(line.substr(eq + 1));
        // "COM" and one digit make the shortest key; the length test also keeps the three indexes
        // below in range.
        if (key.size() < 4 || value.empty()) continue;
        if (std::toupper(static_cast<unsigned char>(key[0])) != 'C' ||
            std::toupper(static_cast<unsigned char>(key[1])) != 'O' ||
            std::toupper(static_cast<unsigned char>(key[2])) != 'M')
            continue;
        key = trimmedName(key.substr(3));
        // Two digits at most keep std::stoi from overflowing: "COM 07" gives 7, while "COM007" is
        // skipped.
        if (key.empty() || key.size() > 2 ||
            !std::all_of(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        const int n = std::stoi(std::string(key));
        // A later line for the same number replaces an earlier one.
        if (n >= 1 && n <= kMaxComPort) ports[static_cast<size_t>(n)] = std::string(value);
    }
    return ports;
}

std::vector<std::string> orderSystemPorts(std::vector<std::string> devicePaths)
{
    auto usb = [](const std::string& p) {
        const std::string b = baseName(p);
        return b.rfind("ttyUSB", 0) == 0 || b.rfind("ttyACM", 0) == 0;
    };
    std::stable_sort(devicePaths.begin(), devicePaths.end(), [&](const std::string& a, const std::string& b) {
        if (usb(a) != usb(b)) return usb(a);
        const std::string na = baseName(a), nb = baseName(b);
        // ttyS2 before ttyS10: compare the letters, then the number.
        const size_t da = na.find_first_of("0123456789"), db = nb.find_first_of("0123456789");
        const std::string pa = na.substr(0, da), pb = nb.substr(0, db);
        if (pa != pb) return pa < pb;
        const std::string sa = da == std::string::npos ? "" : na.substr(da);
        const std::string sb = db == std::string::npos ? "" : nb.substr(db);
        // Without leading zeros the shorter run of digits is the smaller number, so "2" goes
        // before "10", which a plain text compare would reverse.
        if (sa.size() != sb.size()) return sa.size() < sb.size();
        return sa < sb;
    });
    return devicePaths;
}

std::string comPortDevice(int port, std::string_view fileText,
                          const std::function<std::vector<std::string>()>& systemPorts)
{
    if (port < 1 || port > kMaxComPort) return {};
    const std::vector<std::string> named = parseComPortsFile(fileText);
    if (!named[static_cast<size_t>(port)].empty()) return named[static_cast<size_t>(port)];
    const std::vector<std::string> system = systemPorts ? systemPorts() : std::vector<std::string>{};
    // Ports named in the file use up no place in this list: with only COM1 named, port 2 still
    // gets the second device, system[1].
    if (static_cast<size_t>(port) <= system.size()) return system[static_cast<size_t>(port) - 1];
    return {};
}

} // namespace zl
