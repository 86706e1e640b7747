// The editor's process entry: everything happens in zox_main.
extern "C" int zox_main();

int main() {
    return zox_main();
}
