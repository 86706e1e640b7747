// Prints what the running program takes for its folders, for the tests that run
// it from an installed layout.
#include "zox_process/storage/resource_folder.h"

#include <iostream>

int main() {
    using namespace zox_process::storage;
    std::cout << "exe_dir=" << executable_dir().value_or("").string() << "\n"
              << "build_tree=" << runs_from_build_tree() << "\n"
              << "resource_dir=" << resource_dir().value_or("").string() << "\n";
}
