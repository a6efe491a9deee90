// zephlog-examples: writes the example tests into a folder (the shipped
// "data/zlgdata/EXAMPLES" when the CMake target "examples" runs it).
//
//   zephlog-examples <folder>
//
// Example files of an earlier generation that the generator no longer
// writes (".cfg", ".dat", ".lap") are removed from the folder; nothing else
// in it is touched.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "core/VbText.h"
#include "examples/Examples.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephlog-examples <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "zephlog-examples: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }

    std::set<std::string> written;
    uintmax_t total = 0;
    for (const zl::examples::ExampleTest& example : zl::examples::AllExamples()) {
        std::string error;
        const std::vector<std::string> names = zl::examples::WriteExample(example, folder, &error);
        if (names.empty()) {
            std::fprintf(stderr, "zephlog-examples: %s: %s\n", example.name.c_str(), error.c_str());
            return 1;
        }
        for (const std::string& name : names) {
            written.insert(zl::UCase(name));
            const uintmax_t size = fs::file_size(fs::path(folder) / name, ec);
            total += ec ? 0 : size;
            std::printf("%8ju  %s\n", ec ? uintmax_t{0} : size, name.c_str());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = zl::UCase(entry.path().extension().string());
        if (entry.is_regular_file() && (ext == ".CFG" || ext == ".DAT" || ext == ".LAP") &&
            !written.count(zl::UCase(name))) {
            fs::remove(entry.path(), ec);
            std::printf("removed   %s\n", name.c_str());
        }
    }
    std::printf("%8ju  bytes in all\n", total);
    return 0;
}
