// The start-up benchmark's bare program: a window-subsystem program that exits at once, with
// only the C runtime's libraries loaded.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }
