// zephlog-examples: writes the example tests into a folder (the shipped
// "data/zlgdata/EXAMPLES" when the CMake target "examples" runs it).
//
//   zephlog-examples <folder>
//   zephlog-examples --golden <folder>
//
// With --golden it writes the golden outputs of the examples instead (what
// the main screen and a graph show of each; the CMake target "golden" writes
// them into tests/fixtures/golden).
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
#include <unistd.h>

#include "core/VbText.h"
#include "examples/Examples.h"
#include "examples/Golden.h"

namespace {

int writeGolden(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path work = fs::temp_directory_path() / ("zephlog-golden-" + std::to_string(::getpid()));
    int status = 0;
    for (const zl::examples::ExampleTest& example : zl::examples::AllExamples()) {
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        const std::string text = zl::examples::GoldenOutput(example, work.string());
        const fs::path target = fs::path(folder) / zl::examples::GoldenFileName(example);
        std::FILE* f = std::fopen(target.string().c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
            std::fprintf(stderr, "zephlog-examples: cannot write %s\n", target.string().c_str());
            status = 1;
        }
        if (f) std::fclose(f);
        std::printf("%8zu  %s\n", text.size(), target.filename().string().c_str());
    }
    fs::remove_all(work, ec);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc == 3 && std::string(argv[1]) == "--golden")
        return writeGolden(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zephlog-examples [--golden] <folder>\n");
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
