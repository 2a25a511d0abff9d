// Solves tables of three or four men and writes them as plain files, for matches and experiments:
//
//     make-tablebases DIRECTORY kpk knk kbk krk kqk kqkr

#include <exception>
#include <iostream>

#include "board/geometry.h"
#include "support/solved_tables.h"

int main(int argc, char** argv) try {
    if (argc < 3) {
        std::cerr << "usage: make-tablebases DIRECTORY NAME...\n";
        return 2;
    }
    morvane::init_tables();
    std::filesystem::create_directories(argv[1]);
    for (const char* name : std::span(argv + 2, argv + argc)) morvane::write_table(argv[1], name);
} catch (const std::exception& failure) {
    std::cerr << "make-tablebases: " << failure.what() << '\n';
    return 1;
}
