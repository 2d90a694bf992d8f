// A spreadsheet library that lacks the number-cell export, for the test of the
// message about a missing export. Its other exports accept everything and write nothing.
#define ESPORTA extern "C" __attribute__((visibility("default")))

ESPORTA int XlsInit(const char*) __asm__("_XlsInit");
ESPORTA int AddStringCell(int, int, const char*, const char*, int, const char*) __asm__("_AddStringCell");
ESPORTA int AddIntegerCell(int, int, const char*, const char*, int, int) __asm__("_AddIntegerCell");
ESPORTA int SaveToFile(const char*) __asm__("_SaveToFile");
ESPORTA int XlsDeinit() __asm__("_XlsDeinit");

int XlsInit(const char*) { return 1; }
int AddStringCell(int, int, const char*, const char*, int, const char*) { return 1; }
int AddIntegerCell(int, int, const char*, const char*, int, int) { return 1; }
int SaveToFile(const char*) { return 1; }
int XlsDeinit() { return 1; }
