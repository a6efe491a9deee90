// Writes the psychrometric table (RhTable.h) to the file named on the
// command line: zephlog-rhdata data/CALC/RHDATA.CLC
#include <cstdio>
#include <fstream>
#include <iostream>

#include "psychro/RhTable.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zephlog-rhdata <RHDATA.CLC>\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << zl::tools::RhTableText();
    out.close();
    if (!out) {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
