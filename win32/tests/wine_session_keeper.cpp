// Holds a Wine session open for a whole test run: Wine ends its background processes and its
// server as soon as no program runs, and a test that starts while they end can fail before
// its program runs; one that starts them instead lends them its output pipe, which they hold
// until the session ends. Writes "ready" on standard output once the desktop is up, then
// waits until it is killed (wineserver -k).
#include <windows.h>

int main() {
    GetDesktopWindow(); // starts Wine's desktop process now, not in the first test
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    Sleep(INFINITE);
}
