// Writes the test application's desktop entry with its launcher shortcuts.
#include "shortcuts.h"

#include "zox/desktop_entry/desktop_entry.h"

int main(int argc, char **argv) {
    return zox::write_desktop_entry(argc, argv, shortcut_app::catalog());
}
